#include "ShellFixture.h"

#include "collections/uscHTMLScroller.h"
#include "common/CRegistry.h"
#include "itemform/uscItemForm.h"
#include "platform/html/Browser.h"
#include "platform/sys/ExceptionTracer.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/Screen.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/ToolBands.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/frmLoading.h"
#include "session/modErrorHandling.h"
#include "session/modStartup.h"
#include "shell/ShellWindowLink.h"
#include "shell/frmMain.h"
#include "shell/modProgramStart.h"
#include "shell/modRegistry.h"
#include "support/Child.h"
#include "support/ProgramStart.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

using testsupport::Child;

using testsupport::ScriptedPrompter;
using testsupport::TempProgramFolder;

namespace {

TEST(StartupTest, ScreenWidthsGiveTheirClasses)
{
    const struct {
        int width;
        int screenClass;
    } cases[] = {{799, 0}, {800, 800}, {1023, 800}, {1024, 1024}, {1279, 1024}, {1280, 1280}, {2560, 1280}};
    for (const auto& c : cases)
        EXPECT_EQ(modGeneral::ScreenClassForWidth(c.width), c.screenClass) << c.width;
}

class StartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        frmLoading::SetPercentageObserver([this](int p) { percentages << p; });
    }
    void TearDown() override
    {
        frmLoading::SetPercentageObserver(nullptr);
        platform::sys::SetScreenWidthForTesting(nullptr);
        modGeneral::CloseDown();
        delete frmMain::Instance();
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }
    QTemporaryDir registry;
    QTemporaryDir runtime;
    QList<int> percentages;
};

TEST_F(StartTest, LoadingWindowClimbsToTheMainWindow)
{
    TempProgramFolder folder;
    platform::sys::SetScreenWidthForTesting([] { return 1024; });
    // Each step is drawn as it is reached: the loading window is on the
    // screen at every percentage.
    QList<bool> onScreen;
    frmLoading::SetPercentageObserver([&](int p) {
        percentages << p;
        onScreen << (frmLoading::Current() && frmLoading::Current()->windowHandle()->isExposed());
    });
    int exitCode = -1;
    auto ended = std::make_shared<std::optional<bool>>();
    ASSERT_TRUE(modGeneral::Start(&exitCode, [ended](bool started) { *ended = started; }));
    // Start returns with the loading window up and nothing under it run yet:
    // the steps run from the event loop once the window system shows it.
    ASSERT_NE(frmLoading::Current(), nullptr);
    EXPECT_TRUE(frmLoading::Current()->isVisible());
    EXPECT_EQ(frmMain::Instance(), nullptr);
    EXPECT_TRUE(percentages.isEmpty());
    ASSERT_TRUE(testsupport::WaitUntil([ended] { return ended->has_value(); }, testsupport::kPatience));
    ASSERT_TRUE(**ended);
    EXPECT_EQ(onScreen, QList<bool>(percentages.size(), true));
    // The controls made before the main window shows add their 5s between
    // 20 and 60 (the diary and the contacts panel are made once it has been
    // painted); the scroller switch of the shipped settings is on.
    EXPECT_EQ(percentages, (QList<int>{10, 20, 25, 30, 35, 40, 60, 70, 80, 90, 100}));
    EXPECT_EQ(Session::Current().ScreenClass, 1024);
    EXPECT_FALSE(Session::Current().StartupMark);
    EXPECT_FALSE(Session::Current().LoadingMark);
    ASSERT_NE(frmMain::Instance(), nullptr);
    EXPECT_TRUE(frmMain::Instance()->isVisible());
    EXPECT_EQ(frmLoading::Current(), nullptr);
    // The welcome picture, read while the key was derived, is the program
    // folder's, brought to the welcome page's width.
    const QImage picture(folder.File(QStringLiteral("Schemes/Splash.jpg")));
    ASSERT_FALSE(picture.isNull());
    const QPixmap shown = Child<QLabel>(*frmMain::Instance(), "imgSplash")->pixmap();
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32),
              picture.scaledToWidth(std::min(picture.width(), 480), Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32));
    // The start time went into every settings row.
    auto* cn = modDatabase::SharedConnection();
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT count(*) FROM [System] WHERE LastTimeRun = ''")).toInt(), 0);
    // The tracer has its log file and mode 0; tracing stays off, so no log is written.
    ASSERT_NE(modErrorHandling::Tracer(), nullptr);
    EXPECT_EQ(modErrorHandling::Tracer()->LogFile(), folder.File(QStringLiteral("RailkeepCoreExceptions.LOG")));
    EXPECT_EQ(modErrorHandling::Tracer()->Mode(), 0);
    EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("RailkeepCoreExceptions.LOG"))));
    // No collection is open yet: nothing can be added.
    EXPECT_FALSE(
        Child<platform::ui::ToolBands>(*frmMain::Instance(), "ActiveBar1")->IsEnabled(QStringLiteral("btnAdd")));
}

