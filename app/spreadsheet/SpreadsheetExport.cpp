#include "spreadsheet/SpreadsheetExport.h"

#include "data/CollectionQueries.h"
#include "data/HeldMoney.h"
#include "data/modDatabase.h"
#include "platform/core/BatchWorker.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/spreadsheet/CsvFile.h"
#include "platform/spreadsheet/OdsFile.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/spreadsheet/XlsxFile.h"
#include "spreadsheet/CsvFormulas.h"
#include "spreadsheet/PhotoFileNames.h"
#include "spreadsheet/SpreadsheetColumns.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

using platform::Currency;
using platform::spreadsheet::SheetCell;
using platform::spreadsheet::SheetRow;
using platform::spreadsheet::SpreadsheetFormat;
using Kind = SpreadsheetColumn::Kind;

namespace {

// An item's cost totals, summed an entry at a time in the program's own
// exact money.
struct Costs {
    Currency budget;
    Currency actual;
    QString latest;
    bool noTotal = false;  // an entry past the money range, or no amount

    // One entry of the schedule: its budget, actual amount and date fields.
    void Add(const QVariant& budgetField, const QVariant& actualField, const QVariant& dateField)
    {
        const HeldMoney budgetHeld = budgetField.isNull() ? HeldMoney() : HeldMoney::Read(budgetField);
        const HeldMoney actualHeld = actualField.isNull() ? HeldMoney() : HeldMoney::Read(actualField);
        // An entry past the money range, or a text that is no amount, leaves
        // the item without totals rather than the export without its file.
        noTotal = noTotal || !budgetHeld.IsAmount() || !actualHeld.IsAmount();
        if (!noTotal) {
            const auto b = Currency::Sum(budget, budgetHeld.Amount());
            const auto a = Currency::Sum(actual, actualHeld.Amount());
            noTotal = !a || !b;
            if (a && b) {
                budget = *b;
                actual = *a;
            }
        }
        latest = std::max(latest, dateField.toString().trimmed());
    }
};

// Blanks a text loses at its ends (QString::trimmed's, within ASCII).
bool IsAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

QByteArrayView TrimmedAscii(QByteArrayView bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && IsAsciiBlank(bytes[from]))
        ++from;
    while (to > from && IsAsciiBlank(bytes[to - 1]))
        --to;
    return bytes.sliced(from, to - from);
}

bool IsAsciiChar(char c) { return uchar(c) < 0x80; }
bool IsAscii(QByteArrayView bytes) { return std::all_of(bytes.begin(), bytes.end(), IsAsciiChar); }
// Whether trimming within ASCII trimmed as Qt would: the text begins and
// ends with an ASCII character that is no blank (or is empty).
bool EndsInAscii(QByteArrayView trimmed)
{
    return trimmed.isEmpty() || (IsAsciiChar(trimmed.front()) && IsAsciiChar(trimmed.back()));
}

// A whole-number field (an ID), read without a QVariant where the engine
// holds it as one.
qint32 WholeNumber(const platform::db::Connection::RowView& row, int field)
{
    qint64 value = 0;
    if (row.Integer(field, &value) && value >= std::numeric_limits<qint32>::min() &&
        value <= std::numeric_limits<qint32>::max())
        return qint32(value);
    return row.Field(field).toInt();
}

// A stored date's day when its text is eight ASCII digits; otherwise the
// stored text is read as the rest of the program reads it.
QDate DayOf(QByteArrayView trimmed)
{
    if (trimmed.size() != 8)
        return QDate();
    const char* text = trimmed.data();
    const auto digits = [text](int from, int width, unsigned& value) {
        return std::from_chars(text + from, text + from + width, value).ptr == text + from + width;
    };
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (digits(0, 4, year) && digits(4, 2, month) && digits(6, 2, day))
        return QDate(int(year), int(month), int(day));
    return platform::FromStoredDate(QString::fromUtf8(trimmed));
}

