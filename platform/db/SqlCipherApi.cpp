/*
 * Loads the SQLCipher library at run time and hands out its functions as one table of pointers.
 * The first call of Api loads the library and resolves the entry points; later calls reuse that
 * result, whether it was a success or a failure. The table's key entry is replaced by a wrapper
 * that counts passphrase keys before passing them on to the engine.
 */
#include "platform/db/SqlCipherApi.h"

#include "platform/core/ComError.h"
#include "platform/db/JetFunctions.h"

#include <atomic>
#include <cctype>
#include <dlfcn.h>
#include <mutex>

namespace platform::db {

namespace {

// The pointer type comes from the table member and dlsym cannot check it, so the name and the
// member have to belong together. A missing symbol leaves the target null.
template <typename F>
bool Resolve(void* handle, const char* name, F& target)
{
    target = reinterpret_cast<F>(dlsym(handle, name));
    return target != nullptr;
}

// The engine's own sqlite3_key, which the table's `key` calls after counting.
int (*g_engineKey)(sqlite3*, const void*, int) = nullptr;
// Atomic because connections may be keyed on several threads at once.
std::atomic<qint64> g_passphraseKeys{0};

// A raw key, x'<hex>', is used as it stands; any other key is a passphrase
// that the engine stretches into the key at the handle's first read.
bool IsRawKey(const void* key, int size)
{
    const auto* bytes = static_cast<const unsigned char*>(key);
    // The size test comes first, so the byte reads after it stay inside the key. The shortest raw
    // form is four bytes, such as x'a'; an empty x'' counts as a passphrase.
    if (size < 4 || (bytes[0] != 'x' && bytes[0] != 'X') || bytes[1] != '\'' || bytes[size - 1] != '\'')
        return false;
    // For x'0f', size 5, this checks positions 2 and 3, between the quotes. The bytes are unsigned
    // because isxdigit is undefined for negative values other than EOF.
    for (int i = 2; i < size - 1; ++i)
        if (!std::isxdigit(bytes[i]))
            return false;
    return true;
}

// Counts the attempt before the engine answers, so a key call that returns an error is counted
// too.
int CountedKey(sqlite3* db, const void* key, int size)
{
    if (!IsRawKey(key, size))
        ++g_passphraseKeys;
    return g_engineKey(db, key, size);
}

// An empty error means that the table is complete; otherwise the table must not be used.
struct Loaded {
    SqlCipherApi api{};
    QString error;
};

// Deep binding keeps the library apart from a plain SQLite that a web engine
// loads into the same process. The address and thread sanitizers refuse deep
// binding, so their builds (which run no web engine) load the library without it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL;
#else
// RTLD_NOW makes an unresolved function fail in dlopen instead of at its first call, and
// RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

// Reports failure through the error text instead of throwing, so that Api can store the outcome
// and raise it on each call. On success the handle is deliberately left open, since closing it
// could unmap the code behind the pointers.
Loaded Load()
{
    Loaded l;
    void* h = dlopen("libsqlcipher.so.0", kOpenFlags);
    if (!h) {
        // dlerror describes the latest failure and is cleared by reading it, so it is taken at
        // once.
        l.error = QString::fromLocal8Bit(dlerror());
        return l;
    }
    SqlCipherApi& a = l.api;
    // The chain stops at the first missing symbol, leaving the members after it null; one gap is
    // enough to reject the library.
    bool ok =
        Resolve(h, "sqlite3_open_v2", a.open_v2) && Resolve(h, "sqlite3_close_v2", a.close_v2) &&
        Resolve(h, "sqlite3_key", a.key) && Resolve(h, "sqlite3_exec", a.exec) && Resolve(h, "sqlite3_free", a.free) &&
        Resolve(h, "sqlite3_errmsg", a.errmsg) && Resolve(h, "sqlite3_extended_errcode", a.extended_errcode) &&
        Resolve(h, "sqlite3_system_errno", a.system_errno) && Resolve(h, "sqlite3_busy_timeout", a.busy_timeout) &&
        Resolve(h, "sqlite3_changes", a.changes) && Resolve(h, "sqlite3_last_insert_rowid", a.last_insert_rowid) &&
        Resolve(h, "sqlite3_get_autocommit", a.get_autocommit) && Resolve(h, "sqlite3_prepare_v2", a.prepare_v2) &&
        Resolve(h, "sqlite3_step", a.step) && Resolve(h, "sqlite3_finalize", a.finalize) &&
        Resolve(h, "sqlite3_reset", a.reset) && Resolve(h, "sqlite3_clear_bindings", a.clear_bindings) &&
        Resolve(h, "sqlite3_bind_null", a.bind_null) && Resolve(h, "sqlite3_bind_int64", a.bind_int64) &&
        Resolve(h, "sqlite3_bind_double", a.bind_double) && Resolve(h, "sqlite3_bind_text", a.bind_text) &&
        Resolve(h, "sqlite3_bind_blob", a.bind_blob) &&
        Resolve(h, "sqlite3_bind_parameter_count", a.bind_parameter_count) &&
        Resolve(h, "sqlite3_column_count", a.column_count) && Resolve(h, "sqlite3_column_name", a.column_name) &&
        Resolve(h, "sqlite3_column_decltype", a.column_decltype) && Resolve(h, "sqlite3_column_type", a.column_type) &&
        Resolve(h, "sqlite3_column_int64", a.column_int64) && Resolve(h, "sqlite3_column_double", a.column_double) &&
        Resolve(h, "sqlite3_column_text", a.column_text) && Resolve(h, "sqlite3_column_blob", a.column_blob) &&
        Resolve(h, "sqlite3_column_bytes", a.column_bytes) && Resolve(h, "sqlite3_stmt_readonly", a.stmt_readonly) &&
        Resolve(h, "sqlite3_create_function_v2", a.create_function_v2) &&
        Resolve(h, "sqlite3_create_collation_v2", a.create_collation_v2) &&
        Resolve(h, "sqlite3_value_type", a.value_type) && Resolve(h, "sqlite3_value_int64", a.value_int64) &&
        Resolve(h, "sqlite3_value_double", a.value_double) && Resolve(h, "sqlite3_value_text", a.value_text) &&
        Resolve(h, "sqlite3_value_bytes", a.value_bytes) && Resolve(h, "sqlite3_result_null", a.result_null) &&
        Resolve(h, "sqlite3_result_int64", a.result_int64) && Resolve(h, "sqlite3_result_double", a.result_double) &&
        Resolve(h, "sqlite3_result_text", a.result_text) && Resolve(h, "sqlite3_result_value", a.result_value) &&
        Resolve(h, "sqlite3_result_error", a.result_error) && Resolve(h, "sqlite3_user_data", a.user_data);
    if (!ok) {
        l.error = QStringLiteral("The encrypted database library lacks a required entry point.");
        dlclose(h);
        return l;
    }
    // The engine's function has to be saved before the entry is replaced; the other way round,
    // CountedKey would end up calling itself.
    g_engineKey = a.key;
    a.key = &CountedKey;
    return l;
}

}  // namespace

// Api may throw when the library cannot be loaded, so that failure arrives as a ComError and not
// as a false result.
bool RegisterJetFunctions(sqlite3* db, QString* error) { return RegisterJetFunctions(db, Api(), error); }

qint64 PassphraseKeysApplied() { return g_passphraseKeys.load(); }

const SqlCipherApi& Api()
{
    // A function-local static is initialised once even when threads race to it. A failed load is
    // therefore not retried, and the returned reference stays good while the program runs, which
    // matters because RegisterJetFunctions keeps its address.
    static const Loaded loaded = Load();
    if (!loaded.error.isEmpty())
        throw ComError(
            3706, QStringLiteral("ADODB.Connection"),
            QStringLiteral("Provider cannot be found. It may not be properly installed. (%1)").arg(loaded.error));
    return loaded.api;
}

}  // namespace platform::db
