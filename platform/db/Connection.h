#pragma once

#include "platform/db/Recordset.h"
#include "platform/db/RowWriter.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

namespace errors {
// Error numbers as the data access layer reports them.
constexpr qint32 kEngine = static_cast<qint32>(0x80004005u);  // the engine's own failures
constexpr qint32 kRowNotFound = static_cast<qint32>(0x80040E38u);  // update of a row that is gone
constexpr qint32 kItemNotFound = static_cast<qint32>(0x800A0CC1u);  // 3265: no such field or name
constexpr qint32 kNoCurrentRecord = static_cast<qint32>(0x800A0BCDu);  // 3021: BOF or EOF
constexpr qint32 kObjectClosed = static_cast<qint32>(0x800A0E78u);  // 3704
constexpr qint32 kObjectOpen = static_cast<qint32>(0x800A0E79u);  // 3705
constexpr qint32 kProviderNotFound = static_cast<qint32>(0x800A0E7Au);  // 3706
}  // namespace errors

// Source of the engine's errors: the engine that reads and writes the file.
inline const QString kEngineSource = QStringLiteral("SQLCipher");
// The provider-specific property that carries the database password.
inline const QString kPasswordProperty = QStringLiteral("Jet OLEDB:Database Password");
// How long (ms) an open waits for another program's lock on the file before
// it fails with "database is locked"; 5000 unless set.
inline const QString kLockWaitProperty = QStringLiteral("Lock Wait");
// The provider a connection opens with unless told otherwise.
inline const QString kDefaultProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");

// A database file and the key it is encrypted with, handed on as two values.
// A key is never written into a connection text nor read out of one: a
// password may hold any character (";", "=", quotes, blanks at its ends),
// and a text of "name=value;" pairs cannot carry all of them.
struct KeyedFile {
    QString file;
    QString key;
    QString provider = kDefaultProvider;

    // "Provider=...;Data Source=<file>": what the file is, for the eye; the
    // key stays out of it.
    QString Description() const;
    bool operator==(const KeyedFile&) const = default;
};

// What a connection text names: a provider and a database file. The text is
// the file alone (the data source, as the programs' own connections are
// given it), or "name=value" settings separated by ";", where a value may be
// written in double or single quotes (a quote inside doubled) to hold a ";".
// A text that carries the database password is refused (ComError kEngine):
// the key goes as a value (KeyedFile), never inside a text.
struct ConnectionText {
    QString provider;  // empty when the text names none
    QString file;
};
ConnectionText ReadConnectionText(const QString& text);

enum class ObjectState { Closed = 0, Open = 1 };

class ReadScope;

