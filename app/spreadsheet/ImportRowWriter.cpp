/*
 * Writes the prepared rows of an import into the database, one WriteRow call for each. The
 * constructor indexes the collection's items by folded key and the known look-up IDs; both indexes
 * grow as rows add items and names, so later rows see what earlier ones did. A row is left out,
 * added by a direct INSERT or compared with its existing item, and then its valuation, cost and
 * photographs follow under the item's ID. Writes to existing records happen only where a value
 * differs, so importing an unchanged export leaves them alone. Changed rows are noted in the
 * import's m_undo before they are overwritten, and Done returns the running counts.
 */
#include "spreadsheet/ImportRowWriter.h"

#include "data/CArtist.h"
#include "data/CCostSchedule.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/CValuation.h"
#include "data/CValuations.h"
#include "data/HeldMoney.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "spreadsheet/ImportNames.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

using platform::Currency;
using Kind = SpreadsheetColumn::Kind;

namespace {

// An invalid value gives an empty text here. The callers that need the table's single blank for a
// missing date test for that themselves.
QString StoredDate(const QVariant& value)
{
    return value.isValid() ? platform::ToStoredDate(value.toDate()) : QString();
}

// What a prepared value sets on an item, and whether it differs from what
// the item holds. Texts compare as the record returns them (without outer
// blanks), so that a round trip leaves a stored value alone.
using Assign = std::function<bool(CItem&, const QVariant&)>;

// Takes a getter and a setter of CItem as member pointers, so one template serves the text fields.
// An invalid value reads as an empty text and therefore clears the field.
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

// T comes from the third argument alone, so qint32(0) or false in the table below also fixes the
// type the cell's value is converted to. An invalid value sets that empty value.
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
        // The tolerance grows with the size of the measure: about 9e-14 for 100, so 100 and
        // 100.001 still differ. For two zeros both sides are 0, and "<=" makes them equal.
        if (std::abs(value - held) <= 4 * std::numeric_limits<double>::epsilon() * scale)
            return false;
        (item.*set)(value);
        return true;
    };
}