// A cell as the export has it before a writer takes it. A text is UTF-8
// ending in a NUL, pointing into the row being read or into a buffer of the
// builder, valid until the next row: the XLSX writer takes it as it is, and
// only CSV and ODS make a QString of it.
struct Cell {
    SheetCell::Kind kind = SheetCell::Kind::Empty;
    const char* utf8 = "";
    double number = 0;
    bool isMoney = false;
    Currency money;
    QDate date;
    bool flag = false;

    void SetText(const char* text)
    {
        kind = *text != '\0' ? SheetCell::Kind::Text : SheetCell::Kind::Empty;
        utf8 = text;
    }
    void SetMoney(Currency amount)
    {
        kind = SheetCell::Kind::Number;
        isMoney = true;
        money = amount;
        number = amount.ToDouble();
    }
    void SetNumber(double value)
    {
        kind = SheetCell::Kind::Number;
        isMoney = false;
        number = value;
    }
    void SetDate(const QDate& day)
    {
        kind = SheetCell::Kind::Date;
        date = day;
    }

    SheetCell ToSheetCell() const
    {
        switch (kind) {
        case SheetCell::Kind::Text:
            return SheetCell::OfText(QString::fromUtf8(utf8));
        case SheetCell::Kind::Number:
            return isMoney ? SheetCell::Number(money.ToString(), SheetCell::Money)
                           : SheetCell::Number(number, QString::number(number, 'g', QLocale::FloatingPointShortest));
        case SheetCell::Kind::Date:
            return SheetCell::OfDate(date);
        case SheetCell::Kind::Boolean:
            return SheetCell::OfBoolean(flag);
        case SheetCell::Kind::Empty:
            break;
        }
        return SheetCell();
    }

    void WriteTo(platform::spreadsheet::XlsxWriter& writer, int column) const
    {
        switch (kind) {
        case SheetCell::Kind::Text:
            writer.WriteText(column, utf8);
            break;
        case SheetCell::Kind::Number:
            writer.WriteNumber(column, number, isMoney ? SheetCell::Money : SheetCell::Plain);
            break;
        case SheetCell::Kind::Date:
            writer.WriteDate(column, date);
            break;
        case SheetCell::Kind::Boolean:
            writer.WriteBoolean(column, flag);
            break;
        case SheetCell::Kind::Empty:
            break;
        }
    }
};

// The names of the look-up lists by table and ID, as UTF-8, and the cost
// totals of the items with several entries: the rest of what an item's row
// needs comes with the item (see kItemsSql).
struct Catalogue {
    QHash<QString, QHash<qint32, QByteArray>> names;
    QHash<qint32, Costs> costs;

    void Load(platform::db::Connection& db, qint32 collectionId)
    {
        const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
        for (const QString& table : {QStringLiteral("Category"), QStringLiteral("SubCategory"),
                                     QStringLiteral("Medium"), QStringLiteral("Location")})
            LoadNames(db, table, QStringLiteral("SELECT ID, [%1] FROM [%1] WHERE CollectionID = ?").arg(table),
                      {collectionId});
        LoadNames(db, QStringLiteral("Artists"), QStringLiteral("SELECT ID, Name FROM Artists WHERE CollectionID = ?"),
                  {collectionId});
        LoadNames(db, QStringLiteral("ValuationTypes"), QStringLiteral("SELECT ID, Name FROM ValuationTypes"), {});
        // The items with more than one entry in their cost schedule; one
        // entry comes with its item (see kItemsSql).
        db.ForEachRow(QStringLiteral("SELECT PennetID, Budget, Actual, CreatedDate FROM CostSchedule WHERE PennetID "
                                     "IN (SELECT PennetID FROM CostSchedule WHERE PennetID IN (SELECT ID FROM Items "
                                     "WHERE CollectionID = ?) GROUP BY PennetID HAVING Count(*) > 1) ORDER BY ID"),
                      {collectionId}, [this](const platform::db::Connection::RowView& row) {
                          costs[row.Field(0).toInt()].Add(row.Field(1), row.Field(2), row.Field(3));
                      });
    }

