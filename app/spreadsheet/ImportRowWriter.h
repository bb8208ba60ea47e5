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
// The writer reads the look-up lists and the keys of the collection's items
// from the catalogue itself, through the run's connection, as they are when
// it starts: nothing of an earlier run, cancelled or failed and rolled back,
// is taken for a row of the catalogue. What Done counts is what this writer
// wrote.
//
//   ImportRowWriter writer({.collectionId = id, .columns = ..., ...}, undo, db);
//   for (const auto& row : rows) writer.WriteRow(row);
//   const SpreadsheetImport::Result done = writer.Done();
class ImportRowWriter {
public:
    // What the writer is given of the import.
    struct Inputs {
        qint32 collectionId = 0;
        QList<SpreadsheetColumn> columns;
        // For each sheet column, the index in `columns` it fills, or -1.
        QList<int> mapping;
        // The index in `columns` the rows are keyed by; -1 for none.
        int keyColumn = -1;
        // The column of Items that holds the key.
        QString keyField;
        SpreadsheetImport::Duplicates duplicates = SpreadsheetImport::Duplicates::Skip;
        bool addNewListValues = false;
    };

    // `undo` is noted before each change; it outlives the writer.
    ImportRowWriter(Inputs inputs, ImportUndo& undo, platform::db::Connection& db);
    ~ImportRowWriter();
    ImportRowWriter(const ImportRowWriter&) = delete;
    ImportRowWriter& operator=(const ImportRowWriter&) = delete;

    void WriteRow(const SpreadsheetImport::Prepared& row);
    const SpreadsheetImport::Result& Done() const;

private:
    struct Rows;
    std::unique_ptr<Rows> m_rows;
};
