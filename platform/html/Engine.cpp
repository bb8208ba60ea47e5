#include "platform/html/Engine.h"

#include "platform/html/PageView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <dlfcn.h>

// Qt's own, exported by its GUI library (declared in a header of its
// internals): sets the context every GL context of the program shares with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace platform::html {

namespace {

struct EngineState {
    bool tried = false;
    Engine* engine = nullptr;
    QString error;
    QString overridePath;
};

EngineState& State()
{
    static EngineState state;
    return state;
}

// The engine draws through GL contexts shared with the program's windows.
// Qt makes the shared context at start-up when asked before the application
// object exists; that costs every start the display's GL (tens of
// milliseconds on a desktop), though the welcome page shows no web page. It
// is made here instead, before the engine's first page.
void ShareGlContextsWithTheEngine()
{
    if (QOpenGLContext::globalShareContext() || !QCoreApplication::instance())
        return;
    // As Qt makes it: kept even where there is no GL (the offscreen
    // platform), which tells the engine to draw without.
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}

// The program's pages share one renderer process: each renderer costs 40 to
// 50 MiB, and the pages are the program's own. The engine reads its flags
// when it makes its first profile; a limit the environment gives holds.
void ShareOneRenderer()
{
    constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    const QByteArray flags = qgetenv(kFlags);
    if (flags.contains("--renderer-process-limit") || flags.contains("--single-process"))
        return;
    qputenv(kFlags, flags.isEmpty() ? QByteArray("--renderer-process-limit=1") : flags + " --renderer-process-limit=1");
}

}  // namespace

QString EngineModulePath()
{
    // The folder this library was loaded from: the program folder, wherever
    // the program was started from. Neither the working folder nor the
    // environment chooses what code runs here.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&EngineModulePath), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath() + QStringLiteral("/libRkHtmlEngine.so");
}

Engine* TheEngine()
{
    EngineState& state = State();
    if (state.tried)
        return state.engine;
    state.tried = true;
    ShareGlContextsWithTheEngine();
    ShareOneRenderer();
    const QString path = state.overridePath.isEmpty() ? EngineModulePath() : state.overridePath;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        state.error = QStringLiteral("The web engine module %1 is missing.").arg(path);
        qWarning("%s", qPrintable(state.error));
        return nullptr;
    }
    // Loaded for good: the engine's objects live until the program ends.
    auto* library = new QLibrary(path);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    auto make = reinterpret_cast<RailkeepMakeEngineFn>(library->resolve(RAILKEEP_ENGINE_ENTRY));
    if (!make) {
        state.error = QStringLiteral("The web engine module could not be loaded: %1").arg(library->errorString());
        qWarning("%s", qPrintable(state.error));
        delete library;
        return nullptr;
    }
    EngineSetup setup;
    setup.scheme = PageSchemeName();
    setup.serve = [](const QUrl& url) { return PageView::Answer(url); };
    state.engine = make(&setup);
    if (!state.engine) {
        state.error = QStringLiteral("The web engine could not be started.");
        qWarning("%s", qPrintable(state.error));
    }
    return state.engine;
}

QString EngineError() { return State().error; }

namespace detail {
void UseEngineModuleForTest(const QString& path)
{
    EngineState& state = State();
    state.overridePath = path;
    // A module that did load stays: the engine cannot be started twice.
    if (!state.engine) {
        state.tried = false;
        state.error.clear();
    }
}
}  // namespace detail

}  // namespace platform::html
