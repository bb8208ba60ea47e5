#include "spreadsheet/SpreadsheetImport.h"

#include "data/CArtist.h"
#include "data/CCostSchedule.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/CValuation.h"
#include "data/CValuations.h"
#include "data/EntityRecord.h"
#include "data/ItemFields.h"
#include "platform/core/DateReader.h"
#include "platform/core/Dates.h"
#include "platform/core/NumberReader.h"
#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using platform::Currency;
using platform::spreadsheet::SheetCell;
using Kind = SpreadsheetColumn::Kind;

namespace {

QString Folded(const QString& text) { return text.trimmed().toCaseFolded(); }

// The column of a look-up table that holds its names.
QString NameColumn(const QString& table)
{
    return table == QLatin1String("Artists") || table == QLatin1String("ValuationTypes") ? QStringLiteral("Name")
                                                                                         : table;
}

const QStringList& PictureSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("tif"),
                                         QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("heic"),
                                         QStringLiteral("heif"), QStringLiteral("avif")};
    return suffixes;
}

std::optional<bool> ReadFlag(const SheetCell& cell)
{
    if (cell.kind == SheetCell::Kind::Number)
        return cell.text.toDouble() != 0;
    static const QStringList yes = {QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("y"),
                                    QStringLiteral("x"),   QStringLiteral("1"),    QStringLiteral("-1"),
                                    QStringLiteral("ja"),  QStringLiteral("wahr")};
    static const QStringList no = {QStringLiteral("no"), QStringLiteral("false"), QStringLiteral("n"),
                                   QStringLiteral("0"),  QStringLiteral("nein"),  QStringLiteral("falsch")};
    const QString text = Folded(cell.text);
    if (yes.contains(text))
        return true;
    if (no.contains(text))
        return false;
    return std::nullopt;
}

std::optional<QString> ReadUnit(const QString& text)
{
    static const QHash<QString, QString> units = {
        {QStringLiteral("c"), QStringLiteral("C")},           {QStringLiteral("cm"), QStringLiteral("C")},
        {QStringLiteral("centimetres"), QStringLiteral("C")}, {QStringLiteral("centimeters"), QStringLiteral("C")},
        {QStringLiteral("m"), QStringLiteral("M")},           {QStringLiteral("mm"), QStringLiteral("M")},
        {QStringLiteral("millimetres"), QStringLiteral("M")}, {QStringLiteral("millimeters"), QStringLiteral("M")},
        {QStringLiteral("i"), QStringLiteral("I")},           {QStringLiteral("in"), QStringLiteral("I")},
        {QStringLiteral("inches"), QStringLiteral("I")},      {QStringLiteral("e"), QStringLiteral("E")},
        {QStringLiteral("metres"), QStringLiteral("E")},      {QStringLiteral("meters"), QStringLiteral("E")},
    };
    const QString folded = Folded(text);
    if (folded.isEmpty())
        return QStringLiteral(" ");
    const auto found = units.constFind(folded);
    if (found == units.cend())
        return std::nullopt;
    return *found;
}

std::optional<Currency> ReadMoney(const SheetCell& cell, const QLocale& locale)
{
    if (cell.kind == SheetCell::Kind::Number) {
        if (auto exact = Currency::FromString(cell.text))
            return exact;
        return platform::NumberReader::ReadMoney(cell.text, QLocale::c());
    }
    return platform::NumberReader::ReadMoney(cell.text.trimmed(), locale);
}

