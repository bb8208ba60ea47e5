/*
 * Shows one contact at a time: a title strip for group and name, and under it either a placeholder
 * or a plain-text view of the details. SetMessage loads the record and fills the view but leaves
 * the strip alone, so SetGroup and SetName have to be called separately; ClearMessage resets all
 * three. The details are held twice, in m_details with carriage return and line feed, and in the
 * view with line feeds alone.
 */
#include "diary/uscMessages.h"

#include "data/CContactDetail.h"
#include "platform/core/Twips.h"
#include "platform/ui/Placement.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>

using platform::ToPixels;
using platform::ToTwips;

namespace {

constexpr int kStripHeight = 615;
const QString kNewLine = QStringLiteral("\r\n");

using platform::ui::FillBackground;

}  // namespace

uscMessages::uscMessages(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscMessages1"));
    FillBackground(this, Qt::white);
    resize(ToPixels(4800), ToPixels(3600));

    picTitle = new QWidget(this);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    FillBackground(picTitle, QColor(0xE7, 0xE9, 0xD8));

    QFont bold(QStringLiteral("Tahoma"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    // Captions start hidden, so the strip stays blank until SetGroup or SetName shows its own
    // label.
    const auto caption = [&](const char* name, const char* text, int top) {
        auto* label = new QLabel(QString::fromLatin1(text), picTitle);
        label->setObjectName(QString::fromLatin1(name));
        label->setTextFormat(Qt::PlainText);
        label->setFont(bold);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->move(ToPixels(120), ToPixels(top));
        label->adjustSize();
        label->hide();
        return label;
    };
    lblGroup = caption("lblGroup", "Group :", 30);
    lblName = caption("lblName", "Name :", 300);

    Line1 = new QFrame(picTitle);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::NoFrame);
    FillBackground(Line1, QColor(0xC0, 0xC0, 0xC0));

    lblMessage = new QLabel(QStringLiteral("(no item selected)"), this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setAlignment(Qt::AlignCenter);
    FillBackground(lblMessage, Qt::white);

    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    txtMessage->setFrameShape(QFrame::NoFrame);
    // Six spaces in the view's font make one tab stop; the one or two tabs after the captions in
    // SetMessage rely on this to line up the values.
    txtMessage->setTabStopDistance(QFontMetrics(txtMessage->font()).horizontalAdvance(QLatin1Char(' ')) * 6);
    txtMessage->hide();

    Layout();
}

void uscMessages::SetMessage(qint32 ContactID)
{
    CContactDetail contact;
    // Loading comes before any member is touched, so an exception here leaves both the view and
    // m_details unchanged.
    contact.Load(ContactID);
    QString text;
    text += kNewLine + (contact.Address().isEmpty() ? QStringLiteral("Address : ") : contact.Address());
    text += kNewLine + QStringLiteral("Tel : \t\t") + contact.TelHome();
    text += kNewLine + QStringLiteral("Mobile : \t") + contact.Mobile();
    text += kNewLine + QStringLiteral("E-mail : \t") + contact.Email();
    text += kNewLine + QStringLiteral("Web-Site : \t") + contact.WebSite();
    text += kNewLine + QStringLiteral("Notes : \t\t") + contact.Notes();
    m_details = text;
    QString shown = text;
    // Pairs are replaced before single carriage returns; the other way round, each pair would
    // become two line feeds and show an extra empty line.
    shown.replace(kNewLine, QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    txtMessage->setPlainText(shown);
    txtMessage->show();
    // The placeholder is not hidden but covered: the view starts at 615 twips, above the
    // placeholder's top at 930.
    txtMessage->raise();
}

void uscMessages::SetGroup(const QString& Message)
{
    lblGroup->setText(QStringLiteral("Group : ") + Message);
    // No layout manages this label, so it must be resized to each new text or a longer one would
    // be cut off.
    lblGroup->adjustSize();
    lblGroup->show();
}

void uscMessages::SetName(const QString& Message)
{
    lblName->setText(QStringLiteral("Name : ") + Message);
    lblName->adjustSize();
    lblName->show();
}

void uscMessages::ClearMessage()
{
    lblMessage->show();
    txtMessage->clear();
    txtMessage->hide();
    m_details.clear();
    lblName->clear();
    lblGroup->clear();
    lblName->hide();
    lblGroup->hide();
}

void uscMessages::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void uscMessages::Layout()
{
    const int width = ToTwips(this->width());
    const int height = ToTwips(this->height());
    picTitle->setGeometry(0, 0, this->width(), ToPixels(kStripHeight));
    Line1->setGeometry(0, ToPixels(570), picTitle->width(), 1);
    lblMessage->setGeometry(0, ToPixels(930), this->width(), ToPixels(375));
    // At 4800 by 3600 twips the view is 4700 by 2985, reaching the right and bottom edges.
    txtMessage->setGeometry(ToPixels(100), ToPixels(kStripHeight), ToPixels(std::max(0, width - 100)),
                            ToPixels(std::max(0, height - kStripHeight)));
}
