/*
 * Turns the chooser's picks into report names, option presets and SQL text, holding no state
 * between calls. A run starts from a row offered for the collection type, lets ChooseEntry swap in
 * a variant without pictures, and classes the result with FamilyOf, which decides the captions it
 * can fill. The item queries end in a space and the clause pieces begin with one, so they join as
 * query, WhereClause, a selection and an ORDER BY part. Names are matched as exact text across
 * several functions, so a renamed report must change in each of them.
 */
#include "printing/modReports.h"
#include "data/CollectionType.h"
#include "data/ItemListQueries.h"

#include "printing/ReportLaunch.h"

#include <array>

namespace modReports {

namespace {

// The comparison is case-sensitive and takes the whole text, so "summary" does not match
// "Summary".
bool Is(const QString& text, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (text == QLatin1String(n))
            return true;
    return false;
}

}  // namespace

QStringList ReportsOffered(int collectionType, bool fromSearch)
{
    QStringList names;
    switch (static_cast<CollectionType>(collectionType)) {
    case CollectionType::Layouts:
        names = {QStringLiteral("Layout Summary"), QStringLiteral("Costs"), QStringLiteral("Library")};
        break;
    case CollectionType::SpottingGroup:
        names = {QStringLiteral("Spotting Summary"), QStringLiteral("Costs"), QStringLiteral("Library")};
        break;
    case CollectionType::SpottingInventory:
        names = {QStringLiteral("Spotted Summary"), QStringLiteral("Detail"), QStringLiteral("List"),
                 QStringLiteral("Costs"), QStringLiteral("Library")};
        break;
    // A type number outside the three cases above also lands here and gets the full set with both
    // valuation reports.
    default:
        names = {QStringLiteral("Summary"),
                 QStringLiteral("Detail"),
                 QStringLiteral("List"),
                 QStringLiteral("Current Valuation"),
                 QStringLiteral("Valuation History"),
                 QStringLiteral("Costs"),
                 QStringLiteral("Library")};
        break;
    }
    // Appended after the switch, so where it is offered it comes last for each type.
    if (!fromSearch)
        names << QStringLiteral("Custom Inventory");
    return names;
}

// Asks ReportsOffered itself instead of keeping a second table, so the list and this test cannot
// disagree.
bool IsOffered(const QString& entryName, int collectionType, bool fromSearch)
{
    return ReportsOffered(collectionType, fromSearch).contains(entryName);
}

QString HideBoxCaption(int collectionType)
{
    switch (static_cast<CollectionType>(collectionType)) {
    case CollectionType::Layouts:
        return QStringLiteral("Hide Item List");
    case CollectionType::SpottingGroup:
        return QStringLiteral("Hide Spotted Items");
    case CollectionType::SpottingInventory:
        return QStringLiteral("Hide Spotted List");
    default:
        return QStringLiteral("Hide Valuation Information");
    }
}

// These names must stay in FamilyOf's summary list too; a name missing there would class the run
// as Unknown.
QString SummaryWithoutPictures(int collectionType)
{
    switch (static_cast<CollectionType>(collectionType)) {
    case CollectionType::Layouts:
        return QStringLiteral("Layout Summary without pictures");
    case CollectionType::SpottingGroup:
        return QStringLiteral("Spotting Summary without pictures");
    case CollectionType::SpottingInventory:
        return QStringLiteral("Spotted Summary without pictures");
    default:
        return QStringLiteral("Summary without pictures");
    }
}

QString ChooseEntry(const QString& row, bool hidePictures, int collectionType)
{
    // No selected row still gives a runnable entry, and the Hide Pictures setting plays no part in
    // it.
    if (row.isEmpty())
        return SummaryWithoutPictures(collectionType);
    // The collection type, not the row, picks the variant: "Summary" with the Layouts type gives
    // "Layout Summary without pictures".
    if (hidePictures && Is(row, {"Summary", "Layout Summary", "Spotting Summary", "Spotted Summary"}))
        return SummaryWithoutPictures(collectionType);
    if (hidePictures && row == QLatin1String("Library"))
        return QStringLiteral("Library without pictures");
    // Reports with no variant keep their name even with pictures hidden. "Detail" relies on this,
    // since its preset leaves hidePictures true and the box locked.
    return row;
}

std::optional<Preset> PresetFor(const QString& row)
{
    // Starts from the defaults in the struct, so each branch sets only what differs from them.
    Preset p;
    if (Is(row, {"Summary", "Layout Summary", "Spotting Summary", "Spotted Summary"})) {
        p.title = QStringLiteral("Railkeep - Summary");
        p.newPage = true;
        return p;
    }
    // The reports below share: new page off and allowed, pictures on and locked.
    p.hidePicturesEnabled = false;
    if (row == QLatin1String("Detail")) {
        p.title = QStringLiteral("Railkeep - Detail");
        return p;
    }
    if (row == QLatin1String("List")) {
        p.title = QStringLiteral("Railkeep - List");
        p.newPageEnabled = false;
        return p;
    }
    // The two valuation reports take their row name into the title, as in "Railkeep - Current
    // Valuation"; Costs alone has its own wording.
    if (Is(row, {"Current Valuation", "Valuation History", "Costs"})) {
        p.title = row == QLatin1String("Costs") ? QStringLiteral("Railkeep - Cost Schedule")
                                                : QStringLiteral("Railkeep - ") + row;
        p.hideEnabled = false;
        return p;
    }
    // Unlocks the picture box again because ChooseEntry has a Library variant without pictures.
    // Ordering is locked because LibraryQuery brings its own ORDER BY.
    if (row == QLatin1String("Library")) {
        p.title = QStringLiteral("Railkeep - Library");
        p.hidePicturesEnabled = true;
        p.orderEnabled = false;
        p.hide = true;
        p.hideEnabled = false;
        p.selectionShown = false;
        p.useAllEnabled = false;
        return p;
    }
    if (row == QLatin1String("Custom Inventory")) {
        p.title = QStringLiteral("Railkeep - Custom Inventory");
        p.titleEnabled = false;
        p.newPageEnabled = false;
        p.orderEnabled = false;
        p.hideEnabled = false;
        p.selectionShown = false;
        return p;
    }
    // An empty row name ends here as well, and so do the "without pictures" names, which are
    // entries to run and not rows to pick.
    return std::nullopt;
}

bool OrderFieldOffered(const QString& fieldName, int collectionType)
{
    if (!ItemListQueries::OrderFields().contains(fieldName))
        return false;
    // frmFilter::PopulateCombos leaves out the same fields for these two types. Change both
    // together, or a filter could hold an order that this list does not offer.
    if (collectionType == CollectionType::SpottingGroup &&
        Is(fieldName, {"AlarmCode", "DimensionsDepth", "DimensionsHeight", "DimensionsWidth", "Location"}))
        return false;
    if (collectionType == CollectionType::Layouts && fieldName == QLatin1String("OriginalDateApprox"))
        return false;
    return true;
}

std::vector<OrderEntry> OrderEntries(const std::vector<std::pair<QString, QString>>& captionRows, int collectionType)
{
    std::vector<OrderEntry> entries;
    if (captionRows.empty())
        return entries;
    entries.push_back({kOrderOfEntry, QString()});
    // Entries keep the order of the caption rows; nothing is sorted here, so the caller's row
    // order is what the user sees.
    for (const auto& [fieldName, caption] : captionRows)
        if (OrderFieldOffered(fieldName, collectionType))
            entries.push_back({caption, fieldName});
    return entries;
}

QString FieldForOrderCode(int code)
{
    const QStringList& fields = ItemListQueries::OrderFields();
    // Codes count from 1, so code 1 is fields[0] and a code equal to the list size is the last
    // field. The range test comes first and keeps 0, negative and too large codes away from the
    // index.
    return code < 1 || code > fields.size() ? QString() : fields[code - 1];
}

int OrderEntryIndex(const std::vector<OrderEntry>& entries, int orderCode)
{
    if (entries.empty())
        return -1;
    const QString field = FieldForOrderCode(orderCode);
    // The first entry with the field wins if captions repeat it.
    if (!field.isEmpty())
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].fieldName == field)
                return static_cast<int>(i);
    // The order of entry is recognised by its empty field name, not by its position, so this still
    // works if the entry is moved.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].fieldName.isEmpty())
            return static_cast<int>(i);
    return -1;
}

