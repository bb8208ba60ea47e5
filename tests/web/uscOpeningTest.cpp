#include "web/uscOpening.h"
#include "support/PrintQString.h"

#include "web/RailkeepWeb.h"
#include "web/WebBrowser.h"
#include "web/frmAddFavourite.h"
#include "web/frmInternetOptions.h"
#include "web/modFavourites.h"
#include "web/modIEAPIs.h"

#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/InternetState.h"
#include "platform/sys/Launcher.h"
#include "platform/sys/RegistryStore.h"
#include "platform/ui/ToolBands.h"
#include "support/FakeDesktop.h"
#include "support/LoopbackServer.h"
#include "support/RealInput.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedInternet.h"
#include "support/ScriptedPrompter.h"
#include "support/TempRegistry.h"
#include "support/Waits.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>

#include <memory>

using platform::ToPixels;
using platform::ToTwips;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;
namespace inet = platform::sys::inet;

using testsupport::RecordingLauncher;

namespace {

// Whether the web engine has made a page inside the widget. The engine's
// types stay out of this test, which loads the engine as the program does.
bool HasEnginePage(const QObject* widget)
{
    const auto children = widget->findChildren<QObject*>();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* child) { return child->inherits("QWebEnginePage"); });
}

constexpr int kWait = testsupport::kPatience;

class uscOpeningTest : public ::testing::Test {
protected:
    const QByteArray outerDataHome = qgetenv("XDG_DATA_HOME");
    void SetUp() override
    {
        ASSERT_TRUE(server.IsListening());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    }
    void TearDown() override
    {
        control.reset();
        // Back to the test program's own folder, never the collector's real one.
        qputenv("XDG_DATA_HOME", outerDataHome);
    }
    uscOpening& Make()
    {
        control = std::make_unique<uscOpening>();
        control->resize(900, 600);
        control->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(control.get(), testsupport::kPatience));
        QObject::connect(control->WebBrowser1, &WebBrowser::BeforeNavigate2,
                         [this](const QString& url, bool*) { requested << url; });
        // Queued as the control's own handlers are, so that they have run when a load counts as ended.
        QObject::connect(
            control->WebBrowser1, &WebBrowser::LoadFinished, control.get(),
            [this](bool) { loaded << control->WebBrowser1->url().toString(); }, Qt::QueuedConnection);
        return *control;
    }
    QStringList List() const
    {
        QStringList entries;
        for (int i = 0; i < control->cmbAddress->count(); ++i)
            entries << control->cmbAddress->itemText(i);
        return entries;
    }
    bool WaitForAddress(const QString& url)
    {
        return testsupport::WaitUntil([&] { return control->CurrentURL() == url; }, kWait);
    }
    // Waits until a load of the address has ended (each load counts once).
    bool WaitForLoaded(const QString& url)
    {
        const bool done = testsupport::WaitUntil([&] { return loaded.contains(url); }, kWait);
        loaded.removeOne(url);
        return done;
    }
    void WriteShortcut(const QString& relative, const QString& url)
    {
        const QString path = QDir(modFavourites::FavouritesFolder()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[InternetShortcut]\r\nURL=" + url.toUtf8() + "\r\n");
    }
    QStringList Rows(int column) const
    {
        QStringList rows;
        for (int i = 0; i < control->ListView1->topLevelItemCount(); ++i)
            rows << control->ListView1->topLevelItem(i)->text(column);
        return rows;
    }
    // A child's place in twips within its parent's inner area.
    static int InnerLeft(const QWidget* w)
    {
        return ToTwips(w->x() - static_cast<const QFrame*>(w->parentWidget())->contentsRect().left());
    }

    testsupport::TempRegistry registry;
    testsupport::ScriptedInternet internet;
    testsupport::LoopbackServer server;
    QTemporaryDir data;
    std::unique_ptr<uscOpening> control;
    QStringList requested;
    QStringList loaded;
};

}  // namespace

