#include "platform/db/DatabaseFile.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/SqlCipherApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::db {

namespace {

QString BooleanTriggers(const QString& table, const QString& column)
{
    // Normalises after the row is written; compares with the stored form only,
    // so a value already -1 or 0 costs nothing.
    const QString value = QStringLiteral("CASE WHEN typeof(NEW.[%1]) = 'text' THEN "
                                         "(CASE WHEN lower(trim(NEW.[%1])) IN ('true','yes','on') THEN -1 "
                                         "WHEN lower(trim(NEW.[%1])) IN ('false','no','off','') THEN 0 "
                                         "WHEN CAST(NEW.[%1] AS REAL) <> 0 THEN -1 ELSE 0 END) "
                                         "WHEN NEW.[%1] <> 0 THEN -1 ELSE 0 END")
                              .arg(column);
    const QString when =
        QStringLiteral("NEW.[%1] IS NOT -1 AND NEW.[%1] IS NOT 0 AND NEW.[%1] IS NOT NULL").arg(column);
    const QString body =
        QStringLiteral("FOR EACH ROW WHEN %1 BEGIN UPDATE [%2] SET [%3] = %4 WHERE rowid = NEW.rowid; END;\n")
            .arg(when, table, column, value);
    QString sql;
    sql += QStringLiteral("CREATE TRIGGER [bool_%1_%2_ins] AFTER INSERT ON [%1] ").arg(table, column) + body;
    sql += QStringLiteral("CREATE TRIGGER [bool_%1_%2_upd] AFTER UPDATE OF [%2] ON [%1] ").arg(table, column) + body;
    return sql;
}

// Writable by the calling user and not stripped of every write permission.
bool Writable(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) != 0)
        return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(native.constData(), W_OK) == 0;
}

}  // namespace

QString WriteProblem(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !Writable(info.absoluteFilePath()))
        return QStringLiteral("The database file '%1' is read-only, and Railkeep needs to save changes in it. "
                              "Allow writing to the file, then start Railkeep again.")
            .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    const QString folder = info.absolutePath();
    if (!Writable(folder))
        return QStringLiteral("The folder '%1' cannot be written, and Railkeep needs to keep the database's journal "
                              "there while it saves changes. Allow writing to the folder, then start Railkeep again.")
            .arg(QDir::toNativeSeparators(folder));
    return QString();
}

void CreateDatabaseFile(const QString& path, const QString& password, const QString& script)
{
    if (QFile::exists(path))
        throw ComError(errors::kEngine, kEngineSource, QStringLiteral("The file '%1' already exists.").arg(path));
    const auto& api = Api();
    sqlite3* db = nullptr;
    auto fail = [&](const QString& message) {
        if (db)
            api.close_v2(db);
        QFile::remove(path);
        throw ComError(errors::kEngine, kEngineSource, message);
    };
    const QByteArray file = QFile::encodeName(path);
    if (api.open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("The database file cannot be created."));
    const QByteArray key = password.toUtf8();
    if (key.isEmpty() || api.key(db, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
        fail(QStringLiteral("The database file needs a password."));
    QString error;
    if (!RegisterJetFunctions(db, &error))
        fail(error);
    auto exec = [&](const QString& sql) {
        char* message = nullptr;
        if (api.exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : api.errmsg(db));
            if (message)
                api.free(message);
            fail(text);
        }
    };
    exec(QStringLiteral("BEGIN"));
    exec(script);

    // Boolean columns, read back from the schema just made.
    QStringList triggers;
    {
        sqlite3_stmt* tables = nullptr;
        api.prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'", -1,
                       &tables, nullptr);
        QStringList names;
        while (tables && api.step(tables) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(api.column_text(tables, 0))));
        if (tables)
            api.finalize(tables);
        for (const QString& table : names) {
            sqlite3_stmt* info = nullptr;
            const QByteArray q = QStringLiteral("PRAGMA table_info([%1])").arg(table).toUtf8();
            api.prepare_v2(db, q.constData(), -1, &info, nullptr);
            while (info && api.step(info) == SQLITE_ROW) {
                const QString column = QString::fromUtf8(reinterpret_cast<const char*>(api.column_text(info, 1)));
                const QString type =
                    QString::fromUtf8(reinterpret_cast<const char*>(api.column_text(info, 2))).toUpper();
                if (type.contains(QLatin1String("BOOL")))
                    triggers.append(BooleanTriggers(table, column));
            }
            if (info)
                api.finalize(info);
        }
    }
    for (const QString& t : triggers)
        exec(t);
    exec(QStringLiteral("COMMIT"));
    api.close_v2(db);
}

}  // namespace platform::db
