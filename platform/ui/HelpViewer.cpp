/*
 * Shows help pages in a single reusable window built around a text browser. ShowHelpPage checks
 * that the page can be read, takes the living window or builds one, then loads the page and brings
 * the window forward. The window deletes itself on closing, and the shared guarded pointer then
 * turns null, so the next request builds a new one.
 */
#include "HelpViewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace platform::ui {

namespace {

QPointer<QWidget>& Window()
{
    // A plain pointer would dangle once WA_DeleteOnClose destroys the window; QPointer reads as
    // null from then on.
    static QPointer<QWidget> window;
    return window;
}

QTextBrowser* Page(QWidget& window) { return window.findChild<QTextBrowser*>(QStringLiteral("txtPage")); }

QWidget* MakeWindow()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("HelpViewer"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new QTextBrowser(window);
    page->setObjectName(QStringLiteral("txtPage"));
    // Help pages link to one another; anything else is the desktop's to open.
    page->setOpenLinks(false);
    // A relative link is resolved against the current page, so "b.html" opened from /help/a.html
    // leads to /help/b.html.
    QObject::connect(page, &QTextBrowser::anchorClicked, page, [page](const QUrl& url) {
        if (url.isRelative() || url.isLocalFile() || url.scheme().isEmpty())
            page->setSource(page->source().resolved(url));
        else
            QDesktopServices::openUrl(url);
    });
    QObject::connect(page, &QTextBrowser::sourceChanged, window,
                     [window, page] { window->setWindowTitle(page->documentTitle()); });
    layout->addWidget(page);
    // Escape closes the window, as it closes the program's dialogs.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setObjectName(QStringLiteral("Escape"));
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    // Two thirds of the screen, in its middle: room for the page's text
    // column at every screen size the program supports.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 800, 600);
    // A 1920 by 1080 area gives 1280 by 720. On 800 by 600 the minimum of 640 by 480 applies, and
    // boundedTo keeps the window within a still smaller screen.
    const QSize size(std::max(640, screen.width() * 2 / 3), std::max(480, screen.height() * 2 / 3));
    window->resize(size.boundedTo(screen.size()));
    window->move(screen.center() - window->rect().center());
    return window;
}

}  // namespace

QWidget* ShowHelpPage(const QString& path)
{
    QFile file(path);
    // The open only tests that the file is readable, since the browser reads it again by itself;
    // isFile turns folders away.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    file.close();
    QWidget* window = Window();
    if (!window) {
        window = MakeWindow();
        Window() = window;
    }
    QTextBrowser* page = Page(*window);
    page->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), QTextDocument::HtmlResource);
    window->setWindowTitle(page->documentTitle());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QWidget* HelpWindow() { return Window(); }

}  // namespace platform::ui
