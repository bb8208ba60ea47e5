/*
 * Builds the list of columns for a collection's spreadsheet and finds the column that a header
 * text stands for. ForCollection reads the captions into a hash, makes one column per item field
 * through FieldColumn, then appends the fixed columns for valuation, costs, photographs and ID.
 * The order of appending is the order of the columns in the sheet. Matching works on such a list
 * and returns an index into it, so the index holds only for the list that was passed.
 */
#include "spreadsheet/SpreadsheetColumns.h"

#include "data/ItemFields.h"
#include "data/modDatabase.h"

#include <QHash>

namespace SpreadsheetColumns {

namespace {

using Kind = SpreadsheetColumn::Kind;

SpreadsheetColumn FieldColumn(const QString& field)
{
    static const QHash<QString, std::pair<Kind, int>> kinds = {
        {QStringLiteral("Title"), {Kind::Text, 50}},
        {QStringLiteral("InventoryNumber"), {Kind::Text, 50}},
        {QStringLiteral("AlarmCode"), {Kind::Text, 50}},
        {QStringLiteral("Category"), {Kind::LookUp, 50}},
        {QStringLiteral("SubCategory"), {Kind::LookUp, 50}},
        {QStringLiteral("Medium"), {Kind::LookUp, 50}},
        {QStringLiteral("Location"), {Kind::LookUp, 50}},
        {QStringLiteral("Artist"), {Kind::LookUp, 75}},
        {QStringLiteral("OriginalDate"), {Kind::Date, 0}},
        {QStringLiteral("OriginalDateApprox"), {Kind::Flag, 0}},
        {QStringLiteral("Archived"), {Kind::Flag, 0}},
        {QStringLiteral("DimensionsHeight"), {Kind::Measure, 0}},
        {QStringLiteral("DimensionsWidth"), {Kind::Measure, 0}},
        {QStringLiteral("DimensionsDepth"), {Kind::Measure, 0}},
        {QStringLiteral("DimensionsUnits"), {Kind::Units, 0}},
    };
    SpreadsheetColumn column;
    column.key = field;
    // A field missing from the table above becomes a text without a length limit, so a new field
    // that is a date, flag or look-up needs an entry there.
    const auto kind = kinds.value(field, {Kind::Text, 0});
    column.kind = kind.first;
    column.width = kind.second;
    // A look-up field's list has the field's own name, except for Artist, whose list is Artists.
    if (column.kind == Kind::LookUp)
        column.table = field == QLatin1String("Artist") ? QStringLiteral("Artists") : field;
    return column;
}

}  // namespace

QList<SpreadsheetColumn> ForCollection(qint32 collectionId)
{
    return ForCollection(*modDatabase::SharedConnection(), collectionId);
}

QList<SpreadsheetColumn> ForCollection(platform::db::Connection& db, qint32 collectionId)
{
    QHash<QString, QString> captions;
    auto rs =
        db.Query(QStringLiteral("SELECT FieldName, Caption FROM Captions WHERE CollectionID = ?"), {collectionId});
    // Field names are trimmed and case-folded here because the look-up below folds its key too. If
    // a field has two rows, the later one read wins.
    for (; !rs.Eof(); rs.MoveNext())
        captions.insert(rs.Field(QStringLiteral("FieldName")).toString().trimmed().toCaseFolded(),
                        rs.Field(QStringLiteral("Caption")).toString().trimmed());
    QList<SpreadsheetColumn> columns;
    for (const QString& field : ItemFields::Names()) {
        SpreadsheetColumn column = FieldColumn(field);
        const QString caption = captions.value(field.toCaseFolded());
        // A caption that is missing or blank after trimming leaves the field's own name as the
        // header, so no field column is left without one.
        column.header = caption.isEmpty() ? field : caption;
        columns.append(column);
    }
    const auto extra = [&columns](const QString& key, const QString& header, Kind kind, int width = 0) {
        SpreadsheetColumn column;
        column.key = key;
        column.header = header;
        column.kind = kind;
        column.width = width;
        // The key differs from the table's name here, so the table is set by hand; it is the one
        // look-up among the fixed columns.
        if (key == kValuationType)
            column.table = QStringLiteral("ValuationTypes");
        columns.append(column);
    };
    extra(kValuationAmount, QStringLiteral("Current Valuation"), Kind::Money);
    extra(kValuationDate, QStringLiteral("Valuation Date"), Kind::Date);
    extra(kValuationType, QStringLiteral("Valuation Type"), Kind::LookUp, 50);
    extra(kCostBudget, QStringLiteral("Cost Budget"), Kind::Money);
    extra(kCostActual, QStringLiteral("Cost Actual"), Kind::Money);
    extra(kCostDate, QStringLiteral("Cost Date"), Kind::Date);
    extra(kPhotographs, QStringLiteral("Photographs"), Kind::Photographs, 255);
    extra(kRailkeepId, QStringLiteral("Railkeep ID"), Kind::Identity);
    return columns;
}

int Matching(const QList<SpreadsheetColumn>& columns, const QString& header)
{
    // Runs of blanks inside the header are reduced to one as well, so "Valuation   Date" still
    // finds "Valuation Date".
    const QString wanted = header.simplified();
    if (wanted.isEmpty())
        return -1;
    // Captions first: a caption may reuse another field's name.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].header.compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    // Reached only when no header matched. If Title is captioned "Name" and Medium is captioned
    // "Title", the header "Title" has already gone to Medium, and this loop is what still lets
    // "Medium" find its column.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].kind != Kind::Identity && columns[i].key.compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

}  // namespace SpreadsheetColumns
