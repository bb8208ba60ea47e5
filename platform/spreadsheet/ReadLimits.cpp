/*
 * Holds one read of a spreadsheet to fixed limits and turns any excess into a ComError. The checks
 * on file size, row, column and text length compare a single value, while Cells, Rows and Text
 * also add to running totals kept in the object, which nothing here lowers. Refusals go through
 * PastLimit, which puts the file's path before the reason; a cancel carries its own error code.
 */
#include "platform/spreadsheet/ReadLimits.h"

#include "platform/core/ComError.h"
#include "platform/spreadsheet/SheetCell.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"

#include <QLocale>

namespace platform::spreadsheet {

QString LimitText(qint64 value, bool bytes)
{
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    if (!bytes)
        return c.toString(value);
    // Only exact multiples are shortened, so a limit is never shown rounded: 1610612736 fails this
    // test and becomes "1536 MiB".
    if (value >= (qint64(1) << 30) && value % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GiB").arg(value >> 30);
    if (value >= (qint64(1) << 20) && value % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MiB").arg(value >> 20);
    return QStringLiteral("%1 bytes").arg(c.toString(value));
}

ReadBudget::ReadBudget(QString path, std::function<bool()> cancelled)
    : m_path(std::move(path)), m_cancelled(std::move(cancelled))
{ }

namespace {

// Rows count from 1; a row of 0 stands for a text that belongs to no row.
QString Where(qint64 row)
{
    return row > 0 ? QStringLiteral("row %1").arg(LimitText(row, false)) : QStringLiteral("its list of shared texts");
}

}  // namespace

void ReadBudget::File(qint64 bytes) const
{
    if (bytes > limits::kFileBytes)
        PastLimit(QStringLiteral("the file is %1 bytes, past the %2 a spreadsheet file may be.")
                      .arg(LimitText(bytes, false), LimitText(limits::kFileBytes, true)));
}

void ReadBudget::CheckCancel() const
{
    // An empty function means the read can't be cancelled; calling it would throw
    // std::bad_function_call.
    if (m_cancelled && m_cancelled())
        throw ComError(errors::kCancelled, kErrorSource, QStringLiteral("Reading %1 was cancelled.").arg(m_path));
}

void ReadBudget::PastLimit(const QString& what) const
{
    throw ComError(errors::kPastLimit, kErrorSource, QStringLiteral("%1 cannot be read: %2").arg(m_path, what));
}

void ReadBudget::Row(qint64 row)
{
    CheckCancel();
    if (row > limits::kRows)
        PastLimit(QStringLiteral("row %1 is past the %2 rows a sheet holds.")
                      .arg(LimitText(row, false), LimitText(limits::kRows, false)));
}

void ReadBudget::Column(qint64 row, qint64 column) const
{
    // Columns count from 0 but rows from 1, hence >= here and > in Row: were the limit 100, index
    // 99 would pass and 100 be refused as column 101.
    if (column >= limits::kColumns)
        PastLimit(QStringLiteral("row %1 reaches column %2, past the %3 columns a sheet holds.")
                      .arg(LimitText(row, false), LimitText(column + 1, false), LimitText(limits::kColumns, false)));
}

void ReadBudget::Cells(qint64 row, qint64 count)
{
    m_cells += count;
    if (m_cells > limits::kCells)
        PastLimit(QStringLiteral("by row %1 the sheet holds more than the %2 cells this program reads.")
                      .arg(LimitText(row, false), LimitText(limits::kCells, false)));
    Held(row, count * qint64(sizeof(SheetCell)));
}

void ReadBudget::Rows(qint64 row, qint64 count)
{
    // Each entry of the list of rows three times over: a list grows by
    // doubling, and holds its old block while it moves.
    Held(row, 3 * count * qint64(sizeof(SheetRow)));
}

// Charges nothing, so PartXml::Text can ask again with the growing length before it appends each
// piece.
void ReadBudget::CheckText(qint64 row, qint64 length) const
{
    if (length > limits::kTextLength)
        PastLimit(QStringLiteral("%1 holds a text longer than the %2 characters a cell holds.")
                      .arg(Where(row), LimitText(limits::kTextLength, false)));
}

void ReadBudget::Text(qint64 row, qint64 length)
{
    CheckText(row, length);
    Held(row, TextCost(length));
}

void ReadBudget::Held(qint64 row, qint64 bytes)
{
    // Added before the comparison, so a total exactly at the limit passes.
    m_held += bytes;
    if (m_held <= limits::kHeldBytes)
        return;
    const QString limit = LimitText(limits::kHeldBytes, true);
    if (row > 0)
        PastLimit(QStringLiteral("by row %1 it would take more than the %2 of memory this program gives one read.")
                      .arg(LimitText(row, false), limit));
    PastLimit(
        QStringLiteral("its shared texts and styles would take more than the %1 of memory this program gives one read.")
            .arg(limit));
}

// Ten characters cost 48 + 10 * 2 = 68 bytes, an empty text nothing.
qint64 ReadBudget::TextCost(qint64 length)
{
    // The text's characters and its block's header, as the heap keeps them.
    return length > 0 ? 48 + length * qint64(sizeof(QChar)) : 0;
}

}  // namespace platform::spreadsheet
