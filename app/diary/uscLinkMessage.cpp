/*
 * Builds a read-only notice inside a bordered box. The constructor creates the controls and places
 * them once; SetMessage composes the text later, reading the web site and e-mail address through
 * the two static getters, so the box stays empty until it is called. Each resize runs Layout
 * again, which works in twips and converts to pixels as it places the controls.
 */
#include "diary/uscLinkMessage.h"

#include "platform/core/Twips.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Placement.h"

#include <QFrame>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

using platform::ToPixels;
using platform::ToTwips;

namespace {

const QColor kBack(0xE7, 0xE9, 0xD8);

using platform::ui::FillBackground;

}  // namespace

uscLinkMessage::uscLinkMessage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscLinkMessage1"));
    FillBackground(this, Qt::white);
    // The widget is not shown yet, so Qt holds back the resize event; Layout cannot run here while
    // the child pointers are still unset.
    resize(ToPixels(4800), ToPixels(3600));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(2);
    FillBackground(Shape1, kBack);

    lblMessage = new QTextEdit(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setReadOnly(true);
    lblMessage->setAcceptRichText(false);
    lblMessage->setFrameShape(QFrame::NoFrame);
    lblMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FillBackground(lblMessage, kBack);
    FillBackground(lblMessage->viewport(), kBack);
    Layout();
}

QString uscLinkMessage::ProductWebSite()
{
    return platform::sys::ProgramSetting(QStringLiteral("Support/WebSite"), QStringLiteral("www.railkeep.example"))
        .toString();
}

QString uscLinkMessage::SupportEmail()
{
    return platform::sys::ProgramSetting(QStringLiteral("Support/Email"), QStringLiteral("support@railkeep.example"))
        .toString();
}

void uscLinkMessage::SetMessage()
{
    const QString first =
        QStringLiteral("To get your contact details in the default contacts list, place a link on your web site to ") +
        ProductWebSite() + QStringLiteral(" and e-mail us at ") + SupportEmail() +
        QStringLiteral(" with your web site address and details. If your site is a suitable train related "
                       "site we will add your details to the contacts list.");
    const QString second =
        QStringLiteral("(we maintain the right to remove contact details and to refuse to add contact "
                       "details where we feel a site is not appropriate.)");
    // As a text box holds it: line breaks shown as such.
    lblMessage->setPlainText(QStringLiteral("\n") + first + QStringLiteral("\n\n") + second);
    // Centring has to follow setPlainText, which replaces the document's blocks; the merge changes
    // their alignment alone.
    QTextCursor cursor(lblMessage->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
}

void uscLinkMessage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void uscLinkMessage::Layout()
{
    const int width = ToTwips(this->width());
    const int height = ToTwips(this->height());
    // At 4800 by 3600 twips the box is 4600 by 3400, with a margin of 100 all round. The text is
    // 4500 by 3240 and starts 80 inside the box, ending 20 short of its right edge and 80 short of
    // its bottom. The clamps keep a tiny pane from giving negative sizes.
    const int shapeWidth = std::max(0, width - 200);
    const int shapeHeight = std::max(0, height - 200);
    Shape1->setGeometry(ToPixels(100), ToPixels(100), ToPixels(shapeWidth), ToPixels(shapeHeight));
    lblMessage->setGeometry(ToPixels(180), ToPixels(180), ToPixels(std::max(0, shapeWidth - 100)),
                            ToPixels(std::max(0, shapeHeight - 160)));
}
