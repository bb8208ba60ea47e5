#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace platform::spreadsheet {

// What the readers take from a file made by someone else, whatever the file
// claims. A file past any of these is refused at once with
// errors::kPastLimit, naming the limit and the row or part; nothing past
// them is allocated first. Empty rows and cells that only pad a sheet cost
// nothing until a filled one follows them.
namespace limits {
// As a spreadsheet holds them.
constexpr qint64 kRows = 1048576;
constexpr qint64 kColumns = 16384;
constexpr qint64 kTextLength = 32767;
// The cells of one sheet as read, blanks before a filled cell included.
constexpr qint64 kCells = 4 * 1024 * 1024;
// What one read holds: a sheet's rows, cells and texts, and a workbook's
// shared texts. The program's own export of 100,000 items with notes and
// photograph paths holds about 270 MiB when read back, and a collector must
// be able to bring it in again; with a workbook's file held whole and the
// parsing's own buffers, a read stays within about 650 MiB.
constexpr qint64 kHeldBytes = qint64(512) << 20;
// A spreadsheet file on disk: a workbook is held whole while it is read, a
// CSV file is read a block at a time.
constexpr qint64 kFileBytes = qint64(128) << 20;
// One part of a workbook once inflated; it is read a block at a time.
constexpr qint64 kPartBytes = qint64(256) << 20;
// The XML of a part: bytes between two tags (a text, or one tag with its
// attributes), and how deep its elements nest.
constexpr qint64 kMarkupGap = qint64(1) << 20;
constexpr int kXmlDepth = 256;
}  // namespace limits

// "256 MiB", "1,048,576": a limit as a refusal names it.
QString LimitText(qint64 value, bool bytes);

// Row 0 in the calls below stands for what is read before any row (a
// workbook's shared texts and styles).
//
// The running count of one read against the limits above, and the cancel
// it asks between rows. The readers of every kind go through it, so that a
// refusal reads the same whatever the file.
//
//   ReadBudget budget(path, cancelled);
//   budget.Row(rowNumber);             // between rows
//   budget.Column(rowNumber, column);  // before a cell is placed
//   budget.Cells(rowNumber, n);        // before n cells are held
class ReadBudget {
public:
    ReadBudget(QString path, std::function<bool()> cancelled);

    // Refuses a file past kFileBytes.
    void File(qint64 bytes) const;
    // Asks the cancel; raises errors::kCancelled when it answers true.
    void CheckCancel() const;
    // A row about to be read (1-based): asks the cancel, refuses a row past kRows.
    void Row(qint64 row);
    // Refuses a cell placed at a 0-based column past kColumns.
    void Column(qint64 row, qint64 column) const;
    // Counts `count` cells held (blanks included) and refuses past kCells or kHeldBytes.
    void Cells(qint64 row, qint64 count);
    // Counts `count` rows held (empty ones before a filled one).
    void Rows(qint64 row, qint64 count);
    // Refuses a text past kTextLength characters.
    void CheckText(qint64 row, qint64 length) const;
    // The same, and counts what the text holds.
    void Text(qint64 row, qint64 length);
    // Counts bytes held by something else of the read (a shared text).
    void Held(qint64 row, qint64 bytes);
    qint64 HeldBytes() const { return m_held; }
    // What a text of `length` characters holds.
    static qint64 TextCost(qint64 length);

    [[noreturn]] void PastLimit(const QString& what) const;
    const QString& Path() const { return m_path; }

private:
    QString m_path;
    std::function<bool()> m_cancelled;
    qint64 m_cells = 0;
    qint64 m_held = 0;
};

}  // namespace platform::spreadsheet