std::optional<double> ReadMeasure(const SheetCell& cell, const QLocale& locale)
{
    const auto number =
        platform::NumberReader::Read(cell.text.trimmed(), cell.kind == SheetCell::Kind::Number ? QLocale::c() : locale);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

QDate ReadDate(const SheetCell& cell, const QLocale& locale)
{
    if (cell.kind == SheetCell::Kind::Date)
        return cell.date;
    if (cell.kind != SheetCell::Kind::Text)
        return QDate();
    return platform::DateReader::Read(cell.text.trimmed(), locale);
}

QString StoredDate(const QVariant& value)
{
    return value.isValid() ? platform::ToStoredDate(value.toDate()) : QString();
}

// What a prepared value sets on an item, and whether it differs from what
// the item holds. Texts compare as the record returns them (without outer
// blanks), so that a round trip leaves a stored value alone.
using Assign = std::function<bool(CItem&, const QVariant&)>;

template <typename Get, typename Set>
Assign TextField(Get get, Set set)
{
    return [get, set](CItem& item, const QVariant& v) {
        const QString text = v.toString();
        if ((item.*get)().trimmed() == text.trimmed())
            return false;
        (item.*set)(text);
        return true;
    };
}

template <typename Get, typename Set, typename T>
Assign ValueField(Get get, Set set, T empty)
{
    return [get, set, empty](CItem& item, const QVariant& v) {
        const T value = v.isValid() ? v.value<T>() : empty;
        if ((item.*get)() == value)
            return false;
        (item.*set)(value);
        return true;
    };
}

// A measure read back from a workbook: XLSX numbers carry sixteen
// significant digits, so one that differs from the held value in the last
// of seventeen is the same measure, and the held value stays.
template <typename Get, typename Set>
Assign MeasureField(Get get, Set set)
{
    return [get, set](CItem& item, const QVariant& v) {
        const double value = v.isValid() ? v.toDouble() : 0.0;
        const double held = (item.*get)();
        const double scale = std::max(std::abs(value), std::abs(held));
        if (std::abs(value - held) <= 4 * std::numeric_limits<double>::epsilon() * scale)
            return false;
        (item.*set)(value);
        return true;
    };
}

const QHash<QString, Assign>& ItemAssignments()
{
    static const QHash<QString, Assign> assign = {
        {QStringLiteral("Title"), TextField(&CItem::Title, &CItem::SetTitle)},
        {QStringLiteral("InventoryNumber"), TextField(&CItem::InventoryNumber, &CItem::SetInventoryNumber)},
        {QStringLiteral("AlarmCode"), TextField(&CItem::AlarmCode, &CItem::SetAlarmCode)},
        {QStringLiteral("GeneralNotes"), TextField(&CItem::GeneralNotes, &CItem::SetGeneralNotes)},
        {QStringLiteral("HistoryNotes"), TextField(&CItem::HistoryNotes, &CItem::SetHistoryNotes)},
        {QStringLiteral("SaleDetails"), TextField(&CItem::SaleDetails, &CItem::SetSaleDetails)},
        {QStringLiteral("DimensionsDetails"), TextField(&CItem::DimensionsDetails, &CItem::SetDimensionsDetails)},
        {QStringLiteral("Category"), ValueField(&CItem::Category, &CItem::SetCategory, qint32(0))},
        {QStringLiteral("SubCategory"), ValueField(&CItem::SubCategory, &CItem::SetSubCategory, qint32(0))},
        {QStringLiteral("Medium"), ValueField(&CItem::Medium, &CItem::SetMedium, qint32(0))},
        {QStringLiteral("Location"), ValueField(&CItem::Location, &CItem::SetLocation, qint32(0))},
        {QStringLiteral("Artist"), ValueField(&CItem::Artist, &CItem::SetArtist, qint32(0))},
        {QStringLiteral("OriginalDateApprox"),
         ValueField(&CItem::OriginalDateAnnual, &CItem::SetOriginalDateAnnual, false)},
        {QStringLiteral("Archived"), ValueField(&CItem::Archived, &CItem::SetArchived, false)},
        {QStringLiteral("DimensionsHeight"), MeasureField(&CItem::DimensionsHeight, &CItem::SetDimensionsHeight)},
        {QStringLiteral("DimensionsWidth"), MeasureField(&CItem::DimensionsWidth, &CItem::SetDimensionsWidth)},
        {QStringLiteral("DimensionsDepth"), MeasureField(&CItem::DimensionsDepth, &CItem::SetDimensionsDepth)},
        {QStringLiteral("OriginalDate"),
         [](CItem& item, const QVariant& v) {
             const QString stored = v.isValid() ? StoredDate(v) : QStringLiteral(" ");
             if (item.OriginalDate() == stored.trimmed())
                 return false;
             item.SetOriginalDate(stored);
             return true;
         }},
        {QStringLiteral("DimensionsUnits"),
         [](CItem& item, const QVariant& v) {
             const QString unit = v.isValid() ? v.toString() : QStringLiteral(" ");
             if (item.DimensionsUnits() == unit)
                 return false;
             item.SetDimensionsUnits(unit == QLatin1String(" ") ? QString() : unit);
             return true;
         }},
    };
    return assign;
}

}  // namespace

// The writing half of Run: the records, the lists and what was done.
struct SpreadsheetImport::Writer {
    Writer(SpreadsheetImport& owner, platform::db::Connection& connection) : import(owner), db(connection) { }
    SpreadsheetImport& import;
    platform::db::Connection& db;
    Result result;
    QHash<QString, qint32> byKey;  // folded key -> item ID
    int keyColumn = -1;
    QHash<QString, QSet<qint32>> listIds;  // table -> the IDs its rows have

    int ColumnOf(const QString& key) const
    {
        for (qsizetype i = 0; i < import.m_columns.size(); ++i)
            if (import.m_columns[i].key == key)
                return int(i);
        return -1;
    }

