#pragma once

// Input the way the window system sends it. Every click and key a window test
// makes goes through these: they enter at the top-level window, as an X server
// delivers them, so the application's own routing (focus proxies, event
// filters, shortcut overrides, Tab moving the focus, the double-click that Qt
// makes from two quick presses) runs as it does for a collector. Handing an
// event straight to an inner widget can pass while the real window is broken.
//
//   testsupport::Focus(edit);                    // a real focus change
//   testsupport::Key(Qt::Key_Return);            // to whatever has the focus
//   testsupport::Type("Flying Scotsman");
//   testsupport::TypeAtPace(" 4472", 5);        // as fast as a scanner types
//   testsupport::Click(button);                  // press and release
//   testsupport::DoubleClick(view->viewport(), view->visualRect(index).center());

#include "support/Waits.h"

#include <QApplication>
#include <QHeaderView>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

namespace detail {

// The top-level window a widget sits in, shown and with its native window,
// so that input can enter where the window system would put it.
inline QWindow* WindowOf(QWidget* widget)
{
    if (!widget) {
        ADD_FAILURE() << "input sent to no widget";
        return nullptr;
    }
    QWidget* top = widget->window();
    if (!top->isVisible()) {
        ADD_FAILURE() << "input sent to " << widget->objectName().toStdString() << " while its window "
                      << top->objectName().toStdString() << " is not shown";
        return nullptr;
    }
    QWindow* window = top->windowHandle();
    if (!window)
        ADD_FAILURE() << "window " << top->objectName().toStdString() << " has no native window";
    return window;
}

// A point of a widget in its top-level window's coordinates.
inline QPoint InWindow(QWidget* widget, QWindow* window, QPoint pos)
{
    if (pos.isNull())
        pos = widget->rect().center();
    return window->mapFromGlobal(widget->mapToGlobal(pos));
}

// The window that gets keys: the one the window system says has the focus.
inline QWindow* KeyWindow()
{
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
        ADD_FAILURE() << "a key was sent while no window has the focus";
    return window;
}

// What a window manager does with a click on a window that is not active:
// it activates it. Pop-ups and windows that a modal window blocks are left
// as they are (the toolkit routes or refuses the click itself).
inline void ActivateForClick(QWidget* widget)
{
    QWidget* top = widget->window();
    if (top->isActiveWindow() || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
        return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        QWidget* owner = top;
        while (owner && owner != modal)
            owner = owner->parentWidget();
        if (!owner)
            return;
    }
    top->activateWindow();
    if (!QTest::qWaitForWindowActive(top, kPatience))
        ADD_FAILURE() << "window " << top->objectName().toStdString() << " did not become active for a click";
}

}  // namespace detail

// Activates the widget's window and waits until the window system says it is
// active, as when the collector clicks its title bar.
inline bool ActivateWindow(QWidget* widget)
{
    QWindow* window = detail::WindowOf(widget);
    if (!window)
        return false;
    QWidget* top = widget->window();
    top->raise();
    top->activateWindow();
    if (!QTest::qWaitForWindowActive(top, kPatience)) {
        ADD_FAILURE() << "window " << top->objectName().toStdString() << " did not become active";
        return false;
    }
    return true;
}

// Gives the widget the keyboard focus in its active window: the window is
// activated first, then the focus moves as a Tab or a click would move it
// (through the widget's focus proxy, if it has one).
inline bool Focus(QWidget* widget, Qt::FocusReason reason = Qt::TabFocusReason)
{
    if (!ActivateWindow(widget))
        return false;
    widget->setFocus(reason);
    QApplication::processEvents();
    QWidget* expected = widget;
    while (expected->focusProxy())
        expected = expected->focusProxy();
    if (QApplication::focusWidget() != expected) {
        ADD_FAILURE() << "the focus did not move to " << widget->objectName().toStdString();
        return false;
    }
    return true;
}

// A key pressed and released in the window that has the focus.
inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWindow* window = detail::KeyWindow())
        QTest::keyClick(window, key, modifiers);
    QApplication::processEvents();
}

// Text typed key by key into the window that has the focus.
inline void Type(const QString& text)
{
    QWindow* window = detail::KeyWindow();
    if (!window)
        return;
    for (const QChar c : text) {
        const Qt::Key key = c.isLetterOrNumber() && c.unicode() < 128 ? Qt::Key(c.toUpper().unicode())
                            : c == QLatin1Char(' ')                   ? Qt::Key_Space
                                                                      : Qt::Key_unknown;
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, window, key, QString(c), modifiers);
        QTest::sendKeyEvent(QTest::Release, window, key, QString(c), modifiers);
    }
    QApplication::processEvents();
}

// Text typed key by key at the pace of a barcode scanner or a quick typist:
// `msPerKey` of the program running between one key and the next, and
// nothing after the last, so that what the collector does next (a click on
// Apply) follows the last key at once. The pause is the typist's pace, not a
// wait for anything.
inline void TypeAtPace(const QString& text, int msPerKey)
{
    for (int i = 0; i < text.size(); ++i) {
        if (i > 0)
            QTest::qWait(msPerKey);
        Type(text.mid(i, 1));
    }
}

