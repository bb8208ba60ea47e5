#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// What the report chooser decides without a screen: the reports a collection
// type offers, the options each pick presets, the entry a run takes, the
// order list, the selection and order clauses, the item queries and the
// caption labels each report family fills.
namespace modReports {

// The order list's first entry.
inline const QString kOrderOfEntry = QStringLiteral("(order of entry)");

// The names of the catalogue entries the chooser lists for a collection
// type, in the order given; "Custom Inventory" only when the chooser was not
// opened from the search dialog.
QStringList ReportsOffered(int collectionType, bool fromSearch);
bool IsOffered(const QString& entryName, int collectionType, bool fromSearch);

// The caption of the hide box for a collection type.
QString HideBoxCaption(int collectionType);

// The entry without pictures of a collection type's summary.
QString SummaryWithoutPictures(int collectionType);
// The entry a run takes for the selected row (empty: no row selected) and
// the Hide Pictures box.
QString ChooseEntry(const QString& row, bool hidePictures, int collectionType);

// The options a pick of a report presets. std::nullopt for a row the table
// does not know: such a pick only empties the title box.
struct Preset {
    QString title;
    bool titleEnabled = true;
    bool newPage = false;
    bool newPageEnabled = true;
    bool hidePictures = true;
    bool hidePicturesEnabled = true;
    bool orderEnabled = true;
    bool hide = false;
    bool hideEnabled = true;
    bool selectionShown = true;
    bool useAllEnabled = true;
};
std::optional<Preset> PresetFor(const QString& row);

// The order list. Caption rows are (field name, caption), walked in field
// name order; the entries are "(order of entry)" and the captions of the
// fields the type may be ordered by, each with its field name ("" for the
// order of entry). No caption rows give an empty list.
struct OrderEntry {
    QString caption;
    QString fieldName;
};
bool OrderFieldOffered(const QString& fieldName, int collectionType);
std::vector<OrderEntry> OrderEntries(const std::vector<std::pair<QString, QString>>& captionRows, int collectionType);
// The field an item filter's order code names ("" for 0, the order of entry).
QString FieldForOrderCode(int code);
// The entry to select for the item filter's order code: the entry of the
// code's field; "(order of entry)" when the list lacks it; -1 for an empty
// list.
int OrderEntryIndex(const std::vector<OrderEntry>& entries, int orderCode);

// The sort direction as it goes into a statement: "DESC" or "ASC".
QString Direction(const QString& sortDirection);
// The ORDER BY part for the order list's choice: the order of entry orders
// by item ID; a field by that field (one of a fixed set of terms) and then
// by title; any other field name by title alone.
QString OrderByOfEntry(const QString& sortDirection);
QString OrderByField(const QString& fieldName, const QString& sortDirection);

// " WHERE ITEMS.COLLECTIONID = <id>".
QString WhereClause(long collectionId);
// The current item: " AND Items.ID = <id>".
QString CurrentItemSelection(qint32 itemId);
// The search dialog's selected items, their tests joined by OR in
// parentheses; nothing for no item.
QString SearchSelection(const QList<qint32>& itemIds);

// The item queries, to be followed by the clause.
QString SummaryQuery();
QString ValuationDetailQuery();
// The Library's query: the collection's artists by name.
QString LibraryQuery(long collectionId);

// The families of settings a run applies.
enum class Family {
    Summary,
    Detail,
    List,
    CurrentValuation,
    ValuationHistory,
    Library,
    Costs,
    CustomInventory,
    Unknown
};
Family FamilyOf(const QString& entryName);

// The caption label a caption row fills in a family's report: the control's
// name and its text, or nothing when the family does not use the field.
struct CaptionLabel {
    QString control;
    QString text;
};
std::optional<CaptionLabel> CaptionLabelFor(Family family, const QString& fieldName, const QString& caption);

}  // namespace modReports
