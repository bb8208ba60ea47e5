#include "web/WebBrowser.h"

#include "web/modIEAPIs.h"

#include "platform/html/RendererWatch.h"
#include "platform/sys/InternetState.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace webdetail {

namespace {
QPointer<QDialog> g_openDialog;
}

int RunDialog(QDialog& dialog)
{
    g_openDialog = &dialog;
    const int result = platform::ui::RunModal(dialog);
    g_openDialog = nullptr;
    return result;
}

void HideOpenDialog()
{
    if (g_openDialog)
        g_openDialog->hide();
}

}  // namespace webdetail

WebBrowser::WebBrowser(QWidget* parent)
    : QWidget(parent), m_watch(std::make_unique<platform::html::RendererWatch>("WebBrowser"))
{
    setObjectName(QStringLiteral("WebBrowser1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window may outlive the event loop; the engine wants every page gone
    // before it lets go of the profiles at exit.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        m_ended = true;
        ReleasePage();
    });
}

WebBrowser::~WebBrowser() { ReleasePage(); }

void WebBrowser::ReleasePage()
{
    setFocusProxy(nullptr);
    m_page.reset();
}

// The engine starts with the first page: a control that stays hidden and
// is never sent anywhere costs nothing.
bool WebBrowser::EnsurePage()
{
    if (m_page)
        return true;
    if (m_ended || m_message)
        return false;
    platform::html::Engine* engine = platform::html::TheEngine();
    if (!engine) {
        // Said in place of the pages, which cannot be shown without the engine.
        m_message = new QLabel(QStringLiteral("The page cannot be shown: the web engine is not available.\n\n%1")
                                   .arg(platform::html::EngineError()),
                               this);
        m_message->setObjectName(QStringLiteral("lblEngineMissing"));
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        layout()->addWidget(m_message);
        return false;
    }
    m_page = engine->MakeBrowserView(this);
    m_page->navigationRequested = [this](const QUrl& url, bool reload, bool isMainFrame) {
        return NavigationRequested(url, reload, isMainFrame);
    };
    QWidget* view = m_page->Widget();
    layout()->addWidget(view);
    setFocusProxy(view);
    view->show();
    auto* page = m_page.get();
    using View = platform::html::EngineBrowserView;

    // The engine's notifications reach the handlers from the event loop, never
    // from inside the engine: the progress handler lets pending events run,
    // which the engine does not allow within its own calls.
    const auto queued = Qt::QueuedConnection;
    connect(
        page, &View::LinkHovered, this, [this](const QString& url) { emit StatusTextChange(url); }, queued);
    connect(
        page, &View::LoadStarted, this,
        [this] {
            emit ProgressChange(0, 100);
            ReportCommandState();
        },
        queued);
    connect(
        page, &View::LoadProgress, this, [this](int percent) { emit ProgressChange(percent, 100); }, queued);
    connect(
        page, &View::LoadFinished, this,
        [this](bool ok) {
            // A page reached again at the same address changes no address: it
            // has arrived when its load ends.
            if (m_awaitingArrival && url() == m_awaitedUrl) {
                m_awaitingArrival = false;
                m_pending.clear();
                emit NavigateComplete2(url().toString());
            }
            // Loading has ended: the engine's way of saying so is a progress of -1.
            emit ProgressChange(-1, 100);
            ReportCommandState();
            emit LoadFinished(ok);
        },
        queued);
    // Where the desktop cannot tell the connection state, the navigations'
    // own ends decide it.
    connect(
        page, &View::ConnectionLearnt, this,
        [this](bool connected) {
            platform::sys::NoteNavigationReach(connected ? platform::sys::NavigationReach::ServerAnswered
                                                         : platform::sys::NavigationReach::NoConnection);
            emit ConnectionLearnt(connected);
        },
        queued);
    connect(
        page, &View::UrlChanged, this,
        [this](const QUrl& url) {
            if (url.isEmpty())
                return;
            m_awaitingArrival = false;
            m_pending.clear();
            emit NavigateComplete2(url.toString());
            ReportCommandState();
        },
        queued);
    // The page whose renderer ended is loaded again, as the Refresh
    // button would, unless its renderers keep ending.
    connect(
        page, &View::RendererEnded, this,
        [this](platform::html::RendererEnd end, int exitCode) {
            using Next = platform::html::RendererWatch::Next;
            const Next next = m_watch->Ended(end, exitCode);
            if (next == Next::Redraw)
                Refresh();
            else if (next == Next::GiveUp)
                platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Railkeep"),
                                            platform::html::RendererWatch::GiveUpMessage());
        },
        queued);
    return true;
}