    void LoadNames(platform::db::Connection& db, const QString& table, const QString& sql, const QVariantList& params)
    {
        QHash<qint32, QByteArray>& list = names[table];
        db.ForEachRow(sql, params, [&list](const platform::db::Connection::RowView& row) {
            list.insert(row.Field(0).toInt(), row.Field(1).toString().trimmed().toUtf8());
        });
    }
};

// The items with their current valuation (the first marked current), their
// first cost entry (the totals of those with several are summed before),
// and their photographs' paths, one a line, each behind a mark: "1" for a
// default photograph, "0" for another (a photograph marked neither way is
// left out). The paths are read through the photographs' index on their
// item, which holds an item's photographs in the order of their IDs (the
// order they were added): the defaults are put first as the paths are read.
const QString kItemsSql =
    QStringLiteral("SELECT i.*, v.Amount AS ExportValuationAmount, v.ValuationDate AS ExportValuationDate, "
                   "v.ValuationType AS ExportValuationType, "
                   "(SELECT group_concat(CASE WHEN DefaultPhoto <> 0 THEN '1' WHEN DefaultPhoto = 0 THEN '0' END "
                   "|| Path, ?) FROM Photographs WHERE PennetID = i.ID) AS ExportPhotographs, "
                   "c.ID AS ExportCostID, c.Budget AS ExportCostBudget, c.Actual AS ExportCostActual, "
                   "c.CreatedDate AS ExportCostDate "
                   "FROM (Items i LEFT JOIN ValuationHistory v ON v.ID = (SELECT MIN(ID) FROM ValuationHistory "
                   "WHERE PennetID = i.ID AND ValuationPresent <> 0)) "
                   "LEFT JOIN CostSchedule c ON c.ID = (SELECT MIN(ID) FROM CostSchedule WHERE PennetID = i.ID) "
                   "WHERE i.CollectionID = ? ORDER BY i.ID");
constexpr char kPhotographSeparator = '\n';

// Builds the cells of one item from its row of kItemsSql. What each column
// takes is worked out once, so that a row is its cells and no more.
class RowBuilder {
public:
    RowBuilder(const QList<SpreadsheetColumn>& columns, const Catalogue& catalogue)
        : m_columns(columns), m_catalogue(catalogue),
          m_valuationTypes(catalogue.names.value(QStringLiteral("ValuationTypes")))
    {
        for (const SpreadsheetColumn& column : columns) {
            m_roles.append(RoleOf(column));
            m_names.append(catalogue.names.value(column.table));
        }
        m_cells.resize(columns.size());
        m_buffers.resize(columns.size());
    }

    const QList<Cell>& Build(const platform::db::Connection::RowView& item)
    {
        if (m_fieldIndex.isEmpty())
            FindFields(item);
        const qint32 id = WholeNumber(item, m_idIndex);
        const auto costs = m_catalogue.costs.constFind(id);
        if (costs != m_catalogue.costs.cend()) {
            m_costs = costs->noTotal ? nullptr : &*costs;
        } else if (qint64 costId = 0; item.Integer(m_costIndex, &costId) || !item.Field(m_costIndex).isNull()) {
            // One entry: its amounts are its totals, its date read from the row.
            m_oneCost = Costs();
            m_oneCost.Add(item.Field(m_costIndex + 1), item.Field(m_costIndex + 2), QVariant());
            m_costs = m_oneCost.noTotal ? nullptr : &m_oneCost;
        } else {
            m_costs = nullptr;
        }
        QByteArrayView bytes;
        m_hasValuation = item.TextBytes(m_valuationDateIndex, &bytes);
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            m_cells[c] = Cell();
            Fill(int(c), item);
        }
        return m_cells;
    }

    // The item's photographs' paths, the default first.
    QStringList Photographs(const platform::db::Connection::RowView& item) const
    {
        QStringList defaults;
        QStringList others;
        for (const QString& marked :
             item.Field(m_photographsIndex).toString().split(QLatin1Char(kPhotographSeparator))) {
            const QString path = marked.mid(1).trimmed();
            if (!path.isEmpty())
                (marked.startsWith(QLatin1Char('1')) ? defaults : others).append(path);
        }
        return defaults + others;
    }

    static QVariant PhotographSeparator() { return QString(QLatin1Char(kPhotographSeparator)); }

