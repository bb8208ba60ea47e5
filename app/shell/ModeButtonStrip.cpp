#include "shell/ModeButtonStrip.h"

#include "platform/core/Twips.h"

#include <QButtonGroup>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

using platform::ToPixels;

namespace {

const char* const kModeCaptions[] = {"Inventory", "Layouts", "Spotting", "Diary", "Contacts", "WWW", "Help", "Exit"};
constexpr int kExit = 7;

// The mode buttons' pictures: a glyph per mode on a badge, in the three looks
// the buttons take (normal, pressed, pointed at).
QPixmap ModeGlyph(int index, const QColor& badge, const QColor& ink, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(badge);
    p.setPen(QPen(ink, 1.5));
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    p.setPen(QPen(ink, size / 14.0));
    const qreal s = size;
    switch (index) {
    case 0:  // inventory: a stack of boxes
        p.drawRect(QRectF(s * 0.22, s * 0.52, s * 0.26, s * 0.22));
        p.drawRect(QRectF(s * 0.52, s * 0.52, s * 0.26, s * 0.22));
        p.drawRect(QRectF(s * 0.37, s * 0.26, s * 0.26, s * 0.22));
        break;
    case 1:  // layouts: an oval of track
        p.drawEllipse(QRectF(s * 0.18, s * 0.3, s * 0.64, s * 0.4));
        p.drawEllipse(QRectF(s * 0.26, s * 0.38, s * 0.48, s * 0.24));
        break;
    case 2:  // spotting: binoculars
        p.drawEllipse(QRectF(s * 0.2, s * 0.42, s * 0.24, s * 0.24));
        p.drawEllipse(QRectF(s * 0.56, s * 0.42, s * 0.24, s * 0.24));
        p.drawLine(QPointF(s * 0.44, s * 0.5), QPointF(s * 0.56, s * 0.5));
        break;
    case 3:  // diary: a calendar page
        p.drawRect(QRectF(s * 0.25, s * 0.28, s * 0.5, s * 0.46));
        p.drawLine(QPointF(s * 0.25, s * 0.4), QPointF(s * 0.75, s * 0.4));
        break;
    case 4:  // contacts: a person
        p.drawEllipse(QRectF(s * 0.4, s * 0.24, s * 0.2, s * 0.2));
        p.drawArc(QRectF(s * 0.28, s * 0.48, s * 0.44, s * 0.4), 0, 180 * 16);
        break;
    case 5:  // web: a globe
        p.drawEllipse(QRectF(s * 0.24, s * 0.24, s * 0.52, s * 0.52));
        p.drawEllipse(QRectF(s * 0.38, s * 0.24, s * 0.24, s * 0.52));
        p.drawLine(QPointF(s * 0.24, s * 0.5), QPointF(s * 0.76, s * 0.5));
        break;
    case 6: {  // help: a question mark
        QFont f;
        f.setBold(true);
        f.setPixelSize(static_cast<int>(s * 0.5));
        p.setFont(f);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    default:  // exit: a door
        p.drawRect(QRectF(s * 0.32, s * 0.24, s * 0.36, s * 0.52));
        p.drawPoint(QPointF(s * 0.6, s * 0.5));
        break;
    }
    return pm;
}

QIcon ModeIcon(int index, int size)
{
    QIcon icon;
    icon.addPixmap(ModeGlyph(index, QColor(231, 233, 216), QColor(0, 64, 64), size), QIcon::Normal, QIcon::Off);
    icon.addPixmap(ModeGlyph(index, QColor(0, 64, 64), Qt::white, size), QIcon::Normal, QIcon::On);
    icon.addPixmap(ModeGlyph(index, QColor(250, 250, 240), QColor(0, 96, 96), size), QIcon::Active, QIcon::Off);
    return icon;
}

}  // namespace

ModeButtonStrip::ModeButtonStrip(QWidget* window) : QObject(window)
{
    picMenu = new QWidget(window);
    picMenu->setObjectName(QStringLiteral("picMenu"));
    picMenu->setFixedWidth(ToPixels(1400));
    picMenu->setAutoFillBackground(true);
    QPalette menuPalette = picMenu->palette();
    menuPalette.setColor(QPalette::Window, QColor(0, 64, 64));
    picMenu->setPalette(menuPalette);

    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->setExclusive(true);
    const int iconSize = ToPixels(480);
    for (int i = 0; i < kButtons; ++i) {
        auto* b = new QToolButton(picMenu);
        b->setObjectName(QStringLiteral("cmdButton%1").arg(i));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(ModeIcon(i, iconSize));
        b->setIconSize(QSize(iconSize, iconSize));
        b->setFixedSize(ToPixels(1400) - 16, ToPixels(900));
        // The keyboard's place is drawn as a dotted ring in the strip's ink;
        // the ring's room is kept on every button so that nothing moves when
        // the focus arrives.
        b->setStyleSheet(
            QStringLiteral("QToolButton { color: white; border: 1px solid transparent; border-radius: 6px; }"
                           "QToolButton:checked { background: rgba(255,255,255,40); }"
                           "QToolButton:hover { background: rgba(255,255,255,25); }"
                           "QToolButton:focus { border: 1px dotted white; }"));
        m_modeGroup->addButton(b, i);
        cmdButton[static_cast<size_t>(i)] = b;
    }
    connect(m_modeGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!m_settingButtons && checked)
            emit Pressed(id);
    });
    cmdAbout = new QPushButton(QStringLiteral("About"), picMenu);
    cmdAbout->setObjectName(QStringLiteral("cmdAbout"));
    cmdAbout->setToolTip(QStringLiteral("About/Utilities"));
}