// The welcome page is all the collector sees at first: what it does not show
// waits until a mode needs it, so that the window is ready for input as soon
// as it has been painted.
TEST_F(StartTest, WhatTheWelcomePageDoesNotShowIsMadeWhenAModeNeedsIt)
{
    TempProgramFolder folder;
    platform::sys::SetScreenWidthForTesting([] { return 1024; });
    int exitCode = -1;
    ASSERT_TRUE(testsupport::StartTheProgram(&exitCode));
    frmMain* main = frmMain::Instance();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main, testsupport::kPatience));
    // Ready for input: everything posted for after the first paint has run.
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    const auto panel = [main](const char* name) { return main->findChild<QWidget*>(QString::fromLatin1(name)); };
    const char* const panels[] = {"uscDiary1", "uscContacts1", "uscOpening1"};
    for (const char* name : panels)
        EXPECT_EQ(panel(name), nullptr) << name;
    EXPECT_TRUE(main->ItemForm().ItemWB().Top().Url().isEmpty());
    EXPECT_TRUE(main->ItemList().Model().Top().Url().isEmpty());
    EXPECT_EQ(main->ItemForm().ItemView(), nullptr);
    EXPECT_EQ(main->ItemList().View(), nullptr);

    // The diary's button makes the three panels and shows the diary.
    testsupport::Click(Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Diary)));
    for (const char* name : panels)
        ASSERT_NE(panel(name), nullptr) << name;
    EXPECT_EQ(main->VisibleView(), panel("uscDiary1"));
    EXPECT_FALSE(panel("uscOpening1")->isVisible());

    // The collections browser: the item views get their pages while the
    // collector chooses a collection.
    testsupport::Click(Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory)));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return main->ItemForm().ItemView() && main->ItemList().View(); },
                                       testsupport::kPatience));
    EXPECT_TRUE(main->ItemForm().ItemWB().Top().Url().toString().endsWith(QStringLiteral("default.htm")));
    EXPECT_FALSE(main->ItemList().Model().Top().Url().isEmpty());
}

TEST_F(StartTest, NarrowScreenWarnsAndCarriesOn)
{
    TempProgramFolder folder;
    platform::sys::SetScreenWidthForTesting([] { return 799; });
    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Warning"),
                   QStringLiteral("Railkeep requires a screen resolution of at least 800x600 to run correctly."));
    int exitCode = -1;
    EXPECT_TRUE(testsupport::StartTheProgram(&exitCode));
    EXPECT_EQ(Session::Current().ScreenClass, 0);
}

