#pragma once

// The web engine behind the page views (PageView.h) and the web page
// control's browser, reached through a module of its own (RkHtmlEngine)
// that the program loads from its own folder when the first view needs it.
// Nothing here names the engine's types: a program that shows no web page
// never loads the engine's libraries, and its start-up does not pay for them.
//
//   if (Engine* engine = TheEngine())
//       m_view = engine->MakePageView(this, setup);
//   else
//       ShowMessage(EngineError());

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace platform::html {

// What the page scheme answers to one request.
struct SchemeAnswer {
    enum class Kind { NotFound, Denied, Redirect, Data, File, Later };
    Kind kind = Kind::NotFound;
    QByteArray mimeType;
    QByteArray data;  // Data
    QString file;  // File: opened by the engine's side as it replies
    QUrl redirect;  // Redirect
    // Later: called at once with the function that gives the answer, on this
    // thread, once it is known; the request waits without holding anything up.
    std::function<void(std::function<void(const SchemeAnswer&)>)> later;
};

// How a page's renderer process ended, as the engine tells it.
enum class RendererEnd {
    Normal,  // it exited by itself
    Abnormal,  // it exited with an error
    Crashed,  // it crashed
    Killed,  // a signal ended it (another program, or the system short of memory)
};

// A page view's engine: the engine's view, a child of the PageView, with a
// page from the one profile all page views share.
class EnginePageView {
public:
    virtual ~EnginePageView() = default;
    virtual QWidget* Widget() = 0;
    virtual void Load(const QUrl& url) = 0;
    // The empty page, which starts the renderer of a view not yet given a page.
    virtual void LoadBlank() = 0;
    virtual void RunJavaScript(const QString& script, const std::function<void(const QVariant&)>& done) = 0;
    // Whether the page's renderer process has ended (crashed or killed) and
    // no load has started another since: nothing sent to it is answered.
    virtual bool RendererGone() const = 0;
    // The process id of the page's renderer; 0 while none runs.
    virtual qint64 RendererProcess() const = 0;
    // Sends the page the marker key (F24) by the way the keys typed into it
    // go, behind them.
    virtual void SendMarkerKey() = 0;
};

// The engine runs a page view's scripts (PageViewSetup) as it makes each
// document; now and then it makes a new page's top document before it has
// them, and runs them only in the frames. A frame's script that finds the top
// document without them keeps its reports there and writes this mark to the
// console, and the engine then runs the scripts in the top document.
inline constexpr char kTopScriptsMissing[] = "railkeep: the top document runs no scripts";

struct PageViewSetup {
    // Run in the top document only, and in every frame's document.
    QString topScript;
    QStringList frameScripts;
    // The pages' reports (JSON) from the injected scripts.
    std::function<void(const QString&)> report;
    // A warning the pages' scripts wrote to the console.
    std::function<void(const QString&)> warned;
    // The page's renderer process has ended, with its exit code and its
    // process id (0 where it is not known): nothing it showed is on screen
    // until the page is loaded again.
    std::function<void(RendererEnd end, int exitCode, qint64 process)> rendererEnded;
};

// The web page control's browser: the engine's view with a page from a
// profile of its own (off the record), so that pages from outside never
// reach the page scheme.
class EngineBrowserView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~EngineBrowserView() override = default;
    virtual QWidget* Widget() = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Stop() = 0;
    virtual void Reload() = 0;
    virtual QString Title() const = 0;
    virtual QUrl Url() const = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void Print(QPrinter* printer) = 0;

    // Asked before each navigation; false stops it.
    std::function<bool(const QUrl& url, bool reload, bool mainFrame)> navigationRequested;

signals:
    void LinkHovered(const QString& url);
    void LoadStarted();
    void LoadProgress(int percent);
    void LoadFinished(bool ok);
    void UrlChanged(const QUrl& url);
    void PrintFinished(bool ok);
    // A load of the page has ended with something learnt of the machine's
    // connection: a server answered it (true), or it failed for want of a
    // connection (false). A load that shows neither (a file, a load stopped,
    // a name that does not exist) raises none.
    void ConnectionLearnt(bool connected);
    // The page's renderer process has ended: the page is blank until loaded again.
    void RendererEnded(platform::html::RendererEnd end, int exitCode);
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual std::unique_ptr<EnginePageView> MakePageView(QWidget* parent, const PageViewSetup& setup) = 0;
    virtual std::unique_ptr<EngineBrowserView> MakeBrowserView(QWidget* parent) = 0;
};

// What the module is given when it loads: the page scheme, registered by
// the module before its first profile, and who serves its requests.
struct EngineSetup {
    QByteArray scheme;
    std::function<SchemeAnswer(const QUrl&)> serve;
};

// The engine, its module loaded on the first call; null when it cannot be
// loaded, and then EngineError says why (the same on every later call).
Engine* TheEngine();
QString EngineError();
// The module's file: beside this library, in the program folder.
QString EngineModulePath();

namespace detail {
// The module file the next load tries instead (tests of a missing or broken
// module); forgets an earlier failed load, not one that succeeded.
void UseEngineModuleForTest(const QString& path);
}  // namespace detail

}  // namespace platform::html

// The module's one entry point.
#define RAILKEEP_ENGINE_ENTRY "RailkeepMakeEngine"
using RailkeepMakeEngineFn = platform::html::Engine* (*)(const platform::html::EngineSetup*);