private:
    enum class Role {
        Field,
        LookUp,
        ItemDate,
        ValuationAmount,
        ValuationDate,
        ValuationType,
        CostBudget,
        CostActual,
        CostDate,
        Photographs,
        Identity
    };

    static Role RoleOf(const SpreadsheetColumn& column)
    {
        static const QHash<QString, Role> extras = {
            {SpreadsheetColumns::kValuationAmount, Role::ValuationAmount},
            {SpreadsheetColumns::kValuationDate, Role::ValuationDate},
            {SpreadsheetColumns::kValuationType, Role::ValuationType},
            {SpreadsheetColumns::kCostBudget, Role::CostBudget},
            {SpreadsheetColumns::kCostActual, Role::CostActual},
            {SpreadsheetColumns::kCostDate, Role::CostDate},
            {SpreadsheetColumns::kPhotographs, Role::Photographs},
            {SpreadsheetColumns::kRailkeepId, Role::Identity},
        };
        if (extras.contains(column.key))
            return extras.value(column.key);
        if (column.kind == Kind::LookUp)
            return Role::LookUp;
        return column.kind == Kind::Date ? Role::ItemDate : Role::Field;
    }

    void FindFields(const platform::db::Connection::RowView& item)
    {
        QHash<QString, int> byName;
        for (int i = 0; i < item.FieldCount(); ++i)
            byName.insert(item.FieldName(i).toCaseFolded(), i);
        m_idIndex = byName.value(QStringLiteral("id"));
        m_valuationDateIndex = byName.value(QStringLiteral("exportvaluationdate"));
        m_photographsIndex = byName.value(QStringLiteral("exportphotographs"));
        m_costIndex = byName.value(QStringLiteral("exportcostid"));
        const QHash<Role, QString> extraFields = {
            {Role::ValuationAmount, QStringLiteral("exportvaluationamount")},
            {Role::ValuationDate, QStringLiteral("exportvaluationdate")},
            {Role::ValuationType, QStringLiteral("exportvaluationtype")},
            {Role::Photographs, QStringLiteral("exportphotographs")},
        };
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            const QString& key = m_columns[c].key;
            const QString name = extraFields.contains(m_roles[c])             ? extraFields.value(m_roles[c])
                                 : key == QLatin1String("OriginalDateApprox") ? QStringLiteral("OriginalDateAnnual")
                                                                              : key;
            m_fieldIndex.append(byName.value(name.toCaseFolded(), -1));
        }
    }

    // The field's text without its outer blanks, as UTF-8 ending in a NUL:
    // the engine's own bytes where nothing is cut from their end, else a
    // copy in the column's buffer; Qt's reading where the text does not
    // begin and end in ASCII. `upper`: in capitals.
    const char* TrimmedText(const platform::db::Connection::RowView& item, int c, bool upper = false)
    {
        return TrimmedText(item, m_fieldIndex[c], c, upper);
    }
    const char* TrimmedText(const platform::db::Connection::RowView& item, int field, int c, bool upper)
    {
        if (field < 0)
            return "";
        QByteArrayView bytes;
        if (item.TextBytes(field, &bytes))
            return TrimmedText(bytes, c, upper);
        return QtTrimmed(c, item.Field(field).toString(), upper);
    }
    // The field's text as it is stored, as UTF-8 ending in a NUL: the
    // engine's own bytes, else Qt's reading in the column's buffer.
    const char* WholeText(const platform::db::Connection::RowView& item, int c)
    {
        const int field = m_fieldIndex[c];
        if (field < 0)
            return "";
        QByteArrayView bytes;
        if (item.TextBytes(field, &bytes))
            return bytes.data();
        m_buffers[c] = item.Field(field).toString().toUtf8();
        return m_buffers[c].constData();
    }
    // The same of the engine's bytes of a text, or of their end.
    const char* TrimmedText(QByteArrayView bytes, int c, bool upper)
    {
        const QByteArrayView trimmed = TrimmedAscii(bytes);
        if (!upper && EndsInAscii(trimmed) && trimmed.end() == bytes.end())
            return trimmed.data();
        if (EndsInAscii(trimmed) && (!upper || IsAscii(trimmed)))
            return Copied(c, trimmed, upper);
        return QtTrimmed(c, QString::fromUtf8(bytes), upper);
    }
    // A text trimmed by Qt, into the column's buffer.
    const char* QtTrimmed(int c, const QString& text, bool upper)
    {
        const QString trimmed = text.trimmed();
        m_buffers[c] = (upper ? trimmed.toUpper() : trimmed).toUtf8();
        return m_buffers[c].constData();
    }

    // ASCII text into the column's buffer, in capitals when `upper`.
    const char* Copied(int c, QByteArrayView ascii, bool upper)
    {
        QByteArray& buffer = m_buffers[c];
        buffer.resize(ascii.size());
        for (qsizetype i = 0; i < ascii.size(); ++i)
            buffer[i] = upper && ascii[i] >= 'a' && ascii[i] <= 'z' ? char(ascii[i] - 'a' + 'A') : ascii[i];
        return buffer.constData();
    }

    // A stored date as a date cell; a text that is no date as that text.
    void DateCell(int c, const platform::db::Connection::RowView& item, int field)
    {
        const char* text = TrimmedText(item, field, c, false);
        const QDate day = DayOf(QByteArrayView(text));
        if (day.isValid())
            m_cells[c].SetDate(day);
        else
            m_cells[c].SetText(text);
    }

    void DateCell(int c, const QString& stored)
    {
        const QString trimmed = stored.trimmed();
        const QDate day = platform::FromStoredDate(trimmed);
        if (day.isValid()) {
            m_cells[c].SetDate(day);
            return;
        }
        m_buffers[c] = trimmed.toUtf8();
        m_cells[c].SetText(m_buffers[c].constData());
    }

    void Fill(int c, const platform::db::Connection::RowView& item)
    {
        Cell& cell = m_cells[c];
        const int field = m_fieldIndex[c];
        switch (m_roles[c]) {
        case Role::LookUp:
        case Role::ValuationType: {
            if (field < 0 || (m_roles[c] == Role::ValuationType && !m_hasValuation))
                return;
            const auto& names = m_roles[c] == Role::ValuationType ? m_valuationTypes : m_names[c];
            const auto name = names.constFind(WholeNumber(item, field));
            cell.SetText(name == names.cend() ? "" : name->constData());
            return;
        }
        case Role::ItemDate:
        case Role::ValuationDate:
            if (m_roles[c] == Role::ItemDate || m_hasValuation)
                DateCell(c, item, field);
            return;
        case Role::ValuationAmount:
            if (m_hasValuation)
                ValuationAmountCell(c, item.Field(field));
            return;
        case Role::CostBudget:
        case Role::CostActual:
        case Role::CostDate:
            CostCell(c, item);
            return;
        case Role::Photographs:
            PhotographsCell(c, item);
            return;
        case Role::Field:
            FieldCell(c, item);
            return;
        case Role::Identity:
            cell.SetNumber(double(WholeNumber(item, m_idIndex)));
            return;
        }
    }

    void ValuationAmountCell(int c, const QVariant& stored)
    {
        const HeldMoney held = HeldMoney::Read(stored);
        if (held.IsAmount()) {
            m_cells[c].SetMoney(held.Amount());
        } else if (!held.IsPastTheRange()) {
            // A text that is no amount goes out as it is stored.
            m_buffers[c] = stored.toString().trimmed().toUtf8();
            m_cells[c].SetText(m_buffers[c].constData());
        }
    }

    void CostCell(int c, const platform::db::Connection::RowView& item)
    {
        if (!m_costs)
            return;
        if (m_roles[c] != Role::CostDate)
            m_cells[c].SetMoney(m_roles[c] == Role::CostBudget ? m_costs->budget : m_costs->actual);
        else if (m_costs == &m_oneCost)
            DateCell(c, item, m_costIndex + 3);
        else
            DateCell(c, m_costs->latest);
    }

    void FieldCell(int c, const platform::db::Connection::RowView& item)
    {
        Cell& cell = m_cells[c];
        const int field = m_fieldIndex[c];
        switch (m_columns[c].kind) {
        case Kind::Flag: {
            cell.kind = SheetCell::Kind::Boolean;
            qint64 whole = 0;
            cell.flag = field >= 0 && (item.Integer(field, &whole) ? whole != 0 : platform::ToBool(item.Field(field)));
            return;
        }
        case Kind::Measure: {
            double number = 0;
            if (field >= 0 && !item.Real(field, &number))
                number = platform::NullToZero(item.Field(field)).toDouble();
            cell.SetNumber(number);
            return;
        }
        case Kind::Units:
            cell.SetText(TrimmedText(item, c, true));
            return;
        default:
            // A text goes out whole: blanks and line breaks at its ends are the collector's.
            cell.SetText(WholeText(item, c));
        }
    }

    // The paths joined by ";", the default first.
    void PhotographsCell(int c, const platform::db::Connection::RowView& item)
    {
        QByteArrayView marked;
        if (!item.TextBytes(m_photographsIndex, &marked) || marked.isEmpty())
            return;
        // Mostly one photograph: its path as it is, after its mark.
        if (!marked.contains(kPhotographSeparator)) {
            m_cells[c].SetText(TrimmedText(marked.sliced(1), c, false));
            return;
        }
        m_buffers[c] = Photographs(item).join(QLatin1Char(';')).toUtf8();
        m_cells[c].SetText(m_buffers[c].constData());
    }

    const QList<SpreadsheetColumn>& m_columns;
    const Catalogue& m_catalogue;
    const QHash<qint32, QByteArray> m_valuationTypes;
    QList<Role> m_roles;
    QList<QHash<qint32, QByteArray>> m_names;
    QList<int> m_fieldIndex;
    int m_idIndex = 0;
    int m_valuationDateIndex = 0;
    int m_photographsIndex = 0;
    QList<Cell> m_cells;
    QList<QByteArray> m_buffers;
    const Costs* m_costs = nullptr;
    Costs m_oneCost;
    int m_costIndex = 0;
    bool m_hasValuation = false;
};