TEST_F(StartTest, EachRunHasASessionOfItsOwnThatTheMainWindowKeeps)
{
    TempProgramFolder folder;
    platform::sys::SetScreenWidthForTesting([] { return 1280; });
    Session& standby = Session::Current();
    standby = Session{};
    standby.CurrentCollectionID = 77;  // left behind by a window tested before
    standby.BusyMark = true;
    int exitCode = -1;
    ASSERT_TRUE(testsupport::StartTheProgram(&exitCode));
    frmMain* main = frmMain::Instance();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(&Session::Current(), &main->RunSession());
    EXPECT_NE(&Session::Current(), &standby);
    EXPECT_EQ(Session::Current().CurrentCollectionID, 0);
    EXPECT_FALSE(Session::Current().BusyMark);
    EXPECT_NE(Session::Current().ItemFilter, nullptr);
    main->PressModeButton(frmMain::Layouts);
    EXPECT_EQ(Session::Current().CurrentCollectionID, 14);

    // The run's state goes with its window; the standby session answers again, as it was.
    modGeneral::CloseDown();
    delete main;
    EXPECT_EQ(&Session::Current(), &standby);
    EXPECT_EQ(Session::Current().CurrentCollectionID, 77);
    standby = Session{};
}

TEST_F(StartTest, DatabaseFailureShowsTwoBoxesAndEnds)
{
    TempProgramFolder folder(/*withDatabase=*/false);
    platform::sys::SetScreenWidthForTesting([] { return 1280; });
    ScriptedPrompter prompts;
    prompts.ExpectPrefix(QStringLiteral("Database Error"), QStringLiteral("Could not find file"));
    prompts.Expect(QStringLiteral("Database Error"),
                   QStringLiteral("There was an error establishing the database connection.\r\n\r\n"
                                  "Railkeep will now shut down."));
    const Session* standby = &Session::Current();
    int exitCode = -1;
    EXPECT_FALSE(modGeneral::Start(&exitCode));
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(frmMain::Instance(), nullptr);
    EXPECT_TRUE(percentages.isEmpty());
    // The session start-up made went with it: the standby session answers again.
    EXPECT_EQ(&Session::Current(), standby);
}

