#pragma once

#include "platform/core/Currency.h"
#include "platform/spreadsheet/SheetCell.h"
#include "spreadsheet/ImportUndo.h"
#include "spreadsheet/PhotoFileNames.h"
#include "spreadsheet/SpreadsheetColumns.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace platform::db {
class Connection;
}

// Brings the rows of a sheet into a collection, one item a row.
//
// The first row holds the headers; each column is given to one of the
// collection's columns (SpreadsheetColumns) or left out. Prepare reads every
// row as it will be stored and lists every problem by row and column before
// anything is written; Run then writes through the records in one
// transaction: a cancelled or failed run leaves the catalogue as it was.
//
//   SpreadsheetImport import(collectionId, sheet);
//   import.GuessMapping();
//   import.Prepare();
//   for (const auto& p : import.Problems()) ...
//   const auto result = import.Run([](int done, int total) { return true; });   // false cancels
//
// Rows with a value their column cannot hold (no date, no amount, no
// number, no yes or no, no unit) are left out and listed. A text longer than
// its column leaves its row out, or is cut, as the collector chooses; a
// name not in a look-up list is added to it when the collector agrees, and
// otherwise leaves the field empty. An item whose key column (the inventory
// number unless another is chosen) matches an item of the collection is
// added as new, updated or skipped, as chosen; an update writes only the
// columns mapped, and only what differs. The key may be the Railkeep ID an
// export writes, so that items without an inventory number come back as
// themselves. Two rows of the sheet with the same key leave the later out;
// rows with an empty key are added as new, and the preview notes say how
// many. A photograph is linked only when its file is a picture.
//
// What Prepare keeps stays small however long the sheet: the first rows for
// the preview, a mark a row, and the first kListedProblems problems of each
// kind with a count of the rest; Run reads each row again as it writes it.
// A row the file repeats (ODS number-rows-repeated: the reader holds it once
// and shares it) is checked once and its outcome taken for each repeat.
class SpreadsheetImport {
public:
    enum class Duplicates { AddAsNew, Update, Skip };
    enum class TooLong { LeaveRowOut, Cut };

    struct Options {
        Duplicates duplicates = Duplicates::Skip;
        // The item field that names the same item, or SpreadsheetColumns::kRailkeepId (PreferredKey).
        QString duplicateKey = QStringLiteral("InventoryNumber");
        bool addNewListValues = false;
        TooLong tooLong = TooLong::LeaveRowOut;
        // Where photographs named by file name or by inventory number are looked for.
        QString photographFolder;
        bool photographsByInventoryNumber = true;
        QLocale locale;
    };

    enum class ProblemKind {
        NotADate,
        NotAnAmount,
        NotANumber,
        NotYesOrNo,
        NotAUnit,
        TooLong,
        NotInList,
        MissingPhotograph,
        NotAPicture,
        DuplicateKey
    };
    struct Problem {
        int row = 0;  // the row's number in the sheet, from 1
        QString column;  // the sheet's header of the column
        ProblemKind kind = ProblemKind::NotADate;
        QString text;  // what the collector reads
        bool leavesRowOut = false;
    };

    struct Result {
        int added = 0;
        int updated = 0;
        int unchanged = 0;
        int skipped = 0;  // duplicates skipped and rows left out
        int listValuesAdded = 0;
        int photographsLinked = 0;
    };

    // The problems of one kind Problems() lists; the rest are counted
    // (UnlistedProblems).
    static constexpr int kListedProblems = 1000;
    // The rows PreviewRows can give.
    static constexpr int kPreviewRows = 100;

    // Raised by Prepare and Run when the progress callback answers false.
    struct Cancelled { };

    SpreadsheetImport(qint32 collectionId, platform::spreadsheet::Sheet sheet);

    // The locale a CSV file's numbers are read in: the collector's, unless
    // the file is split by commas where the collector's decimal separator is
    // a comma. Such a file cannot hold numbers in the collector's form
    // unquoted, and is read as plain numbers ("1234.5"), as the export's
    // plain CSV writes them: read as the locale's, "0.001" would be 1.
    static QLocale LocaleForCsv(QChar delimiter, const QLocale& collectors);

    const QList<SpreadsheetColumn>& Columns() const { return m_columns; }
    QStringList Headers() const { return m_headers; }
    int RowCount() const { return int(m_sheet.rows.size()) - 1 > 0 ? int(m_sheet.rows.size()) - 1 : 0; }

    // For each sheet column, the index in Columns() it fills, or -1.
    QList<int> Mapping() const { return m_mapping; }
    void SetMapping(const QList<int>& mapping);
    // Matches the headers to the collection's captions and field names.
    void GuessMapping();
    // The mapping as texts (header and column key), to keep for the next import.
    QStringList MappingText() const;
    void ApplyMappingText(const QStringList& saved);

    Options& Settings() { return m_options; }

