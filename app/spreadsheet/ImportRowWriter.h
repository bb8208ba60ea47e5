#pragma once

#include "spreadsheet/SpreadsheetImport.h"

#include <memory>

namespace platform::db {
class Connection;
}

// Writes an import's prepared rows into the catalogue, one item a row: a
// new item by the statement the item record runs, an existing one (by the
// import's key) through its record, writing only what differs; then the
// current valuation, the cost totals and the photographs. Names not in their
// look-up lists are added when the collector agreed. What it changes is
// noted in the import's undo before it is written. Runs inside the caller's
// transaction.
//
//   ImportRowWriter writer(import, db);
//   for (const auto& row : rows) writer.WriteRow(row);
//   const SpreadsheetImport::Result done = writer.Done();
class ImportRowWriter {
public:
    ImportRowWriter(SpreadsheetImport& import, platform::db::Connection& db);
    ~ImportRowWriter();
    ImportRowWriter(const ImportRowWriter&) = delete;
    ImportRowWriter& operator=(const ImportRowWriter&) = delete;

    void WriteRow(const SpreadsheetImport::Prepared& row);
    const SpreadsheetImport::Result& Done() const;

private:
    struct Rows;
    std::unique_ptr<Rows> m_rows;
};
