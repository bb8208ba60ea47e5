/*
 * Paints a teal caption bar and turns mouse presses and releases on it into two signals, one
 * asking the host to close and one saying where its window should go. PlaceTwips stores each
 * child's twips position on the child itself, and Layout and MoveProductNameRight read stored
 * positions back to work out new ones whenever the bar is resized. Mouse events on the children
 * arrive through eventFilter and those on the bare bar through its own handlers; both routes share
 * Press and Release. A drag lives in m_dragging and the press point, and the move is signalled
 * once, on release.
 */
#include "common/uscTitleBar.h"

#include "platform/core/Twips.h"
#include "platform/ui/Placement.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace {

#ifdef RAILKEEP_TITLEBAR_UTILITIES
constexpr bool kUtilities = true;
#else
constexpr bool kUtilities = false;
#endif

const QColor kTeal(0, 64, 64);
// 480 twips are 32 pixels and 315 are 21, the exact sizes of the two pixmaps drawn below, so
// neither is clipped or padded in its label.
constexpr int kIconSize = 480;  // twips
constexpr int kCloseSize = 315;  // twips
const char* const kPlaceProperty = "rkTwipsPlace";

QPixmap ProgramIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The half-pixel coordinates below centre the one-pixel outlines on pixels, which keeps
    // straight edges sharp under antialiasing.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(160, 32, 32));
    p.drawRoundedRect(QRectF(2.5, 6.5, 27, 17), 3, 3);  // the engine's body
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(5.5, 21.5, 7, 7));  // wheels
    p.drawEllipse(QRectF(19.5, 21.5, 7, 7));
    p.setBrush(QColor(230, 230, 200));
    p.drawRect(QRectF(18.5, 9.5, 7, 6));  // cab window
    return pm;
}

QPixmap CloseGlyph()
{
    QPixmap pm(21, 21);
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(0, 0, 20, 0);
    p.drawLine(0, 0, 0, 20);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    // The dark edges start at 1, leaving the corner pixels at (20, 0) and (0, 20) to the white
    // edges; light above and dark below make the picture look raised.
    p.drawLine(20, 1, 20, 20);
    p.drawLine(1, 20, 20, 20);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(6, 6, 14, 14);
    p.drawLine(14, 6, 6, 14);
    return pm;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QColor& colour, double points)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    // Captions carry collection names and titles: shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(true);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    // Without a background of its own, a white label lets the shadow behind it and the bar's teal
    // show through.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    return l;
}

}  // namespace

uscTitleBar::uscTitleBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscTitleBar1"));
    setFixedHeight(platform::ToPixels(kHeight));
    setAutoFillBackground(false);

    // Created back to front, so that each white label lies in front of its shadow.
    m_captionShadow = MakeLabel(this, "lblCaption2", QColor(64, 64, 64), 12);
    m_productShadow = MakeLabel(this, "lblCaption4", QColor(128, 128, 128), 13.5);
    // In the utilities variant m_logo stays null, so later uses of it test the pointer first.
    if (!kUtilities) {
        m_logo = new QWidget(this);
        m_logo->setObjectName(QStringLiteral("imgLogo"));
        m_logo->resize(platform::ToPixels(3060), platform::ToPixels(405));
        PlaceTwips(m_logo, 90, 60);
    }
    m_close = new QLabel(this);
    m_close->setObjectName(QStringLiteral("imgClose"));
    m_close->setPixmap(CloseGlyph());
    m_close->resize(platform::ToPixels(kCloseSize), platform::ToPixels(kCloseSize));
    m_close->setVisible(!kUtilities);
    m_caption = MakeLabel(this, "lblCaption", Qt::white, 12);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("imgIcon"));
    m_icon->setPixmap(ProgramIcon());
    m_icon->resize(platform::ToPixels(kIconSize), platform::ToPixels(kIconSize));
    m_product = MakeLabel(this, "lblCaption3", Qt::white, 13.5);

    for (QLabel* l : {m_product, m_productShadow}) {
        l->setText(QStringLiteral("Railkeep"));
        l->adjustSize();
    }
    // A press on a child would otherwise reach the bar without the distinction between close
    // picture, title and icon that eventFilter makes.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_caption, m_captionShadow, m_product, m_productShadow, m_icon, m_close})
        w->installEventFilter(this);
    if (m_logo)
        m_logo->installEventFilter(this);

    // Creation: the icon, the two titles beside it, the white title hidden.
    PlaceTwips(m_icon, m_iconAt.x(), m_iconAt.y());
    // The title starts 40 twips right of the icon: 30 + 480 + 40 = 550, with its shadow at 580.
    PlaceTwips(m_caption, m_iconAt.x() + kIconSize + 40, 140);
    PlaceTwips(m_captionShadow, m_iconAt.x() + kIconSize + 70, 170);
    m_caption->hide();
    // Layout uses the close picture, the title and both name labels without a null check, so it
    // must come after they are created.
    Layout();
}

