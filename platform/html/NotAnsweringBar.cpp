/*
 * Builds a hidden warning strip with an icon, a wrapping text and two buttons, and reveals it with
 * a text put together at each Show. Either button hides the bar and then emits its signal, leaving
 * the owner to act on the choice. No timer or page check runs here, so when to show the bar is up
 * to the owner too.
 */
#include "platform/html/NotAnsweringBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace platform::html {

NotAnsweringBar::NotAnsweringBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("NotAnsweringBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Drawn in the colours of a tool tip, which every theme keeps readable.
    setAutoFillBackground(true);
    // The labels inherit this palette, so background and text colour are changed as a pair.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    setPalette(colours);

    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
    layout->addWidget(icon, 0, Qt::AlignTop);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblNotAnswering"));
    m_text->setWordWrap(true);
    // The stretch of 1 gives the text the spare width.
    layout->addWidget(m_text, 1);
    m_wait = new QPushButton(QStringLiteral("&Wait"), this);
    m_wait->setObjectName(QStringLiteral("cmdWaitForPage"));
    layout->addWidget(m_wait, 0, Qt::AlignVCenter);
    m_drawAgain = new QPushButton(QStringLiteral("&Draw Again"), this);
    m_drawAgain->setObjectName(QStringLiteral("cmdDrawPageAgain"));
    layout->addWidget(m_drawAgain, 0, Qt::AlignVCenter);
    connect(m_wait, &QPushButton::clicked, this, [this] {
        // Hidden before the signal, so a directly connected slot that calls Show again leaves the
        // bar visible.
        hide();
        emit Wait();
    });
    connect(m_drawAgain, &QPushButton::clicked, this, [this] {
        hide();
        emit DrawAgain();
    });
    // An explicitly hidden child stays hidden when its parent is shown.
    hide();
}

void NotAnsweringBar::Show(bool keysMayBeLost)
{
    // Built anew each time, so an earlier warning about lost keys does not linger.
    QString text = QStringLiteral("This page is not answering. It may be busy, or its part of the web engine may "
                                  "have stopped.");
    if (keysMayBeLost)
        text += QStringLiteral(" The last keys you typed into it have not reached Railkeep yet: if the page is drawn "
                               "again, they are lost, and you can type them again.");
    text += QStringLiteral(" Wait for it, or draw the page again from what Railkeep holds.");
    m_text->setText(text);
    show();
}

QString NotAnsweringBar::Text() const { return m_text->text(); }

}  // namespace platform::html