TEST_F(uscOpeningTest, StartsOfflineWithAnEmptyAddressBoxOverTheTypedHistory)
{
    platform::sys::RegistryStore store;
    platform::sys::RegHandle key = 0;
    quint32 disposition = 0;
    ASSERT_EQ(store.CreateKey(platform::sys::reg::HKEY_CURRENT_USER, QString::fromLatin1(modIEAPIs::kTypedUrlsKey),
                              0x3F, &key, &disposition),
              0);
    store.SetValue(key, "url0", platform::sys::reg::RegSz, platform::sys::RegistryStore::StringData("http://zero/"));
    store.SetValue(key, "url1", platform::sys::reg::RegSz, platform::sys::RegistryStore::StringData("http://one/"));
    store.CloseKey(key);

    uscOpening& c = Make();
    EXPECT_EQ(List(), (QStringList{"http://zero/", "http://one/"}));
    EXPECT_EQ(c.CurrentURL(), "");
    EXPECT_TRUE(c.imgOffline->isVisible());
    EXPECT_FALSE(c.imgOnline->isVisible());
    EXPECT_EQ(c.lblOffline->text(), " Working Offline");
    EXPECT_EQ(internet.stateQueries, 0);
    // Writing the address does not navigate: once what it set going has run,
    // the browser has been sent nowhere, so no load can follow.
    const QString location = c.WebBrowser1->LocationURL();
    c.SetCurrentURL(server.Url("/written"));
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    EXPECT_EQ(c.WebBrowser1->LocationURL(), location);
    EXPECT_TRUE(requested.isEmpty());
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(uscOpeningTest, ALoopbackPageLoadsAndIsListedEachTimeItIsReached)
{
    uscOpening& c = Make();
    const QString page1 = server.Url("/page1");
    const QString page2 = server.Url("/page2");
    c.LoadPage(page1);
    ASSERT_TRUE(WaitForLoaded(page1));
    EXPECT_EQ(c.CurrentURL(), page1);
    EXPECT_EQ(List(), (QStringList{page1}));
    EXPECT_EQ(c.lblOffline->text(), " Working Online");
    EXPECT_TRUE(c.imgOnline->isVisible());
    EXPECT_FALSE(c.imgOffline->isVisible());
    EXPECT_TRUE(server.Requests().contains("/page1"));
    EXPECT_EQ(c.WebBrowser1->title(), "Page /page1");

    c.LoadPage(page1);
    ASSERT_TRUE(WaitForLoaded(page1));
    c.LoadPage(page2);
    ASSERT_TRUE(WaitForLoaded(page2));
    EXPECT_EQ(List(), (QStringList{page1, page1, page2}));

    // Back and Forward follow the history.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return c.ActiveBar1->IsEnabled("btnBack"); }, kWait));
    EXPECT_FALSE(c.ActiveBar1->IsEnabled("btnForward"));
    c.ActiveBar1->Click("btnBack");
    ASSERT_TRUE(WaitForAddress(page1));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return c.ActiveBar1->IsEnabled("btnForward"); }, kWait));
    c.ActiveBar1->Click("btnForward");
    ASSERT_TRUE(WaitForAddress(page2));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !c.ActiveBar1->IsEnabled("btnForward"); }, kWait));
}

// A page whose renderer ended (a crash, a kill, the system short of memory)
// is loaded again where it was, its history kept, by another renderer.
TEST_F(uscOpeningTest, APageWhoseRendererEndedIsLoadedAgain)
{
    uscOpening& c = Make();
    const QString page1 = server.Url("/page1");
    const QString page2 = server.Url("/page2");
    c.LoadPage(page1);
    ASSERT_TRUE(WaitForLoaded(page1));
    c.LoadPage(page2);
    ASSERT_TRUE(WaitForLoaded(page2));
    auto* page = c.WebBrowser1->findChild<QWebEnginePage*>();
    ASSERT_TRUE(page);
    const qint64 renderer = page->renderProcessPid();
    ASSERT_GT(renderer, 0);
    const qsizetype asked = server.Requests().count("/page2");
    QSignalSpy ended(page, &QWebEnginePage::renderProcessTerminated);
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    ASSERT_TRUE(ended.wait(kWait)) << "the renderer did not end";
    ASSERT_TRUE(WaitForLoaded(page2)) << "the page was not loaded again";
    EXPECT_EQ(server.Requests().count("/page2"), asked + 1);
    EXPECT_EQ(c.WebBrowser1->title(), "Page /page2");
    EXPECT_NE(page->renderProcessPid(), renderer);
    EXPECT_EQ(c.CurrentURL(), page2);
    EXPECT_TRUE(c.ActiveBar1->IsEnabled("btnBack"));
}

TEST_F(uscOpeningTest, HomeInCapitalsGoesHomeAndInSmallLettersIsAnAddress)
{
    const QString home = server.Url("/home");
    ASSERT_TRUE(modIEAPIs::SetBrowserPages(home, server.Url("/search")));
    uscOpening& c = Make();
    c.LoadPage("HOME");
    ASSERT_TRUE(WaitForLoaded(home));
    EXPECT_EQ(c.CurrentURL(), home);
    EXPECT_EQ(requested.first(), home);

    c.LoadPage("home");
    EXPECT_EQ(requested.last(), "home");
    EXPECT_TRUE(c.WebBrowser1->LocationURL().startsWith("http://home")) << c.WebBrowser1->LocationURL().toStdString();
    c.WebBrowser1->Stop();

    c.ActiveBar1->Click("btnSearch");
    ASSERT_TRUE(WaitForLoaded(server.Url("/search")));
}