    // The ID of a name of a look-up list; 0 for none, or for a new name
    // the collector did not agree to add.
    qint32 ListId(const QString& table, const QString& name)
    {
        if (name.trimmed().isEmpty())
            return 0;
        QHash<QString, qint32>& list = import.m_lists[table];
        const QString folded = Folded(name);
        if (const auto found = list.constFind(folded); found != list.cend())
            return *found;
        if (!import.m_options.addNewListValues)
            return 0;
        qint32 id = 0;
        if (table == QLatin1String("Artists")) {
            CArtist artist;
            artist.BeginEdit();
            artist.SetCollectionID(import.m_collectionId);
            artist.SetName(name.trimmed());
            artist.ApplyEdit();
            id = artist.ID();
        } else {
            auto row = db.NewRow(table);
            row.Set(NameColumn(table), name.trimmed());
            if (table != QLatin1String("ValuationTypes"))
                row.Set(QStringLiteral("CollectionID"), import.m_collectionId);
            id = qint32(row.Update());
        }
        list.insert(folded, id);
        listIds[table].insert(id);
        ++result.listValuesAdded;
        return id;
    }

    void LoadKeys()
    {
        const QString key = ItemFields::Checked(import.m_options.duplicateKey);
        keyColumn = key.isEmpty() ? -1 : ColumnOf(key);
        if (keyColumn < 0 || !import.m_mapping.contains(keyColumn))
            return;
        db.ForEachRow(QStringLiteral("SELECT ID, [%1] FROM Items WHERE CollectionID = ? ORDER BY ID").arg(key),
                      {import.m_collectionId}, [this](const platform::db::Connection::RowView& row) {
                          const QString folded = Folded(row.Field(1).toString());
                          if (!folded.isEmpty() && !byKey.contains(folded))
                              byKey.insert(folded, row.Field(0).toInt());
                      });
    }

    // The value the row gives a field, in the record's terms (look-up names
    // become IDs). A look-up left empty keeps an ID that names no row of its
    // list: the sheet could not name it.
    QVariant FieldValue(const SpreadsheetColumn& column, const QVariant& value, const CItem& item)
    {
        if (column.kind != Kind::LookUp)
            return value;
        const qint32 id = ListId(column.table, value.toString());
        if (id == 0 && !value.isValid()) {
            const qint32 held = ItemAssignments().contains(column.key) ? CurrentId(column.key, item) : 0;
            if (held != 0 && !listIds.value(column.table).contains(held))
                return held;
        }
        return id;
    }

    static qint32 CurrentId(const QString& key, const CItem& item)
    {
        if (key == QLatin1String("Category"))
            return item.Category();
        if (key == QLatin1String("SubCategory"))
            return item.SubCategory();
        if (key == QLatin1String("Medium"))
            return item.Medium();
        if (key == QLatin1String("Location"))
            return item.Location();
        return key == QLatin1String("Artist") ? item.Artist() : 0;
    }

    bool AssignFields(CItem& item, const Prepared& row)
    {
        bool changed = false;
        for (const int index : import.m_mapping) {
            if (index < 0)
                continue;
            const SpreadsheetColumn& column = import.m_columns[index];
            const auto assign = ItemAssignments().constFind(column.key);
            if (assign == ItemAssignments().cend())
                continue;
            changed = (*assign)(item, FieldValue(column, row.values.value(index), item)) || changed;
        }
        return changed;
    }

