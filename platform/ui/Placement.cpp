#include "Placement.h"

#include "platform/core/Twips.h"

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QRectF>
#include <QScreen>

namespace platform::ui {

namespace {

// The pixels of a rectangle in twips: each of its edges goes into pixels,
// and its size is what lies between them.
QRect Pixels(double left, double top, double width, double height)
{
    const int x = ToPixels(left);
    const int y = ToPixels(top);
    return {x, y, ToPixels(left + width) - x, ToPixels(top + height) - y};
}

}  // namespace

void Place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(Pixels(left, top, width, height));
}

void Place(QWidget* control, const QRectF& twips)
{
    control->setGeometry(Pixels(twips.left(), twips.top(), twips.width(), twips.height()));
}

void PlaceInside(QWidget* control, int left, int top, int width, int height)
{
    QPoint origin;
    if (const auto* frame = qobject_cast<const QFrame*>(control->parentWidget()))
        origin = frame->contentsRect().topLeft();
    control->setGeometry(Pixels(left, top, width, height).translated(origin));
}

void Move(QWidget* control, int left, int top) { control->move(ToPixels(left), ToPixels(top)); }

QLabel* NewLabel(const QString& text, QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QPushButton* NewButton(const QString& caption, QWidget* parent, const QString& objectName)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

void FillBackground(QWidget* control, const QColor& colour)
{
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
}

const QWidget* OwnerOf(const QWidget& window, const QWidget* owner)
{
    const auto usable = [&window](const QWidget* candidate) -> const QWidget* {
        if (!candidate)
            return nullptr;
        candidate = candidate->window();
        return candidate != &window && candidate->isVisible() ? candidate : nullptr;
    };
    if (const QWidget* given = usable(owner))
        return given;
    if (const QWidget* parent = usable(window.parentWidget()))
        return parent;
    if (const QWidget* modal = usable(QApplication::activeModalWidget()))
        return modal;
    if (const QWidget* active = usable(QApplication::activeWindow()))
        return active;
    // While the window system has no window active (between one window's
    // closing and the next one's activation): the program's main window.
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->windowType() == Qt::Window && usable(top))
            return top;
    return nullptr;
}

namespace {

// The top-left corner of a window of the size centred on the area.
QPoint CentredOn(const QRect& area, const QSize& size)
{
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(area.center());
    return placed.topLeft();
}

// The free area of the screen the owner is on, or of the primary screen.
QRect ScreenArea(const QWidget* owner)
{
    const QScreen* screen = nullptr;
    if (owner)
        screen = QGuiApplication::screenAt(owner->frameGeometry().center());
    if (!screen && owner)
        screen = owner->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

void CentreOnOwner(QWidget& window, const QWidget* owner)
{
    owner = OwnerOf(window, owner);
    if (!owner) {
        CentreOnScreen(window);
        return;
    }
    window.move(CentredOn(owner->frameGeometry(), window.size()));
}

void CentreOnScreen(QWidget& window, const QWidget* owner)
{
    window.move(CentredOn(ScreenArea(OwnerOf(window, owner)), window.size()));
}

}  // namespace platform::ui