TEST_F(uscOpeningTest, TheWaitPageKeepsTheAddressBoxEmptyAndIsNotListed)
{
    QTemporaryDir folder;
    const QString wait = QDir(folder.path()).filePath("schemes/wait.HTM");
    QDir().mkpath(QFileInfo(wait).absolutePath());
    QFile f(wait);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>Please wait</body></html>");
    f.close();

    uscOpening& c = Make();
    c.SetCurrentURL("typed");
    c.LoadPage(wait);
    EXPECT_EQ(c.CurrentURL(), "");
    ASSERT_TRUE(WaitForLoaded(QUrl::fromLocalFile(wait).toString()));
    EXPECT_EQ(c.CurrentURL(), "");
    EXPECT_TRUE(List().isEmpty());
}

TEST_F(uscOpeningTest, TheEmptyHttpAddressIsCancelledBeforeItStarts)
{
    uscOpening& c = Make();
    const QString page = server.Url("/before");
    c.LoadPage(page);
    ASSERT_TRUE(WaitForLoaded(page));
    const int queries = internet.stateQueries;
    const int listed = List().size();
    c.LoadPage("http:///");
    // Nothing left to run, and no load under way that could still arrive.
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    EXPECT_EQ(c.WebBrowser1->LocationURL(), page);
    EXPECT_EQ(internet.stateQueries, queries);
    EXPECT_EQ(c.WebBrowser1->url().toString(), page);
    EXPECT_EQ(List().size(), listed);
}

TEST_F(uscOpeningTest, ProgressReportsSetAndHideTheBar)
{
    uscOpening& c = Make();
    struct Case {
        int progress, maximum;
        bool visible;
        int barMaximum, value;
    };
    const Case cases[] = {
        {20, 40, true, 40, 20},   {50, 40, false, 40, 20}, {0, 0, false, 1, 0},
        {-1, 100, false, 100, 0}, {1, 0, false, 1, 0},
    };
    for (const Case& k : cases) {
        emit c.WebBrowser1->ProgressChange(k.progress, k.maximum);
        EXPECT_EQ(c.prgHTML->isVisible(), k.visible) << k.progress << "/" << k.maximum;
        EXPECT_EQ(c.prgHTML->maximum(), k.barMaximum) << k.progress << "/" << k.maximum;
        EXPECT_EQ(c.prgHTML->value(), k.value) << k.progress << "/" << k.maximum;
        EXPECT_EQ(c.prgHTML->minimum(), 0);
    }
    emit c.WebBrowser1->StatusTextChange("http://link/");
    EXPECT_EQ(c.txtStatus->text(), "http://link/");
}

TEST_F(uscOpeningTest, TheIndicatorFollowsTheConnectionStateAndNeverSwitchesBackOnline)
{
    uscOpening& c = Make();
    internet.connected = 0;
    const QString page1 = server.Url("/offline");
    c.LoadPage(page1);
    ASSERT_TRUE(WaitForLoaded(page1));
    EXPECT_EQ(c.lblOffline->text(), " Working Offline");
    EXPECT_TRUE(c.imgOffline->isVisible());
    ASSERT_FALSE(internet.statesSet.isEmpty());
    EXPECT_EQ(internet.statesSet.first(), qMakePair(inet::StateDisconnectedByUser, inet::ForceDisconnected));

    internet.connected = 1;
    internet.statesSet.clear();
    const QString page2 = server.Url("/online");
    c.LoadPage(page2);
    ASSERT_TRUE(WaitForLoaded(page2));
    EXPECT_EQ(c.lblOffline->text(), " Working Online");
    EXPECT_TRUE(c.imgOnline->isVisible());
    EXPECT_TRUE(internet.statesSet.isEmpty());

    // A state query that raises counts as not connected.
    internet.connected = 0;
    internet.lastError = 12029;
    const QString page3 = server.Url("/failing");
    c.LoadPage(page3);
    ASSERT_TRUE(WaitForLoaded(page3));
    EXPECT_EQ(c.lblOffline->text(), " Working Offline");
}

