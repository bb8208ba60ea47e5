#include "backup/JetEngine.h"

#include "backup/CatalogueLock.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"

#include <QFile>
#include <QFileInfo>

namespace RailkeepBackup {

namespace {

[[noreturn]] void Fail(const QString& text)
{
    throw platform::ComError(platform::db::errors::kEngine, platform::db::kEngineSource, text);
}

}  // namespace

void JetEngine::CompactDatabase(const QString& sourcePath, const QString& destinationPath, const QString& password,
                                const QString& engineType)
{
    if (engineType != QLatin1String("4") && engineType != QLatin1String("5"))
        Fail(QStringLiteral("Unrecognized database format '%1'.").arg(destinationPath));
    const CatalogueLock lock;
    if (!lock.Taken())
        Fail(lock.Refusal());
    if (QFileInfo::exists(destinationPath))
        Fail(QStringLiteral("Database '%1' already exists.").arg(destinationPath));

    platform::db::Connection source;
    source.SetProvider(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    source.SetProperty(platform::db::kPasswordProperty, password);
    source.Open(sourcePath);

    const auto& api = platform::db::Api();
    sqlite3* db = source.Handle();
    auto engineError = [&] { return QString::fromUtf8(api.errmsg(db)); };
    bool attached = false;
    try {
        // The connection may not create files: the new file starts empty, which
        // the engine takes as an empty database.
        {
            QFile create(destinationPath);
            if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                Fail(QStringLiteral("Could not create '%1': %2").arg(destinationPath, create.errorString()));
        }
        // The file name and the key are bound, never part of the statement's text.
        sqlite3_stmt* attach = nullptr;
        if (api.prepare_v2(db, "ATTACH DATABASE ? AS rkcompact KEY ?", -1, &attach, nullptr) != SQLITE_OK)
            Fail(engineError());
        const QByteArray file = QFile::encodeName(QFileInfo(destinationPath).absoluteFilePath());
        const QByteArray key = password.toUtf8();
        api.bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        api.bind_text(attach, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        const int rc = api.step(attach);
        api.finalize(attach);
        if (rc != SQLITE_DONE)
            Fail(engineError());
        attached = true;
        if (api.exec(db, "SELECT sqlcipher_export('rkcompact')", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(engineError());
        // The counters of AUTOINCREMENT keys go along, so that IDs are never reused.
        if (api.exec(db, "DELETE FROM rkcompact.sqlite_sequence", nullptr, nullptr, nullptr) == SQLITE_OK &&
            api.exec(db, "INSERT INTO rkcompact.sqlite_sequence SELECT * FROM main.sqlite_sequence", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
            Fail(engineError());
        // The export leaves the file's own version number behind; it goes along too.
        QString version;
        auto first = [](void* out, int columns, char** values, char**) {
            if (columns > 0 && values[0])
                *static_cast<QString*>(out) = QString::fromUtf8(values[0]);
            return 0;
        };
        if (api.exec(db, "PRAGMA main.user_version", first, &version, nullptr) != SQLITE_OK)
            Fail(engineError());
        const QByteArray setVersion = "PRAGMA rkcompact.user_version = " + QByteArray::number(version.toLongLong());
        if (api.exec(db, setVersion.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(engineError());
        if (api.exec(db, "DETACH DATABASE rkcompact", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(engineError());
        attached = false;
        source.Close();
    } catch (...) {
        if (attached)
            api.exec(db, "DETACH DATABASE rkcompact", nullptr, nullptr, nullptr);
        if (source.IsOpen())
            source.Close();
        QFile::remove(destinationPath);
        throw;
    }
}

}  // namespace RailkeepBackup
