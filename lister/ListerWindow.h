#pragma once

#include "tools/LibraryWindow.h"

#include "common/uscTitleBar.h"

#include <QPointer>
#include <QWidget>

namespace RailkeepLister {

// A window of which the library keeps at most one: made when first touched,
// destroyed by Unload. T makes this class its friend for its constructor.
template <typename T>
class SingleWindow {
public:
    static T& Instance()
    {
        if (!Slot())
            Slot() = new T();
        return *Slot();
    }
    static bool IsLoaded() { return !Slot().isNull(); }
    static void Unload() { delete Slot().data(); }

private:
    static QPointer<T>& Slot()
    {
        static QPointer<T> window;
        return window;
    }
};

// Dragging the title bar moves the window: its left, then its top.
inline void FollowTitleBar(QWidget* window, uscTitleBar* bar)
{
    QObject::connect(bar, &uscTitleBar::MoveWindow, window, [window](int left, int top) {
        window->move(platform::ToPixels(left), window->pos().y());
        window->move(window->pos().x(), platform::ToPixels(top));
    });
}

}  // namespace RailkeepLister