// A catalogue cut short, as a copy or a disk that failed part-way leaves it,
// and a folder where the catalogue's file should be: the first box keeps the
// engine's words and names the file and the way out, the start's own box
// follows, and the program ends with the file as it was.
TEST_F(StartTest, ACutCatalogueOrAFolderInItsPlaceNamesTheFileAndTheWayOut)
{
    const QString way = QStringLiteral("Restore it from your latest backup with the backup utility, '%1': choose "
                                       "Restore Data, pick the archive and press Start Restore.");
    const struct {
        const char* name;
        std::function<void(const TempProgramFolder&)> prepare;
        QString text;  // %DB% the catalogue, %UTILITY% the backup utility
    } cases[] = {
        {"cut to half its size",
         [](const TempProgramFolder& f) {
             QFile file(f.DatabasePath());
             ASSERT_TRUE(file.resize(file.size() / 2));
         },
         QStringLiteral("database disk image is malformed\r\n\r\nThe catalogue '%DB%' is damaged: part of it is "
                        "missing or cannot be read. Restore it from your latest backup with the backup utility, "
                        "'%UTILITY%': choose Restore Data, pick the archive and press Start Restore.")},
        {"a folder",
         [](const TempProgramFolder& f) {
             QFile::remove(f.DatabasePath());
             ASSERT_TRUE(QDir().mkdir(f.DatabasePath()));
             QFile inside(QDir(f.DatabasePath()).filePath(QStringLiteral("notes.txt")));
             ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
         },
         QStringLiteral("Could not find file '%DB%'.\r\n\r\n'%DB%' is a folder, not the catalogue's file. Move or "
                        "rename that folder, then restore the catalogue from your latest backup with the backup "
                        "utility, '%UTILITY%': choose Restore Data, pick the archive and press Start Restore.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        c.prepare(folder);
        const QFileInfo before(folder.DatabasePath());
        const QByteArray bytes = [&] {
            QFile f(folder.DatabasePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        platform::sys::SetScreenWidthForTesting([] { return 1280; });
        QString text = c.text;
        text.replace(QLatin1String("%DB%"), folder.DatabasePath())
            .replace(QLatin1String("%UTILITY%"), folder.File(QStringLiteral("RailkeepBackup")));
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Database Error"), text);
        prompts.Expect(QStringLiteral("Database Error"),
                       QStringLiteral("There was an error establishing the database connection.\r\n\r\n"
                                      "Railkeep will now shut down."));
        int exitCode = -1;
        EXPECT_FALSE(modGeneral::Start(&exitCode));
        EXPECT_EQ(exitCode, 1);
        EXPECT_TRUE(prompts.AllShown());
        for (const auto& shown : prompts.Shown()) {
            EXPECT_EQ(shown.icon, platform::ui::PromptIcon::Critical);
            EXPECT_FALSE(shown.text.contains(TempProgramFolder::Password()));
        }
        EXPECT_EQ(frmMain::Instance(), nullptr);
        // Nothing was written over or made in its place.
        EXPECT_EQ(QFileInfo(folder.DatabasePath()).isDir(), before.isDir());
        QFile after(folder.DatabasePath());
        EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), bytes);
        EXPECT_FALSE(QFileInfo::exists(folder.DatabasePath() + QStringLiteral("-journal")));
        modGeneral::CloseDown();
    }
}

TEST_F(StartTest, AppPathIsWrittenOnlyWhenAKeyWasMissing)
{
    TempProgramFolder folder;
    auto appPath = [] {
        CRegistry reg;
        reg.SetKey(QStringLiteral("SOFTWARE\\QBRN\\R_K_Q"));
        return reg.GetValue(QStringLiteral("AppPath"));
    };
    modRegistry::CheckRegistryKeys();
    EXPECT_EQ(QDir::fromNativeSeparators(appPath()), folder.Path());
    {
        CRegistry reg;
        reg.SetKey(QStringLiteral("SOFTWARE\\QBRN\\R_K_Q"));
        reg.SetValue(QStringLiteral("AppPath"), QStringLiteral("stale"));
    }
    modRegistry::CheckRegistryKeys();
    EXPECT_EQ(appPath(), QStringLiteral("stale"));
    {
        CRegistry reg;
        reg.SetKey(QStringLiteral("SOFTWARE\\QBRN"));
        reg.DeleteKey(QStringLiteral("R_K_Q"));
    }
    modRegistry::CheckRegistryKeys();
    EXPECT_EQ(QDir::fromNativeSeparators(appPath()), folder.Path());
}

TEST_F(StartTest, ALockWhoseHolderCannotBeCheckedIsNamedAndTheProgramEnds)
{
    TempProgramFolder folder;
    platform::sys::SetScreenWidthForTesting([] { return 1280; });
    // The catalogue's lock, held through a shared folder by another computer.
    const QString lock = platform::sys::SingleInstance::LockPath(QStringLiteral("RailkeepApp"));
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const QByteArray owner("4242\nRailkeepApp\nanother-computer\n");
    ASSERT_EQ(::write(fd, owner.constData(), size_t(owner.size())), owner.size());
    ScriptedPrompter prompts;
    prompts.ExpectPrefix(QStringLiteral("Railkeep"),
                         QStringLiteral("Railkeep cannot start on this catalogue.\r\n\r\nThe folder is in use by "
                                        "RailkeepApp (process 4242) on the computer \"another-computer\""));
    int exitCode = -1;
    EXPECT_FALSE(modGeneral::Start(&exitCode));
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(frmMain::Instance(), nullptr);
    ::close(fd);
}

// Collects what the program writes to one logging category while it lives.
class CategoryMessages {
public:
    explicit CategoryMessages(const char* category) : m_category(category)
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&CategoryMessages::Handle);
    }
    ~CategoryMessages()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList critical;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (!s_current)
            return;
        if (context.category && QLatin1String(context.category) == QLatin1String(s_current->m_category)) {
            if (type == QtCriticalMsg)
                s_current->critical << message;
            return;
        }
        s_current->m_previous(type, context, message);
    }
    static inline CategoryMessages* s_current = nullptr;
    const char* m_category;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(StartTest, TheStartInstallsTheShellsLinkAndARequestThroughTheStandbyLinkFails)
{
    TempProgramFolder folder;
    platform::sys::SetScreenWidthForTesting([] { return 1280; });
    int exitCode = -1;
    ASSERT_TRUE(testsupport::StartTheProgram(&exitCode));
    frmMain* main = frmMain::Instance();
    ASSERT_NE(main, nullptr);
    const QLabel* caption = Child<QLabel>(*Child<QWidget>(*main, "uscMainTitleBar1"), "lblCaption");
    {
        CategoryMessages link("railkeep.mainwindowlink");
        // The windows' requests reach the main window.
        EXPECT_EQ(MainWindowLink::Current().MainWindow(), main);
        MainWindowLink::Current().SetCaption(QStringLiteral("Railkeep - Linked"));
        EXPECT_EQ(caption->text(), QStringLiteral("Railkeep - Linked"));
        EXPECT_TRUE(link.critical.isEmpty()) << link.critical.join(QLatin1Char('\n')).toStdString();

        // A program whose start left the link out: the request does nothing,
        // and says so.
        MainWindowLink().Install();  // a link that goes hands back to the standby link
        MainWindowLink::Current().SetCaption(QStringLiteral("Railkeep - Unlinked"));
        EXPECT_EQ(caption->text(), QStringLiteral("Railkeep - Linked"));
        ASSERT_EQ(link.critical.size(), 1);
        EXPECT_TRUE(link.critical.first().contains(QStringLiteral("the shell's link is not installed")))
            << link.critical.first().toStdString();

        InstallShellWindowLink();
        MainWindowLink::Current().SetCaption(QStringLiteral("Railkeep - Linked again"));
        EXPECT_EQ(caption->text(), QStringLiteral("Railkeep - Linked again"));
        EXPECT_EQ(link.critical.size(), 1);
    }

    // Without a main window the standby link answers quietly, as a program
    // without one would.
    modGeneral::CloseDown();
    delete main;
    MainWindowLink().Install();
    CategoryMessages link("railkeep.mainwindowlink");
    EXPECT_EQ(MainWindowLink::Current().MainWindow(), nullptr);
    EXPECT_TRUE(link.critical.isEmpty());
    InstallShellWindowLink();
}

