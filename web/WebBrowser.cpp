#include "web/WebBrowser.h"

#include "web/modIEAPIs.h"

#include "platform/ui/ModalRunner.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineHistory>
#include <QWebEngineProfile>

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

BrowserPage::BrowserPage(QWebEngineProfile* profile, WebBrowser& browser)
    : QWebEnginePage(profile, &browser), m_browser(browser)
{ }

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return m_browser.NavigationRequested(url, type, isMainFrame);
}

}  // namespace webdetail

WebBrowser::WebBrowser(QWidget* parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("WebBrowser1"));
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
    // The page goes before the profile it was made with.
    delete m_page;
    m_page = nullptr;
    delete m_profile;
    m_profile = nullptr;
}

// The engine starts with the first page: a control that stays hidden and
// is never sent anywhere costs nothing.
bool WebBrowser::EnsurePage()
{
    if (m_page)
        return true;
    if (m_ended)
        return false;
    m_profile = new QWebEngineProfile();  // off the record
    m_page = new webdetail::BrowserPage(m_profile, *this);
    setPage(m_page);

    // The engine's notifications reach the handlers from the event loop, never
    // from inside the engine: the progress handler lets pending events run,
    // which the engine does not allow within its own calls.
    const auto queued = Qt::QueuedConnection;
    connect(
        m_page, &QWebEnginePage::linkHovered, this, [this](const QString& url) { emit StatusTextChange(url); }, queued);
    connect(
        m_page, &QWebEnginePage::loadStarted, this,
        [this] {
            emit ProgressChange(0, 100);
            ReportCommandState();
        },
        queued);
    connect(
        m_page, &QWebEnginePage::loadProgress, this, [this](int percent) { emit ProgressChange(percent, 100); },
        queued);
    connect(
        m_page, &QWebEnginePage::loadFinished, this,
        [this](bool) {
            // A page reached again at the same address changes no address: it
            // has arrived when its load ends.
            if (m_awaitingArrival) {
                m_awaitingArrival = false;
                m_pending.clear();
                emit NavigateComplete2(url().toString());
            }
            // Loading has ended: the engine's way of saying so is a progress of -1.
            emit ProgressChange(-1, 100);
            ReportCommandState();
        },
        queued);
    connect(
        m_page, &QWebEnginePage::urlChanged, this,
        [this](const QUrl& url) {
            if (url.isEmpty())
                return;
            m_awaitingArrival = false;
            m_pending.clear();
            emit NavigateComplete2(url.toString());
            ReportCommandState();
        },
        queued);
    return true;
}

void WebBrowser::showEvent(QShowEvent* event)
{
    if (EnsurePage())
        QWebEngineView::showEvent(event);
    else
        QWidget::showEvent(event);
}

void WebBrowser::hideEvent(QHideEvent* event)
{
    // The engine's view would make a page of its own to tell it is hidden.
    if (m_page)
        QWebEngineView::hideEvent(event);
    else
        QWidget::hideEvent(event);
}

void WebBrowser::closeEvent(QCloseEvent* event)
{
    if (m_page)
        QWebEngineView::closeEvent(event);
    else
        QWidget::closeEvent(event);
}

QString WebBrowser::title() const { return m_page ? QWebEngineView::title() : QString(); }

QUrl WebBrowser::url() const { return m_page ? QWebEngineView::url() : QUrl(); }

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
    load(url);
}

void WebBrowser::Navigate(const QString& address) { Load(address); }

void WebBrowser::GoHome() { Load(modIEAPIs::HomePage()); }

void WebBrowser::GoSearch() { Load(modIEAPIs::SearchPage()); }

// With no page yet there is nothing to go back to, stop or load again.
void WebBrowser::GoBack()
{
    if (m_page)
        back();
}

void WebBrowser::GoForward()
{
    if (m_page)
        forward();
}

void WebBrowser::Stop()
{
    if (m_page)
        stop();
}

void WebBrowser::Refresh()
{
    if (m_page)
        reload();
}

QString WebBrowser::LocationURL() const { return (m_pending.isEmpty() ? url() : m_pending).toString(); }

bool WebBrowser::NavigationRequested(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    const bool announced = !m_announced.isEmpty() && url == m_announced;
    m_announced.clear();
    if (!announced) {
        bool cancel = false;
        emit BeforeNavigate2(url.toString(), &cancel);
        if (cancel)
            return false;
    }
    if (isMainFrame && (announced || type != QWebEnginePage::NavigationTypeReload))
        m_awaitingArrival = true;
    return true;
}

void WebBrowser::ReportCommandState()
{
    if (!m_page)
        return;
    emit CommandStateChange(CommandNavigateForward, history()->canGoForward());
    emit CommandStateChange(CommandNavigateBack, history()->canGoBack());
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
        this, &QWebEngineView::printFinished, this, [this](bool) { m_printer.reset(); }, Qt::SingleShotConnection);
    print(m_printer.get());
}