    // A new item's row, written by the statement the item record runs when
    // it saves a new item, with its rules: the long texts and the title
    // without outer blanks, the codes as given, a missing date as one
    // blank, the unit's letter or one blank. Ten thousand item records (each
    // an object with its lists, an edit copy and a read of the largest ID)
    // took three times the row's own INSERT.
    qint32 AddItem(const Prepared& row)
    {
        static const QStringList columns = {QStringLiteral("AlarmCode"),
                                            QStringLiteral("Artist"),
                                            QStringLiteral("SaleDetails"),
                                            QStringLiteral("CollectionID"),
                                            QStringLiteral("DimensionsDepth"),
                                            QStringLiteral("DimensionsHeight"),
                                            QStringLiteral("DimensionsWidth"),
                                            QStringLiteral("DimensionsUnits"),
                                            QStringLiteral("SubCategory"),
                                            QStringLiteral("HistoryNotes"),
                                            QStringLiteral("InventoryNumber"),
                                            QStringLiteral("Location"),
                                            QStringLiteral("GeneralNotes"),
                                            QStringLiteral("OriginalDate"),
                                            QStringLiteral("OriginalDateAnnual"),
                                            QStringLiteral("Category"),
                                            QStringLiteral("DimensionsDetails"),
                                            QStringLiteral("Title"),
                                            QStringLiteral("Medium"),
                                            QStringLiteral("Archived")};
        static const QString insert =
            QStringLiteral("INSERT INTO Items (%1) VALUES (%2)")
                .arg(columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        QHash<QString, QVariant> given;
        for (const int index : import.m_mapping) {
            if (index < 0)
                continue;
            const SpreadsheetColumn& column = import.m_columns[index];
            const QVariant value = row.values.value(index);
            QString key = column.key;
            if (key == QLatin1String("OriginalDateApprox"))
                key = QStringLiteral("OriginalDateAnnual");
            if (column.kind == Kind::LookUp)
                given.insert(key, ListId(column.table, value.toString()));
            else if (column.kind == Kind::Date && key == QLatin1String("OriginalDate"))
                given.insert(key, value.isValid() ? StoredDate(value) : QStringLiteral(" "));
            else if (column.kind == Kind::Text && key != QLatin1String("AlarmCode") &&
                     key != QLatin1String("InventoryNumber"))
                given.insert(key, value.toString().trimmed());
            else if (value.isValid())
                given.insert(key, value);
        }
        QVariantList params;
        params.reserve(columns.size());
        for (const QString& column : columns)
            params.append(given.value(column, DefaultOf(column)));
        params[3] = import.m_collectionId;
        db.Execute(insert, params);
        const auto id = qint32(platform::db::Api().last_insert_rowid(db.Handle()));
        ++result.added;
        if (keyColumn >= 0) {
            const QString folded = Folded(row.values.value(keyColumn).toString());
            if (!folded.isEmpty() && !byKey.contains(folded))
                byKey.insert(folded, id);
        }
        return id;
    }

    // What a new item record holds in a field the sheet does not give.
    static QVariant DefaultOf(const QString& column)
    {
        static const QHash<QString, QVariant> defaults = {
            {QStringLiteral("OriginalDate"), QStringLiteral(" ")},
            {QStringLiteral("DimensionsUnits"), QStringLiteral(" ")},
            {QStringLiteral("OriginalDateAnnual"), false},
            {QStringLiteral("Archived"), false},
            {QStringLiteral("DimensionsDepth"), 0.0},
            {QStringLiteral("DimensionsHeight"), 0.0},
            {QStringLiteral("DimensionsWidth"), 0.0},
            {QStringLiteral("Artist"), 0},
            {QStringLiteral("SubCategory"), 0},
            {QStringLiteral("Location"), 0},
            {QStringLiteral("Category"), 0},
            {QStringLiteral("Medium"), 0},
        };
        return defaults.value(column, QString());
    }

    // Updates the item; true when anything of it changed.
    bool UpdateItem(qint32 id, const Prepared& row)
    {
        CItem item;
        item.Load(id, false, false);
        item.BeginEdit();
        if (!AssignFields(item, row)) {
            item.CancelEdit();
            return false;
        }
        import.m_undo.NoteChangedRow(db, QStringLiteral("Items"), id);
        item.ApplyEdit();
        return true;
    }

    bool Has(const Prepared& row, const QString& key) const
    {
        const int column = ColumnOf(key);
        return column >= 0 && row.values.contains(column);
    }
    QVariant Value(const Prepared& row, const QString& key) const { return row.values.value(ColumnOf(key)); }

    // The current valuation: a new one, marked current, unless the item's
    // current one already has the amount, date and type.
    bool WriteValuation(qint32 itemId, const Prepared& row, bool isNew)
    {
        if (!Has(row, SpreadsheetColumns::kValuationAmount))
            return false;
        const Currency amount = Value(row, SpreadsheetColumns::kValuationAmount).value<Currency>();
        const QDate day = Has(row, SpreadsheetColumns::kValuationDate)
                              ? Value(row, SpreadsheetColumns::kValuationDate).toDate()
                              : platform::Today();
        const qint32 type =
            ListId(QStringLiteral("ValuationTypes"), Value(row, SpreadsheetColumns::kValuationType).toString());
        CValuations present;
        if (!isNew)
            present.LoadPresent(itemId);
        for (qint32 i = 1; i <= present.Count(); ++i) {
            const auto held = present.Item(i);
            if (!held->AmountHeld().IsPastTheRange() && held->Amount() == amount &&
                held->ValuationDate() == platform::ToStoredDate(day) && held->ValuationType() == type)
                return false;
        }
        for (qint32 i = 1; i <= present.Count(); ++i) {
            const auto held = present.Item(i);
            import.m_undo.NoteChangedRow(db, QStringLiteral("ValuationHistory"), held->ID());
            held->BeginEdit();
            held->SetValuationPresent(false);
            held->ApplyEdit();
        }
        CValuation valuation;
        valuation.BeginEdit();
        valuation.SetPennetID(itemId);
        valuation.SetAmount(amount);
        valuation.SetAmountUpper(Currency());
        valuation.SetValuationDate(platform::ToStoredDate(day));
        valuation.SetValuationType(type);
        valuation.SetValuationPresent(true);
        valuation.ApplyEdit();
        return true;
    }

    // The cost totals: an entry for what the sheet's totals add to the
    // item's schedule; none when they agree.
    bool WriteCost(qint32 itemId, const Prepared& row, bool isNew)
    {
        const bool budgetGiven = Has(row, SpreadsheetColumns::kCostBudget);
        const bool actualGiven = Has(row, SpreadsheetColumns::kCostActual);
        if (!budgetGiven && !actualGiven)
            return false;
        Currency budget;
        Currency actual;
        if (!isNew) {
            const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
            auto rs = db.Query(QStringLiteral("SELECT Budget, Actual FROM CostSchedule WHERE PennetID = ?"), {itemId});
            for (; !rs.Eof(); rs.MoveNext()) {
                const HeldMoney b = HeldMoney::Read(rs.Field(0));
                const HeldMoney a = HeldMoney::Read(rs.Field(1));
                if (b.IsPastTheRange() || a.IsPastTheRange())
                    return false;  // no total to compare with: the schedule stays as it is
                budget = budget + b.Amount();
                actual = actual + a.Amount();
            }
        }
        const Currency wantBudget =
            budgetGiven ? Value(row, SpreadsheetColumns::kCostBudget).value<Currency>() : budget;
        const Currency wantActual =
            actualGiven ? Value(row, SpreadsheetColumns::kCostActual).value<Currency>() : actual;
        if (wantBudget == budget && wantActual == actual)
            return false;
        const QDate day = Has(row, SpreadsheetColumns::kCostDate) ? Value(row, SpreadsheetColumns::kCostDate).toDate()
                                                                  : platform::Today();
        CCostSchedule cost;
        cost.BeginEdit();
        cost.SetPennetID(itemId);
        cost.SetCreatedDate(platform::ToStoredDate(day));
        cost.SetFollowUpDate(QString());
        cost.SetBudget(wantBudget - budget);
        cost.SetActual(wantActual - actual);
        cost.ApplyEdit();
        return true;
    }

    // Links the photographs the item does not have yet; the first becomes
    // the default when the item has none.
    bool WritePhotographs(qint32 itemId, const Prepared& row, bool isNew)
    {
        if (row.photographs.isEmpty())
            return false;
        QSet<QString> held;
        bool hasDefault = false;
        if (!isNew) {
            auto rs =
                db.Query(QStringLiteral("SELECT Path, DefaultPhoto FROM Photographs WHERE PennetID = ?"), {itemId});
            for (; !rs.Eof(); rs.MoveNext()) {
                held.insert(rs.Field(0).toString().trimmed());
                hasDefault = hasDefault || platform::ToBool(rs.Field(1));
            }
        }
        bool linked = false;
        for (const QString& path : row.photographs) {
            if (held.contains(path))
                continue;
            CPhotograph photo;
            photo.BeginEdit();
            photo.SetPennetID(itemId);
            photo.SetTitle(QFileInfo(path).completeBaseName().left(CPhotograph::kTitleWidth));
            photo.SetNotes(QStringLiteral("(none)"));
            photo.SetPhotoDescription(QStringLiteral("(none)"));
            photo.SetPath(path);
            photo.SetDefaultPhoto(!hasDefault);
            photo.ApplyEdit();
            hasDefault = true;
            held.insert(path);
            linked = true;
            ++result.photographsLinked;
        }
        return linked;
    }

    void WriteRow(const Prepared& row)
    {
        if (row.leftOut) {
            ++result.skipped;
            return;
        }
        qint32 existing = 0;
        if (keyColumn >= 0 && import.m_options.duplicates != Duplicates::AddAsNew)
            existing = byKey.value(Folded(row.values.value(keyColumn).toString()));
        if (existing != 0 && import.m_options.duplicates == Duplicates::Skip) {
            ++result.skipped;
            return;
        }
        const bool isNew = existing == 0;
        const qint32 id = isNew ? AddItem(row) : existing;
        bool changed = !isNew && UpdateItem(id, row);
        changed = WriteValuation(id, row, isNew) || changed;
        changed = WriteCost(id, row, isNew) || changed;
        changed = WritePhotographs(id, row, isNew) || changed;
        if (!isNew)
            ++(changed ? result.updated : result.unchanged);
    }
};

SpreadsheetImport::SpreadsheetImport(qint32 collectionId, platform::spreadsheet::Sheet sheet)
    : m_collectionId(collectionId), m_sheet(std::move(sheet)),
      m_columns(SpreadsheetColumns::ForCollection(collectionId))
{
    if (!m_sheet.rows.isEmpty())
        for (const SheetCell& cell : m_sheet.rows.first())
            m_headers.append(cell.Shown().simplified());
    int width = int(m_headers.size());
    for (const auto& row : m_sheet.rows)
        width = std::max(width, int(row.size()));
    while (m_headers.size() < width)
        m_headers.append(QStringLiteral("Column %1").arg(m_headers.size() + 1));
    m_mapping = QList<int>(width, -1);
}

QLocale SpreadsheetImport::LocaleForCsv(QChar delimiter, const QLocale& collectors)
{
    return delimiter == QLatin1Char(',') && collectors.decimalPoint() == QStringLiteral(",") ? QLocale::c()
                                                                                             : collectors;
}

void SpreadsheetImport::SetMapping(const QList<int>& mapping)
{
    for (qsizetype i = 0; i < m_mapping.size(); ++i)
        m_mapping[i] = i < mapping.size() && mapping[i] >= 0 && mapping[i] < m_columns.size() ? mapping[i] : -1;
}

void SpreadsheetImport::GuessMapping()
{
    for (qsizetype i = 0; i < m_headers.size(); ++i) {
        const int match = SpreadsheetColumns::Matching(m_columns, m_headers[i]);
        // A column goes to one sheet column only: the first that names it.
        m_mapping[i] = match >= 0 && !m_mapping.mid(0, i).contains(match) ? match : -1;
    }
}

QStringList SpreadsheetImport::MappingText() const
{
    QStringList saved;
    for (qsizetype i = 0; i < m_mapping.size(); ++i)
        saved.append(m_headers[i] + QLatin1Char('\t') + (m_mapping[i] >= 0 ? m_columns[m_mapping[i]].key : QString()));
    return saved;
}

void SpreadsheetImport::ApplyMappingText(const QStringList& saved)
{
    for (const QString& line : saved) {
        const QString header = line.section(QLatin1Char('\t'), 0, 0);
        const QString key = line.section(QLatin1Char('\t'), 1);
        const qsizetype at = m_headers.indexOf(header);
        if (at < 0)
            continue;
        int target = -1;
        for (qsizetype c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].key == key)
                target = int(c);
        for (int& other : m_mapping)
            if (target >= 0 && other == target)
                other = -1;
        m_mapping[at] = target;
    }
}

