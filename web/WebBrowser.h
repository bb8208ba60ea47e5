#pragma once

#include "platform/html/Engine.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QDialog;
class QLabel;
class QPrinter;
namespace platform::html {
class RendererWatch;
}

namespace webdetail {

// Shows a dialog of the control modally; close-down ends the one that is up.
int RunDialog(QDialog& dialog);
void HideOpenDialog();

}  // namespace webdetail

// The web browser of the web page control: the web engine's view with the
// commands and notifications the control drives it by. Pages are shown off
// the record: nothing the browser fetches is kept on disk. The engine's view
// is made inside it with its first page (platform/html/Engine.h).
class WebBrowser : public QWidget {
    Q_OBJECT
public:
    // Commands whose state CommandStateChange reports.
    static constexpr int CommandNavigateForward = 1;
    static constexpr int CommandNavigateBack = 2;

    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    // Goes to an address as the user would type it (a path, a host name, a
    // full address).
    void Navigate(const QString& address);
    void GoBack();
    void GoForward();
    void GoHome();
    void GoSearch();
    void Stop();
    void Refresh();
    bool Offline() const { return m_offline; }
    void SetOffline(bool offline) { m_offline = offline; }
    // The address of the page shown, or of the one being loaded.
    QString LocationURL() const;
    // Prints the page after the print dialog; nothing when the user cancels.
    void PrintPage();

    // The address the engine loads for a typed text: http, https, a file or
    // the blank page; empty (nothing loads) for any other kind of address.
    static QUrl AddressUrl(const QString& text);

    // The page's title and address; empty while no page has been made (the
    // engine's own would make one).
    QString title() const;
    QUrl url() const;

protected:
    void showEvent(QShowEvent* event) override;

signals:
    void StatusTextChange(const QString& text);
    void ProgressChange(int progress, int progressMax);
    void CommandStateChange(int command, bool enable);
    // Raised before each navigation; setting *cancel stops it.
    void BeforeNavigate2(const QString& url, bool* cancel);
    // Raised when the main frame has moved to an address.
    void NavigateComplete2(const QString& url);
    // Raised when a load has ended with something learnt of the machine's
    // connection (a server answered: true; it failed for want of a
    // connection: false), once the system's state has been told of it.
    void ConnectionLearnt(bool connected);
    // Raised when a load has ended, after the notifications above.
    void LoadFinished(bool ok);

private:
    bool NavigationRequested(const QUrl& url, bool reload, bool isMainFrame);
    void Load(const QString& address);
    void ReportCommandState();
    bool EnsurePage();
    void ReleasePage();

    std::unique_ptr<platform::html::EngineBrowserView> m_page;
    // Shown in place of the pages when the engine cannot be loaded.
    QLabel* m_message = nullptr;
    // A navigation this browser started and has already raised BeforeNavigate2 for.
    QUrl m_announced;
    // The address this browser was last sent to, until the page arrives there.
    QUrl m_pending;
    // A main-frame navigation has been accepted and has not arrived yet, and
    // where it goes: the end of an earlier load, told after the next
    // navigation was accepted, is not its arrival.
    bool m_awaitingArrival = false;
    QUrl m_awaitedUrl;
    bool m_offline = false;
    // The program has ended: no page is made any more.
    bool m_ended = false;
    std::unique_ptr<QPrinter> m_printer;
    // The ends of the page's renderer.
    std::unique_ptr<platform::html::RendererWatch> m_watch;
};
