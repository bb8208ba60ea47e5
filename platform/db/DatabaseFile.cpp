/*
 * Builds a new keyed SQLite database from a script, and tells whether a database can be saved in
 * place. Creation opens and keys the file, runs the script inside a transaction, then reads the
 * resulting schema back and adds a pair of triggers for each Boolean column before it commits.
 * These steps share one handle held by a local object; a step that fails closes it, deletes the
 * file and throws ComError. The write test stands apart: it looks only at permissions and opens no
 * database.
 */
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

// Gives both CREATE TRIGGER statements as one text. A text value is matched as a word first and by
// its number after: 'Yes' gives -1, 'off' gives 0, and 'maybe', which casts to 0, gives 0. A
// number such as 5 gives -1.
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
    // Null is left as Null. The UPDATE in the body can set off the update trigger in turn, but by
    // then the value is -1 or 0 and this test stops it.
    const QString when =
        QStringLiteral("NEW.[%1] IS NOT -1 AND NEW.[%1] IS NOT 0 AND NEW.[%1] IS NOT NULL").arg(column);
    // One arg call fills all four places in a single pass, so a % within a name is not taken for a
    // place. The row is found by its rowid, so the table must have one.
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
    // A path that cannot be examined, a missing one included, counts as not writable.
    if (::stat(native.constData(), &st) != 0)
        return false;
    // Needed beside access(), which grants root a file of mode 0444.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    // The mode bits alone do not show whether this user is the one allowed, nor a file system
    // mounted read-only.
    return ::access(native.constData(), W_OK) == 0;
}

// A database file being made. Every failure closes it, removes the half-made
// file and raises.
class NewDatabase {
public:
    explicit NewDatabase(const QString& path) : m_path(path), m_api(Api()) { }
    ~NewDatabase()
    {
        if (m_db)
            m_api.close_v2(m_db);
    }
    NewDatabase(const NewDatabase&) = delete;
    NewDatabase& operator=(const NewDatabase&) = delete;

    // Creates the file, keys it with the password and registers the Jet
    // functions the script's columns and views may use.
    void Create(const QString& password)
    {
        const QByteArray file = QFile::encodeName(m_path);
        if (m_api.open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            Fail(QStringLiteral("The database file cannot be created."));
        const QByteArray key = password.toUtf8();
        // The key must be set before the first statement reads or writes the file.
        if (key.isEmpty() || m_api.key(m_db, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
            Fail(QStringLiteral("The database file needs a password."));
        QString error;
        if (!RegisterJetFunctions(m_db, &error))
            Fail(error);
    }

    void Exec(const QString& sql)
    {
        char* message = nullptr;
        if (m_api.exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
            return;
        // Copied before the engine's buffer is freed, and freed before Fail, which does not
        // return.
        const QString text = QString::fromUtf8(message ? message : m_api.errmsg(m_db));
        if (message)
            m_api.free(message);
        Fail(text);
    }

    // The first `columns` columns of every row a query gives, as texts.
    QList<QStringList> Rows(const QString& sql, int columns)
    {
        sqlite3_stmt* statement = nullptr;
        if (m_api.prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            Fail(QString::fromUtf8(m_api.errmsg(m_db)));
        QList<QStringList> rows;
        int step = SQLITE_ROW;
        while ((step = m_api.step(statement)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row.append(QString::fromUtf8(reinterpret_cast<const char*>(m_api.column_text(statement, c))));
            rows.append(row);
        }
        // Released before the outcome is judged, since Fail throws.
        m_api.finalize(statement);
        if (step != SQLITE_DONE)
            Fail(QString::fromUtf8(m_api.errmsg(m_db)));
        return rows;
    }

    void Close()
    {
        m_api.close_v2(m_db);
        m_db = nullptr;
    }

    [[noreturn]] void Fail(const QString& message)
    {
        if (m_db)
            Close();
        QFile::remove(m_path);
        throw ComError(errors::kEngine, kEngineSource, message);
    }

private:
    QString m_path;
    const SqlCipherApi& m_api;
    sqlite3* m_db = nullptr;
};

// The triggers of every Boolean column of the schema just made.
QStringList BooleanColumnTriggers(NewDatabase& db)
{
    QStringList triggers;
    const auto tables =
        db.Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"), 1);
    for (const QStringList& table : tables) {
        const QString name = table.at(0);
        // table_info gives number, name and declared type first, hence three columns. A type
        // matches when it contains BOOL in any letter case.
        for (const QStringList& column : db.Rows(QStringLiteral("PRAGMA table_info([%1])").arg(name), 3))
            if (column.at(2).toUpper().contains(QLatin1String("BOOL")))
                triggers.append(BooleanTriggers(name, column.at(1)));
    }
    return triggers;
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
    // Must come first: the open would accept an existing file, and a later failure would then
    // delete it.
    if (QFile::exists(path))
        throw ComError(errors::kEngine, kEngineSource, QStringLiteral("The file '%1' already exists.").arg(path));
    NewDatabase db(path);
    db.Create(password);
    // The script runs inside this transaction, so it must not begin or commit one itself.
    db.Exec(QStringLiteral("BEGIN"));
    db.Exec(script);
    for (const QString& trigger : BooleanColumnTriggers(db))
        db.Exec(trigger);
    db.Exec(QStringLiteral("COMMIT"));
    db.Close();
}

}  // namespace platform::db