// Trims and ignores case, so " desc " gives "DESC"; all other text, the empty string included,
// gives "ASC". The caller's text itself never reaches the statement.
QString Direction(const QString& sortDirection)
{
    return sortDirection.trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC")
                                                                                            : QStringLiteral("ASC");
}

QString OrderByOfEntry(const QString& sortDirection)
{
    return QStringLiteral(" ORDER BY Items.ID ") + Direction(sortDirection);
}

// The field name is only compared with the table, never pasted into the SQL. For "Artist" and
// "desc" the result is " ORDER BY Artists.Name DESC, Items.Title DESC".
QString OrderByField(const QString& fieldName, const QString& sortDirection)
{
    // Terms with a table prefix need that table joined in the query they follow. CCur makes the
    // dimensions sort as numbers; as text, 10 would come before 9. The keys must be upper case,
    // because the name is raised to upper case before the search.
    static const std::array<std::pair<const char*, const char*>, 13> terms = {{
        {"ALARMCODE", "AlarmCode"},
        {"ARCHIVED", "Archived"},
        {"ARTIST", "Artists.Name"},
        {"CATEGORY", "Category.Category"},
        {"DIMENSIONSDEPTH", "CCur(DimensionsDepth)"},
        {"DIMENSIONSHEIGHT", "CCur(DimensionsHeight)"},
        {"DIMENSIONSWIDTH", "CCur(DimensionsWidth)"},
        {"INVENTORYNUMBER", "InventoryNumber"},
        {"LOCATION", "Location.Location"},
        {"MEDIUM", "Medium.Medium"},
        {"ORIGINALDATE", "OriginalDate"},
        {"ORIGINALDATEAPPROX", "OriginalDateAnnual"},
        {"SUBCATEGORY", "SubCategory.SubCategory"},
    }};
    const QString direction = Direction(sortDirection);
    const QString upper = fieldName.toUpper();
    for (const auto& [name, term] : terms)
        if (upper == QLatin1String(name))
            return QStringLiteral(" ORDER BY ") + QLatin1String(term) + QLatin1Char(' ') + direction +
                   QStringLiteral(", Items.Title ") + direction;
    // "Title" has no row in the table and is served here, which avoids naming the title twice.
    return QStringLiteral(" ORDER BY Items.Title ") + direction;
}

