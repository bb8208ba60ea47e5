#include "platform/sys/StartMarks.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace platform::sys {

long long MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

namespace {

// GLib's idle source, reached through the GLib that Qt's event loop runs on
// (looked up at run time: no build needs GLib's headers for it).
using GlibSourceFunc = int (*)(void*);
using GlibIdleAddFull = unsigned (*)(int priority, GlibSourceFunc function, void* data, void (*notify)(void*));
// G_PRIORITY_LOW: below every source of Qt's loop (posted events, window
// events, sockets, even its timers, which run at G_PRIORITY_DEFAULT_IDLE), so
// that GLib runs it only in a pass that finds nothing else to do.
constexpr int kGlibPriorityLow = 300;

// Calls `then` once, the first time the event loop has nothing to do.
void WhenIdle(std::function<void()> then)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib")) {
        if (auto add = reinterpret_cast<GlibIdleAddFull>(dlsym(RTLD_DEFAULT, "g_idle_add_full"))) {
            add(
                kGlibPriorityLow,
                [](void* data) {
                    (*static_cast<std::function<void()>*>(data))();
                    return 0;  // once
                },
                new std::function<void()>(std::move(then)),
                [](void* data) { delete static_cast<std::function<void()>*>(data); });
            return;
        }
    }
    // Qt's own loop says it is about to block only when nothing is posted.
    auto* once = new QObject(dispatcher);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, once, [once, then = std::move(then)] {
        then();
        once->deleteLater();
    });
}

class StartWatch : public QObject {
public:
    StartWatch(QObject* window, QString file) : QObject(window), m_file(std::move(file)) { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_watching) {
            m_watching = true;
            // The children are painted in the same pass: marked once it is done.
            QTimer::singleShot(0, this, [this] { m_painted = MonotonicNanoseconds(); });
            WhenIdle([this] { End(MonotonicNanoseconds()); });
        }
        return false;
    }

private:
    [[noreturn]] void End(long long ready)
    {
        const QByteArray marks =
            QByteArray("painted ") + QByteArray::number(m_painted) + "\nready " + QByteArray::number(ready) + '\n';
        const int fd = ::open(QFile::encodeName(m_file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && ::write(fd, marks.constData(), size_t(marks.size())) == marks.size();
        if (fd >= 0)
            ::close(fd);
        std::fflush(stdout);
        // The kernel lets go of whatever the process holds (the catalogue's lock with it).
        std::_Exit(written ? 0 : 2);
    }

    QString m_file;
    bool m_watching = false;
    long long m_painted = 0;
};

}  // namespace

bool WatchStartIfAsked(QObject* window)
{
    const QString file = qEnvironmentVariable("RAILKEEP_START_MARKS");
    if (file.isEmpty() || !window)
        return false;
    window->installEventFilter(new StartWatch(window, file));
    return true;
}

}  // namespace platform::sys