// Where the desktop cannot tell the connection state (no network manager),
// the navigations decide it: one that fails for want of a connection (no
// proxy, a connection refused) shows " Working Offline", a later one that a
// server answers " Working Online".
TEST_F(uscOpeningTest, WhereTheSystemCannotTellANavigationsEndDecidesTheOnlineState)
{
    // The system's own functions, as on a desktop without a network manager.
    platform::sys::SetInternetFunctions(nullptr);
    platform::sys::detail::SetDesktopCannotTellForTesting(true);
    struct Restore {
        ~Restore()
        {
            platform::sys::detail::SetDesktopCannotTellForTesting(false);
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        }
    } restore;
    uscOpening& c = Make();
    const auto state = [&] { return c.lblOffline->text(); };

    const QString reached = server.Url("/reached");
    c.LoadPage(reached);
    ASSERT_TRUE(WaitForLoaded(reached));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return state() == " Working Online"; }, kWait)) << state().toStdString();
    EXPECT_TRUE(c.imgOnline->isVisible());

    // The way out is a proxy that nothing answers: no page beyond this machine
    // can be reached, as when the connection is down.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const quint16 port = gone.serverPort();
    gone.close();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
    // The engine hands a changed proxy to its network service on its own
    // time: a navigation started before that looks the name up itself, which
    // fails and tells nothing of the connection. The next one goes through
    // the proxy.
    const QString remote = QStringLiteral("http://railkeep.example/timetable");
    for (int tries = 0; tries < 5 && state() != QLatin1String(" Working Offline"); ++tries) {
        c.LoadPage(remote);
        ASSERT_TRUE(WaitForLoaded(remote)) << "the navigation through the proxy never ended";
    }
    EXPECT_EQ(state(), QStringLiteral(" Working Offline"));
    EXPECT_TRUE(c.imgOffline->isVisible());
    EXPECT_FALSE(c.imgOnline->isVisible());

    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    const QString back = server.Url("/back");
    c.LoadPage(back);
    ASSERT_TRUE(WaitForLoaded(back));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return state() == " Working Online"; }, kWait)) << state().toStdString();
    EXPECT_TRUE(c.imgOnline->isVisible());
    EXPECT_FALSE(c.imgOffline->isVisible());

    // A server that refuses the connection is as unreachable as a machine
    // without one: the page says the site cannot be reached, and so does the
    // online state.
    QTcpServer refusing;
    ASSERT_TRUE(refusing.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/refused").arg(refusing.serverPort());
    refusing.close();
    c.LoadPage(refused);
    ASSERT_TRUE(WaitForLoaded(refused));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return state() == " Working Offline"; }, kWait)) << state().toStdString();
    EXPECT_TRUE(c.imgOffline->isVisible());
}

// The lines written to the trace of failures passed over while it lives.
class PassedOverTrace {
public:
    PassedOverTrace()
    {
        Lines().clear();
        Previous() = qInstallMessageHandler(&Record);
    }
    ~PassedOverTrace() { qInstallMessageHandler(Previous()); }
    PassedOverTrace(const PassedOverTrace&) = delete;
    PassedOverTrace& operator=(const PassedOverTrace&) = delete;
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (context.category && QLatin1String(context.category) == QLatin1String("railkeep.passedover"))
            Lines() << text;
        if (Previous())
            Previous()(type, context, text);
    }
    static QtMessageHandler& Previous()
    {
        static QtMessageHandler previous = nullptr;
        return previous;
    }
};

TEST_F(uscOpeningTest, AStateQueryThatFailsIsPassedOverWithATraceOfWhereAndWhat)
{
    PassedOverTrace trace;
    uscOpening& c = Make();
    internet.connected = 0;
    internet.lastError = 12029;
    const QString page = server.Url("/unreachable");
    c.LoadPage(page);
    ASSERT_TRUE(WaitForLoaded(page));
    EXPECT_EQ(c.lblOffline->text(), " Working Offline");
    const QStringList lines = trace.Lines().filter(QStringLiteral("uscOpening::UpdateOnlineIndicator"));
    ASSERT_FALSE(lines.isEmpty()) << trace.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("12029"))) << lines.first().toStdString();
}

TEST_F(uscOpeningTest, EnterInTheAddressBoxLoadsTheTextAsTypedAndAListChoiceLoadsItTrimmed)
{
    uscOpening& c = Make();
    const QString typed = "  " + server.Url("/typed") + "  ";
    ASSERT_TRUE(testsupport::Focus(c.cmbAddress));
    testsupport::Type(typed);
    EXPECT_EQ(c.cmbAddress->currentText(), typed);
    testsupport::Key(Qt::Key_Return);
    ASSERT_FALSE(requested.isEmpty());
    EXPECT_EQ(requested.last(), typed);
    ASSERT_TRUE(WaitForLoaded(server.Url("/typed")));

    // Leaving the box with the text of a listed entry loads nothing.
    c.cmbAddress->addItem(" " + server.Url("/chosen") + " ");
    const int index = c.cmbAddress->count() - 1;
    const int before = requested.size();
    ASSERT_TRUE(testsupport::Focus(c.cmbAddress));
    testsupport::Key(Qt::Key_A, Qt::ControlModifier);
    testsupport::Type(c.cmbAddress->itemText(index));
    ASSERT_TRUE(testsupport::Focus(c.WebBrowser1));
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    EXPECT_EQ(requested.size(), before);

    // A choice from the list loads the entry trimmed.
    QWidget* arrow = c.cmbAddress;
    testsupport::Click(arrow, QPoint(arrow->width() - 6, arrow->height() / 2));
    QAbstractItemView* list = c.cmbAddress->view();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return list->isVisible(); }, kWait));
    testsupport::Click(list->viewport(), list->visualRect(list->model()->index(index, 0)).center());
    ASSERT_EQ(requested.size(), before + 1);
    EXPECT_EQ(requested.last(), server.Url("/chosen"));
    ASSERT_TRUE(WaitForLoaded(server.Url("/chosen")));
}

