// RkHtmlEngine: the web engine's side of the page views and of the web page
// control's browser (Engine.h). The only code that names the engine's types;
// the program loads it when the first view needs it.
#include "platform/html/ConnectionErrors.h"
#include "platform/html/Engine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QPrinter>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <optional>

namespace platform::html::engine {

namespace {

EngineSetup g_setup;

QWebEngineScript Script(const QString& name, const QString& source, bool subFrames)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(subFrames);
    return script;
}

QString ReadResource(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The web channel's own script, which the top script uses.
QString ChannelScript()
{
    static const QString channel = [] {
        const QString js = ReadResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (js.isEmpty())
            qWarning("the web channel script is missing: the view cannot report input");
        return js;
    }();
    return channel;
}

RendererEnd EndOf(QWebEnginePage::RenderProcessTerminationStatus status)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return RendererEnd::Normal;
    case QWebEnginePage::AbnormalTerminationStatus:
        return RendererEnd::Abnormal;
    case QWebEnginePage::CrashedTerminationStatus:
        return RendererEnd::Crashed;
    case QWebEnginePage::KilledTerminationStatus:
        return RendererEnd::Killed;
    }
    return RendererEnd::Abnormal;
}

}  // namespace

// Receives the injected script's reports (main frame only; other frames
// report through window.top).
class ViewBridge : public QObject {
    Q_OBJECT
public:
    explicit ViewBridge(std::function<void(const QString&)> report, QObject* parent)
        : QObject(parent), m_report(std::move(report))
    { }
public slots:
    void report(const QString& json)
    {
        if (m_report)
            m_report(json);
    }

private:
    std::function<void(const QString&)> m_report;
};

class ViewPage : public QWebEnginePage {
    Q_OBJECT
public:
    ViewPage(QWebEngineProfile* profile, const PageViewSetup& setup, QObject* parent)
        : QWebEnginePage(profile, parent), m_warned(setup.warned)
    {
        m_sources = QStringList{ChannelScript() + setup.topScript} + setup.frameScripts;
        for (int i = 0; i < m_sources.size(); ++i)
            scripts().insert(Script(i == 0 ? QStringLiteral("rk-top") : QStringLiteral("rk-frame%1").arg(i - 1),
                                    m_sources[i], i > 0));
        // The process id is gone by the time the engine tells of the end:
        // the last one the page was seen on names the process that ended.
        connect(this, &QWebEnginePage::renderProcessPidChanged, this, [this] { NoteProcess(); });
        connect(this, &QWebEnginePage::loadProgress, this, [this] { NoteProcess(); });
        connect(this, &QWebEnginePage::loadFinished, this, [this] { NoteProcess(); });
        connect(this, &QWebEnginePage::renderProcessTerminated, this,
                [this, ended = setup.rendererEnded](RenderProcessTerminationStatus status, int exitCode) {
                    m_rendererGone = true;
                    NoteProcess();
                    if (ended)
                        ended(EndOf(status), exitCode, m_lastProcess);
                });
        // A load starts a renderer again.
        connect(this, &QWebEnginePage::loadStarted, this, [this] { m_rendererGone = false; });
    }
    // The one empty page a prepared view loads to start its renderer.
    bool m_blankAllowed = false;
    bool m_rendererGone = false;
    qint64 m_lastProcess = 0;
    // The renderer process the page runs on now, kept once seen.
    qint64 NoteProcess()
    {
        if (const qint64 pid = renderProcessPid(); pid > 0)
            m_lastProcess = pid;
        return m_lastProcess;
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Only the loads the view starts itself (a prepared view's empty page
        // among them); links go through the model.
        if (m_blankAllowed && isMainFrame && url == QUrl(QStringLiteral("about:blank"))) {
            m_blankAllowed = false;
            return true;
        }
        return url.scheme() == QLatin1String(g_setup.scheme) && QUrlQuery(url).hasQueryItem(QStringLiteral("rkf"));
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override
    {
        if (level == ErrorMessageLevel)
            qWarning("page script error: %s (%s:%d)", qPrintable(message), qPrintable(source), line);
        else if (level == WarningMessageLevel && message == QLatin1String(kTopScriptsMissing))
            RunScriptsInTop();
        else if (level == WarningMessageLevel && m_warned)
            m_warned(message);
    }

private:
    // The scripts the engine did not run as it made the top document, run
    // there now, in their order; each runs once in a document.
    void RunScriptsInTop()
    {
        if (m_warned)
            m_warned(QStringLiteral("railkeep passed over: the page's top document was made without the view's "
                                    "scripts: they are run there now"));
        for (const QString& source : std::as_const(m_sources))
            runJavaScript(source, QWebEngineScript::MainWorld);
    }

    std::function<void(const QString&)> m_warned;
    // The channel and top script, then the frame scripts.
    QStringList m_sources;
};

class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    PageSchemeHandler() : QWebEngineUrlSchemeHandler(nullptr) { }
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        Reply(job, g_setup.serve ? g_setup.serve(job->requestUrl()) : SchemeAnswer{});
    }

private:
    static void Reply(QWebEngineUrlRequestJob* job, const SchemeAnswer& answer)
    {
        switch (answer.kind) {
        case SchemeAnswer::Kind::Later: {
            // The engine deletes a job whose page no longer wants it.
            QPointer<QWebEngineUrlRequestJob> waiting(job);
            answer.later([waiting](const SchemeAnswer& known) {
                if (waiting && known.kind != SchemeAnswer::Kind::Later)
                    Reply(waiting, known);
            });
            return;
        }
        case SchemeAnswer::Kind::NotFound:
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        case SchemeAnswer::Kind::Denied:
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        case SchemeAnswer::Kind::Redirect:
            job->redirect(answer.redirect);
            return;
        case SchemeAnswer::Kind::Data: {
            auto* buffer = new QBuffer(job);
            buffer->setData(answer.data);
            job->reply(answer.mimeType, buffer);
            return;
        }
        case SchemeAnswer::Kind::File: {
            auto* file = new QFile(answer.file, job);
            if (!file->open(QIODevice::ReadOnly)) {
                job->fail(QWebEngineUrlRequestJob::UrlNotFound);
                return;
            }
            job->reply(answer.mimeType, file);
            return;
        }
        }
    }
};