QToolButton* ModeButtonStrip::Button(int index) const { return cmdButton.at(static_cast<size_t>(index)); }

void ModeButtonStrip::ShowCaptions()
{
    for (int i = 0; i < kButtons; ++i)
        cmdButton[static_cast<size_t>(i)]->setText(QString::fromLatin1(kModeCaptions[i]));
}

void ModeButtonStrip::SetDown(int index)
{
    m_settingButtons = true;
    if (index >= 0 && index < kButtons)
        cmdButton[static_cast<size_t>(index)]->setChecked(true);
    m_settingButtons = false;
}

void ModeButtonStrip::ReleaseAll()
{
    m_settingButtons = true;
    m_modeGroup->setExclusive(false);
    for (QToolButton* b : cmdButton)
        b->setChecked(false);
    m_modeGroup->setExclusive(true);
    m_settingButtons = false;
}

void ModeButtonStrip::Layout(const QWidget& window)
{
    cmdAbout->adjustSize();
    // The strip may reach below the window's edge: the button stands above that edge.
    const int menuBottom = std::min(picMenu->height(), window.height() - picMenu->mapTo(&window, QPoint()).y());
    const int aboutTop = menuBottom - (cmdAbout->height() + ToPixels(100));
    // The window's height with its frame, as the desktop measures a window:
    // a window maximised on a screen 600 pixels high is 9000 twips high.
    const int windowHeight = std::max(window.height(), window.frameGeometry().height());
    const bool aboutShown = windowHeight >= ToPixels(9000);
    const int first = ToPixels(150);
    const int buttonHeight = cmdButton[0]->height();
    int step = buttonHeight + ToPixels(10);
    // Where the About button would cover the Exit button, the mode buttons
    // close up, down to touching, so that it stands below Exit.
    const int gap = ToPixels(60);
    const int room = aboutTop - gap - (first + 7 * step + buttonHeight);
    if (aboutShown && room < 0)
        step = std::max(buttonHeight, step + (room - 6) / 7);
    cmdButton[0]->move(8, first);
    for (int i = 1; i < 8; ++i)
        cmdButton[static_cast<size_t>(i)]->move(cmdButton[0]->x(), cmdButton[static_cast<size_t>(i - 1)]->y() + step);
    const QToolButton* exit = cmdButton[kExit];
    // Below Exit, within the strip; the gap gives way before the strip's edge does.
    const int exitBottom = exit->y() + exit->height();
    const int aboutY =
        std::max(exitBottom, std::min(std::max(aboutTop, exitBottom + gap), menuBottom - cmdAbout->height()));
    cmdAbout->move((picMenu->width() - cmdAbout->width()) / 2, aboutY);
    cmdAbout->setVisible(aboutShown);
}
