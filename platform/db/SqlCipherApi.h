#pragma once

// The encrypted database engine is loaded privately (its own symbol scope), so
// that it never mixes with the plain SQLite library another component of the
// process may load. All calls go through this table.
#include <QtGlobal>
#include <sqlcipher/sqlite3.h>

namespace platform::db {

struct SqlCipherApi {
    int (*open_v2)(const char*, sqlite3**, int, const char*);
    int (*close_v2)(sqlite3*);
    int (*key)(sqlite3*, const void*, int);
    int (*exec)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**);
    void (*free)(void*);
    const char* (*errmsg)(sqlite3*);
    int (*extended_errcode)(sqlite3*);
    // The system's error number behind the last failed read or write (errno), 0 when none.
    int (*system_errno)(sqlite3*);
    int (*busy_timeout)(sqlite3*, int);
    int (*changes)(sqlite3*);
    sqlite3_int64 (*last_insert_rowid)(sqlite3*);
    int (*get_autocommit)(sqlite3*);

    int (*prepare_v2)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
    int (*step)(sqlite3_stmt*);
    int (*finalize)(sqlite3_stmt*);
    int (*reset)(sqlite3_stmt*);
    int (*clear_bindings)(sqlite3_stmt*);
    int (*bind_null)(sqlite3_stmt*, int);
    int (*bind_int64)(sqlite3_stmt*, int, sqlite3_int64);
    int (*bind_double)(sqlite3_stmt*, int, double);
    int (*bind_text)(sqlite3_stmt*, int, const char*, int, void (*)(void*));
    int (*bind_blob)(sqlite3_stmt*, int, const void*, int, void (*)(void*));
    int (*bind_parameter_count)(sqlite3_stmt*);
    int (*column_count)(sqlite3_stmt*);
    const char* (*column_name)(sqlite3_stmt*, int);
    const char* (*column_decltype)(sqlite3_stmt*, int);
    int (*column_type)(sqlite3_stmt*, int);
    sqlite3_int64 (*column_int64)(sqlite3_stmt*, int);
    double (*column_double)(sqlite3_stmt*, int);
    const unsigned char* (*column_text)(sqlite3_stmt*, int);
    const void* (*column_blob)(sqlite3_stmt*, int);
    int (*column_bytes)(sqlite3_stmt*, int);
    int (*stmt_readonly)(sqlite3_stmt*);

    int (*create_function_v2)(sqlite3*, const char*, int, int, void*, void (*)(sqlite3_context*, int, sqlite3_value**),
                              void (*)(sqlite3_context*, int, sqlite3_value**), void (*)(sqlite3_context*),
                              void (*)(void*));
    int (*create_collation_v2)(sqlite3*, const char*, int, void*, int (*)(void*, int, const void*, int, const void*),
                               void (*)(void*));
    int (*value_type)(sqlite3_value*);
    sqlite3_int64 (*value_int64)(sqlite3_value*);
    double (*value_double)(sqlite3_value*);
    const unsigned char* (*value_text)(sqlite3_value*);
    int (*value_bytes)(sqlite3_value*);
    void (*result_null)(sqlite3_context*);
    void (*result_int64)(sqlite3_context*, sqlite3_int64);
    void (*result_double)(sqlite3_context*, double);
    void (*result_text)(sqlite3_context*, const char*, int, void (*)(void*));
    void (*result_value)(sqlite3_context*, sqlite3_value*);
    void (*result_error)(sqlite3_context*, const char*, int);
    void* (*user_data)(sqlite3_context*);
};

// How many passphrase keys have been given to the engine through `key` in
// this process. Each costs a key derivation (the passphrase stretched
// through many rounds) at the handle's first read; a raw key, x'<hex>',
// costs none and is not counted.
qint64 PassphraseKeysApplied();

// The loaded engine; throws platform::ComError when the library cannot be loaded.
const SqlCipherApi& Api();

}  // namespace platform::db