// The close of a top-level window as the window manager asks for it (its
// title bar's close button): the request goes through the window system's
// path, and the window's own close handling decides. True when the window
// has closed.
inline bool CloseWindow(QWidget* widget)
{
    QWindow* window = detail::WindowOf(widget);
    if (!window)
        return false;
    window->close();
    QApplication::processEvents();
    return !widget->window()->isVisible();
}

// A press and a release of a mouse button at a point of a widget (its middle
// by default), entering at the widget's top-level window. As a window manager
// does, a click on a window that is not active activates it first.
inline void Click(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* window = detail::WindowOf(widget);
    if (!window)
        return;
    detail::ActivateForClick(widget);
    QTest::mouseClick(window, button, modifiers, detail::InWindow(widget, window, pos));
    QApplication::processEvents();
}

// Opens a pop-up (a menu bar's menu, a drop-down's list) with a click at a
// point of a widget, and waits until it is shown and the program has the
// keyboard with it open. A window manager that is still settling the keyboard
// after a dialog closed can take it from the program for a moment; the
// toolkit then closes every pop-up, as when the collector switches to another
// program, and the collector clicks again. That, and only that, is clicked
// again. False, with what happened in `why`, when the pop-up did not open.
inline bool OpenPopup(QWidget* widget, QPoint pos, QWidget* popup, std::string* why)
{
    QStringList seen;
    bool lostKeyboard = false;
    const QMetaObject::Connection onState =
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [&](Qt::ApplicationState state) {
            seen << QStringLiteral("application state %1").arg(int(state));
            lostKeyboard = lostKeyboard || state != Qt::ApplicationActive;
        });
    const QMetaObject::Connection onFocus =
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [&](QWindow* focus) {
            seen << QStringLiteral("keyboard to %1").arg(focus ? focus->objectName() : QStringLiteral("no window"));
            lostKeyboard = lostKeyboard || !focus;
        });
    const auto open = [popup] {
        return popup->isVisible() && QGuiApplication::applicationState() == Qt::ApplicationActive &&
               QGuiApplication::focusWindow();
    };
    bool opened = false;
    for (int click = 1; click <= 3 && !opened; ++click) {
        lostKeyboard = false;
        seen << QStringLiteral("click %1").arg(click);
        Click(widget, pos);
        opened = testsupport::WaitUntil([&] { return open() || (lostKeyboard && !popup->isVisible()); }, kPatience) &&
                 open();
        if (!opened && !(lostKeyboard && ActivateWindow(widget)))
            break;
    }
    QObject::disconnect(onState);
    QObject::disconnect(onFocus);
    if (!opened && why)
        *why = seen.join(QStringLiteral(", ")).toStdString();
    return opened;
}

// A double-click as the window system sends it: press, release, press,
// release, from which Qt makes the double-click event itself. What the first
// click queues runs before the second press arrives, as it does between two
// real clicks. For a list or grid, pass its viewport and the cell's middle.
inline void DoubleClick(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton)
{
    QPointer<QWindow> window = detail::WindowOf(widget);
    if (!window)
        return;
    detail::ActivateForClick(widget);
    const QPointF local = detail::InWindow(widget, window, pos);
    const QPointF global = window->mapToGlobal(local);
    // The four events come close together in time, far from any earlier click.
    int& clock = QTest::lastMouseTimestamp;
    clock += QTest::mouseDoubleClickInterval;
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        if (window)
            qt_handleMouseEvent(window, local, global, held, button, type, Qt::NoModifier, ++clock);
        QApplication::processEvents();
    };
    send(QEvent::MouseButtonPress, button);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, button);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    clock += QTest::mouseDoubleClickInterval;
}

// A click on a row of a list, in the middle of the column's cell (a row's
// check box, in its first column's left edge, is not hit).
inline void ClickRow(QTreeWidget* list, QTreeWidgetItem* row, int column = 0)
{
    if (!row) {
        ADD_FAILURE() << "a click on no row of " << list->objectName().toStdString();
        return;
    }
    // The rows have their places once the window is on the screen.
    if (!QTest::qWaitForWindowExposed(list->window(), kPatience))
        ADD_FAILURE() << "window of " << list->objectName().toStdString() << " not exposed";
    list->scrollToItem(row);
    const QHeaderView* header = list->header();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    Click(list->viewport(), QPoint(x, list->visualItemRect(row).center().y()));
}

// Turns of the mouse wheel (negative: towards the collector) over a point of a
// widget, entering at its top-level window.
inline void Wheel(QWidget* widget, int notches, QPoint pos = QPoint())
{
    QWindow* window = detail::WindowOf(widget);
    if (!window)
        return;
    const QPointF local = detail::InWindow(widget, window, pos);
    QWheelEvent wheel(local, window->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &wheel);
    QApplication::processEvents();
}

}  // namespace testsupport