bool uscTitleBar::IsUtilitiesVariant() { return kUtilities; }

void uscTitleBar::PlaceTwips(QWidget* w, int left, int top)
{
    // The exact twips are kept because a place such as 550 is not a whole number of pixels
    // (36.67); reading it back from the widget would lose the fraction.
    w->setProperty(kPlaceProperty, QPoint(left, top));
    platform::ui::Move(w, left, top);
}

int uscTitleBar::Twips(const QWidget* w, int pixels) { return platform::ToTwips(pixels); }

int uscTitleBar::WidthTwips() const { return platform::ToTwips(width()); }

void uscTitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void uscTitleBar::Layout()
{
    const int w = WidthTwips();
    // Placed before the product name, whose position in the dialog variant is measured from it. In
    // a bar 6000 twips wide its left edge is at 6000 - 425 = 5575.
    PlaceTwips(m_close, w - (kCloseSize + 110), 130);
    const QPoint product = m_product->property(kPlaceProperty).toPoint();
    const QPoint shadow = m_productShadow->property(kPlaceProperty).toPoint();
    PlaceTwips(m_product, product.x(), 110);
    PlaceTwips(m_productShadow, shadow.x(), 140);
    // With no title, the product name takes the title's place beside the icon.
    if (m_caption->text().isEmpty()) {
        PlaceTwips(m_product, m_iconAt.x() + kIconSize + 40, 110);
        PlaceTwips(m_productShadow, m_iconAt.x() + kIconSize + 50, 140);
    } else {
        MoveProductNameRight();
    }
    update();
}

void uscTitleBar::MoveProductNameRight()
{
    const int nameWidth = Twips(m_product, m_product->width());
    if (kUtilities) {
        const int w = WidthTwips();
        PlaceTwips(m_product, w - (nameWidth + 110), 110);
        PlaceTwips(m_productShadow, w - (nameWidth + 70), 140);
    } else {
        // With the close picture at 5575 and a name 1200 twips wide, the name goes to 5575 - 1290
        // = 4285 and its shadow to 4315, 30 further right.
        const int closeLeft = m_close->property(kPlaceProperty).toPoint().x();
        PlaceTwips(m_product, closeLeft - (nameWidth + 90), 110);
        PlaceTwips(m_productShadow, closeLeft - (Twips(m_productShadow, m_productShadow->width()) + 60), 140);
    }
}

void uscTitleBar::SetCaption(const QString& caption)
{
    for (QLabel* l : {m_caption, m_captionShadow}) {
        l->setText(caption);
        // A label does not grow with its text by itself here, so a longer title would be cut off
        // at the old size.
        l->adjustSize();
        l->show();
    }
    MoveProductNameRight();
}

void uscTitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kTeal);
    // The frame rectangle: a thin white border inset in the bar.
    const int inset = platform::ToPixels(30);
    // 525 is the bar's 585 less 30 above and below, so the border is inset equally on all sides.
    QRect frame(inset, inset, width() - 2 * inset, platform::ToPixels(525));
    p.setPen(Qt::white);
    p.setBrush(kTeal);
    // A one-pixel outline is drawn one pixel wider and taller than its rectangle; taking that
    // pixel off keeps it inside the frame.
    p.drawRect(frame.adjusted(0, 0, -1, -1));
}

