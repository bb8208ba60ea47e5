// libRkStartMarks.so: preloaded by the start-up benchmark into the program it
// times (StartMarks.h). Nothing of it is in the programs a collector runs.
#include "StartMarks.h"

#include <QAbstractEventDispatcher>
#include <QByteArrayList>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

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

// Follows the events of the whole program until its main window, the first
// window shown maximised, is first painted; then marks the two moments.
class StartWatch : public QObject {
public:
    StartWatch(QObject* application, QString file) : QObject(application), m_file(std::move(file)) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !IsMainWindow(watched))
            return false;
        // Nothing else is followed from here.
        QCoreApplication::instance()->removeEventFilter(this);
        // The children are painted in the same pass: marked once it is done.
        QTimer::singleShot(0, this, [this] { m_painted = startmarks::MonotonicNanoseconds(); });
        WhenIdle([this] { End(startmarks::MonotonicNanoseconds()); });
        return false;
    }

private:
    static bool IsMainWindow(QObject* watched)
    {
        if (!watched->isWidgetType())
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        return widget->isWindow() && widget->windowState().testFlag(Qt::WindowMaximized);
    }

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
    long long m_painted = 0;
};

// The processes the program starts (the web engine's) are not watched: this
// library leaves the preload list, and the marks file the environment.
void LeaveTheEnvironment()
{
    Dl_info self{};
    const QString library = dladdr(reinterpret_cast<void*>(&LeaveTheEnvironment), &self) && self.dli_fname
                                ? QFileInfo(QFile::decodeName(self.dli_fname)).fileName()
                                : QString();
    QByteArrayList kept;
    for (const QByteArray& entry : qgetenv("LD_PRELOAD").split(':'))
        if (!entry.isEmpty() && QFileInfo(QFile::decodeName(entry)).fileName() != library)
            kept << entry;
    if (kept.isEmpty())
        qunsetenv("LD_PRELOAD");
    else
        qputenv("LD_PRELOAD", kept.join(':'));
    qunsetenv(startmarks::kMarksFileVariable);
}

void WatchTheStart()
{
    const QString file = qEnvironmentVariable(startmarks::kMarksFileVariable);
    if (file.isEmpty())
        return;
    LeaveTheEnvironment();
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new StartWatch(application, file));
}

}  // namespace

// Run as the program makes its application object.
Q_COREAPP_STARTUP_FUNCTION(WatchTheStart)