TEST_F(uscOpeningTest, TheToolLibraryHoldsTheFifteenTools)
{
    uscOpening& c = Make();
    QStringList tools;
    for (const QAction* tool : c.ActiveBar1->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        tools << tool->objectName() + " | " + tool->text() + " | " + tool->toolTip();
    tools.sort();
    const QStringList expected{
        "Space | New Tool1 | New Tool1",
        "btnBack | Back | Back",
        "btnClose | Close | Close",
        "btnFavAdd | Favourites Add | Add to Favourites",
        "btnFavourites | Favourites | Web favourites",
        "btnForward | Forward | Forward",
        "btnHome | Home | Home",
        "btnPrint | Print | Print",
        "btnRefresh | &Refresh | Refresh Page",
        "btnRefresh | Refresh | Refresh",
        "btnSearch | Search | Search the Web",
        "cmbAddress | A&ddress | Address",
        "mnuAddress | Address : | Address :",
        "mnuOptions | Internet Options | Internet Options",
        "mnuStop | Stop | Stop",
    };
    EXPECT_EQ(tools, expected);
    // The band's tool answers to the key.
    EXPECT_EQ(c.ActiveBar1->Tool(QStringLiteral("btnRefresh"))->text(), QStringLiteral("Refresh"));
}

TEST_F(uscOpeningTest, TheFavouritesPaneListsOnceSortsByEitherColumnAndLoadsARow)
{
    WriteShortcut("Zeta.url", server.Url("/b"));
    WriteShortcut("alpha.url", server.Url("/c"));
    WriteShortcut("Clubs/Mid.url", server.Url("/a"));
    uscOpening& c = Make();
    c.ActiveBar1->Click("btnFavourites");
    c.ActiveBar1->Click("btnFavourites");
    EXPECT_EQ(c.ssMain->count(), 2);
    EXPECT_TRUE(c.picFavourites->isVisible());
    EXPECT_EQ(c.picFavourites->width(), ToPixels(2835));
    EXPECT_EQ(Rows(0), (QStringList{"alpha", "Zeta", "Mid"}));

    // Every header click flips the one sort order.
    c.ListView1->header()->sectionClicked(0);
    EXPECT_EQ(Rows(0), (QStringList{"Zeta", "Mid", "alpha"}));
    c.ListView1->header()->sectionClicked(1);
    EXPECT_EQ(Rows(0), (QStringList{"Mid", "Zeta", "alpha"}));
    c.ListView1->header()->sectionClicked(1);
    EXPECT_EQ(Rows(0), (QStringList{"alpha", "Zeta", "Mid"}));

    // Titles cannot be edited in place.
    QTreeWidgetItem* row = c.ListView1->topLevelItem(1);
    EXPECT_FALSE(row->flags() & Qt::ItemIsEditable);
    c.ListView1->editItem(row, 0);
    EXPECT_EQ(c.ListView1->indexWidget(c.ListView1->indexFromItem(row, 0)), nullptr);

    const QRect place = c.ListView1->visualRect(c.ListView1->indexFromItem(row, 0));
    testsupport::Click(c.ListView1->viewport(), place.center());
    ASSERT_TRUE(WaitForLoaded(server.Url("/b")));
    EXPECT_EQ(c.CurrentURL(), server.Url("/b"));

    c.cmdClose->click();
    EXPECT_EQ(c.ssMain->count(), 1);
    EXPECT_FALSE(c.picFavourites->isVisible());
    EXPECT_EQ(c.ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(c.WebBrowser1->isVisible());
}

TEST_F(uscOpeningTest, AddingAFavouriteWritesItOnOkAndNothingOnCancel)
{
    uscOpening& c = Make();
    c.ActiveBar1->Click("btnFavourites");
    c.SetCurrentURL(server.Url("/kept?a=1,2"));
    ScriptedModalRunner windows;
    windows.Expect("frmAddFavourite", [](QDialog& d) {
        auto& add = static_cast<frmAddFavourite&>(d);
        add.txtTitle->setText("Kept/Page");
        add.cmdOK->click();
    });
    windows.Expect("frmAddFavourite", [](QDialog& d) {
        auto& add = static_cast<frmAddFavourite&>(d);
        add.txtTitle->setText("Dropped");
        add.cmdCancel->click();
    });
    c.cmdAdd->click();
    EXPECT_EQ(Rows(0), (QStringList{"Kept_Page"}));
    EXPECT_EQ(Rows(1), (QStringList{server.Url("/kept?a=1,2")}));
    c.cmdAdd->click();
    EXPECT_EQ(Rows(0), (QStringList{"Kept_Page"}));
    EXPECT_EQ(QDir(modFavourites::FavouritesFolder()).entryList(QDir::Files), (QStringList{"Kept_Page.url"}));
}

// A favourite that cannot be written (its folder is a file here) is told, and
// the dialog stays for Cancel; nothing is listed.
TEST_F(uscOpeningTest, AFavouriteThatCannotBeWrittenIsToldAndTheDialogStays)
{
    const QString folder = modFavourites::FavouritesFolder();
    QDir(folder).removeRecursively();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    uscOpening& c = Make();
    c.ActiveBar1->Click("btnFavourites");
    c.SetCurrentURL(server.Url("/kept"));
    ScriptedPrompter boxes;
    boxes.Expect(QStringLiteral("Add Favourite"),
                 QStringLiteral("The favourite could not be saved in the folder ") + folder + QStringLiteral("."));
    ScriptedModalRunner windows;
    bool stayed = false;
    windows.Expect("frmAddFavourite", [&stayed](QDialog& d) {
        auto& add = static_cast<frmAddFavourite&>(d);
        add.txtTitle->setText("Kept");
        add.cmdOK->click();
        stayed = add.isVisible();
        add.cmdCancel->click();
    });
    c.cmdAdd->click();
    EXPECT_EQ(windows.Shown(), 1);
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(c.ListView1->topLevelItemCount(), 0);
    QFile::remove(folder);
}

// Organise hands the favourites folder to the desktop's file manager through
// its opener, which the test's desktop plays; the list is read again when the
// opener answers, and again when the collector comes back from the file
// manager to this window.
TEST_F(uscOpeningTest, OrganiseOpensTheFolderInTheFileManagerAndReloadsTheList)
{
    testsupport::FakeDesktop desktop;
    testsupport::AnswersCounted answers;
    uscOpening& c = Make();
    WriteShortcut("first.url", server.Url("/first"));
    c.ActiveBar1->Click("btnFavourites");
    ASSERT_EQ(Rows(0), (QStringList{"first"}));
    const QString folder = modFavourites::FavouritesFolder();
    // The file manager as the collector uses it: a shortcut renamed, then the
    // opener's answer.
    desktop.Helper("xdg-open", "mv '" + QDir(folder).filePath("first.url").toUtf8() + "' '" +
                                   QDir(folder).filePath("renamed.url").toUtf8() + "'\nexit 0");
    ScriptedPrompter prompts;
    testsupport::Click(c.cmdOrganize);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.Count() == 1; }, kWait));
    EXPECT_EQ(desktop.Calls("xdg-open"), (QList<QStringList>{{QUrl::fromLocalFile(folder).toString()}}));
    EXPECT_EQ(Rows(0), (QStringList{"renamed"}));

    // Organised further after the opener answered: seen on coming back.
    WriteShortcut("Trains/later.url", server.Url("/later"));
    QWidget elsewhere;
    elsewhere.show();
    ASSERT_TRUE(testsupport::ActivateWindow(&elsewhere));
    EXPECT_EQ(Rows(0), (QStringList{"renamed"}));
    ASSERT_TRUE(testsupport::ActivateWindow(&c));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Rows(0).size() == 2; }, kWait));
    EXPECT_EQ(Rows(0), (QStringList{"renamed", "later"}));
    EXPECT_TRUE(prompts.AllShown());
}

