/*
 * Reports the primary screen's width from a replaceable source, or from Qt while none is set.
 */
#include "platform/sys/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform::sys {

namespace {
std::function<int()>& Source()
{
    static std::function<int()> source;
    return source;
}
}  // namespace

int ScreenWidthPixels()
{
    if (Source())
        return Source()();
    // Null without a GUI application, so the width is then 0.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen())
            return s->geometry().width();
    return 0;
}

// An empty function brings back the real screen's width.
void SetScreenWidthForTesting(std::function<int()> source) { Source() = std::move(source); }

}  // namespace platform::sys