    // Reads every row as it will be stored; lists the problems. `progress`
    // is asked after each row (done, total) and cancels by answering false:
    // Prepare then raises Cancelled. On a worker thread, under a
    // RecordConnection of that thread.
    void Prepare(const std::function<bool(int, int)>& progress = {});
    // The first kListedProblems problems of each kind, in the order of the rows.
    const QList<Problem>& Problems() const { return m_problems; }
    // The problems of `kind` found beyond those listed.
    qint64 UnlistedProblems(ProblemKind kind) const { return m_unlisted.value(int(kind)); }
    // Every problem found, listed or not.
    qint64 ProblemCount() const;
    // The first rows (up to kPreviewRows) as they will be stored, one text
    // per mapped column (PreviewHeaders), and whether each is left out.
    QStringList PreviewHeaders() const;
    QList<QStringList> PreviewRows(int count) const;
    bool IsLeftOut(int previewRow) const;
    // How many rows are left out, each once however many problems it has.
    int LeftOutCount() const;
    // The names that are not in their look-up lists yet.
    QStringList NewListValues() const;
    // What the collector should know beside the problems, a line each: the
    // names each look-up list will gain ("Category: 2 new names: GWR,
    // LNER"), and a key column that is empty in some rows (they are added
    // as new items).
    QStringList PreviewNotes() const;

    // The columns an import can take as its key (the mapped texts that
    // name an item, and the Railkeep ID), and the one it takes unless the
    // collector chooses: the Railkeep ID when the sheet has it, else the
    // inventory number.
    static bool CanBeKey(const SpreadsheetColumn& column);
    QString PreferredKey() const;

    // Writes the prepared rows; `progress` is asked after each row (done,
    // total) and cancels by answering false. Raises platform::ComError on a
    // failure and Cancelled on a cancel, the catalogue as it was in both.
    Result Run(const std::function<bool(int, int)>& progress);
    // The same through a connection of the caller's: on a worker thread, one
    // opened on that thread (the records there use it too).
    Result Run(platform::db::Connection& db, const std::function<bool(int, int)>& progress);
    // What Run changed, to undo it.
    ImportUndo Undo() const { return m_undo; }

    // One row as it will be stored (what the import's writer is given): by
    // index in Columns(), the value read (absent for an empty cell).
    struct Prepared {
        int sheetRow = 0;
        bool leftOut = false;
        QHash<int, QVariant> values;
        QStringList photographs;
    };

private:
    // The column of Columns() the rows are keyed by, when it is mapped; -1 otherwise.
    int KeyColumn() const;
    // The column of Items that holds the key.
    QString KeyField() const;
    void LoadLists();
    QString PictureProblem(const QString& path) const;
    QStringList PhotographsNamedAfter(const QString& inventoryNumber) const;
    void NoteListName(int sheetRow, int sheetColumn, const SpreadsheetColumn& column, const QString& name);
    void ReadRow(int sheetRow, Prepared& out);
    // Whether the sheet's row (from 1) is a repeat of `other`, as the reader holds repeats.
    bool IsRepeat(int sheetRow, int other) const;
    void CheckKey(Prepared& row, QHash<QString, int>& firstRow);
    void KeepRow(const Prepared& row);
    void ListRowProblems(int sheetRow);
    Prepared RowToWrite(int sheetRow, Prepared& last);
    void AddProblem(int sheetRow, int sheetColumn, ProblemKind kind, const QString& text, bool leavesRowOut);
    QVariant ReadCell(int sheetRow, int sheetColumn, const SpreadsheetColumn& column,
                      const platform::spreadsheet::SheetCell& cell, bool* leaveOut);
    QStringList FindPhotographs(int sheetRow, int sheetColumn, const QString& names, const QString& inventoryNumber);
    QString PreviewText(const SpreadsheetColumn& column, const QVariant& value) const;

    qint32 m_collectionId;
    platform::spreadsheet::Sheet m_sheet;
    QList<SpreadsheetColumn> m_columns;
    QStringList m_headers;
    QList<int> m_mapping;
    Options m_options;
    QList<Problem> m_problems;
    // By ProblemKind: how many are listed, and how many more were found.
    QHash<int, int> m_listed;
    QHash<int, qint64> m_unlisted;
    // The problems of the row being read, listed or counted once it is done.
    QList<Problem> m_rowProblems;
    // The first rows as prepared, for the preview.
    QList<Prepared> m_preview;
    // By sheet row (from 1): what Prepare found it to be.
    enum class RowState : quint8 { NoItem, Written, LeftOut };
    std::vector<RowState> m_rowStates;
    int m_leftOutCount = 0;
    // By column index, the names the rows written bring to its look-up list: folded -> as first met.
    QHash<int, QHash<QString, QString>> m_broughtNames;
    // Look-up lists by table: folded name -> ID.
    QHash<QString, QHash<QString, qint32>> m_lists;
    // Folded name -> the name as first met, by table, for the names to add.
    QHash<QString, QHash<QString, QString>> m_newNames;
    PhotoFileNames::Folder m_photographFiles;  // the folder's pictures by the items they are named after
    int m_emptyKeys = 0;  // rows whose key is empty: added as new
    ImportUndo m_undo;
};