void SpreadsheetImport::LoadLists()
{
    m_lists.clear();
    m_newNames.clear();
    for (const int index : m_mapping) {
        if (index < 0 || m_columns[index].kind != Kind::LookUp || m_lists.contains(m_columns[index].table))
            continue;
        const QString table = m_columns[index].table;
        const bool shared = table == QLatin1String("ValuationTypes");
        QHash<QString, qint32>& list = m_lists[table];
        Db().ForEachRow(
            QStringLiteral("SELECT ID, [%1] FROM [%2]%3 ORDER BY ID")
                .arg(NameColumn(table), table, shared ? QString() : QStringLiteral(" WHERE CollectionID = ?")),
            shared ? QVariantList{} : QVariantList{m_collectionId},
            [&list](const platform::db::Connection::RowView& row) {
                const QString folded = Folded(row.Field(1).toString());
                if (!list.contains(folded))
                    list.insert(folded, row.Field(0).toInt());
            });
    }
    m_photographFiles.clear();
    if (m_options.photographFolder.isEmpty())
        return;
    const QFileInfoList files = QDir(m_options.photographFolder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        if (PictureSuffixes().contains(file.suffix().toLower()))
            m_photographFiles[file.completeBaseName().toCaseFolded()].append(file.absoluteFilePath());
}

void SpreadsheetImport::AddProblem(int sheetRow, int sheetColumn, ProblemKind kind, const QString& text,
                                   bool leavesRowOut)
{
    m_problems.append(
        {sheetRow, sheetColumn >= 0 ? m_headers.value(sheetColumn) : QString(), kind, text, leavesRowOut});
}

QVariant SpreadsheetImport::ReadCell(int sheetRow, int sheetColumn, const SpreadsheetColumn& column,
                                     const SheetCell& cell, bool* leaveOut)
{
    const QString shown = cell.Shown();
    const auto refuse = [&](ProblemKind kind, const QString& text) {
        AddProblem(sheetRow, sheetColumn, kind, text, true);
        *leaveOut = true;
        return QVariant();
    };
    switch (column.kind) {
    case Kind::Date: {
        const QDate day = ReadDate(cell, m_options.locale);
        return day.isValid() ? QVariant(day)
                             : refuse(ProblemKind::NotADate, QStringLiteral("\"%1\" is no date.").arg(shown));
    }
    case Kind::Money: {
        const auto amount = ReadMoney(cell, m_options.locale);
        return amount ? QVariant::fromValue(*amount)
                      : refuse(ProblemKind::NotAnAmount, QStringLiteral("\"%1\" is no amount.").arg(shown));
    }
    case Kind::Measure: {
        const auto number = ReadMeasure(cell, m_options.locale);
        return number ? QVariant(*number)
                      : refuse(ProblemKind::NotANumber, QStringLiteral("\"%1\" is no number.").arg(shown));
    }
    case Kind::Flag: {
        const auto flag = ReadFlag(cell);
        return flag ? QVariant(*flag)
                    : refuse(ProblemKind::NotYesOrNo, QStringLiteral("\"%1\" is neither yes nor no.").arg(shown));
    }
    case Kind::Units: {
        const auto unit = ReadUnit(shown);
        return unit ? QVariant(*unit)
                    : refuse(ProblemKind::NotAUnit,
                             QStringLiteral("\"%1\" is no unit: cm, mm, in or m (C, M, I or E).").arg(shown));
    }
    default:
        break;
    }
    QString text = column.kind == Kind::LookUp ? shown.trimmed() : shown;
    if (column.width > 0 && column.kind != Kind::Photographs && text.trimmed().size() > column.width) {
        const bool cut = m_options.tooLong == TooLong::Cut;
        AddProblem(
            sheetRow, sheetColumn, ProblemKind::TooLong,
            QStringLiteral("%1 characters, where the column holds %2: %3")
                .arg(text.trimmed().size())
                .arg(column.width)
                .arg(cut ? QStringLiteral("cut to %1.").arg(column.width) : QStringLiteral("the row is left out.")),
            !cut);
        if (!cut) {
            *leaveOut = true;
            return QVariant();
        }
        text = text.trimmed().left(column.width);
    }
    if (column.kind == Kind::LookUp && !m_lists.value(column.table).contains(Folded(text))) {
        AddProblem(sheetRow, sheetColumn, ProblemKind::NotInList,
                   QStringLiteral("\"%1\" is not in the list: %2")
                       .arg(text, m_options.addNewListValues ? QStringLiteral("it will be added.")
                                                             : QStringLiteral("the field is left empty.")),
                   false);
        m_newNames[column.table].insert(Folded(text), text);
    }
    return text;
}

QStringList SpreadsheetImport::FindPhotographs(int sheetRow, int sheetColumn, const QString& names,
                                               const QString& inventoryNumber)
{
    QStringList found;
    const QDir folder(m_options.photographFolder);
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        QString path;
        if (QFileInfo(name).isAbsolute() && QFileInfo(name).isFile())
            path = name;
        else if (!m_options.photographFolder.isEmpty() &&
                 QFileInfo(folder.filePath(QFileInfo(name).fileName())).isFile())
            path = folder.absoluteFilePath(QFileInfo(name).fileName());
        if (path.isEmpty()) {
            AddProblem(sheetRow, sheetColumn, ProblemKind::MissingPhotograph,
                       QStringLiteral("The photograph \"%1\" was not found.").arg(name), false);
            continue;
        }
        if (path.size() > CPhotograph::kTextWidth) {
            AddProblem(sheetRow, sheetColumn, ProblemKind::TooLong,
                       QStringLiteral("The path of \"%1\" is longer than the %2 characters a photograph's path "
                                      "holds: it is not linked.")
                           .arg(name)
                           .arg(CPhotograph::kTextWidth),
                       false);
            continue;
        }
        if (!found.contains(path))
            found.append(path);
    }
    if (!m_options.photographsByInventoryNumber || inventoryNumber.trimmed().isEmpty())
        return found;
    // INV-002.jpg first, then INV-002-2.png, INV-002-3.jpg and so on.
    const QString base = inventoryNumber.trimmed().toCaseFolded();
    QStringList byNumber = m_photographFiles.value(base);
    for (int n = 2; m_photographFiles.contains(base + QLatin1Char('-') + QString::number(n)); ++n)
        byNumber += m_photographFiles.value(base + QLatin1Char('-') + QString::number(n));
    for (const QString& path : byNumber)
        if (!found.contains(path) && path.size() <= CPhotograph::kTextWidth)
            found.append(path);
    return found;
}