void WebBrowser::showEvent(QShowEvent* event)
{
    EnsurePage();
    // A page whose renderers kept ending is loaded again when the collector
    // comes back to it.
    if (m_page && m_watch->GaveUp()) {
        m_watch->Reset();
        Refresh();
    }
    QWidget::showEvent(event);
}

QString WebBrowser::title() const { return m_page ? m_page->Title() : QString(); }

QUrl WebBrowser::url() const { return m_page ? m_page->Url() : QUrl(); }

QUrl WebBrowser::AddressUrl(const QString& text)
{
    // No working folder: a bare word is a host name, never a file beside the program.
    const QUrl url = QUrl::fromUserInput(text.trimmed());
    // Addresses come from the catalogue and the favourites as well as from the
    // keyboard: only pages and files load. A script address would run in the
    // page that is shown, so it and every other scheme load nothing.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file") ||
        url == QUrl(QStringLiteral("about:blank")))
        return url;
    return QUrl();
}

void WebBrowser::Load(const QString& address)
{
    const QUrl url = AddressUrl(address);
    if (url.isEmpty())
        return;
    bool cancel = false;
    emit BeforeNavigate2(address, &cancel);
    if (cancel)
        return;
    if (!EnsurePage())
        return;
    m_announced = url;
    m_pending = url;
    m_page->Load(url);
}

void WebBrowser::Navigate(const QString& address) { Load(address); }

void WebBrowser::GoHome() { Load(modIEAPIs::HomePage()); }

void WebBrowser::GoSearch() { Load(modIEAPIs::SearchPage()); }

// With no page yet there is nothing to go back to, stop or load again.
void WebBrowser::GoBack()
{
    if (m_page)
        m_page->Back();
}

void WebBrowser::GoForward()
{
    if (m_page)
        m_page->Forward();
}

void WebBrowser::Stop()
{
    if (m_page)
        m_page->Stop();
}

void WebBrowser::Refresh()
{
    if (m_page)
        m_page->Reload();
}

QString WebBrowser::LocationURL() const { return (m_pending.isEmpty() ? url() : m_pending).toString(); }

bool WebBrowser::NavigationRequested(const QUrl& url, bool reload, bool isMainFrame)
{
    const bool announced = !m_announced.isEmpty() && url == m_announced;
    m_announced.clear();
    if (!announced) {
        bool cancel = false;
        emit BeforeNavigate2(url.toString(), &cancel);
        if (cancel)
            return false;
    }
    if (isMainFrame && (announced || !reload)) {
        m_awaitingArrival = true;
        m_awaitedUrl = url;
    }
    return true;
}

void WebBrowser::ReportCommandState()
{
    if (!m_page)
        return;
    emit CommandStateChange(CommandNavigateForward, m_page->CanGoForward());
    emit CommandStateChange(CommandNavigateBack, m_page->CanGoBack());
}

void WebBrowser::PrintPage()
{
    if (m_printer || !m_page)
        return;  // the page is still being printed, or there is none
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (webdetail::RunDialog(dialog) != QDialog::Accepted)
        return;
    m_printer = std::move(printer);
    connect(
        m_page.get(), &platform::html::EngineBrowserView::PrintFinished, this, [this](bool) { m_printer.reset(); },
        Qt::SingleShotConnection);
    m_page->Print(m_printer.get());
}
