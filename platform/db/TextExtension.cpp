// Loadable extension for the stock `sqlcipher` tool: the catalogue's text
// columns compare with the JETTEXT collation, and its statements use the Jet
// functions, which only the programs register. Loading this file gives the
// tool the very same code, so that it can check and query the catalogue:
//   sqlite> PRAGMA key = '...';
//   sqlite> .load ./RailkeepText
//   sqlite> PRAGMA integrity_check;
#include "platform/db/JetFunctions.h"
#include "platform/db/SqlCipherApi.h"

#include <sqlcipher/sqlite3ext.h>

#include <cstring>

SQLITE_EXTENSION_INIT1

namespace {

// The tool's entry points in the table the shared code calls through.
platform::db::SqlCipherApi ToolApi(const sqlite3_api_routines* r)
{
    platform::db::SqlCipherApi a{};
    a.open_v2 = r->open_v2;
    a.close_v2 = r->close_v2;
    a.exec = r->exec;
    a.free = r->free;
    a.errmsg = r->errmsg;
    a.extended_errcode = r->extended_errcode;
    a.system_errno = r->system_errno;
    a.busy_timeout = r->busy_timeout;
    a.changes = r->changes;
    a.last_insert_rowid = r->last_insert_rowid;
    a.get_autocommit = r->get_autocommit;
    a.prepare_v2 = r->prepare_v2;
    a.step = r->step;
    a.finalize = r->finalize;
    a.bind_null = r->bind_null;
    a.bind_int64 = r->bind_int64;
    a.bind_double = r->bind_double;
    a.bind_text = r->bind_text;
    a.bind_blob = r->bind_blob;
    a.bind_parameter_count = r->bind_parameter_count;
    a.column_count = r->column_count;
    a.column_name = r->column_name;
    a.column_decltype = r->column_decltype;
    a.column_type = r->column_type;
    a.column_int64 = r->column_int64;
    a.column_double = r->column_double;
    a.column_text = r->column_text;
    a.column_blob = r->column_blob;
    a.column_bytes = r->column_bytes;
    a.stmt_readonly = r->stmt_readonly;
    a.create_function_v2 = r->create_function_v2;
    a.create_collation_v2 = r->create_collation_v2;
    a.value_type = r->value_type;
    a.value_int64 = r->value_int64;
    a.value_double = r->value_double;
    a.value_text = r->value_text;
    a.value_bytes = r->value_bytes;
    a.result_null = r->result_null;
    a.result_int64 = r->result_int64;
    a.result_double = r->result_double;
    a.result_text = r->result_text;
    a.result_value = r->result_value;
    a.result_error = r->result_error;
    a.user_data = r->user_data;
    return a;
}

int Init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* routines)
{
    SQLITE_EXTENSION_INIT2(routines);
    static const platform::db::SqlCipherApi api = ToolApi(routines);
    QString error;
    if (platform::db::RegisterJetFunctions(db, api, &error))
        return SQLITE_OK;
    if (errorMessage) {
        const QByteArray text = error.toUtf8();
        *errorMessage = static_cast<char*>(sqlite3_malloc(static_cast<int>(text.size()) + 1));
        if (*errorMessage)
            std::memcpy(*errorMessage, text.constData(), static_cast<size_t>(text.size()) + 1);
    }
    return SQLITE_ERROR;
}

}  // namespace

extern "C" {

// The entry point the tool derives from the file name, and the generic one.
__attribute__((visibility("default"))) int sqlite3_railkeeptext_init(sqlite3* db, char** errorMessage,
                                                                     const sqlite3_api_routines* routines)
{
    return Init(db, errorMessage, routines);
}

__attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** errorMessage,
                                                                  const sqlite3_api_routines* routines)
{
    return Init(db, errorMessage, routines);
}
}