void SpreadsheetImport::ReadRow(int sheetRow, Prepared& out)
{
    out.sheetRow = sheetRow;
    const platform::spreadsheet::SheetRow& cells = m_sheet.rows[sheetRow - 1];
    int photographColumn = -1;
    QString photographNames;
    QString inventoryNumber;
    for (qsizetype c = 0; c < m_mapping.size(); ++c) {
        const int index = m_mapping[c];
        if (index < 0)
            continue;
        const SpreadsheetColumn& column = m_columns[index];
        const SheetCell cell = c < cells.size() ? cells[c] : SheetCell();
        if (column.kind == Kind::Photographs) {
            photographColumn = int(c);
            photographNames = cell.Shown();
            continue;
        }
        if (cell.IsEmpty())
            continue;
        const QVariant value = ReadCell(sheetRow, int(c), column, cell, &out.leftOut);
        if (value.isValid())
            out.values.insert(index, value);
        if (column.key == QLatin1String("InventoryNumber"))
            inventoryNumber = value.toString();
    }
    if (!out.leftOut)
        out.photographs = FindPhotographs(sheetRow, photographColumn, photographNames, inventoryNumber);
}

void SpreadsheetImport::Prepare()
{
    m_problems.clear();
    m_rows.clear();
    LoadLists();
    for (int r = 2; r <= m_sheet.rows.size(); ++r) {
        if (std::all_of(m_sheet.rows[r - 1].cbegin(), m_sheet.rows[r - 1].cend(),
                        [](const SheetCell& c) { return c.IsEmpty(); }))
            continue;  // an empty line of the sheet is no item
        Prepared row;
        ReadRow(r, row);
        m_rows.append(row);
    }
}