// One writer whatever the format.
class AnySheetWriter {
public:
    AnySheetWriter(const SpreadsheetExport::Options& options, const QString& sheetName)
    {
        switch (options.format) {
        case SpreadsheetFormat::Xlsx:
            m_xlsx = std::make_unique<platform::spreadsheet::XlsxWriter>(options.path, sheetName);
            break;
        case SpreadsheetFormat::Ods:
            m_ods = std::make_unique<platform::spreadsheet::OdsWriter>(options.path, sheetName);
            break;
        case SpreadsheetFormat::Csv:
            m_csv =
                std::make_unique<platform::spreadsheet::CsvWriter>(options.path, options.locale, options.plainNumbers);
            break;
        }
    }
    // The XLSX writer takes the cells as they are; the others a row of them.
    void AddRow(std::span<const Cell> cells)
    {
        if (m_xlsx) {
            for (std::size_t c = 0; c < cells.size(); ++c)
                cells[c].WriteTo(*m_xlsx, int(c));
            m_xlsx->EndRow();
            return;
        }
        m_row.resize(qsizetype(cells.size()));
        for (std::size_t c = 0; c < cells.size(); ++c)
            m_row[qsizetype(c)] = cells[c].ToSheetCell();
        AddRow(m_row);
    }
    void AddRow(const SheetRow& row, bool header = false)
    {
        if (m_xlsx)
            m_xlsx->AddRow(row, header);
        else if (m_ods)
            m_ods->AddRow(row, header);
        else
            m_csv->AddRow(Guarded(row));
    }
    void Finish()
    {
        if (m_xlsx)
            m_xlsx->Finish();
        else if (m_ods)
            m_ods->Finish();
        else
            m_csv->Finish();
    }

private:
    // A CSV file's texts, none of them read as a formula (CsvFormulas).
    static SheetRow Guarded(SheetRow row)
    {
        for (SheetCell& cell : row)
            if (cell.kind == SheetCell::Kind::Text)
                cell.text = CsvFormulas::Guarded(cell.text);
        return row;
    }