// Must come before the selection parts, which begin with AND and are no use without a WHERE in
// front.
QString WhereClause(long collectionId)
{
    return QStringLiteral(" WHERE ITEMS.COLLECTIONID = ") + QString::number(collectionId);
}

QString CurrentItemSelection(qint32 itemId) { return QStringLiteral(" AND Items.ID = ") + QString::number(itemId); }

QString SearchSelection(const QList<qint32>& itemIds)
{
    // With no IDs there is no narrowing, so the statement then covers the whole collection.
    if (itemIds.isEmpty())
        return QString();
    QStringList tests;
    for (qint32 id : itemIds)
        tests << QStringLiteral(" Items.ID = ") + QString::number(id);
    // AND binds tighter than OR, so without the parentheses the second and later IDs would match
    // outside the collection. IDs 3 and 7 give a group testing Items.ID = 3 OR Items.ID = 7.
    return QStringLiteral(" AND (") + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString SummaryQuery() { return ReportLaunch::SummaryQuery(); }

// The left joins keep items that lack an artist, category, photo or valuation. An item comes back
// once for each matching valuation row, and a null amount becomes an empty text in TrueAmount. The
// nested parentheses are how Access SQL takes several joins, so a new join needs its own pair.
QString ValuationDetailQuery()
{
    return QStringLiteral(
        "SELECT Items.CollectionID, Items.ID, Trim([Items].[InventoryNumber]) AS InventoryNumber, Artists.Name, "
        "Items.GeneralNotes, Items.Title, Items.Signed, Items.Signage, Items.HistoryNotes, Category.Category,"
        "SubCategory.SubCategory, Location.Location, Items.AlarmCode, Items.DimensionsHeight, Items.DimensionsWidth, "
        "Items.DimensionsDepth, Items.DimensionsUnits, Items.DimensionsDetails, Items.DimensionsUnits, "
        "Items.SaleDetails, "
        "Items.OriginalDate, DefaultPhotos.Path, DefaultPhotos.Title AS PhotographTitle, "
        "IIf(IsNull([amount]),'',[amount]) AS TrueAmount, Report_ValuationDetail.AmountUpper,"
        "Report_ValuationDetail.ValuationDate, Report_ValuationDetail.ValuationNotes, "
        "(Report_ValuationDetail.Name) As ValuationType, Medium.Medium "
        "FROM ((((((Items LEFT JOIN Artists ON Items.Artist = Artists.ID) LEFT JOIN Location ON Items.Location = "
        "Location.ID) LEFT JOIN CATEGORY ON (Items.CollectionID = Category.CollectionID) AND (Items.Category = "
        "Category.ID)) LEFT JOIN SUBCATEGORY ON (Items.CollectionID = SubCategory.CollectionID) AND (Items.Subcategory "
        "= SubCategory.ID)) LEFT JOIN Medium ON (Items.CollectionID = Medium.CollectionID) And (Items.Medium = "
        "Medium.ID)) LEFT JOIN Report_ValuationDetail ON Items.ID = Report_ValuationDetail.ID) LEFT JOIN DefaultPhotos "
        "ON Items.ID = DefaultPhotos.PennetID ");
}

// A complete statement with its own WHERE and ORDER BY, so the clause parts must not be added to
// it.
QString LibraryQuery(long collectionId)
{
    return QStringLiteral("SELECT * FROM Artists Where Artists.COLLECTIONID = ") + QString::number(collectionId) +
           QStringLiteral(" ORDER BY Name");
}

// Expects the name after ChooseEntry, which is why variants with and without pictures share a
// family. A report added to ReportsOffered needs a line here, or it ends as Unknown.
Family FamilyOf(const QString& entryName)
{
    if (Is(entryName, {"Summary", "Summary without pictures", "Layout Summary", "Layout Summary without pictures",
                       "Spotting Summary", "Spotting Summary without pictures", "Spotted Summary",
                       "Spotted Summary without pictures"}))
        return Family::Summary;
    if (entryName == QLatin1String("Detail"))
        return Family::Detail;
    if (entryName == QLatin1String("List"))
        return Family::List;
    if (entryName == QLatin1String("Current Valuation"))
        return Family::CurrentValuation;
    if (entryName == QLatin1String("Valuation History"))
        return Family::ValuationHistory;
    if (Is(entryName, {"Library", "Library without pictures"}))
        return Family::Library;
    if (entryName == QLatin1String("Costs"))
        return Family::Costs;
    if (entryName == QLatin1String("Custom Inventory"))
        return Family::CustomInventory;
    return Family::Unknown;
}

// Finds the field's row, then reads the column of the family. A caption "Painter" for Artist gives
// "Painter:" in a summary, "Painter" in Detail and nothing in List.
std::optional<CaptionLabel> CaptionLabelFor(Family family, const QString& fieldName, const QString& caption)
{
    // Per field: the control, then what the summary, Detail, List and
    // valuation families put there: 0 nothing, 1 the caption, 2 the caption and ":".
    struct Row {
        const char* field;
        const char* control;
        int summary, detail, list, valuation;
    };
    // Each field has one row, as the search below stops at the first match. The column order must
    // follow the struct's members.
    static const Row rows[] = {
        {"Category", "lblCategory", 2, 2, 0, 0},
        {"SubCategory", "lblSubCategory", 2, 2, 0, 0},
        {"Location", "lblLocation", 2, 2, 1, 0},
        {"AlarmCode", "lblAlarmCode", 2, 2, 0, 0},
        {"DimensionsHeight", "lblDimensionsHeight", 2, 2, 0, 0},
        {"DimensionsWidth", "lblDimensionsWidth", 2, 2, 0, 0},
        {"DimensionsDepth", "lblDimensionsDepth", 2, 2, 0, 0},
        {"DimensionsUnits", "lblDimensions", 2, 2, 0, 0},
        {"GeneralNotes", "lblNotes", 1, 1, 0, 1},
        {"HistoryNotes", "lblHistory", 1, 0, 0, 0},
        {"SaleDetails", "lblSaleDetails", 1, 0, 0, 0},
        {"DimensionsDetails", "lblDimensionDetails", 1, 0, 0, 0},
        {"Signed", "lblSigned", 1, 0, 0, 0},
        {"Artist", "lblArtist", 2, 1, 0, 0},
        {"Medium", "lblMedium", 2, 0, 0, 0},
        {"InventoryNumber", "lblInventoryNumber", 0, 2, 1, 1},
        {"OriginalDate", "lblOriginalDate", 0, 2, 0, 0},
        {"Title", "lblTitle", 0, 0, 1, 0},
    };
    for (const Row& r : rows) {
        if (fieldName != QLatin1String(r.field))
            continue;
        int how = 0;
        switch (family) {
        case Family::Summary:
            how = r.summary;
            break;
        case Family::Detail:
            how = r.detail;
            break;
        case Family::List:
            how = r.list;
            break;
        case Family::CurrentValuation:
        case Family::ValuationHistory:
            how = r.valuation;
            break;
        // Library, Costs, Custom Inventory and Unknown leave the code at 0 and so fill no labels.
        default:
            break;
        }
        // A known field that the family does not use gives the same answer as an unknown field.
        if (how == 0)
            return std::nullopt;
        return CaptionLabel{QLatin1String(r.control), how == 2 ? caption + QLatin1Char(':') : caption};
    }
    return std::nullopt;
}

}  // namespace modReports
