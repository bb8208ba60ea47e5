#include "backup/JetEngine.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/zip/DiskWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RailkeepBackup {

namespace {

[[noreturn]] void Fail(const QString& text)
{
    throw platform::ComError(platform::db::errors::kEngine, platform::db::kEngineSource, text);
}

// A destination that does not exist yet, in a format the engine writes.
void RequireNew(const QString& destinationPath, const QString& engineType)
{
    if (engineType != QLatin1String("4") && engineType != QLatin1String("5"))
        Fail(QStringLiteral("Unrecognized database format '%1'.").arg(destinationPath));
    if (QFileInfo::exists(destinationPath))
        Fail(QStringLiteral("Database '%1' already exists.").arg(destinationPath));
}

// The export's destination while it is written: attached to the source's
// connection, and removed again unless the export is finished.
class Destination {
public:
    Destination(platform::db::Connection& source, QString path) : m_source(source), m_path(std::move(path)) { }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;
    // A failed export may leave its transaction open, which keeps the copy
    // attached: it is rolled back first, so that the copy and its journal
    // are let go of and removed together.
    ~Destination()
    {
        if (m_done)
            return;
        if (m_attached && !Exec("DETACH DATABASE rkcompact")) {
            Exec("ROLLBACK");
            Exec("DETACH DATABASE rkcompact");
        }
        QFile::remove(m_path);
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(m_path + QLatin1String(suffix));
    }

    // The connection may not create files: the new file starts empty, which
    // the engine takes as an empty database. The file name is bound, never
    // part of the statement's text. Without a KEY clause the engine gives the
    // copy the key it derived for the source, as a raw key: the passphrase is
    // not stretched a second time.
    void Attach()
    {
        {
            QFile create(m_path);
            if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                Fail(QStringLiteral("Could not create '%1': %2").arg(m_path, create.errorString()));
            // The working copy is the catalogue: the collector's alone, whatever the umask.
            if (!platform::sys::MakePrivateFile(m_path))
                Fail(QStringLiteral("Could not make '%1' readable by its owner alone: %2")
                         .arg(m_path, create.errorString()));
        }
        const auto& api = platform::db::Api();
        sqlite3_stmt* attach = nullptr;
        if (api.prepare_v2(Db(), "ATTACH DATABASE ? AS rkcompact", -1, &attach, nullptr) != SQLITE_OK)
            Fail(EngineError());
        const QByteArray file = QFile::encodeName(QFileInfo(m_path).absoluteFilePath());
        api.bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        const int rc = api.step(attach);
        api.finalize(attach);
        if (rc != SQLITE_DONE)
            Fail(EngineError());
        m_attached = true;
    }

    void Export()
    {
        Run("SELECT sqlcipher_export('rkcompact')");
        // The counters of AUTOINCREMENT keys go along, so that IDs are never reused.
        if (Exec("DELETE FROM rkcompact.sqlite_sequence"))
            Run("INSERT INTO rkcompact.sqlite_sequence SELECT * FROM main.sqlite_sequence");
        // The export leaves the file's own version number behind; it goes along too.
        QString version;
        auto first = [](void* out, int columns, char** values, char**) {
            if (columns > 0 && values[0])
                *static_cast<QString*>(out) = QString::fromUtf8(values[0]);
            return 0;
        };
        if (platform::db::Api().exec(Db(), "PRAGMA main.user_version", first, &version, nullptr) != SQLITE_OK)
            Fail(EngineError());
        Run("PRAGMA rkcompact.user_version = " + QByteArray::number(version.toLongLong()));
    }

    void Finish()
    {
        Run("DETACH DATABASE rkcompact");
        m_attached = false;
        m_done = true;
    }

private:
    sqlite3* Db() const { return m_source.Handle(); }
    // The engine's words, and where the system said why a read or a write
    // failed ("File too large", "Input/output error"), its reason too: the
    // engine alone says "disk I/O error" for all of them.
    QString EngineError() const
    {
        const auto& api = platform::db::Api();
        QString text = QString::fromUtf8(api.errmsg(Db()));
        const int code = api.system_errno(Db());
        if (code != 0)
            text += QStringLiteral(": %1, while the catalogue was copied into '%2'")
                        .arg(platform::zip::SystemError(code), m_path);
        return text;
    }
    bool Exec(const QByteArray& sql) const
    {
        return platform::db::Api().exec(Db(), sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void Run(const QByteArray& sql) const
    {
        if (!Exec(sql))
            Fail(EngineError());
    }

    platform::db::Connection& m_source;
    QString m_path;
    bool m_attached = false;
    bool m_done = false;
};

}  // namespace

void JetEngine::CompactDatabase(const QString& sourcePath, const QString& destinationPath, const QString& password,
                                const QString& engineType)
{
    RequireNew(destinationPath, engineType);
    platform::db::Connection source;
    source.SetProvider(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    source.SetProperty(platform::db::kPasswordProperty, password);
    source.Open(sourcePath);
    CompactDatabase(source, destinationPath, engineType);
}

void JetEngine::CompactDatabase(platform::db::Connection& source, const QString& destinationPath,
                                const QString& engineType)
{
    RequireNew(destinationPath, engineType);
    try {
        Destination destination(source, destinationPath);
        destination.Attach();
        destination.Export();
        destination.Finish();
    } catch (const platform::ComError& e) {
        // The working copy is made beside the catalogue before it goes into
        // the archive: it is that disk that is full, whatever the archive's.
        if (!e.Description().contains(QLatin1String("database or disk is full")))
            throw;
        throw platform::ComError(
            e.Number(), e.Source(),
            e.Description() +
                QStringLiteral("\r\n\r\nThe disk that holds the data folder '%1' is full: the backup makes its "
                               "working copy of the catalogue there. Free space on that disk, then back up again.")
                    .arg(QDir::toNativeSeparators(QFileInfo(destinationPath).absolutePath())));
    }
}

}  // namespace RailkeepBackup
