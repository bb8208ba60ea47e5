/*
 * Supplies the SQL, texts and columns with which the shared SpotsDialog shows the occasions at
 * which one item was seen. An occasion is itself a row of Items: in a SpottingItems link,
 * SpottingID points to the occasion and ItemID to the item seen. The left query offers the Items
 * rows of one collection, and the right query lists the links already made. Both build their item
 * columns through LinkLists, so the two lists agree on them.
 */
#include "layouts/frmSpottedItems.h"

#include "layouts/LinkLists.h"

namespace {

const LinkDialog::Texts kTexts = {"frmSpottedItems",
                                  "Spotted Dates",
                                  "Select Dates You Spotted This Item",
                                  "Spotting Groups",
                                  "Spotting Dates",
                                  "Spotted Dates",
                                  "Add New Spotting Group",
                                  "Add Date to Spotting Group"};
const SpotsDialog::Kind kKind = {2, 2, 2, "Add Group", false};

}  // namespace

frmSpottedItems::frmSpottedItems(QWidget* parent) : SpotsDialog(kTexts, kKind, parent) { }

const QStringList& frmSpottedItems::ColumnFields() const
{
    // Static because the function returns a reference; the list is built on the first call and
    // lives on after it.
    static const QStringList fields = {
        QStringLiteral("OriginalDate"),     QStringLiteral("Location"),        QStringLiteral("Title"),
        QStringLiteral("GeneralNotes"),     QStringLiteral("InventoryNumber"), QStringLiteral("Category"),
        QStringLiteral("SubCategory"),      QStringLiteral("Artist"),          QStringLiteral("Medium"),
        QStringLiteral("HistoryNotes"),     QStringLiteral("AlarmCode"),       QStringLiteral("SaleDetails"),
        QStringLiteral("DimensionsDetails")};
    return fields;
}

QString frmSpottedItems::LeftQuery() const
{
    return QStringLiteral("SELECT Items.ID, ") + LinkLists::ItemColumns() + QStringLiteral(" FROM ") +
           LinkLists::WithLookups(QStringLiteral("Items")) +
           QStringLiteral(" WHERE Items.CollectionID = ? ORDER BY Items.OriginalDate");
}

QString frmSpottedItems::RightQuery() const
{
    // The join runs over SpottingID, so the item columns describe the occasion, while the
    // placeholder takes the item seen. The link's own ID comes first, which keeps two links to the
    // same occasion apart.
    return QStringLiteral("SELECT SpottingItems.ID, SpottingItems.SpotTime, ") + LinkLists::ItemColumns() +
           QStringLiteral(" FROM ") +
           LinkLists::WithLookups(
               QStringLiteral("(Items INNER JOIN SpottingItems ON SpottingItems.SpottingID = Items.ID)")) +
           QStringLiteral(" WHERE SpottingItems.ItemID = ? ORDER BY Items.OriginalDate, SpottingItems.SpotTime");
}

QString frmSpottedItems::SpotHeading(const QString& spotTime, const QString& date, const QString&) const
{
    return date + QStringLiteral(" - ") + spotTime;
}

void frmSpottedItems::NewSpotFor(qint32 leftId, qint32& spottingId, qint32& itemId) const
{
    // The row picked on the left is the occasion: with leftId 7 and current item 12 the link gets
    // SpottingID 7 and ItemID 12. Swapped, RightQuery would not find it under item 12.
    spottingId = leftId;
    itemId = LinkLists::CurrentItemID();
}
