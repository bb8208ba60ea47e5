/*
 * Runs Jet-style SQL on an SQLite file, with encryption, behind an interface shaped like ADO and
 * with messages in its manner. Once Open has succeeded, a statement is translated and prepared, or
 * taken from the kept ones, then bound and stepped, and its columns become Qt values by their
 * declared type. Run gathers the rows into a Recordset, while ForEachRow hands them over one at a
 * time. Transactions nest through savepoints, and read scopes let successive SELECTs share one
 * read transaction until something else has to run. The last part splits a connection text into
 * provider and file.
 */
#include "platform/db/Connection.h"

#include "platform/core/ComError.h"
#include "platform/core/Currency.h"
#include "platform/core/PassedOver.h"
#include "platform/db/JetDialect.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlCipherApi.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>

namespace platform::db {

namespace {

// Counts the opens of the whole process that passed the checks in Open; atomic, so opens on
// different threads are counted right.
std::atomic<qint64> g_opened{0};

// Open accepts these names in whatever letter case. The name is checked and has no further effect
// on how the file is opened.
const char* const kProviders[] = {"Microsoft.Jet.OLEDB.4.0", "Microsoft.Jet.OLEDB.3.5", "Microsoft.Jet.OLEDB.3.51"};

// Words the engine uses for what the catalogue's users know by other names.
QString JetMessage(const QString& engineMessage)
{
    // Two failures are reworded and other messages pass as they are. "NOT NULL constraint failed:
    // Items.Name" becomes a message about the field 'Items.Name', table included. The first
    // pattern relies on the constraint's name ending in "_width".
    static const QRegularExpression width(QStringLiteral("^CHECK constraint failed: \\w+_width$"));
    static const QRegularExpression required(QStringLiteral("^NOT NULL constraint failed: (\\S+)$"));
    if (width.match(engineMessage).hasMatch())
        return QStringLiteral("The field is too small to accept the amount of data you attempted to add. "
                              "Try inserting or pasting less data.");
    const auto m = required.match(engineMessage);
    if (m.hasMatch())
        return QStringLiteral("The field '%1' cannot contain a Null value because the Required property for this "
                              "field is set to True. Enter a value in this field.")
            .arg(m.captured(1));
    return engineMessage;
}

// The engine's message belongs to its latest call on `db`, so this has to run before another call
// on that connection replaces it.
[[noreturn]] void ThrowEngine(sqlite3* db)
{
    throw ComError(errors::kEngine, kEngineSource, JetMessage(QString::fromUtf8(Api().errmsg(db))));
}

void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& v)
{
    const auto& api = Api();
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = api.bind_null(stmt, index);
    } else if (v.metaType() == QMetaType::fromType<Currency>()) {
        // Money goes in as a floating-point number; MoneyOf makes it Currency again when a column
        // declared as money is read.
        rc = api.bind_double(stmt, index, v.value<Currency>().ToDouble());
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            // True is stored as -1, as Jet has it, so SQL that compares with 1 would miss it.
            // ReadColumn tests for non-zero.
            rc = api.bind_int64(stmt, index, v.toBool() ? -1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = api.bind_int64(stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = api.bind_double(stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // The array lives only to the end of this block, so SQLITE_TRANSIENT makes the engine
            // take its own copy; the text below is bound in the same way.
            rc = api.bind_blob(stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = api.bind_text(stmt, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        ThrowEngine(db);
}

enum class Declared { Other, Boolean, Money, Integer, Real, Text };

// The first test that hits decides. LONGTEXT counts as Integer, since LONG is looked for before
// TEXT, which makes no difference to ReadColumn: it treats Integer, Text and Other alike. A
// computed column, such as AmountUpper in the valuation views, has no declared type and comes out
// as Other.
Declared Classify(const char* decl)
{
    if (!decl)
        return Declared::Other;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("BOOL") || d.contains("YESNO") || d == "BIT")
        return Declared::Boolean;
    if (d.contains("CURRENCY") || d.contains("MONEY"))
        return Declared::Money;
    if (d.contains("INT") || d.contains("LONG") || d.contains("COUNTER"))
        return Declared::Integer;
    if (d.contains("DOUBLE") || d.contains("REAL") || d.contains("FLOAT") || d.contains("SINGLE"))
        return Declared::Real;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("MEMO"))
        return Declared::Text;
    return Declared::Other;
}

thread_local bool t_moneyPastTheRangeAsNumber = false;

// A stored number of a money column as money; past the money range, the
// number itself while a MoneyPastTheRangeAsNumber lives, else Overflow.
QVariant MoneyOf(const QVariant& number)
{
    try {
        return QVariant::fromValue(ToCurrency(number));
    } catch (const ComError& e) {
        // Errors other than Overflow go on to the caller even while the flag is set.
        if (!t_moneyPastTheRangeAsNumber || e.Number() != platform::errors::Overflow)
            throw;
        return QVariant(number.toDouble());
    }
}

// The stored type decides how the value is fetched, the declared type what it becomes: -1 in a
// BOOLEAN column gives true, and the integer 5 in a DOUBLE column gives 5.0. Null gives an invalid
// QVariant whatever the column.
QVariant ReadColumn(sqlite3_stmt* stmt, int i, Declared declared)
{
    const auto& api = Api();
    // Asked before the value is fetched, because fetching may convert the value and so change the
    // type reported.
    const int type = api.column_type(stmt, i);
    if (type == SQLITE_NULL)
        return QVariant();
    QVariant raw;
    switch (type) {
    case SQLITE_INTEGER: {
        const qint64 v = api.column_int64(stmt, i);
        // Whole numbers that fit 32 bits come as int and larger ones as qlonglong, so one column
        // can yield both types.
        raw = (v >= INT32_MIN && v <= INT32_MAX) ? QVariant(static_cast<int>(v)) : QVariant(static_cast<qlonglong>(v));
        break;
    }
    case SQLITE_FLOAT:
        raw = api.column_double(stmt, i);
        break;
    case SQLITE_BLOB: {
        const void* p = api.column_blob(stmt, i);
        // The pointer is fetched first and the length second, the order SQLite asks for; the
        // QByteArray then holds its own copy.
        raw = QByteArray(static_cast<const char*>(p), api.column_bytes(stmt, i));
        break;
    }
    default: {
        const unsigned char* t = api.column_text(stmt, i);
        raw = QString::fromUtf8(reinterpret_cast<const char*>(t), api.column_bytes(stmt, i));
    }
    }
    switch (declared) {
    case Declared::Boolean:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return QVariant(raw.toDouble() != 0.0);
        // Text in a yes/no column: what Currency can read is true when it is not zero; of the
        // rest, the word "true" alone counts as true.
        if (const auto amount = Currency::FromString(raw.toString()))
            return QVariant(amount->Raw() != 0);
        return QVariant(raw.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    case Declared::Money:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return MoneyOf(raw);
        // Text that Currency cannot read is handed on as text, not refused.
        if (auto c = Currency::FromString(raw.toString()))
            return QVariant::fromValue(*c);
        return raw;
    case Declared::Real:
        if (type == SQLITE_INTEGER)
            return QVariant(raw.toDouble());
        return raw;
    default:
        return raw;
    }
}

}  // namespace

// Keeps the flag's earlier value, so that the end of a nested object leaves the flag set for the
// outer one on the same thread.
MoneyPastTheRangeAsNumber::MoneyPastTheRangeAsNumber() : m_before(t_moneyPastTheRangeAsNumber)
{
    t_moneyPastTheRangeAsNumber = true;
}

MoneyPastTheRangeAsNumber::~MoneyPastTheRangeAsNumber() { t_moneyPastTheRangeAsNumber = m_before; }

// One run of one statement. It takes an idle kept statement or prepares one; its destructor, which
// also runs when the run ends by an exception, resets a kept statement for the next run and
// finalizes one that is not kept.
class Connection::StatementUse {
public:
    StatementUse(Connection& connection, const QString& sql) : m_connection(connection)
    {
        auto kept = connection.m_kept.find(sql);
        // A kept statement may be busy already, as when a ForEachRow callback issues the same SQL
        // again. Stepping it for both runs would mix them up, so the inner run prepares a
        // statement of its own.
        if (kept != connection.m_kept.end() && !kept->running) {
            kept->running = true;
            kept->lastUse = ++connection.m_uses;
            m_stmt = kept->stmt;
            m_key = sql;
            connection.BeforeStatement(m_stmt, sql);
            return;
        }
        // The map has room for one statement per text: when that one is busy, the one prepared
        // here is finalized after its run.
        const bool keep = kept == connection.m_kept.end();
        const auto& api = Api();
        // Kept statements are keyed by the text as the caller wrote it, so using one again saves
        // the translation as well as the preparation.
        const QByteArray text = connection.Translate(sql).toUtf8();
        const char* tail = nullptr;
        if (api.prepare_v2(connection.m_db, text.constData(), static_cast<int>(text.size()), &m_stmt, &tail) !=
            SQLITE_OK) {
            Finalize();
            ThrowEngine(connection.m_db);
        }
        // Blank text or a mere comment prepares without an error but yields no statement.
        if (!m_stmt)
            throw ComError(errors::kEngine, kEngineSource, QStringLiteral("The statement is empty."));
        // One statement per call: anything after it but a semicolon is refused.
        if (tail && !QByteArray(tail).trimmed().isEmpty() && QByteArray(tail).trimmed() != ";") {
            Finalize();
            throw ComError(errors::kEngine, kEngineSource,
                           QStringLiteral("Characters found after end of SQL statement."));
        }
        connection.BeforeStatement(m_stmt, sql);
        if (!keep)
            return;
        // At the limit, the idle statement used longest ago gives way: of idle ones with `lastUse`
        // 4, 9 and 12, the one with 4. A running one cannot be finalized, so when none is idle the
        // new statement is not kept and its key stays null.
        if (connection.m_kept.size() >= kKeptStatements) {
            auto oldest = connection.m_kept.end();
            for (auto it = connection.m_kept.begin(); it != connection.m_kept.end(); ++it)
                if (!it->running && (oldest == connection.m_kept.end() || it->lastUse < oldest->lastUse))
                    oldest = it;
            if (oldest == connection.m_kept.end())
                return;
            api.finalize(oldest->stmt);
            connection.m_kept.erase(oldest);
        }
        connection.m_kept.insert(sql, KeptStatement{m_stmt, ++connection.m_uses, true});
        m_key = sql;
    }
    ~StatementUse()
    {
        if (!m_stmt)
            return;
        const auto& api = Api();
        // FinalizeKept may have emptied the map during this run, and another statement may since
        // be kept under the same text. The map answers for this statement only if it still holds
        // this very one; otherwise it is finalized here.
        auto kept = m_key.isNull() ? m_connection.m_kept.end() : m_connection.m_kept.find(m_key);
        if (kept != m_connection.m_kept.end() && kept->stmt == m_stmt) {
            // Without the reset a SELECT left part-way would hold its read on the file open.
            api.reset(m_stmt);
            api.clear_bindings(m_stmt);
            kept->running = false;
        } else {
            Finalize();
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    sqlite3_stmt* Get() const { return m_stmt; }

private:
    void Finalize()
    {
        if (m_stmt)
            Api().finalize(m_stmt);
        m_stmt = nullptr;
    }
    Connection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_key;  // null when the statement is not kept
};

Connection::Connection() = default;

// A ReadScope may outlive its connection: clearing its pointer keeps its destructor from using an
// object that is gone. Close raises on a connection that is not open, hence the test.
Connection::~Connection()
{
    for (ReadScope* scope : m_readScopes)
        scope->m_connection = nullptr;
    if (m_db)
        Close();
}

void Connection::SetProvider(const QString& provider)
{
    if (m_db)
        throw ComError(errors::kObjectOpen, QStringLiteral("ADODB.Connection"),
                       QStringLiteral("Operation is not allowed when the object is open."));
    m_provider = provider;
}

// Names are case-folded, so a property written in another letter case replaces the same entry.
// Open reads the password and the lock wait, so both must be set before it.
void Connection::SetProperty(const QString& name, const QVariant& value)
{
    m_properties.insert(name.toCaseFolded(), value);
}

// The order matters: provider and file are checked before the engine is called, the key is given
// before the first read, and `m_db` is set before the checks that go through Query. The three
// unnamed arguments are ignored; the key comes from the password property.
void Connection::Open(const QString& connectionString, const QString&, const QString&, int)
{
    if (m_db)
        throw ComError(errors::kObjectOpen, QStringLiteral("ADODB.Connection"),
                       QStringLiteral("Operation is not allowed when the object is open."));
    bool known = false;
    for (const char* p : kProviders)
        known = known || m_provider.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
    if (!known)
        throw ComError(errors::kProviderNotFound, QStringLiteral("ADODB.Connection"),
                       QStringLiteral("Provider cannot be found. It may not be properly installed."));

    // The text is the file's path whole: a path may hold ";" or "=" too.
    const QString path = connectionString;
    // Set before the file is checked, as Keyed gives this text while no file is open.
    m_connectionString = connectionString;

    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        throw ComError(errors::kEngine, kEngineSource, QStringLiteral("Could not find file '%1'.").arg(path));

    const auto& api = Api();
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    // No connection is ever used by two threads at once (the programs read
    // and write their catalogue on one thread), so a connection goes without
    // the engine's own lock, which every call would otherwise take and
    // release: reading a long list, that was a third of the time.
    if (api.open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // The engine may hand back a handle even when it cannot open the file. The message is
        // copied out of it first, then the handle is closed.
        const QString msg =
            db ? QString::fromUtf8(api.errmsg(db)) : QStringLiteral("The database file cannot be opened.");
        if (db)
            api.close_v2(db);
        throw ComError(errors::kEngine, kEngineSource, msg);
    }
    auto fail = [&](const QString& msg) {
        api.close_v2(db);
        throw ComError(errors::kEngine, kEngineSource, msg);
    };
    // With an empty key the engine is given none, and the file is then read as an unencrypted one.
    const QByteArray key = Property(kPasswordProperty).toString().toUtf8();
    if (!key.isEmpty() && api.key(db, key.constData(), static_cast<int>(key.size())) != SQLITE_OK)
        fail(QString::fromUtf8(api.errmsg(db)));
    const QVariant lockWait = Property(kLockWaitProperty);
    // Another connection's lock is waited for up to 5000 ms unless the property gives another
    // time.
    api.busy_timeout(db, lockWait.isValid() ? lockWait.toInt() : 5000);
    // The first read proves the password: a wrong one only fails here.
    if (api.exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(api.errmsg(db)));
    // SQLite's default cache holds 2 MB: a catalogue larger than that was
    // read and decrypted afresh at every scan of its items. The pages are
    // kept only once read, so a small catalogue costs no more.
    if (api.exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(api.errmsg(db)));
    // SQLite takes the negative cache size above as KiB: 65536 KiB, or 64 MiB.
    QString error;
    if (!RegisterJetFunctions(db, &error))
        fail(error);

    // From here on the connection counts as open, which CipherVersion and Query require. Failures
    // up to this point close `db` through `fail`, later ones through the guard.
    m_db = db;
    m_path = info.absoluteFilePath();
    // Closed again when a check below fails; the failure goes on to the caller.
    struct CloseUnlessChecked {
        Connection& connection;
        bool checked = false;
        ~CloseUnlessChecked()
        {
            if (!checked)
                connection.Close();
        }
    } guard{*this};
    if (CipherVersion().isEmpty())
        throw ComError(errors::kEngine, kEngineSource, QStringLiteral("The database engine offers no encryption."));
    m_views.clear();
    Recordset views = Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    for (; !views.Eof(); views.MoveNext())
        m_views.insert(views.Field(0).toString().toCaseFolded(), true);
    guard.checked = true;
    ++g_opened;
}

qint64 Connection::OpenedCount() { return g_opened.load(); }

// Work not yet committed is rolled back. Idle kept statements are finalized before the handle is
// closed; for one still running, close_v2 puts off freeing the handle until that statement is
// finalized too.
void Connection::Close()
{
    if (!m_db)
        throw ComError(errors::kObjectClosed, QStringLiteral("ADODB.Connection"),
                       QStringLiteral("Operation is not allowed when the object is closed."));
    if (m_transactionLevel > 0 || m_reading)
        Api().exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_transactionLevel = 0;
    m_reading = false;
    FinalizeKept();
    Api().close_v2(m_db);
    m_db = nullptr;
    m_views.clear();
    m_columns.clear();
}

void Connection::RequireOpen() const
{
    if (!m_db)
        throw ComError(errors::kObjectClosed, QStringLiteral("ADODB.Connection"),
                       QStringLiteral("Operation is not allowed when the object is closed."));
}

QString Connection::Translate(const QString& sql) const
{
    return TranslateJet(sql, [this](const QString& name) { return IsView(name); });
}

namespace {

// Binds the parameters of a statement, refusing a count that differs.
void BindAll(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params)
{
    // SQLite would take a parameter without a value as Null and say nothing, so a wrong count is
    // refused before the statement runs.
    const int expected = Api().bind_parameter_count(stmt);
    if (expected != params.size())
        throw ComError(errors::kEngine, kEngineSource,
                       QStringLiteral("%1 parameters were expected, %2 were given.").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        Bind(db, stmt, i + 1, params[i]);
}

QList<int> DeclaredTypes(sqlite3_stmt* stmt)
{
    const auto& api = Api();
    const int columns = api.column_count(stmt);
    QList<int> declared;
    declared.reserve(columns);
    for (int i = 0; i < columns; ++i)
        declared.append(static_cast<int>(Classify(api.column_decltype(stmt, i))));
    return declared;
}

}  // namespace

void Connection::FinalizeKept()
{
    // A statement still running is finalized when its run ends.
    for (const KeptStatement& kept : std::as_const(m_kept))
        if (!kept.running)
            Api().finalize(kept.stmt);
    m_kept.clear();
}

// `s` has to live through the whole loop, as its destructor resets or finalizes the statement. The
// rows are copied out, so the result does not depend on the statement afterwards. With `wantRows`
// false, names and rows stay empty.
std::shared_ptr<Recordset::Data> Connection::Run(const QString& sql, const QVariantList& params, bool wantRows)
{
    RequireOpen();
    const auto& api = Api();
    StatementUse s(*this, sql);
    sqlite3_stmt* stmt = s.Get();
    BindAll(m_db, stmt, params);

    auto data = std::make_shared<Recordset::Data>();
    int columns = 0;
    QList<int> declared;
    // The columns are read after the first step: a kept statement whose table
    // has changed is prepared again by that step, with the columns of now.
    bool described = !wantRows;
    for (;;) {
        const int rc = api.step(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            ThrowEngine(m_db);
        if (!described) {
            described = true;
            columns = api.column_count(stmt);
            declared = DeclaredTypes(stmt);
            for (int i = 0; i < columns; ++i) {
                const QString name = QString::fromUtf8(api.column_name(stmt, i));
                data->names.append(name);
                const QString folded = name.toCaseFolded();
                // Of two columns with one name the index keeps the first: for SELECT a.ID, b.ID
                // the name ID leads to a.ID.
                if (!data->index.contains(folded))
                    data->index.insert(folded, i);
            }
        }
        if (rc == SQLITE_DONE)
            break;
        // Stepping goes on to the end though the rows are not wanted, so that the statement runs
        // to completion.
        if (!wantRows)
            continue;
        QList<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(ReadColumn(stmt, i, static_cast<Declared>(declared[i])));
        data->rows.append(std::move(row));
    }
    return data;
}

int Connection::RowView::FieldCount() const { return Api().column_count(m_statement); }

QString Connection::RowView::FieldName(int index) const
{
    return QString::fromUtf8(Api().column_name(m_statement, index));
}

// Reads the row the statement stands on now, so it is of use only inside the ForEachRow callback.
// An index out of range raises here, while TextBytes, Integer and Real answer false.
QVariant Connection::RowView::Field(int index) const
{
    if (index < 0 || index >= m_declared.size())
        throw ComError(
            errors::kItemNotFound, QStringLiteral("ADODB.Fields"),
            QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return ReadColumn(m_statement, index, static_cast<Declared>(m_declared[index]));
}

// Gives the engine's own bytes without a copy: they are gone at the next step, so a caller that
// keeps them must copy them. Columns whose values Field may convert (yes/no, money, real) are
// refused, as is a value not stored as text. On false, `bytes` is left as it was.
bool Connection::RowView::TextBytes(int index, QByteArrayView* bytes) const
{
    if (index < 0 || index >= m_declared.size())
        return false;
    const auto declared = static_cast<Declared>(m_declared[index]);
    if (declared == Declared::Boolean || declared == Declared::Money || declared == Declared::Real)
        return false;
    const auto& api = Api();
    if (api.column_type(m_statement, index) != SQLITE_TEXT)
        return false;
    const unsigned char* text = api.column_text(m_statement, index);
    *bytes = QByteArrayView(reinterpret_cast<const char*>(text), api.column_bytes(m_statement, index));
    return true;
}

// Goes by the stored type alone: a yes/no value bound as true comes out as -1, and a Null or a
// text gives false.
bool Connection::RowView::Integer(int index, qint64* value) const
{
    if (index < 0 || index >= m_declared.size())
        return false;
    const auto& api = Api();
    if (api.column_type(m_statement, index) != SQLITE_INTEGER)
        return false;
    *value = api.column_int64(m_statement, index);
    return true;
}

// Takes whole numbers too. A money column gives its stored number as it is, without the range
// check that Field makes through MoneyOf.
bool Connection::RowView::Real(int index, double* value) const
{
    if (index < 0 || index >= m_declared.size())
        return false;
    const auto& api = Api();
    const int type = api.column_type(m_statement, index);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return false;
    *value = api.column_double(m_statement, index);
    return true;
}

// Holds one row at a time where Run holds the whole result. The callback may run other statements
// on this connection, even the same SQL. An exception it raises ends the reading and goes on to
// the caller. The column names come back even when there was no row.
QStringList Connection::ForEachRow(const QString& sql, const QVariantList& params,
                                   const std::function<void(const RowView&)>& row)
{
    RequireOpen();
    const auto& api = Api();
    StatementUse s(*this, sql);
    sqlite3_stmt* stmt = s.Get();
    BindAll(m_db, stmt, params);
    QStringList names;
    QList<int> declared;
    // `declared` is still empty here and is filled after the first step, so the view has to refer
    // to this very list: a copy taken now would refuse each index.
    const RowView view(stmt, declared);
    for (bool described = false;;) {
        const int rc = api.step(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            ThrowEngine(m_db);
        // Read after the first step, as Run does.
        if (!described) {
            described = true;
            declared = DeclaredTypes(stmt);
            for (int i = 0; i < declared.size(); ++i)
                names.append(QString::fromUtf8(api.column_name(stmt, i)));
        }
        if (rc == SQLITE_DONE)
            break;
        row(view);
    }
    return names;
}

// The engine's count is that of the latest INSERT, UPDATE or DELETE, so the result has a meaning
// only after one of these.
qint64 Connection::Execute(const QString& sql, const QVariantList& params)
{
    Run(sql, params, false);
    return Api().changes(m_db);
}

Recordset Connection::Query(const QString& sql, const QVariantList& params)
{
    return Recordset(Run(sql, params, true));
}

// No row and a Null in the first row both give an invalid QVariant; a caller that must tell them
// apart needs Query. The whole result is read even so, not just its first row.
QVariant Connection::Scalar(const QString& sql, const QVariantList& params)
{
    Recordset rs = Query(sql, params);
    if (rs.Eof() || rs.FieldCount() == 0)
        return QVariant();
    return rs.Field(0);
}

RowWriter Connection::OpenRow(const QString& table, qint64 id) { return RowWriter(*this, table, id, false); }

RowWriter Connection::NewRow(const QString& table) { return RowWriter(*this, table, 0, true); }

// The outermost level is a real transaction and deeper ones are savepoints named by level: three
// calls run BEGIN, SAVEPOINT rk1 and SAVEPOINT rk2. A read transaction begun for a ReadScope is
// ended first, since SQLite refuses a BEGIN inside another.
void Connection::BeginTrans()
{
    RequireOpen();
    if (m_transactionLevel == 0)
        EndReading();
    const QByteArray sql =
        m_transactionLevel == 0 ? QByteArray("BEGIN") : "SAVEPOINT rk" + QByteArray::number(m_transactionLevel);
    if (Api().exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowEngine(m_db);
    ++m_transactionLevel;
}

// Ends the innermost level: from level 3 it releases rk2, and only from level 1 does it run
// COMMIT. The level falls after the engine has agreed, so a refused COMMIT leaves the transaction
// counted as open and it can still be rolled back.
void Connection::CommitTrans()
{
    RequireOpen();
    if (m_transactionLevel == 0)
        throw ComError(
            errors::kEngine, kEngineSource,
            QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    const int level = m_transactionLevel - 1;
    const QByteArray sql = level == 0 ? QByteArray("COMMIT") : "RELEASE rk" + QByteArray::number(level);
    if (Api().exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowEngine(m_db);
    m_transactionLevel = level;
}

void Connection::RollbackTrans()
{
    RequireOpen();
    if (m_transactionLevel == 0)
        throw ComError(
            errors::kEngine, kEngineSource,
            QStringLiteral("You tried to commit or rollback a transaction without first beginning a transaction."));
    const int level = m_transactionLevel - 1;
    // ROLLBACK TO undoes the work but leaves the savepoint standing, so a RELEASE has to follow to
    // remove it. The outer levels keep their own work.
    const QByteArray sql =
        level == 0 ? QByteArray("ROLLBACK")
                   : "ROLLBACK TO rk" + QByteArray::number(level) + "; RELEASE rk" + QByteArray::number(level);
    m_transactionLevel = level;
    if (Api().exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        ThrowEngine(m_db);
}

QString Connection::CipherVersion()
{
    RequireOpen();
    return Scalar(QStringLiteral("PRAGMA cipher_version")).toString();
}

// A table has at least one column, so an empty list means there is no such table.
bool Connection::HasTable(const QString& table) { return !TableColumns(table).isEmpty(); }

// The columns of a table are read once and then answered from the cache, which Close empties. A
// table that is not found is not cached, so one created later is found by the next call.
QList<Connection::Column> Connection::TableColumns(const QString& table)
{
    RequireOpen();
    const QString folded = table.toCaseFolded();
    auto it = m_columns.constFind(folded);
    if (it != m_columns.constEnd())
        return *it;
    QList<Column> columns;
    const QVariant name = Scalar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"), {table});
    if (name.isValid()) {
        QString quoted = name.toString();
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        Recordset rs = Query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
        for (; !rs.Eof(); rs.MoveNext())
            columns.append({rs.Field(QStringLiteral("name")).toString(), rs.Field(QStringLiteral("type")).toString()});
        m_columns.insert(folded, columns);
    }
    return columns;
}

namespace {

// A statement that reads alone: a SELECT (or WITH) that changes nothing.
bool OnlyReads(const QString& sql, sqlite3_stmt* statement)
{
    // Both tests are needed: a WITH may lead an INSERT, which the engine reports as writing, and
    // the engine counts a BEGIN as read-only, which the first word rules out.
    const QStringView text = QStringView(sql).trimmed();
    return (text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
            text.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive)) &&
           Api().stmt_readonly(statement) != 0;
}

}  // namespace

// Called before the first step of a statement, kept or new. Inside a ReadScope the first SELECT
// begins a transaction that the next ones share, so they see one state of the file. Another kind
// of statement ends it first, and a later SELECT begins a new one. An explicit transaction already
// does this work, so nothing is done inside one.
void Connection::BeforeStatement(sqlite3_stmt* statement, const QString& sql)
{
    if (m_readScopes.empty() || m_transactionLevel > 0 || !m_db)
        return;
    if (!OnlyReads(sql, statement))
        EndReading();
    else if (!m_reading)
        // When it cannot begin, the statement runs on its own, as without
        // the scope.
        m_reading = Api().exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Connection::EndReading()
{
    if (!m_reading)
        return;
    m_reading = false;
    // Nothing was written: ending it one way or the other is the same.
    if (Api().exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        Api().exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// A null connection gives a scope that does nothing. Scopes may overlap on one connection.
ReadScope::ReadScope(Connection* connection) : m_connection(connection)
{
    if (m_connection)
        m_connection->m_readScopes.push_back(this);
}

ReadScope::~ReadScope()
{
    if (!m_connection)
        return;
    auto& scopes = m_connection->m_readScopes;
    // Found by its address, as scopes need not end in the reverse order of their making. The last
    // one to go ends the shared read.
    scopes.erase(std::find(scopes.begin(), scopes.end(), this));
    if (scopes.empty() && m_connection->m_db)
        m_connection->EndReading();
}

// Inside another Transaction this one is a savepoint, so what it commits lasts only if the outer
// one commits too.
Transaction::Transaction(Connection& connection) : m_connection(connection) { m_connection.BeginTrans(); }

Transaction::~Transaction()
{
    if (!m_done && m_connection.IsOpen()) {
        // A destructor cannot raise: a rollback the engine refuses leaves the
        // transaction to be rolled back when the connection closes.
        try {
            m_connection.RollbackTrans();
        } catch (const ComError& e) {
            PassedOver("Transaction::~Transaction", e);
        }
    }
}

// The flag is set after CommitTrans: when that raises, the destructor still rolls back.
void Transaction::Commit()
{
    m_connection.CommitTrans();
    m_done = true;
}

std::unique_ptr<Connection> OpenDatabaseFile(const QString& path, const QString& password)
{
    return OpenDatabaseFile(KeyedFile{path, password});
}

// Provider and key have to be in place before Open, which reads both. A failed open raises, so a
// connection that is returned is open.
std::unique_ptr<Connection> OpenDatabaseFile(const KeyedFile& database)
{
    auto c = std::make_unique<Connection>();
    c->SetProvider(database.provider);
    c->SetProperty(kPasswordProperty, database.key);
    c->Open(database.file);
    return c;
}

// Holds what OpenDatabaseFile needs to open the same file again, the key included: the absolute
// path while the file is open, else the text last given to Open.
KeyedFile Connection::Keyed() const
{
    return KeyedFile{m_db ? m_path : m_connectionString, Property(kPasswordProperty).toString(), m_provider};
}

// The key is left out of this text.
QString KeyedFile::Description() const
{
    return QStringLiteral("Provider=") + provider + QStringLiteral(";Data Source=") + file;
}

namespace {

// One "name=value" setting of a connection text from `at` on: the name up to
// "=", the value up to the next ";" outside quotes. A value that begins with
// a quote runs to its closing quote (a doubled quote stands for one).
struct Setting {
    QString name;
    QString value;
};

// `at` stands on the opening quote and is left just past the closing one. The text "a""b" in
// double quotes gives a"b.
QString QuotedValue(const QString& text, qsizetype& at)
{
    const QChar quote = text.at(at++);
    QString value;
    while (at < text.size()) {
        const QChar c = text.at(at++);
        if (c != quote) {
            value += c;
            continue;
        }
        if (at < text.size() && text.at(at) == quote) {
            value += quote;
            ++at;
            continue;
        }
        return value;
    }
    throw ComError(errors::kEngine, kEngineSource, QStringLiteral("A quote of the connection text is not closed."));
}

// `at` is left past the semicolon that ends the setting, or at the end of the text. From 0 in
// "Provider=X;Data Source=y" the first call gives Provider and X and leaves `at` at 11, on the D.
Setting NextSetting(const QString& text, qsizetype& at)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='), at);
    const qsizetype end = text.indexOf(QLatin1Char(';'), at);
    // A semicolon before the next "=" means a piece without one, such as b in "a=1;b;c=2".
    if (equals < 0 || (end >= 0 && end < equals))
        throw ComError(errors::kEngine, kEngineSource,
                       QStringLiteral("The connection text holds a setting without \"=\"."));
    Setting setting{text.mid(at, equals - at).trimmed(), QString()};
    at = equals + 1;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    if (at < text.size() && (text.at(at) == QLatin1Char('"') || text.at(at) == QLatin1Char('\''))) {
        setting.value = QuotedValue(text, at);
        // After the closing quote only blanks may stand before the semicolon or the end of the
        // text.
        const qsizetype next = text.indexOf(QLatin1Char(';'), at);
        if (!text.mid(at, next < 0 ? -1 : next - at).trimmed().isEmpty())
            throw ComError(errors::kEngine, kEngineSource,
                           QStringLiteral("The connection text holds text after a quoted value."));
        at = next < 0 ? text.size() : next + 1;
        return setting;
    }
    const qsizetype next = text.indexOf(QLatin1Char(';'), at);
    setting.value = text.mid(at, next < 0 ? -1 : next - at).trimmed();
    at = next < 0 ? text.size() : next + 1;
    return setting;
}

bool Named(const Setting& setting, const char* name)
{
    return setting.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A text that holds no setting is the file alone: one without "=", or one
// whose text before its first "=" is no setting's name (which holds only
// letters, digits, blanks and ":"), as a path "/home/me/rail=keep/x.tda".
bool IsFileAlone(const QString& text)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return true;
    const QString name = text.left(equals).trimmed();
    // The colon is let through because the setting "Jet OLEDB:Database Password" has one; a slash,
    // a backslash or a dot marks the text as a path.
    return name.isEmpty() || std::any_of(name.begin(), name.end(), [](QChar c) {
               return !c.isLetterOrNumber() && c != QLatin1Char(' ') && c != QLatin1Char(':');
           });
}

}  // namespace

// A file alone comes back with an empty provider. In a text of settings a name given twice keeps
// its last value, and names not looked for here are passed over.
ConnectionText ReadConnectionText(const QString& text)
{
    if (IsFileAlone(text))
        return ConnectionText{QString(), text.trimmed()};
    ConnectionText read;
    qsizetype at = 0;
    while (at < text.size()) {
        // Blanks after the last semicolon are no setting, and NextSetting would refuse them.
        if (text.mid(at).trimmed().isEmpty())
            break;
        const Setting setting = NextSetting(text, at);
        if (setting.name.isEmpty())
            continue;
        // Raised whatever the value, so that a password in the text is not silently dropped.
        if (Named(setting, "Jet OLEDB:Database Password") || Named(setting, "Password") || Named(setting, "Pwd"))
            throw ComError(errors::kEngine, kEngineSource,
                           QStringLiteral("A connection text may not carry the database password: the password is "
                                          "handed to the connection as its own value."));
        if (Named(setting, "Provider"))
            read.provider = setting.value;
        else if (Named(setting, "Data Source"))
            read.file = setting.value;
    }
    return read;
}

}  // namespace platform::db
