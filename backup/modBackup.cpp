#include "backup/modBackup.h"

#include "backup/CatalogueFiles.h"
#include "backup/CatalogueLock.h"
#include "backup/frmMain.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/db/CatalogueHome.h"
#include "platform/db/CatalogueSchema.h"
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/ComeForward.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <future>

namespace RailkeepBackup::modBackup {

bool gblnDatabaseOK = false;
QString gstrProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
std::unique_ptr<platform::db::Connection> gcnnTest;

namespace {

[[noreturn]] void Fail(const QString& text)
{
    throw platform::ComError(platform::db::errors::kEngine, platform::db::kEngineSource, text);
}

// `lockWaitMs`: how long the open waits for another program's lock on the
// file; a file held beyond it does not open ("database is locked").
std::unique_ptr<platform::db::Connection> TestOpen(const QString& path, const QString& password, int lockWaitMs = 5000)
{
    auto cn = std::make_unique<platform::db::Connection>();
    cn->SetProvider(gstrProvider);
    cn->SetProperty(platform::db::kPasswordProperty, password);
    cn->SetProperty(platform::db::kLockWaitProperty, lockWaitMs);
    cn->Open(path, QString(), QString(), -1);
    return cn;
}

// An empty file opens as a database without tables: it is named for what it is.
void RefuseEmpty(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        Fail(QStringLiteral("Could not find file '%1'.").arg(path));
    if (file.size() == 0)
        Fail(QStringLiteral("Unrecognized database format '%1': the file is empty, so it holds no catalogue.")
                 .arg(path));
}

// The same tables that the main program requires at start-up, or the file
// would be refused there.
void RefuseWithoutTables(platform::db::Connection& cn, const QString& path)
{
    const QStringList missing = CatalogueSchema::MissingTables(cn);
    if (!missing.isEmpty())
        Fail(QStringLiteral("Unrecognized database format '%1': it is not a Railkeep catalogue, as it lacks the "
                            "table%2 %3.")
                 .arg(path, missing.size() == 1 ? QString() : QStringLiteral("s"), missing.join(QStringLiteral(", "))));
}

// A box of start-up, in the program's faces.
void Tell(platform::ui::PromptIcon icon, const QString& text)
{
    platform::ui::LoadApplicationFonts();
    platform::ui::ShowSystemBox(icon, QStringLiteral("Backup Utility"), text);
}

// Step 4 of start-up: the test-open of the catalogue, then the window. The
// test-open stretches the catalogue's passphrase into its key, the costliest
// step of start-up; it runs on a thread of its own while the window's faces
// load on this one, and the window waits for both.
void TestCatalogueAndShow()
{
    if (gblnDatabaseOK) {
        auto test = std::async(std::launch::async, [] {
            const bool opened = OpenCatalogueConnection();
            CloseTestConnection();
            return opened;
        });
        platform::ui::LoadApplicationFonts();
        if (!test.get())
            gblnDatabaseOK = false;
    }
    platform::ui::LoadApplicationFonts();
    // A program the collector has just started comes to the front, over the
    // main program's window that may still be up.
    auto* window = new frmMain;
    window->show();
    window->raise();
    window->activateWindow();
}

// A catalogue that an earlier build kept in the program folder moves to the
// data folder once, as at the main program's start, while the main program
// is not running; the collector is told where it now lives, and where a
// journal found there without its catalogue was kept.
void MoveEarlierCatalogue()
{
    const CatalogueLock lock;
    if (!lock.Taken())
        return;
    const platform::db::CatalogueHome home = platform::db::SetUpCatalogue(DatabasePassword(nullptr), false);
    for (const QString& journal : home.journalsSetAside)
        Tell(platform::ui::PromptIcon::Information, platform::db::JournalSetAsideText(journal));
    if (home.outcome == platform::db::CatalogueHome::Outcome::Moved)
        Tell(platform::ui::PromptIcon::Information, platform::db::MovedCatalogueText(home));
    else if (home.outcome == platform::db::CatalogueHome::Outcome::NotMoved)
        Tell(platform::ui::PromptIcon::Exclamation, platform::db::NotMovedText(home));
    else if (home.outcome == platform::db::CatalogueHome::Outcome::Missing && !home.problem.isEmpty())
        // A journal that could not be set aside, or a data folder that cannot be made.
        Tell(platform::ui::PromptIcon::Exclamation, home.problem);
}

}  // namespace

QString DatabasePassword(QString* problem)
{
    const QString password = platform::sys::ProgramSetting(QStringLiteral("Database/Password")).toString();
    if (!problem)
        return password;
    const QString conf = platform::sys::ProgramSettingsFile();
    if (!QFileInfo::exists(conf))
        *problem = QStringLiteral("The configuration file '%1' is missing, so the database password is not known. "
                                  "Restore the file that came with Railkeep.")
                       .arg(conf);
    else if (password.isEmpty())
        *problem = QStringLiteral("The configuration file '%1' gives no database password (the setting Password of "
                                  "the section [Database]).")
                       .arg(conf);
    else
        problem->clear();
    return password;
}

QString ProgramFile(const QString& name) { return platform::sys::ProgramFile(name); }

void SetADOProvider()
{
    gstrProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    bool number = false;
    const double value = platform::sys::CommandLine().trimmed().toDouble(&number);
    if (!number)
        return;
    if (value == 35)
        gstrProvider = QStringLiteral("Microsoft.Jet.OLEDB.3.5");
    else if (value == 351)
        gstrProvider = QStringLiteral("Microsoft.Jet.OLEDB.3.51");
}

bool OpenCatalogueConnection()
{
    try {
        // The main program holds the catalogue while it runs; another program
        // may hold the file itself. Either way it does not open, and start-up
        // does not wait for it.
        const QString catalogue = platform::sys::CatalogueFile();
        QString problem;
        const QString password = DatabasePassword(&problem);
        if (!problem.isEmpty())
            Fail(problem);
        if (!CatalogueLock().Taken())
            return false;
        // What the main program refuses to open is no catalogue to back up:
        // an empty file, or one without the catalogue's tables. One open
        // answers all at once, without waiting for a lock another program
        // holds: the key is costly to derive, and the collector waits for it.
        RefuseEmpty(catalogue);
        gcnnTest = TestOpen(catalogue, password, 0);
        RefuseWithoutTables(*gcnnTest, catalogue);
        return true;
    } catch (const platform::ComError& e) {
        // A catalogue that does not open is no catalogue to back up: false,
        // without a message to the collector.
        platform::PassedOver("modBackup::OpenCatalogueConnection", e);
        return false;
    }
}

std::unique_ptr<platform::db::Connection> OpenProvedCatalogue(const QString& path, const QString& password)
{
    RefuseEmpty(path);
    // A journal a crash left beside the file is played back as any open of
    // the catalogue does, before its pages are checked.
    auto cn = TestOpen(path, password);
    RefuseWithoutTables(*cn, path);
    CatalogueFiles::CheckPages(cn->Handle(), path);
    return cn;
}

void ProveCatalogue(const QString& path, const QString& password) { OpenProvedCatalogue(path, password)->Close(); }

bool OpenBackupConnection(const QString& path, const QString& password, QString* description)
{
    try {
        ProveCatalogue(path, password);
        return true;
    } catch (const platform::ComError& e) {
        *description = e.Description();
    }
    return false;
}

void CloseTestConnection()
{
    try {
        if (gcnnTest && gcnnTest->IsOpen())
            gcnnTest->Close();
    } catch (const platform::ComError& e) {
        // "An error while closing or releasing the test connection at start-up is ignored."
        platform::PassedOver("modBackup::CloseTestConnection", e);
    }
    gcnnTest.reset();
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

bool FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isHidden();
}

bool Start(int mainProgramWaitMs)
{
    gblnDatabaseOK = true;
    // One copy per program folder, held until the program ends.
    static std::unique_ptr<platform::sys::SingleInstance> instance;
    static QString instanceFolder;
    if (!instance || instanceFolder != platform::sys::DataFolder()) {
        instance.reset();
        instance = std::make_unique<platform::sys::SingleInstance>(QStringLiteral("RailkeepBackup"));
        instanceFolder = platform::sys::DataFolder();
    }
    if (!instance->IsFirst()) {
        // Another copy that can be checked comes forward; a lock whose holder
        // cannot be checked says what holds it.
        const QString holder = instance->Holder();
        instance.reset();
        if (holder.isEmpty())
            platform::sys::SingleInstance::CallHolder(QStringLiteral("RailkeepBackup"));
        else
            Tell(platform::ui::PromptIcon::Exclamation,
                 QStringLiteral("The backup utility cannot start on this catalogue.\r\n\r\n") + holder);
        return false;
    }

    instance->AnswerCalls([] { platform::ui::BringProgramForward(); });
    MoveEarlierCatalogue();
    // No other copy runs on this data folder: a journal of the working copy
    // found now was left by a run stopped part-way.
    CatalogueFiles::RemoveOrphanedWorkingCopyJournals(platform::sys::DataFolder());
    // The look-up finds the file whatever its letter case; only the exact name counts.
    const QStringList found =
        QDir(platform::sys::DataFolder()).entryList({QStringLiteral("objects.tda")}, QDir::Files, QDir::Name);
    if (found.value(0) != QLatin1String("objects.tda"))
        gblnDatabaseOK = false;
    if (gblnDatabaseOK)
        SetADOProvider();
    if (!gblnDatabaseOK || mainProgramWaitMs <= 0 || CatalogueLock().Taken()) {
        TestCatalogueAndShow();
        return true;
    }
    // The main program ends right after starting this one: its lock is looked
    // at again from the event loop until it lets go or the time is up.
    auto* wait = new QTimer(QCoreApplication::instance());
    wait->setInterval(100);
    const QDeadlineTimer deadline(mainProgramWaitMs);
    QObject::connect(wait, &QTimer::timeout, wait, [wait, deadline] {
        if (!deadline.hasExpired() && !CatalogueLock().Taken())
            return;
        wait->stop();
        wait->deleteLater();
        TestCatalogueAndShow();
    });
    wait->start();
    return true;
}

int Main()
{
    if (!Start())
        return 0;
    return QApplication::exec();
}

}  // namespace RailkeepBackup::modBackup