    std::unique_ptr<platform::spreadsheet::XlsxWriter> m_xlsx;
    std::unique_ptr<platform::spreadsheet::OdsWriter> m_ods;
    std::unique_ptr<platform::spreadsheet::CsvWriter> m_csv;
    SheetRow m_row;
};

// Rows of cells on their way to the writing thread, their texts copied into
// one buffer of the batch (the cells of a row read point into the row).
struct RowBatch {
    std::vector<Cell> cells;
    std::vector<std::size_t> rowEnds;  // where each row's cells end
    std::vector<std::size_t> textAt;  // each text cell's offset in `texts`
    std::vector<char> texts;

    std::size_t Rows() const { return rowEnds.size(); }
    void Add(const QList<Cell>& row)
    {
        for (const Cell& cell : row) {
            cells.push_back(cell);
            if (cell.kind == SheetCell::Kind::Text) {
                textAt.push_back(texts.size());
                texts.insert(texts.end(), cell.utf8, cell.utf8 + std::strlen(cell.utf8) + 1);
            }
        }
        rowEnds.push_back(cells.size());
    }
    // Each row to the writer, its texts pointed into the batch's buffer,
    // which no longer grows.
    void WriteTo(AnySheetWriter& writer)
    {
        std::size_t next = 0;
        for (Cell& cell : cells)
            if (cell.kind == SheetCell::Kind::Text)
                cell.utf8 = texts.data() + textAt[next++];
        std::size_t from = 0;
        for (const std::size_t end : rowEnds) {
            writer.AddRow(std::span<const Cell>(cells).subspan(from, end - from));
            from = end;
        }
    }
    void Clear()
    {
        cells.clear();
        rowEnds.clear();
        textAt.clear();
        texts.clear();
    }
};