QStringList SpreadsheetImport::PreviewHeaders() const
{
    QStringList headers;
    for (const int index : m_mapping)
        if (index >= 0)
            headers.append(m_columns[index].header);
    return headers;
}

QString SpreadsheetImport::PreviewText(const SpreadsheetColumn& column, const QVariant& value) const
{
    if (!value.isValid())
        return QString();
    switch (column.kind) {
    case Kind::Date:
        return platform::FormatShortDate(value.toDate());
    case Kind::Money:
        return value.value<Currency>().ToString();
    case Kind::Measure:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case Kind::Flag:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case Kind::LookUp:
        if (!m_lists.value(column.table).contains(Folded(value.toString())))
            return m_options.addNewListValues ? value.toString() + QStringLiteral(" (new)") : QString();
        return value.toString();
    default:
        return value.toString().trimmed();
    }
}

QList<QStringList> SpreadsheetImport::PreviewRows(int count) const
{
    QList<QStringList> rows;
    for (qsizetype r = 0; r < m_rows.size() && r < count; ++r) {
        QStringList texts;
        for (const int index : m_mapping) {
            if (index < 0)
                continue;
            texts.append(m_columns[index].kind == Kind::Photographs
                             ? m_rows[r].photographs.join(QStringLiteral("; "))
                             : PreviewText(m_columns[index], m_rows[r].values.value(index)));
        }
        rows.append(texts);
    }
    return rows;
}