// A connection to one password-protected database file. Statements are taken
// in the Jet dialect (see JetDialect.h) with `?` parameters. Opening never
// creates a file and proves the password with a first read. Text columns
// compare, sort and match with LIKE without regard to letter case.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString Provider() const { return m_provider; }
    void SetProvider(const QString& provider);
    QVariant Property(const QString& name) const { return m_properties.value(name.toCaseFolded()); }
    void SetProperty(const QString& name, const QVariant& value);
    QString ConnectionString() const { return m_connectionString; }

    // Opens the database file that the connection string names: the file's
    // path as it stands (the data source alone; any character may be part of
    // it), keyed with the password property. Raises platform::ComError on any
    // failure.
    void Open(const QString& connectionString, const QString& userId = QString(), const QString& password = QString(),
              int options = -1);
    // The file this connection opened and the key it was opened with; the
    // key set for the next open while it is closed.
    KeyedFile Keyed() const;
    void Close();
    ObjectState State() const { return m_db ? ObjectState::Open : ObjectState::Closed; }
    bool IsOpen() const { return m_db != nullptr; }
    // How many opens have succeeded in this process, on every connection.
    static qint64 OpenedCount();
    QString FilePath() const { return m_path; }

    // Runs a statement that returns no rows; gives the number of rows changed.
    qint64 Execute(const QString& sql, const QVariantList& params = {});
    // Runs a SELECT and gives its rows.
    Recordset Query(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or Null.
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    // Runs a SELECT and hands each row to `row` as it is read, keeping none:
    // for results too large to hold whole. Fields read as Query's do. Gives
    // the statement's column names, also when it has no rows.
    class RowView {
    public:
        int FieldCount() const;
        QString FieldName(int index) const;
        QVariant Field(int index) const;
        // The field's text as the engine holds it (UTF-8), valid until the
        // next row, when the field reads as text; false for any other.
        bool TextBytes(int index, QByteArrayView* bytes) const;
        // The field's number as the engine holds it, without a QVariant
        // between, for readers of many rows: a whole number, or a whole or
        // real number as a double. False when it holds anything else (Null,
        // a text): Field then reads it.
        bool Integer(int index, qint64* value) const;
        bool Real(int index, double* value) const;

    private:
        friend class Connection;
        RowView(sqlite3_stmt* statement, const QList<int>& declared) : m_statement(statement), m_declared(declared) { }
        sqlite3_stmt* m_statement;
        const QList<int>& m_declared;
    };
    QStringList ForEachRow(const QString& sql, const QVariantList& params,
                           const std::function<void(const RowView&)>& row);

    // Row writers: an existing row of `table` by its ID, or a new row.
    RowWriter OpenRow(const QString& table, qint64 id);
    RowWriter NewRow(const QString& table);

    // Transactions nest: an inner level is a save point of the outer one.
    // One begun within a ReadScope ends the scope's reading first.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionLevel() const { return m_transactionLevel; }

    // The encryption library's version, as the engine reports it.
    QString CipherVersion();
    bool IsView(const QString& name) const { return m_views.contains(name.toCaseFolded()); }
    // The columns of a table (names as declared) and their declared types.
    struct Column {
        QString name;
        QString type;
    };
    QList<Column> TableColumns(const QString& table);
    bool HasTable(const QString& table);

    sqlite3* Handle() const { return m_db; }

private:
    friend class RowWriter;
    friend class ReadScope;
    // A read transaction kept between the statements of a ReadScope.
    void BeforeStatement(sqlite3_stmt* statement, const QString& sql);
    void EndReading();
    std::vector<ReadScope*> m_readScopes;  // told when the connection goes first
    bool m_reading = false;

    void RequireOpen() const;
    QString Translate(const QString& sql) const;
    std::shared_ptr<Recordset::Data> Run(const QString& sql, const QVariantList& params, bool wantRows);

    // Statements are prepared once per text and kept, the least recently
    // used going first; a statement is reset after each run, so that a kept
    // one holds no lock. A text that is running already (a statement run
    // from within another's row) gets a statement of its own.
    class StatementUse;
    struct KeptStatement {
        sqlite3_stmt* stmt = nullptr;
        quint64 lastUse = 0;
        bool running = false;
    };
    static constexpr int kKeptStatements = 64;
    void FinalizeKept();
    QHash<QString, KeptStatement> m_kept;
    quint64 m_uses = 0;

    QString m_provider = QStringLiteral("MSDASQL");
    QHash<QString, QVariant> m_properties;
    QString m_connectionString;
    QString m_path;
    sqlite3* m_db = nullptr;
    int m_transactionLevel = 0;
    QHash<QString, bool> m_views;
    QHash<QString, QList<Column>> m_columns;
};

// Reads that follow one another as one. Outside a transaction the engine
// takes the file's lock for each statement and reads the file's first page
// again to see whether another has changed it (with the cipher, a page
// decrypted and checked each time): more than the statement itself for the
// few rows a window reads. Within a scope the connection keeps one read
// transaction between its reading statements. A statement that writes, or a
// transaction begun, ends it first, so writes are made and committed as
// without the scope; the next read begins another. Scopes nest; the
// outermost ends the reading. A null connection makes no scope, nor does one
// closed and deleted while the scope lasts.
class ReadScope {
public:
    explicit ReadScope(Connection* connection);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    friend class Connection;
    Connection* m_connection;
};

// Runs a block in a transaction: rolled back unless Commit() was called.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    void Commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

// While one lives on this thread, a money column whose number lies outside
// the money range (a catalogue restored or brought in from elsewhere may hold
// one) reads as that number, a double, instead of raising Overflow; every
// other value reads as before. For a reader that shows what it can of such a
// row and says what it could not (the reports).
class MoneyPastTheRangeAsNumber {
public:
    MoneyPastTheRangeAsNumber();
    ~MoneyPastTheRangeAsNumber();
    MoneyPastTheRangeAsNumber(const MoneyPastTheRangeAsNumber&) = delete;
    MoneyPastTheRangeAsNumber& operator=(const MoneyPastTheRangeAsNumber&) = delete;

private:
    bool m_before;
};

// Opens a connection to a database file with the password from the given
// value; the caller owns the result.
std::unique_ptr<Connection> OpenDatabaseFile(const QString& path, const QString& password);
// The same with the provider of the values.
std::unique_ptr<Connection> OpenDatabaseFile(const KeyedFile& database);

}  // namespace platform::db