// Copies an item's photographs beside the sheet under names built from its
// inventory number (or its ID when it has none), by the rule an import reads
// them back with (PhotoFileNames): INV-002.jpg, INV-002-2.png, and a name
// another item of the export could claim numbered instead, INV-002 (2).jpg.
// No photograph replaces another.
void CopyPhotographs(const QString& folder, const PhotoFileNames::Holders& holders, const QString& inventoryNumber,
                     qint32 id, const QStringList& paths, QSet<QString>& taken, SpreadsheetExport::Result& result)
{
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QFileInfo source(paths[i]);
        if (!source.isFile()) {
            result.missingPhotographs.append(paths[i]);
            continue;
        }
        const QString name =
            PhotoFileNames::CopyName(holders, inventoryNumber, id, int(i + 1), source.suffix().toLower(), taken);
        const QString target = QDir(folder).filePath(name);
        // A file of an earlier export under the name goes; this export's own never does (`taken`).
        QFile::remove(target);
        if (!QFile::copy(source.filePath(), target))
            throw platform::ComError(platform::spreadsheet::errors::kUnwritable, platform::spreadsheet::kErrorSource,
                                     QStringLiteral("Could not copy %1 to %2.").arg(source.filePath(), target));
        ++result.photographsCopied;
    }
}

// The items of the export by the base of their photographs' names.
PhotoFileNames::Holders HoldersOf(platform::db::Connection& db, qint32 collectionId,
                                  const SpreadsheetExport::Options& options, const QSet<qint32>& wanted)
{
    PhotoFileNames::Holders holders;
    db.ForEachRow(QStringLiteral("SELECT ID, InventoryNumber FROM Items WHERE CollectionID = ?"), {collectionId},
                  [&](const platform::db::Connection::RowView& row) {
                      const qint32 id = WholeNumber(row, 0);
                      if (options.exportAll || wanted.contains(id))
                          holders.Add(row.Field(1).toString(), id);
                  });
    return holders;
}

}  // namespace