// A desktop whose opener fails, late, or that has none says so; the list is
// read again all the same.
TEST_F(uscOpeningTest, OrganiseWithoutAFileManagerSaysSo)
{
    testsupport::FakeDesktop desktop;
    testsupport::AnswersCounted answers;
    uscOpening& c = Make();
    c.ActiveBar1->Click("btnFavourites");
    const QString folder = modFavourites::FavouritesFolder();
    const QString told =
        QStringLiteral("The favourites folder %1 could not be opened: no file manager could open it.\r\n\r\nYour "
                       "favourites are the .url files in that folder and in the folders within it; what is "
                       "renamed, moved or removed there shows in this list.")
            .arg(folder);

    // Failing late: the opener answers only after the click has returned.
    desktop.Helper("xdg-open", desktop.Gate("open") + "exit 3");
    ScriptedPrompter late;
    late.Expect(QStringLiteral("Organise Favourites"), told);
    testsupport::Click(c.cmdOrganize);
    EXPECT_TRUE(late.Shown().isEmpty()) << "the click waited for the opener";
    WriteShortcut("meanwhile.url", server.Url("/meanwhile"));
    desktop.OpenGate("open");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.Count() == 1; }, kWait));
    EXPECT_TRUE(late.AllShown());
    EXPECT_EQ(late.Shown().value(0).icon, platform::ui::PromptIcon::Exclamation);
    EXPECT_EQ(Rows(0), (QStringList{"meanwhile"}));

    // Missing: no opener at all, told at once.
    desktop.Remove("xdg-open");
    WriteShortcut("second.url", server.Url("/second"));
    ScriptedPrompter missing;
    missing.Expect(QStringLiteral("Organise Favourites"), told);
    testsupport::Click(c.cmdOrganize);
    EXPECT_TRUE(missing.AllShown());
    EXPECT_EQ(Rows(0), (QStringList{"meanwhile", "second"}));
    EXPECT_EQ(desktop.Calls("xdg-open").size(), 1);
}

