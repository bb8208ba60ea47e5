// Without its web engine module (missing, or a file that is no library) the
// program goes on: a view says in its place why it cannot show the page.
#include "platform/html/Engine.h"
#include "platform/html/PageView.h"
#include "web/WebBrowser.h"

#include "platform/core/ComError.h"
#include "support/Waits.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::html;

namespace {

// Runs each case against a module path that cannot yield an engine: with the parameter false no
// file is there, with true the file holds plain text. SetUp names that path before a test body
// makes its first view, and the bodies then look for the label shown in the page's place.
class EngineMissingTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A module file that is not there, or one that is not a library.
        module = dir.filePath(QStringLiteral("libRkHtmlEngine.so"));
        if (GetParam()) {
            // Closed at the end of this block, so the text is on disk before the path is handed
            // over.
            QFile file(module);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a library");
        }
        detail::UseEngineModuleForTest(module);
        page = dir.filePath(QStringLiteral("page.htm"));
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p>a page</p></body></html>");
    }
    // The folder goes with the fixture, after this runs; left set, the path would name a deleted
    // file.
    void TearDown() override { detail::UseEngineModuleForTest(QString()); }
    // Searches all descendants by object name and gives null when there is none, so callers assert
    // before using it.
    static QLabel* Message(QWidget& view) { return view.findChild<QLabel*>(QStringLiteral("lblEngineMissing")); }

    QTemporaryDir dir;
    QString module;
    QString page;
};

TEST_P(EngineMissingTest, APageViewSaysWhyAndAWaitForItEndsWithAnError)
{
    // Declared before the view that points to it, and so destroyed after it.
    Browser browser;
    PageView view(&browser);
    view.resize(640, 480);
    browser.NavigateToFile(page);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testsupport::kPatience));
    QLabel* message = Message(view);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(QStringLiteral("web engine is not available")));
    // False expects "missing", true "could not be loaded".
    EXPECT_TRUE(
        message->text().contains(GetParam() ? QStringLiteral("could not be loaded") : QStringLiteral("missing")))
        << message->text().toStdString();
    EXPECT_FALSE(EngineError().isEmpty());
    EXPECT_THROW(view.WaitUntilShown(300), platform::ComError);
    EXPECT_FALSE(view.IsShown());
}

TEST_P(EngineMissingTest, TheWebBrowserSaysWhyAndKeepsItsCommands)
{
    WebBrowser browser;
    browser.resize(640, 480);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser, testsupport::kPatience));
    browser.Navigate(QUrl::fromLocalFile(page).toString());
    // With no page drawn, an exception from any of these commands would fail the test.
    browser.GoBack();
    browser.Refresh();
    QLabel* message = Message(browser);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(browser.title(), QString());
}

INSTANTIATE_TEST_SUITE_P(MissingOrBroken, EngineMissingTest, ::testing::Values(false, true));

}  // namespace