bool SpreadsheetImport::IsLeftOut(int previewRow) const { return m_rows.value(previewRow).leftOut; }

int SpreadsheetImport::LeftOutCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const auto& row) { return row.leftOut; }));
}

QStringList SpreadsheetImport::NewListValues() const
{
    QStringList names;
    for (auto table = m_newNames.cbegin(); table != m_newNames.cend(); ++table)
        for (const QString& name : table.value())
            names.append(name);
    names.sort(Qt::CaseInsensitive);
    return names;
}

SpreadsheetImport::Result SpreadsheetImport::Run(const std::function<bool(int, int)>& progress)
{
    return Run(Db(), progress);
}

SpreadsheetImport::Result SpreadsheetImport::Run(platform::db::Connection& db,
                                                 const std::function<bool(int, int)>& progress)
{
    // The records write through the same connection, on whatever thread this runs.
    const RecordConnection records(db);
    Writer writer(*this, db);
    m_undo = ImportUndo();
    platform::db::Transaction transaction(writer.db);
    for (const QString& table :
         {QStringLiteral("Category"), QStringLiteral("SubCategory"), QStringLiteral("Medium"),
          QStringLiteral("Location"), QStringLiteral("Artists"), QStringLiteral("ValuationTypes"),
          QStringLiteral("Items"), QStringLiteral("ValuationHistory"), QStringLiteral("CostSchedule"),
          QStringLiteral("Photographs")})
        m_undo.NoteTable(writer.db, table);
    for (auto table = m_lists.cbegin(); table != m_lists.cend(); ++table)
        for (const qint32 id : table.value())
            writer.listIds[table.key()].insert(id);
    writer.LoadKeys();
    const int total = int(m_rows.size());
    for (int i = 0; i < total; ++i) {
        writer.WriteRow(m_rows[i]);
        if (progress && !progress(i + 1, total))
            throw Cancelled{};
    }
    m_undo.Seal(writer.db);
    transaction.Commit();
    return writer.result;
}