QString SpreadsheetExport::PhotographFolderFor(const QString& sheetPath)
{
    const QFileInfo sheet(sheetPath);
    return sheet.absolutePath() + QLatin1Char('/') + sheet.completeBaseName() + QStringLiteral(" Photographs");
}

SpreadsheetExport::Result SpreadsheetExport::Run(qint32 collectionId, const Options& options,
                                                 const std::function<bool(int, int)>& progress)
{
    return Run(*modDatabase::SharedConnection(), collectionId, options, progress);
}

SpreadsheetExport::Result SpreadsheetExport::Run(platform::db::Connection& db, qint32 collectionId,
                                                 const Options& options, const std::function<bool(int, int)>& progress)
{
    Result result;
    const QList<SpreadsheetColumn> columns = SpreadsheetColumns::ForCollection(db, collectionId);
    const QSet<qint32> wanted(options.itemIds.cbegin(), options.itemIds.cend());
    const int total = options.exportAll ? CollectionQueries::ItemCount(db, collectionId).toInt() : int(wanted.size());
    Catalogue catalogue;
    catalogue.Load(db, collectionId);
    const QString sheetName =
        db.Scalar(QStringLiteral("SELECT CollectionName FROM Collections WHERE ID = ?"), {collectionId}).toString();
    AnySheetWriter writer(options, sheetName.trimmed());
    SheetRow header;
    for (const SpreadsheetColumn& column : columns)
        header.append(SheetCell::OfText(column.header));
    writer.AddRow(header, true);
    if (options.copyPhotographs) {
        result.photographFolder = PhotographFolderFor(options.path);
        if (!QDir().mkpath(result.photographFolder))
            throw platform::ComError(platform::spreadsheet::errors::kUnwritable, platform::spreadsheet::kErrorSource,
                                     QStringLiteral("Could not make the folder %1.").arg(result.photographFolder));
    }
    RowBuilder builder(columns, catalogue);
    const PhotoFileNames::Holders holders =
        options.copyPhotographs ? HoldersOf(db, collectionId, options, wanted) : PhotoFileNames::Holders();
    QSet<QString> copiedNames;  // the photographs' names in the folder, as its file system compares them
    int inventoryColumn = -1;
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (columns[c].key == QLatin1String("InventoryNumber"))
            inventoryColumn = int(c);
    // A valuation's amount past the money range reads as a number, and is left out.
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    // Reading an item (its row, look-ups, valuation, costs, photographs)
    // takes about as long as writing its cells: the rows are written on a
    // thread of their own while the next ones are read.
    platform::BatchWorker<RowBatch> writing([&writer](RowBatch& rows) { rows.WriteTo(writer); });
    db.ForEachRow(kItemsSql, {RowBuilder::PhotographSeparator(), collectionId},
                  [&](const platform::db::Connection::RowView& item) {
                      const qint32 id = WholeNumber(item, 0);
                      if (!options.exportAll && !wanted.contains(id))
                          return;
                      const QList<Cell>& cells = builder.Build(item);
                      writing.Filling().Add(cells);
                      if (writing.Filling().Rows() == 256)
                          writing.HandOn();
                      if (options.copyPhotographs)
                          CopyPhotographs(result.photographFolder, holders,
                                          QString::fromUtf8(cells[inventoryColumn].utf8), id, builder.Photographs(item),
                                          copiedNames, result);
                      ++result.items;
                      if (progress && !progress(result.items, total))
                          throw Cancelled{};
                  });
    // A cancel that came after the last row still leaves no file.
    if (progress && !progress(result.items, total))
        throw Cancelled{};
    if (writing.Filling().Rows() > 0)
        writing.HandOn();
    writing.Finish();
    writer.Finish();
    return result;
}