// Maps a column's key to the function that compares and sets its field. Valuation, cost and
// photograph values have no entry, since they live in other tables and have their own write
// methods. A new item field needs an entry here for updates and a place in AddItem's column list
// for new rows.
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
             // A missing date is set as one blank, the form AddItem stores too, but compared
             // without it. An item without a date and a row without one are therefore equal, and
             // nothing is written.
             const QString stored = v.isValid() ? StoredDate(v) : QStringLiteral(" ");
             if (item.OriginalDate() == stored.trimmed())
                 return false;
             item.SetOriginalDate(stored);
             return true;
         }},
        {QStringLiteral("DimensionsUnits"),
         [](CItem& item, const QVariant& v) {
             // The comparison takes one blank for "no unit", while the setter is given an empty
             // text for it. Comparing with the empty text instead would miss a getter result of
             // one blank.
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

// The writer's state: the records, the lists and what was done.
struct ImportRowWriter::Rows {
    // Both references are kept for the writer's whole life, so the import and the connection must
    // outlive it.
    Rows(SpreadsheetImport& owner, platform::db::Connection& connection) : import(owner), db(connection) { }
    SpreadsheetImport& import;
    platform::db::Connection& db;
    SpreadsheetImport::Result result;
    QHash<QString, qint32> byKey;  // folded key -> item ID
    // The index of the sheet's key among the import's columns; below 0 there is no key to match
    // by, and each row that is not left out becomes a new item.
    int keyColumn = -1;
    QHash<QString, QSet<qint32>> listIds;  // table -> the IDs its rows have

    // Gives -1 for a column the import does not have. Has tests for it, and Value passes it on to
    // a lookup that then finds nothing.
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
        // Folding makes " Oil " and "oil" one name, so a different spelling of case or blanks does
        // not add a second entry.
        const QString folded = ImportNames::Folded(name);
        if (const auto found = list.constFind(folded); found != list.cend())
            return *found;
        if (!import.m_options.addNewListValues)
            return 0;
        qint32 id = 0;
        // Artists are added through their record class, the other lists as plain rows.
        // ValuationTypes is the one list here whose new rows carry no collection ID.
        if (table == QLatin1String("Artists")) {
            CArtist artist;
            artist.BeginEdit();
            artist.SetCollectionID(import.m_collectionId);
            artist.SetName(name.trimmed());
            artist.ApplyEdit();
            id = artist.ID();
        } else {
            auto row = db.NewRow(table);
            row.Set(ImportNames::NameColumn(table), name.trimmed());
            if (table != QLatin1String("ValuationTypes"))
                row.Set(QStringLiteral("CollectionID"), import.m_collectionId);
            id = qint32(row.Update());
        }
        // Entered at once, so the next row with the same name finds this ID and does not add the
        // name again. listIds has to follow, or FieldValue would take the new ID for one without a
        // row.
        list.insert(folded, id);
        listIds[table].insert(id);
        ++result.listValuesAdded;
        return id;
    }

    // Fills byKey with the collection's items. Without a key column or key field it stays empty.
    void LoadKeys()
    {
        keyColumn = import.KeyColumn();
        const QString key = import.KeyField();
        if (keyColumn < 0 || key.isEmpty())
            return;
        // A column name cannot be bound as a parameter, so the key field is written into the
        // statement; the collection's ID is bound.
        db.ForEachRow(QStringLiteral("SELECT ID, [%1] FROM Items WHERE CollectionID = ? ORDER BY ID").arg(key),
                      {import.m_collectionId}, [this](const platform::db::Connection::RowView& row) {
                          const QString folded = ImportNames::Folded(row.Field(1).toString());
                          // With the rows ordered by ID, the first one keeps the key: if items 4
                          // and 9 share an inventory number, a sheet row with it updates item 4.
                          // Blank keys stay out, so that a row without a key matches no item.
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
        // A name that is not in the list and may not be added gives 0 and so empties the field.
        // Only a cell with no value at all goes through the check below.
        const qint32 id = ListId(column.table, value.toString());
        if (id == 0 && !value.isValid()) {
            // If an item holds medium 7 and the list has no row 7, an export has no name to write.
            // Setting 0 for the empty cell would change the item on a plain round trip, so 7 is
            // kept.
            const qint32 held = ItemAssignments().contains(column.key) ? CurrentId(column.key, item) : 0;
            if (held != 0 && !listIds.value(column.table).contains(held))
                return held;
        }
        return id;
    }

    // Covers the five look-ups an item holds itself. A look-up field added to ItemAssignments must
    // be added here too, or its ID without a list row would be replaced by 0.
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

    bool AssignFields(CItem& item, const SpreadsheetImport::Prepared& row)
    {
        bool changed = false;
        // The mapping holds an index into m_columns for each column of the sheet, and a negative
        // one means the sheet's column is not imported. A field with no mapped column keeps its
        // value, whereas a mapped one with an empty cell is cleared.
        for (const int index : import.m_mapping) {
            if (index < 0)
                continue;
            const SpreadsheetColumn& column = import.m_columns[index];
            const auto assign = ItemAssignments().constFind(column.key);
            if (assign == ItemAssignments().cend())
                continue;
            // The call stands before "|| changed" on purpose. The other way round, the first
            // changed field would stop the rest from being assigned.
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
    qint32 AddItem(const SpreadsheetImport::Prepared& row)
    {
        // The order is that of the parameters, and CollectionID must stay fourth: its value is put
        // in by index below.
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
        // Built once from the list above, with one question mark for each column, so names and
        // marks cannot differ in number.
        static const QString insert =
            QStringLiteral("INSERT INTO Items (%1) VALUES (%2)")
                .arg(columns.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        // The row's values under the names of the table's columns. Entries that are not columns of
        // Items, such as a valuation's amount, may land here too and are simply not read when the
        // parameters are built.
        QHash<QString, QVariant> given;
        for (const int index : import.m_mapping) {
            if (index < 0)
                continue;
            const SpreadsheetColumn& column = import.m_columns[index];
            const QVariant value = row.values.value(index);
            QString key = column.key;
            // The sheet's key and the table's column differ for this field. Without the change of
            // name the flag would not be found below and would stay false.
            if (key == QLatin1String("OriginalDateApprox"))
                key = QStringLiteral("OriginalDateAnnual");
            // ListId is enough here, without FieldValue: a new item has no earlier ID to keep. The
            // two codes skip the trimming branch and fall to the last one, where a missing value
            // is not entered and leaves the field to DefaultOf.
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
        // CollectionID has neither a given value nor a default of its own, so the loop has put an
        // empty text here, which this replaces.
        params[3] = import.m_collectionId;
        db.Execute(insert, params);
        // Must follow the INSERT directly and on the same connection, since any later insert there
        // changes the answer. The rowid serves as the item's ID.
        const auto id = qint32(platform::db::Api().last_insert_rowid(db.Handle()));
        ++result.added;
        // Makes a second row with the same key in this sheet a duplicate of the item just added:
        // it is then skipped or updates that item, as the options say.
        if (keyColumn >= 0) {
            const QString folded = ImportNames::Folded(row.values.value(keyColumn).toString());
            if (!folded.isEmpty() && !byKey.contains(folded))
                byKey.insert(folded, id);
        }
        return id;
    }

    // What a new item record holds in a field the sheet does not give.
    static QVariant DefaultOf(const QString& column)
    {
        // Date and unit default to a single blank, the same form AddItem gives a missing date.
        // Numbers, flags and look-ups get zero or false.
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
        // The text columns are not listed above and end here.
        return defaults.value(column, QString());
    }

    // Updates the item; true when anything of it changed.
    bool UpdateItem(qint32 id, const SpreadsheetImport::Prepared& row)
    {
        CItem item;
        item.Load(id, false, false);
        item.BeginEdit();
        // With no field different the edit is dropped: no write and no undo entry, and the row can
        // still count as unchanged.
        if (!AssignFields(item, row)) {
            item.CancelEdit();
            return false;
        }
        import.m_undo.NoteChangedRow(db, QStringLiteral("Items"), id);
        // Comes after the undo note, which has to be taken while the table still holds the old
        // values.
        item.ApplyEdit();
        return true;
    }

    // True only if the column exists and the row has a value for it, so an empty cell counts as
    // not given.
    bool Has(const SpreadsheetImport::Prepared& row, const QString& key) const
    {
        const int column = ColumnOf(key);
        return column >= 0 && row.values.contains(column);
    }
    QVariant Value(const SpreadsheetImport::Prepared& row, const QString& key) const
    {
        return row.values.value(ColumnOf(key));
    }

    // The current valuation: a new one, marked current, unless the item's
    // current one already has the amount, date and type.
    bool WriteValuation(qint32 itemId, const SpreadsheetImport::Prepared& row, bool isNew)
    {
        // The amount is what makes a valuation. A date or type without one writes nothing.
        if (!Has(row, SpreadsheetColumns::kValuationAmount))
            return false;
        const Currency amount = Value(row, SpreadsheetColumns::kValuationAmount).value<Currency>();
        // A missing date means today, and today is then also the date compared with the held
        // valuation.
        const QDate day = Has(row, SpreadsheetColumns::kValuationDate)
                              ? Value(row, SpreadsheetColumns::kValuationDate).toDate()
                              : platform::Today();
        // A missing type is read as an empty name and becomes 0, the ID for none.
        const qint32 type =
            ListId(QStringLiteral("ValuationTypes"), Value(row, SpreadsheetColumns::kValuationType).toString());
        // Stays empty for a new item, so both loops below are passed over and the valuation is
        // simply added.
        CValuations present;
        if (!isNew)
            present.LoadPresent(itemId);
        // The records count from 1. The range test comes first, so Amount is not asked for a held
        // amount that is past the range; such a valuation does not match and is replaced.
        for (qint32 i = 1; i <= present.Count(); ++i) {
            const auto held = present.Item(i);
            if (!held->AmountHeld().IsPastTheRange() && held->Amount() == amount &&
                held->ValuationDate() == platform::ToStoredDate(day) && held->ValuationType() == type)
                return false;
        }
        // Runs only when no current valuation matched. If 1000 is held and the sheet says 1200,
        // the 1000 stays in the history without its mark and 1200 becomes the current one. The
        // marks go before the new record is saved, so the two are not current together.
        for (qint32 i = 1; i <= present.Count(); ++i) {
            const auto held = present.Item(i);
            import.m_undo.NoteChangedRow(db, QStringLiteral("ValuationHistory"), held->ID());
            held->BeginEdit();
            held->SetValuationPresent(false);
            held->ApplyEdit();
        }
        CValuation valuation;
        valuation.BeginEdit();
        // PennetID is the item's ID in the valuation, cost and photograph records.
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
    bool WriteCost(qint32 itemId, const SpreadsheetImport::Prepared& row, bool isNew)
    {
        const bool budgetGiven = Has(row, SpreadsheetColumns::kCostBudget);
        const bool actualGiven = Has(row, SpreadsheetColumns::kCostActual);
        if (!budgetGiven && !actualGiven)
            return false;
        // The totals start at zero, so for a new item the sheet's figures become the first entry
        // in full.
        Currency budget;
        Currency actual;
        if (!isNew) {
            // Declared ahead of the query and kept to the end of the block, so it is alive while
            // the rows are read.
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
        // A total the sheet does not give falls back on the held one and so adds nothing. With 500
        // and 200 held and only an actual of 350 given, the new entry has a budget of 0 and an
        // actual of 150.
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
        // The difference can be negative: a sheet total of 300 against 500 held gives -200.
        // Earlier entries are left as they are, and the sum of the schedule comes to the sheet's
        // figure.
        cost.SetBudget(wantBudget - budget);
        cost.SetActual(wantActual - actual);
        cost.ApplyEdit();
        return true;
    }

    // Links the photographs the item does not have yet; the first becomes
    // the default when the item has none.
    bool WritePhotographs(qint32 itemId, const SpreadsheetImport::Prepared& row, bool isNew)
    {
        if (row.photographs.isEmpty())
            return false;
        // The stored paths are trimmed before they are compared; the comparison itself is exact,
        // including letter case.
        QSet<QString> held;
        bool hasDefault = false;
        if (!isNew) {
            auto rs =
                db.Query(QStringLiteral("SELECT Path, DefaultPhoto FROM Photographs WHERE PennetID = ?"), {itemId});
            for (; !rs.Eof(); rs.MoveNext()) {
                held.insert(rs.Field(0).toString().trimmed());
                // Once one stored photograph is the default, the ones added below do not take its
                // place.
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
            // "front.view.jpg" gives the title "front.view", cut to the width the record allows.
            photo.SetTitle(QFileInfo(path).completeBaseName().left(CPhotograph::kTitleWidth));
            photo.SetNotes(QStringLiteral("(none)"));
            photo.SetPhotoDescription(QStringLiteral("(none)"));
            photo.SetPath(path);
            photo.SetDefaultPhoto(!hasDefault);
            photo.ApplyEdit();
            // From here on the item has a default, either an earlier one or the photograph just
            // saved, so the next is saved without the mark. Noting the path as held means that one
            // named twice in a row is linked once.
            hasDefault = true;
            held.insert(path);
            linked = true;
            ++result.photographsLinked;
        }
        return linked;
    }

    // The item comes first, because the valuation, the cost and the photographs need its ID. A row
    // that gets to its end without an exception counts once, as added, updated, unchanged or
    // skipped.
    void WriteRow(const SpreadsheetImport::Prepared& row)
    {
        if (row.leftOut) {
            ++result.skipped;
            return;
        }
        qint32 existing = 0;
        // With AddAsNew the index is not consulted. A blank key finds nothing either, as byKey
        // holds none, and the 0 that comes back means a new item.
        if (keyColumn >= 0 && import.m_options.duplicates != SpreadsheetImport::Duplicates::AddAsNew)
            existing = byKey.value(ImportNames::Folded(row.values.value(keyColumn).toString()));
        if (existing != 0 && import.m_options.duplicates == SpreadsheetImport::Duplicates::Skip) {
            ++result.skipped;
            return;
        }
        const bool isNew = existing == 0;
        const qint32 id = isNew ? AddItem(row) : existing;
        // Each write stands left of "||", so it runs whatever the ones before it returned. A row
        // whose item fields agree but whose cost differs still counts as updated.
        bool changed = !isNew && UpdateItem(id, row);
        changed = WriteValuation(id, row, isNew) || changed;
        changed = WriteCost(id, row, isNew) || changed;
        changed = WritePhotographs(id, row, isNew) || changed;
        // AddItem has already counted a new item, so only existing ones are counted here.
        if (!isNew)
            ++(changed ? result.updated : result.unchanged);
    }
};

ImportRowWriter::ImportRowWriter(SpreadsheetImport& import, platform::db::Connection& db)
    : m_rows(std::make_unique<Rows>(import, db))
{
    // Turns the import's name-to-ID lists into sets of IDs by table, which FieldValue asks whether
    // an ID has a row. This has to be complete before the first row is written, or valid IDs would
    // look like ones without a row.
    for (auto table = import.m_lists.cbegin(); table != import.m_lists.cend(); ++table)
        for (const qint32 id : table.value())
            m_rows->listIds[table.key()].insert(id);
    m_rows->LoadKeys();
}

// Defined here, where Rows is complete, as the unique_ptr needs to delete it.
ImportRowWriter::~ImportRowWriter() = default;

void ImportRowWriter::WriteRow(const SpreadsheetImport::Prepared& row) { m_rows->WriteRow(row); }

// The reference points into the writer and shows later rows too; copy the result if it must
// outlive the writer.
const SpreadsheetImport::Result& ImportRowWriter::Done() const { return m_rows->result; }
