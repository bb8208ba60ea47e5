#pragma once

// Private: the rows of a run. They are read from the statement once, as the
// run starts, and kept encoded: in memory up to PageCollection::MemoryLimit()
// bytes, and past that in an unnamed file of the temporary folder. The run
// then reads them forward, holding the current row and the one before it (a
// group ends where the two differ), so a run over 100,000 items holds about
// the memory of one over a few hundred. The statement is done with before the
// first row is laid out: the catalogue is not kept locked while the pages are
// made, and the run prints the rows as they stood when it started.
//
//   RunRows rows;
//   rows.Load(connection, sql);                      // raises what the statement raises
//   for (int i = 0; i < rows.Count(); ++i) Print(rows.At(i));

#include "platform/report/UnnamedFile_p.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantList>

namespace platform::db {
class Connection;
}

namespace platform::report::detail {

class RunRows {
public:
    RunRows() = default;
    RunRows(const RunRows&) = delete;
    RunRows& operator=(const RunRows&) = delete;

    // Reads every row of the statement, values as the connection's Query
    // gives them. A temporary folder that cannot take them raises ComError
    // (61 when it is full) naming the folder.
    void Load(db::Connection& connection, const QString& sql);
    const QStringList& Columns() const { return m_columns; }
    int Count() const { return m_count; }
    // The row at `index`: the current one, the one before it, or a later one,
    // read forward to it (an earlier one is read again from the first row).
    // The reference holds until the next call. Raises ComError 9 outside the
    // rows, 75 when a row cannot be read back.
    const QVariantList& At(int index);

private:
    void Keep(const QByteArray& row);
    QVariantList ReadNext();
    // The `size` bytes of the rows at `offset`, from memory or the file.
    const char* Bytes(qint64 offset, qint64 size);

    QStringList m_columns;
    int m_count = 0;
    // Every row while they fit the memory allowed; once the file is in use,
    // the rows not yet written to it.
    QByteArray m_held;
    UnnamedFile m_file{QStringLiteral("rows")};
    qint64 m_fileSize = 0;
    // Reading: where the next row starts, the part of the file last read, and
    // the rows at hand.
    qint64 m_next = 0;
    QByteArray m_chunk;
    qint64 m_chunkStart = 0;
    int m_currentIndex = -1;
    QVariantList m_current;
    QVariantList m_previous;
};

}  // namespace platform::report::detail
