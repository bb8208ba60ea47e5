#include "backup/modBackup.h"

#include "backup/CatalogueLock.h"
#include "backup/frmMain.h"
#include "data/CatalogueSchema.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RailkeepBackup::modBackup {

bool gblnDatabaseOK = false;
QString gstrProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
std::unique_ptr<platform::db::Connection> gcnnTest;

namespace {

QString g_lastError;

[[noreturn]] void Fail(const QString& text)
{
    throw platform::ComError(platform::db::errors::kEngine, platform::db::kEngineSource, text);
}

// Proves a file is a whole database without changing it: opened read-only
// with the key and its pages checked.
void ProveCatalogue(const QString& path, const QString& password)
{
    const auto& api = platform::db::Api();
    if (!QFileInfo(path).isFile())
        Fail(QStringLiteral("Could not find file '%1'.").arg(path));
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct Closer {
        sqlite3*& db;
        ~Closer()
        {
            if (db)
                platform::db::Api().close_v2(db);
        }
    } closer{db};
    if (api.open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        Fail(db ? QString::fromUtf8(api.errmsg(db)) : QStringLiteral("The database file cannot be opened."));
    const QByteArray key = password.toUtf8();
    if (api.key(db, key.constData(), int(key.size())) != SQLITE_OK)
        Fail(QString::fromUtf8(api.errmsg(db)));
    QString error;
    if (!platform::db::RegisterJetFunctions(db, &error))
        Fail(error);
    QStringList check;
    auto collect = [](void* out, int columns, char** values, char**) {
        auto* list = static_cast<QStringList*>(out);
        for (int i = 0; i < columns; ++i)
            list->append(QString::fromUtf8(values[i] ? values[i] : ""));
        return 0;
    };
    if (api.exec(db, "PRAGMA quick_check", collect, &check, nullptr) != SQLITE_OK)
        Fail(QString::fromUtf8(api.errmsg(db)));
    if (check != QStringList{QStringLiteral("ok")})
        Fail(QStringLiteral("The database '%1' is damaged: %2").arg(path, check.value(0)));
}

bool TestOpen(const QString& path)
{
    gcnnTest = std::make_unique<platform::db::Connection>();
    gcnnTest->SetProvider(gstrProvider);
    gcnnTest->SetProperty(platform::db::kPasswordProperty, DatabasePassword());
    gcnnTest->Open(path, QString(), QString(), -1);
    return true;
}

}  // namespace

QString DatabasePassword() { return platform::sys::ProgramSetting(QStringLiteral("Database/Password")).toString(); }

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
        // The main program holds the catalogue while it runs.
        if (!CatalogueLock().Taken())
            return false;
        return TestOpen(ProgramFile(QStringLiteral("objects.tda")));
    } catch (const std::exception&) {
        return false;
    }
}

bool OpenBackupConnection()
{
    const QString path = ProgramFile(QStringLiteral("rkqbackup.tda"));
    g_lastError.clear();
    try {
        ProveCatalogue(path, DatabasePassword());
        TestOpen(path);
        // The same tables that the main program requires at start-up, or the
        // restored file would be refused at the next start.
        const QStringList missing = CatalogueSchema::MissingTables(*gcnnTest);
        if (!missing.isEmpty())
            Fail(QStringLiteral("Unrecognized database format '%1': it is not a Railkeep catalogue, as it lacks the "
                                "table%2 %3.")
                     .arg(path, missing.size() == 1 ? QString() : QStringLiteral("s"),
                          missing.join(QStringLiteral(", "))));
        return true;
    } catch (const platform::ComError& e) {
        g_lastError = e.Description();
    } catch (const std::exception& e) {
        g_lastError = QString::fromLocal8Bit(e.what());
    }
    CloseTestConnection();
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, QStringLiteral("Database Error"), g_lastError);
    return false;
}

QString LastError() { return g_lastError; }

void CloseTestConnection()
{
    try {
        if (gcnnTest && gcnnTest->IsOpen())
            gcnnTest->Close();
    } catch (...) { }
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
    if (!instance || instanceFolder != platform::sys::ProgramFolder()) {
        instance.reset();
        instance = std::make_unique<platform::sys::SingleInstance>(QStringLiteral("RailkeepBackup"));
        instanceFolder = platform::sys::ProgramFolder();
    }
    if (!instance->IsFirst()) {
        // Another copy that can be checked is left alone without a word; a
        // lock whose holder cannot be checked says what holds it.
        const QString holder = instance->Holder();
        instance.reset();
        if (!holder.isEmpty())
            platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Backup Utility"),
                                        QStringLiteral("The backup utility cannot start on this catalogue.\r\n\r\n") +
                                            holder);
        return false;
    }

    // The look-up finds the file whatever its letter case; only the exact name counts.
    const QStringList found =
        QDir(platform::sys::ProgramFolder()).entryList({QStringLiteral("objects.tda")}, QDir::Files, QDir::Name);
    if (found.value(0) != QLatin1String("objects.tda"))
        gblnDatabaseOK = false;
    if (gblnDatabaseOK) {
        SetADOProvider();
        // The main program ends right after starting this one: give it time to let go.
        CatalogueLock::WaitForMainProgram(mainProgramWaitMs);
        if (!OpenCatalogueConnection())
            gblnDatabaseOK = false;
        CloseTestConnection();
    }
    auto* window = new frmMain;
    window->show();
    return true;
}

int Main()
{
    if (!Start())
        return 0;
    return QApplication::exec();
}

}  // namespace RailkeepBackup::modBackup