TEST_F(uscOpeningTest, PrintAsksFirstAndTheOptionsSetTheHomePage)
{
    uscOpening& c = Make();
    ScriptedModalRunner windows;
    windows.Expect("dlgPrint", [](QDialog& d) { d.reject(); });
    windows.Expect("frmInternetOptions", [&](QDialog& d) {
        auto& options = static_cast<frmInternetOptions&>(d);
        options.txtHomePage->setText(server.Url("/chosen-home"));
        options.cmdOK->click();
    });
    c.ActiveBar1->Click("btnPrint");
    c.ActiveBar1->Click("mnuOptions");
    EXPECT_EQ(modIEAPIs::HomePage(), server.Url("/chosen-home"));
    c.ActiveBar1->Click("btnHome");
    ASSERT_TRUE(WaitForAddress(server.Url("/chosen-home")));
}

TEST_F(uscOpeningTest, TheStripsAndTheFavouritesPaneAreLaidOutInTwips)
{
    uscOpening& c = Make();
    // A status strip 6000 twips wide inside its border.
    c.resize(400 + 2, 600);
    EXPECT_EQ(ToTwips(c.picStatus->contentsRect().width()), 6000);
    // The online-state label is at least the design's 1215 twips and as wide
    // as the installed font needs for " Working Online" and " Working Offline";
    // the status text gives up what it takes beyond that.
    const int label = ToTwips(c.lblOffline->width());
    EXPECT_GE(label, 1215);
    for (const QString& text : {QStringLiteral(" Working Online"), QStringLiteral(" Working Offline")})
        EXPECT_LE(c.lblOffline->fontMetrics().horizontalAdvance(text), c.lblOffline->contentsRect().width())
            << text.toStdString();
    EXPECT_NEAR(ToTwips(c.txtStatus->width()), 2040 - (label - 1215), 15);
    EXPECT_NEAR(InnerLeft(c.prgHTML), 4075, 15);
    EXPECT_NEAR(InnerLeft(c.lblOffline), 4075 - label, 15);
    EXPECT_NEAR(InnerLeft(c.imgOffline), 4075 - label - 240, 15);
    EXPECT_EQ(c.imgOnline->pos(), c.imgOffline->pos());
    EXPECT_EQ(InnerLeft(c.txtStatus), 45);  // 50 twips, to the pixel
    EXPECT_EQ(ToTwips(c.ssMain->height()), ToTwips(600) - 1320);
    EXPECT_EQ(c.ssMain->y(), ToPixels(1005));
    EXPECT_EQ(c.picStatus->y() + c.picStatus->height(), 600);
    // The address box runs from after its label to the strip's right edge.
    EXPECT_EQ(c.cmbAddress->x(), c.lblAddress->x() + c.lblAddress->width() + ToPixels(60));
    EXPECT_EQ(c.cmbAddress->x() + c.cmbAddress->width(), c.picMenu->contentsRect().right() + 1);
    EXPECT_GE(c.cmbAddress->y(), c.ActiveBar1->ToolBar()->geometry().bottom());

    // Too narrow for the status text: it keeps its width, the rest still moves.
    c.resize(200, 600);
    EXPECT_NEAR(ToTwips(c.txtStatus->width()), 2040 - (label - 1215), 15);
    EXPECT_NEAR(InnerLeft(c.prgHTML), ToTwips(198) - 1925, 15);

    // The favourites pane 2835 twips wide inside its border.
    c.resize(900, 600);
    c.ActiveBar1->Click("btnFavourites");
    c.ssMain->setSizes({ToPixels(2835) + 2, 600});
    ASSERT_EQ(ToTwips(c.picFavourites->contentsRect().width()), 2835);
    EXPECT_NEAR(InnerLeft(c.cmdClose), 2500, 15);
    EXPECT_NEAR(InnerLeft(c.cmdOrganize), 2165, 15);
    EXPECT_NEAR(InnerLeft(c.cmdAdd), 1830, 15);
    EXPECT_EQ(c.ListView1->width(), c.picFavourites->contentsRect().width());
    EXPECT_EQ(c.ListView1->y() + c.ListView1->height(), c.picFavourites->contentsRect().bottom() + 1);
    // A pane too low for its list leaves the list no height.
    c.resize(900, ToPixels(1320 + 300));
    EXPECT_EQ(c.ListView1->height(), 0);
}

TEST_F(uscOpeningTest, TheControlIsMadeByItsProgrammaticIdentifierOnceRegistered)
{
    EXPECT_THROW(platform::sys::CreateObject("RailkeepWebLib.uscOpening"), platform::ComError);
    ASSERT_EQ(DllRegisterServer(), 0);
    std::shared_ptr<QObject> made = platform::sys::CreateObject("RailkeepWebLib.uscOpening");
    ASSERT_NE(qobject_cast<uscOpening*>(made.get()), nullptr);
    EXPECT_EQ(DllCanUnloadNow(), 1);
    made.reset();
    EXPECT_EQ(DllCanUnloadNow(), 0);
    EXPECT_EQ(DllUnregisterServer(), 0);
    EXPECT_THROW(platform::sys::CreateObject("RailkeepWebLib.uscOpening"), platform::ComError);
}

