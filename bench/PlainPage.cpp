/*
 * Shows rows of text as a table in a web view and returns once the view reports them shown. The
 * constructor does the set-up once: it writes an empty page to the folder, puts a view in a window
 * and loads the page. Show then replaces only the body's markup, so timing it leaves out the
 * loading.
 */
#include "PlainPage.h"

#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "support/BenchSupport.h"

#include <QFile>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {
constexpr int kWait = 60000;
}

// Members are destroyed in reverse order: the window goes first and deletes the view, its child,
// while the browser given to that view still exists.
struct PlainPage::Parts {
    platform::html::Browser browser;
    QWidget window;
    platform::html::PageView* view = nullptr;
};

PlainPage::PlainPage(const QString& folder, QSize size) : d(std::make_unique<Parts>())
{
    const QString path = folder + QStringLiteral("/plainpage.htm");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body></body></html>") < 0)
        benchsupport::Fail(QStringLiteral("the plain page could not be written to %1").arg(path));
    // Closing flushes the buffered write, so the browser finds the whole page.
    file.close();
    d->view = new platform::html::PageView(&d->browser, &d->window);
    auto* layout = new QVBoxLayout(&d->window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);
    d->window.resize(size);
    d->window.show();
    if (!QTest::qWaitForWindowExposed(&d->window))
        benchsupport::Fail(QStringLiteral("the plain page's window was never shown"));
    d->browser.NavigateToFile(path);
    d->view->WaitUntilShown(kWait);
}

PlainPage::~PlainPage() = default;

void PlainPage::Show(const QStringList& rows)
{
    QString markup = QStringLiteral("<table>");
    for (const QString& row : rows)
        markup += QStringLiteral("<tr><td>") + row.toHtmlEscaped() + QStringLiteral("</td></tr>");
    markup += QStringLiteral("</table>");
    d->browser.Top().Doc()->Body()->SetInnerHtml(markup);
    d->view->WaitUntilShown(kWait);
}