// The program's process that `parent` started (xvfb-run runs it as its
// child), or 0.
qint64 ChildProcess(qint64 parent, const QString& program)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(parent));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            const QString exe =
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(pid.trimmed()))).symLinkTarget();
            if (!pid.trimmed().isEmpty() && exe == program)
                return pid.trimmed().toLongLong();
        }
    }
    return 0;
}

// The real program, started from a program folder of its own.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"), folder.Path());
        env.insert(QStringLiteral("RAILKEEP_REGISTRY_DIR"), registry.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program = testsupport::BuiltProgramFolder() + QStringLiteral("/RailkeepApp");
    }
    TempProgramFolder folder;
    QTemporaryDir registry;
    QTemporaryDir runtime;
    QProcessEnvironment env;
    QString program;
};

TEST_F(ProgramTest, OpensItsMainWindowAndASecondInstanceEndsAtOnce)
{
    const QString shot = folder.File(QStringLiteral("main.png"));
    QProcess first;
    QProcessEnvironment firstEnv = env;
    firstEnv.insert(QStringLiteral("RAILKEEP_SCREENSHOT"), shot);
    first.setProcessEnvironment(firstEnv);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(testsupport::kPatience));
    // The first instance writes its picture once the main window is up; the
    // picture appears whole, by a rename.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(shot) || first.state() == QProcess::NotRunning; },
                                       testsupport::kPatience));
    ASSERT_TRUE(QFile::exists(shot)) << first.readAllStandardError().toStdString();

    // The second copy runs under another login's runtime folder (su, ssh): the
    // lock is the catalogue's, so it still ends at once.
    QTemporaryDir otherRuntime;
    QProcessEnvironment secondEnv = env;
    secondEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    QProcess second;
    second.setProcessEnvironment(secondEnv);
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(testsupport::kPatience));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);

    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 800);
    // Not blank: the title bar's teal and the welcome page's light colours both show.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 10);
    EXPECT_EQ(QColor(image.pixel(image.width() / 2, 5)), QColor(0, 64, 64));
}

