// The web road, as the collector takes it: start the program, choose WWW to
// find the home page in the web page control, type an address, leave for
// another mode and come back to the page last shown, and open a contact's
// web page from the contacts panel.
#include "diary/uscContacts.h"
#include "platform/sys/Screen.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/modProgramStart.h"
#include "support/Child.h"
#include "support/LoopbackServer.h"
#include "support/PrintQString.h"
#include "support/ProgramStart.h"
#include "support/RealInput.h"
#include "support/ScriptedInternet.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"
#include "web/WebBrowser.h"
#include "web/modIEAPIs.h"
#include "web/uscOpening.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::Child;

namespace {

constexpr int kWait = testsupport::kPatience;

class EndToEndWeb : public ::testing::Test {
protected:
    const QByteArray outerDataHome = qgetenv("XDG_DATA_HOME");
    void SetUp() override
    {
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        platform::sys::SetScreenWidthForTesting([] { return 1280; });
    }
    void TearDown() override
    {
        delete frmMain::Instance();
        platform::sys::SetScreenWidthForTesting(nullptr);
        // Back to the test program's own folder, never the collector's real one.
        qputenv("XDG_DATA_HOME", outerDataHome);
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }
    frmMain& StartProgram()
    {
        int exitCode = 0;
        EXPECT_TRUE(testsupport::StartTheProgram(&exitCode));
        frmMain* main = frmMain::Instance();
        EXPECT_NE(main, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main, testsupport::kPatience));
        return *main;
    }
    bool WaitForPage(uscOpening& web, const QString& url)
    {
        return testsupport::WaitUntil(
            [&] { return web.CurrentURL() == url && web.WebBrowser1->url().toString() == url; }, kWait);
    }

    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
    QTemporaryDir data;
    testsupport::ScriptedInternet internet;
    testsupport::LoopbackServer server;
};

}  // namespace

TEST_F(EndToEndWeb, WwwShowsTheWebPageControlWithLoopbackPagesAndAContactsWebPage)
{
    ASSERT_TRUE(server.IsListening());
    const QString home = server.Url("/home");
    ASSERT_TRUE(modIEAPIs::SetBrowserPages(home, server.Url("/search")));
    frmMain& main = StartProgram();

    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::WWW))->click();
    uscOpening& web = *Child<uscOpening>(main, "uscOpening1");
    EXPECT_EQ(main.VisibleView(), &web);
    EXPECT_TRUE(web.WebBrowser1->isVisible());
    ASSERT_TRUE(WaitForPage(web, home));
    EXPECT_EQ(web.lblOffline->text(), " Working Online");
    EXPECT_TRUE(testsupport::WaitUntil([&] { return web.WebBrowser1->title() == "Page /home"; }, kWait));

    // An address typed into the box.
    const QString typed = server.Url("/typed");
    ASSERT_TRUE(testsupport::Focus(web.cmbAddress));
    testsupport::Key(Qt::Key_A, Qt::ControlModifier);
    testsupport::Type(typed);
    testsupport::Key(Qt::Key_Return);
    ASSERT_TRUE(WaitForPage(web, typed));
    const auto listed = [&] {
        QStringList entries;
        for (int i = 0; i < web.cmbAddress->count(); ++i)
            entries << web.cmbAddress->itemText(i);
        return entries;
    };
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            return listed() == QStringList{home, typed};
        },
        kWait))
        << listed().join(' ').toStdString();

    // Another mode and back: the page last shown stays, home is not loaded again.
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
    EXPECT_FALSE(web.isVisible());
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::WWW))->click();
    EXPECT_EQ(main.VisibleView(), &web);
    // What showing the control set going has run, and its browser is loading
    // nothing: home cannot come any more.
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    EXPECT_EQ(web.WebBrowser1->LocationURL(), typed);
    EXPECT_EQ(web.CurrentURL(), typed);
    EXPECT_EQ(server.Requests().count("/home"), 1);

    // A contact's web page, from the contacts panel, opens in the control.
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Contacts))->click();
    const QString contact = server.Url("/contact");
    emit Child<uscContacts>(main, "uscContacts1")->WebPage(true, contact);
    EXPECT_EQ(main.VisibleView(), &web);
    ASSERT_TRUE(WaitForPage(web, contact));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return web.WebBrowser1->title() == "Page /contact"; }, kWait));

    EXPECT_TRUE(main.close());
}
