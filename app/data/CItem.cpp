/*
 * Loads, saves and deletes an item's row together with what hangs on it. Load reads the columns
 * into the state and then, on request, fills the media and valuation lists by the item's ID.
 * Saving writes only the item's own row, while deleting also clears the links to other items and
 * the media lists. The inventory number check is separate, and saving does not call it here.
 */
#include "data/CItem.h"

#include "data/RecordColumns.h"

namespace {

// The Items columns in the order the row is written; the ID comes from the
// call and Signed and Signage are held in the object only.
const ColumnTable<ItemState>& Columns()
{
    using namespace ColumnRead;
    using ColumnWrite::Trimmed;
    // The first character of the stored unit; a blank when there is none.
    const auto unit = [](const QVariant& v) {
        // Letter case is kept here: a stored "cm" is held as "c", and the DimensionsUnits getter
        // turns it into "C".
        const QString first = Text(v).left(1);
        return first.isEmpty() ? QStringLiteral(" ") : first;
    };
    // Columns marked Trimmed lose their outer blanks when written. AlarmCode, InventoryNumber and
    // OriginalDate are written as held, and their getters trim them.
    static const ColumnTable<ItemState> table{
        Column("AlarmCode", &ItemState::AlarmCode, Text),
        Column("Artist", &ItemState::Artist, Number),
        Column("SaleDetails", &ItemState::SaleDetails, Text, Trimmed),
        Column("CollectionID", &ItemState::CollectionID, Number),
        Column("DimensionsDepth", &ItemState::DimensionsDepth, Real),
        Column("DimensionsHeight", &ItemState::DimensionsHeight, Real),
        Column("DimensionsWidth", &ItemState::DimensionsWidth, Real),
        Column("DimensionsUnits", &ItemState::DimensionsUnits, unit),
        Column("SubCategory", &ItemState::SubCategory, Number),
        Column("HistoryNotes", &ItemState::HistoryNotes, Text, Trimmed),
        Column("InventoryNumber", &ItemState::InventoryNumber, Text),
        Column("Location", &ItemState::Location, Number),
        Column("GeneralNotes", &ItemState::GeneralNotes, Text, Trimmed),
        Column("OriginalDate", &ItemState::OriginalDate, Text),
        Column("OriginalDateAnnual", &ItemState::OriginalDateAnnual, Flag),
        Column("Category", &ItemState::Category, Number),
        Column("DimensionsDetails", &ItemState::DimensionsDetails, Text, Trimmed),
        Column("Title", &ItemState::Title, Text, Trimmed),
        Column("Medium", &ItemState::Medium, Number),
        Column("Archived", &ItemState::Archived, Flag),
    };
    return table;
}

}  // namespace

void CItem::SetDimensionsUnits(const QString& v)
{
    // The blank keeps the unit one character long even for empty input; "cm" is stored as "C".
    Write(m_state.DimensionsUnits, v.isEmpty() ? QStringLiteral(" ") : v.left(1).toUpper());
}

bool CItem::IsInventoryNumberUnique() const
{
    // Null characters are dropped first, so a number made up of nothing else counts as empty.
    // Empty numbers pass without a query, which lets several items go without one.
    QString candidate = m_state.InventoryNumber;
    candidate.remove(QChar(0));
    if (candidate.isEmpty())
        return true;
    // The item's own row is left out by its ID, so a saved item does not clash with itself. An
    // invalid result means that no other row was found.
    return !Db().Scalar(QStringLiteral("SELECT ID FROM Items WHERE InventoryNumber = ? AND ID <> ?"),
                        {candidate, m_state.ID})
                .isValid();
}

void CItem::Load(qint32 lngPennetID, bool blnLoadMedia, bool blnLoadValuations)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM Items WHERE ID = ?"), {lngPennetID});
        // This leaves only the lambda, before the ID is set or a list is filled, so a missing row
        // raises no error here.
        if (rs.Eof())
            return;
        ItemState& s = m_state;
        // The column table has no ID, so it is taken from the argument. It must be set before the
        // lists below are loaded by it.
        s.ID = lngPennetID;
        LoadColumns(Columns(), rs, s);
        rs.Close();
        if (blnLoadMedia) {
            m_photographs.Load(s.ID);
            m_clips.Load(s.ID);
            m_documents.Load(s.ID);
        }
        if (blnLoadValuations)
            m_valuations.LoadForPennet(s.ID);
        QString noDescription;
        // Reached only when a row was found; the NoName rule is then reported as not broken,
        // whatever the title holds.
        mobjValid.RuleBroken(QStringLiteral("NoName"), false, noDescription);
    });
}

void CItem::SaveRecord()
{
    auto& db = Db();
    auto row = IsNew() ? db.NewRow(QStringLiteral("Items")) : db.OpenRow(QStringLiteral("Items"), m_state.ID);
    SaveColumns(Columns(), m_state, row);
    const bool inserted = IsNew();
    row.Update();
    // An existing item keeps the ID its row was opened by.
    if (inserted) {
        const QVariant maxId = db.Scalar(QStringLiteral("SELECT MAX(ID) AS MAXOFID FROM Items"));
        if (maxId.isValid())
            m_state.ID = maxId.toInt();
    }
}

void CItem::DeleteObject()
{
    auto& db = Db();
    const QVariantList id{m_state.ID};
    db.Execute(QStringLiteral("DELETE * FROM Items WHERE ID = ?"), id);
    // SpottingItems and LayoutItems link items to items, so each is searched on both sides;
    // otherwise links to the deleted item would remain.
    db.Execute(QStringLiteral("DELETE * FROM SpottingItems WHERE SpottingID = ?"), id);
    db.Execute(QStringLiteral("DELETE * FROM SpottingItems WHERE ItemID = ?"), id);
    db.Execute(QStringLiteral("DELETE * FROM LayoutItems WHERE LayoutID = ?"), id);
    db.Execute(QStringLiteral("DELETE * FROM LayoutItems WHERE ItemID = ?"), id);
    // These lists hold what Load was asked to fetch, so the item must have been loaded with
    // blnLoadMedia true for its media to be removed too.
    m_photographs.RemoveAll();
    m_clips.RemoveAll();
    m_documents.RemoveAll();
}
