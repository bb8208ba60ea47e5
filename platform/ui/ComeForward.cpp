/*
 * Puts a window in front in two steps: Qt's own calls on the widget, then, when Qt runs on xcb, a
 * client message to the X11 root window. Choosing which window is a separate search that ends in
 * the same two steps. Built without xcb, the second step is an empty function.
 */
#include "platform/ui/ComeForward.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace platform::ui {

namespace {

#if QT_CONFIG(xcb)
// The request a pager sends (source 2): window managers follow it without
// weighing it against the focus the collector gave another window.
void AskWindowManagerToActivate(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    const char name[] = "_NET_ACTIVE_WINDOW";
    // The length leaves out the closing NUL (18 bytes). The reply is malloc'd by xcb and owned
    // here, so it is freed once the atom is copied out.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom->atom;
    event.data.data32[0] = 2;  // from a pager
    event.data.data32[1] = XCB_CURRENT_TIME;
    free(atom);
    // Sent to the root, where the window manager listens with these masks; event.window names the
    // target.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // xcb only queues the request; unflushed, it could wait until something else is sent.
    xcb_flush(connection);
}
#else
void AskWindowManagerToActivate(QWidget*) { }
#endif

}  // namespace

void BringWindowForward(QWidget* window)
{
    if (!window)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        AskWindowManagerToActivate(window);
}

void BringProgramForward()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        BringWindowForward(modal);
        return;
    }
    QWidget* first = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() && !window->isMinimized())
            continue;
        if (window->objectName() == QLatin1String("frmMain")) {
            BringWindowForward(window);
            return;
        }
        // The scan goes on after this, since frmMain may come later in the list.
        if (!first && window->isVisible())
            first = window;
    }
    // Still null when no window qualified, which BringWindowForward ignores.
    BringWindowForward(first);
}

}  // namespace platform::ui