void uscTitleBar::Press(Qt::MouseButtons buttons, Qt::MouseButton button, QPointF twips)
{
    // Both tests are needed: the left button must cause the event and be the sole one held, so a
    // left press with the right button down starts nothing.
    if (button != Qt::LeftButton || buttons != Qt::LeftButton)
        return;
    const double x = twips.x();
    const double y = twips.y();
    const double w = WidthTwips();
    // The bounds are exclusive and leave out the icon and the right end. In a bar 6000 twips wide,
    // a drag can start between 600 and 5700.
    if (!(x > 600 && x < w - 300 && y > 0 && y < 500))
        return;
    // Override cursors stack, and Release takes off just one, so a press during a drag must not
    // add another.
    if (!m_dragging)
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
    m_dragging = true;
    m_pressX = static_cast<int>(std::lround(x));
    m_pressY = static_cast<int>(std::lround(y));
}

void uscTitleBar::Release(Qt::MouseButtons buttons, Qt::MouseButton button, QPointF globalPixels)
{
    const bool wasDragging = m_dragging;
    m_dragging = false;
    if (!wasDragging)
        return;
    // The move pointer goes back whichever button ended the drag.
    QApplication::restoreOverrideCursor();
    // Releasing another button, or the left one while another is held, ends the drag without
    // moving the window.
    if (button != Qt::LeftButton || buttons != Qt::NoButton)
        return;
    // Taking the press point from the pointer's screen position gives the bar's new corner: a
    // release at pixel 500 after a press at 1200 twips gives 500 * 15 - 1200 = 6300.
    const int newX = static_cast<int>(std::lround(globalPixels.x() * platform::TwipsPerPixel - m_pressX));
    const int newY = static_cast<int>(std::lround(globalPixels.y() * platform::TwipsPerPixel - m_pressY));
    emit MoveWindow(newX, newY);
}

void uscTitleBar::mousePressEvent(QMouseEvent* event)
{
    Press(event->buttons(), event->button(), event->position() * platform::TwipsPerPixel);
    event->accept();
}

void uscTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    Release(event->buttons(), event->button(), event->globalPosition());
    event->accept();
}

bool uscTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease &&
        event->type() != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    // Qt sends the second press of a quick pair as a double click, so it counts as a press here;
    // otherwise that press would be lost.
    const bool press = event->type() != QEvent::MouseButtonRelease;
    if (watched == m_caption || watched == m_captionShadow || (m_logo && watched == m_logo)) {
        if (press) {
            // Judged at the element's place plus the position inside it.
            const QPoint place = static_cast<QWidget*>(watched)->property(kPlaceProperty).toPoint();
            // A press at pixel (10, 4) of the title at (550, 140) becomes (700, 200) in the bar.
            // Release needs no such step, as it works from the screen position.
            Press(me->buttons(), me->button(), QPointF(place) + me->position() * platform::TwipsPerPixel);
        } else {
            Release(me->buttons(), me->button(), me->globalPosition());
        }
        // Consuming the event keeps it from passing on to the bar, whose own handlers would treat
        // it a second time.
        return true;
    }
    if (watched == m_close) {
        if (press && me->button() == Qt::LeftButton) {
            m_closePressed = true;
        } else if (!press) {
            // Qt sends the release to the widget that was pressed even when the pointer has left
            // it, so the position is checked: sliding off the picture cancels the click.
            const bool click =
                m_closePressed && me->button() == Qt::LeftButton && m_close->rect().contains(me->position().toPoint());
            // Any release clears the flag, and it does so before the signal, so the handler finds
            // no press pending.
            m_closePressed = false;
            if (click)
                emit CloseClicked();
        }
        return true;
    }
    // The icon and the product name take presses without starting a drag.
    return true;
}