// A failure the start passes over on purpose still leaves its line in the
// exceptions log: with a machine registry that cannot be read (a file cut
// short), the start cannot look for its keys nor make them, passes over
// both, and the program starts.
TEST_F(ProgramTest, RegistryKeysTheStartPassesOverAreWrittenToTheExceptionsLog)
{
    QFile machine(QDir(registry.path()).filePath(QStringLiteral("HKEY_LOCAL_MACHINE.json")));
    ASSERT_TRUE(machine.open(QIODevice::WriteOnly));
    machine.write("{\n    \"SOFTWARE\": {");
    machine.close();
    const QString shot = folder.File(QStringLiteral("main.png"));
    QProcess running;
    QProcessEnvironment withShot = env;
    withShot.insert(QStringLiteral("RAILKEEP_SCREENSHOT"), shot);
    running.setProcessEnvironment(withShot);
    running.start(program, {});
    ASSERT_TRUE(running.waitForStarted(testsupport::kPatience));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(shot) || running.state() == QProcess::NotRunning; },
                                       testsupport::kPatience));
    running.kill();
    running.waitForFinished(testsupport::kPatience);
    ASSERT_TRUE(QFile::exists(shot)) << running.readAllStandardError().toStdString();

    QFile log(folder.File(QStringLiteral("RailkeepCoreExceptions.LOG")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text)) << "no exceptions log";
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char* procedure : {"HasSubKey", "CreateRegistryKeys"}) {
        const auto passedOver = std::find_if(lines.begin(), lines.end(), [procedure](const QString& line) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            return fields.size() == 5 && fields[1] == QLatin1String("PASSED OVER") &&
                   fields[2] == QLatin1String("modRegistry") && fields[3] == QLatin1String(procedure);
        });
        ASSERT_NE(passedOver, lines.end()) << procedure << " left no line:\n"
                                           << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(passedOver->contains(QStringLiteral("Unable to open Key"))) << passedOver->toStdString();
    }
}

// On a desktop the welcome page is all the collector sees at first: neither
// the web engine nor the display's GL, which only the engine draws with, is
// loaded until a mode shows a web page.
TEST_F(ProgramTest, OnADesktopTheWelcomePageLoadsNeitherTheWebEngineNorGl)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    ASSERT_FALSE(xvfbRun.isEmpty()) << "xvfb-run is missing: run scripts/install-deps";
    const QString shot = folder.File(QStringLiteral("main.png"));
    QProcessEnvironment desktop = env;
    desktop.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    desktop.insert(QStringLiteral("RAILKEEP_SCREENSHOT"), shot);
    QProcess server;
    server.setProcessEnvironment(desktop);
    server.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"),
                           QStringLiteral("-screen 0 1024x768x24 -nolisten tcp"), program});
    ASSERT_TRUE(server.waitForStarted(testsupport::kPatience));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return QFile::exists(shot) || server.state() == QProcess::NotRunning; },
                                       testsupport::kPatience));
    const qint64 pid = ChildProcess(server.processId(), QFileInfo(program).canonicalFilePath());
    QByteArray mapped;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (pid != 0 && maps.open(QIODevice::ReadOnly))
        mapped = maps.readAll();
    // The program first, so that xvfb-run ends its server as it returns.
    if (pid != 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    server.waitForFinished(testsupport::kPatience);
    ASSERT_TRUE(QFile::exists(shot)) << server.readAllStandardError().toStdString();
    ASSERT_FALSE(mapped.isEmpty());
    for (const char* library : {"libRkHtmlEngine.so", "libQt6WebEngineCore", "libqxcb-glx-integration", "_dri.so"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

}  // namespace