namespace {

// Every page view's pages come from one off-the-record profile, made when
// the first view needs its page and let go with the last page. Each view
// serves its pages under a host of its own, which tells the profile's one
// handler whose they are.
QWebEngineProfile* g_profile = nullptr;
PageSchemeHandler* g_handler = nullptr;
int g_profileUsers = 0;

QWebEngineProfile* AcquireProfile()
{
    if (!g_profile) {
        g_profile = new QWebEngineProfile();  // off the record: nothing written to disk
        g_handler = new PageSchemeHandler();
        g_profile->installUrlSchemeHandler(g_setup.scheme, g_handler);
    }
    ++g_profileUsers;
    return g_profile;
}

void ReleaseProfile()
{
    if (--g_profileUsers > 0)
        return;
    delete g_profile;
    g_profile = nullptr;
    delete g_handler;
    g_handler = nullptr;
}

}  // namespace

class PageEngineViewImpl : public EnginePageView {
public:
    PageEngineViewImpl(QWidget* parent, const PageViewSetup& setup)
    {
        m_view = new QWebEngineView(parent);
        // The pages are screens of the program, not documents to go back in or reload.
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_page = new ViewPage(AcquireProfile(), setup, m_view);
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);

        auto* bridge = new ViewBridge(setup.report, m_page);
        auto* channel = new QWebChannel(m_page);
        channel->registerObject(QStringLiteral("rkBridge"), bridge);
        m_page->setWebChannel(channel);

        m_view->setPage(m_page);
    }
    ~PageEngineViewImpl() override
    {
        // The page goes before the profile it was made with, and the view with it.
        delete m_page;
        delete m_view;
        ReleaseProfile();
    }
    QWidget* Widget() override { return m_view; }
    void Load(const QUrl& url) override { m_page->load(url); }
    void LoadBlank() override
    {
        m_page->m_blankAllowed = true;
        m_page->load(QUrl(QStringLiteral("about:blank")));
    }
    void RunJavaScript(const QString& script, const std::function<void(const QVariant&)>& done) override
    {
        m_page->NoteProcess();
        m_page->runJavaScript(script, done);
    }
    bool RendererGone() const override { return m_page->m_rendererGone; }
    qint64 RendererProcess() const override
    {
        // Only the process the page runs on now: one that ended may have
        // left its id to another program.
        m_page->NoteProcess();
        return m_page->renderProcessPid();
    }
    void SendMarkerKey() override
    {
        // The engine's widget inside the view takes the keys.
        QWidget* target = m_view->focusProxy() ? m_view->focusProxy() : m_view;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F24, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }

private:
    QWebEngineView* m_view = nullptr;
    ViewPage* m_page = nullptr;
};

class BrowserEngineViewImpl;

// What the end of a load shows of the machine's connection: a page from a
// server, or an error a server sent, shows a connection; the engine's network
// errors tell it by their table (ConnectionErrors.h). A file, or a load
// stopped, shows neither.
std::optional<bool> ConnectionShown(const QWebEngineLoadingInfo& info)
{
    const QString scheme = info.url().scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        return true;
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return std::nullopt;
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
        return true;
    return ConnectionShownByError(info.errorCode());
}

// Hands every navigation request to the browser before it starts.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    BrowserPage(QWebEngineProfile* profile, EngineBrowserView& browser, QObject* parent)
        : QWebEnginePage(profile, parent), m_browser(browser)
    { }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return !m_browser.navigationRequested ||
               m_browser.navigationRequested(url, type == NavigationTypeReload, isMainFrame);
    }

private:
    EngineBrowserView& m_browser;
};

class BrowserEngineViewImpl : public EngineBrowserView {
public:
    explicit BrowserEngineViewImpl(QWidget* parent)
    {
        m_view = new QWebEngineView(parent);
        m_profile = new QWebEngineProfile();  // off the record
        m_page = new BrowserPage(m_profile, *this, m_view);
        m_view->setPage(m_page);
        connect(m_page, &QWebEnginePage::linkHovered, this, &EngineBrowserView::LinkHovered);
        connect(m_page, &QWebEnginePage::loadStarted, this, &EngineBrowserView::LoadStarted);
        connect(m_page, &QWebEnginePage::loadProgress, this, &EngineBrowserView::LoadProgress);
        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            if (const std::optional<bool> connected = ConnectionShown(info))
                emit ConnectionLearnt(*connected);
        });
        connect(m_page, &QWebEnginePage::loadFinished, this, &EngineBrowserView::LoadFinished);
        connect(m_page, &QWebEnginePage::urlChanged, this, &EngineBrowserView::UrlChanged);
        connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                    emit RendererEnded(EndOf(status), exitCode);
                });
        connect(m_view, &QWebEngineView::printFinished, this, &EngineBrowserView::PrintFinished);
    }
    ~BrowserEngineViewImpl() override
    {
        // The page goes before the profile it was made with.
        delete m_page;
        delete m_view;
        delete m_profile;
    }
    QWidget* Widget() override { return m_view; }
    void Load(const QUrl& url) override { m_view->load(url); }
    void Back() override { m_view->back(); }
    void Forward() override { m_view->forward(); }
    void Stop() override { m_view->stop(); }
    void Reload() override { m_view->reload(); }
    QString Title() const override { return m_view->title(); }
    QUrl Url() const override { return m_view->url(); }
    bool CanGoBack() const override { return m_view->history()->canGoBack(); }
    bool CanGoForward() const override { return m_view->history()->canGoForward(); }
    void Print(QPrinter* printer) override { m_view->print(printer); }

private:
    QWebEngineView* m_view = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    BrowserPage* m_page = nullptr;
};

class EngineImpl : public Engine {
public:
    std::unique_ptr<EnginePageView> MakePageView(QWidget* parent, const PageViewSetup& setup) override
    {
        return std::make_unique<PageEngineViewImpl>(parent, setup);
    }
    std::unique_ptr<EngineBrowserView> MakeBrowserView(QWidget* parent) override
    {
        return std::make_unique<BrowserEngineViewImpl>(parent);
    }
};

}  // namespace platform::html::engine

extern "C" Q_DECL_EXPORT platform::html::Engine* RailkeepMakeEngine(const platform::html::EngineSetup* setup)
{
    using namespace platform::html::engine;
    static EngineImpl engine;
    g_setup = *setup;
    // The engine takes schemes until it makes its first profile, which no
    // code can have done before this module was loaded.
    QWebEngineUrlScheme scheme(g_setup.scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    return &engine;
}

#include "EngineModule.moc"