// Addresses come from the catalogue (a contact's web page) and the favourites
// as well as from the keyboard: only pages and files load, so a script address
// never runs in the page that is shown, and a bare word is a host name, not a
// file of the working folder.
TEST_F(uscOpeningTest, OnlyPagesAndFilesLoadAndAScriptAddressNeverRuns)
{
    QTemporaryDir folder;
    struct BackHome {
        QString path = QDir::currentPath();
        ~BackHome() { QDir::setCurrent(path); }
    } backHome;
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    QFile beside(QDir(folder.path()).filePath("bareword"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    struct Case {
        const char* text;
        const char* url;  // empty: nothing loads
    };
    for (const Case& k :
         {Case{"javascript:document.title='ran'", ""}, Case{"  JavaScript:alert(1)", ""},
          Case{"vbscript:msgbox(1)", ""}, Case{"data:text/html,<script>document.title='ran'</script>", ""},
          Case{"chrome://settings", ""}, Case{"about:config", ""}, Case{"mailto:a@b.c", ""},
          Case{"about:blank", "about:blank"}, Case{"http://example.org/", "http://example.org/"},
          Case{"HTTPS://example.org/x", "https://example.org/x"}, Case{"/tmp/page.htm", "file:///tmp/page.htm"},
          Case{"file:///tmp/a.htm", "file:///tmp/a.htm"}, Case{"bareword", "http://bareword"}}) {
        EXPECT_EQ(WebBrowser::AddressUrl(QString::fromUtf8(k.text)), QUrl(QString::fromUtf8(k.url))) << k.text;
    }

    uscOpening& c = Make();
    const QString page = server.Url("/page1");
    c.LoadPage(page);
    ASSERT_TRUE(WaitForLoaded(page));
    ASSERT_EQ(c.WebBrowser1->title(), "Page /page1");
    const int before = requested.size();
    // The main window hands a contact's web page to LoadPage as it stands.
    c.LoadPage("javascript:document.title='ran'");
    // A favourite whose address is a script, clicked in the favourites pane.
    WriteShortcut("Evil.url", "javascript:document.title='favourite'");
    c.ActiveBar1->Click("btnFavourites");
    ASSERT_EQ(Rows(0), (QStringList{"Evil"}));
    QTreeWidgetItem* row = c.ListView1->topLevelItem(0);
    testsupport::Click(c.ListView1->viewport(), c.ListView1->visualItemRect(row).center());
    // What the click set going has run, and the browser is loading nothing:
    // no script can still reach the page.
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    EXPECT_EQ(c.WebBrowser1->LocationURL(), page);
    EXPECT_EQ(c.WebBrowser1->title(), "Page /page1");
    EXPECT_EQ(requested.size(), before);
    EXPECT_EQ(c.WebBrowser1->url().toString(), page);

    // A bare word typed in the address box goes to the host of that name.
    ASSERT_TRUE(testsupport::Focus(c.cmbAddress->lineEdit()));
    c.cmbAddress->lineEdit()->clear();
    testsupport::Type("bareword");
    testsupport::Key(Qt::Key_Return);
    ASSERT_FALSE(requested.isEmpty());
    EXPECT_EQ(requested.last(), "bareword");
    EXPECT_TRUE(c.WebBrowser1->LocationURL().startsWith("http://bareword"))
        << c.WebBrowser1->LocationURL().toStdString();
    c.WebBrowser1->Stop();
}

namespace {

// The control's browser starts the web engine only with its first page: a
// hidden control made at start-up holds none, and answers for its address
// and commands without one.
TEST_F(uscOpeningTest, TheBrowserMakesItsPageOnlyForItsFirstPage)
{
    uscOpening c;
    c.resize(900, 600);
    EXPECT_FALSE(HasEnginePage(c.WebBrowser1));
    c.WebBrowser1->Stop();
    c.WebBrowser1->GoBack();
    EXPECT_EQ(c.WebBrowser1->LocationURL(), QString());
    EXPECT_EQ(c.WebBrowser1->title(), QString());
    EXPECT_FALSE(HasEnginePage(c.WebBrowser1));

    QStringList loadedHere;
    QObject::connect(c.WebBrowser1, &WebBrowser::LoadFinished, &c,
                     [&](bool) { loadedHere << c.WebBrowser1->url().toString(); });
    const QString page = server.Url("/first");
    c.WebBrowser1->Navigate(page);
    EXPECT_TRUE(HasEnginePage(c.WebBrowser1));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return loadedHere.contains(page); }, kWait));
    EXPECT_EQ(c.WebBrowser1->title(), "Page /first");
}

}  // namespace
