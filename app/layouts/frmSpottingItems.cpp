/*
 * Supplies the SQL, texts and columns with which the shared SpotsDialog shows the items seen at
 * one occasion. The occasion is the main window's current item, and the left list offers the items
 * of a collection that can be linked to it. The link table is read from the SpottingID side here,
 * so the join and the filter use its two keys in opposite roles.
 */
#include "layouts/frmSpottingItems.h"

#include "layouts/LinkLists.h"
#include "layouts/frmLayoutItems.h"

namespace {

const LinkDialog::Texts kTexts = {"frmSpottingItems",     "Spotting Items",       "Select the items you spotted.",
                                  "Spotting Inventories", "Inventory Items",      "Items Spotted",
                                  "Add New Inventory",    "Add Item to Inventory"};
const SpotsDialog::Kind kKind = {3, 3, -1, "Add Spotting Inventory", true};

}  // namespace

frmSpottingItems::frmSpottingItems(QWidget* parent) : SpotsDialog(kTexts, kKind, parent) { }

const QStringList& frmSpottingItems::ColumnFields() const
{
    // The same item columns as the layout's list shows.
    return frmLayoutItems::ColumnFields();
}

QString frmSpottingItems::LeftQuery() const
{
    return QStringLiteral("SELECT Items.ID, ") + LinkLists::ItemColumns() + QStringLiteral(" FROM ") +
           LinkLists::WithLookups(QStringLiteral("Items")) +
           QStringLiteral(" WHERE Items.CollectionID = ? ORDER BY Items.Title");
}

QString frmSpottingItems::RightQuery() const
{
    // The join runs over ItemID, so the item columns describe what was seen, and the placeholder
    // takes the occasion. Rows come in order of time, then title.
    return QStringLiteral("SELECT SpottingItems.ID, SpottingItems.SpotTime, ") + LinkLists::ItemColumns() +
           QStringLiteral(" FROM ") +
           LinkLists::WithLookups(
               QStringLiteral("(Items INNER JOIN SpottingItems ON SpottingItems.ItemID = Items.ID)")) +
           QStringLiteral(" WHERE SpottingItems.SpottingID = ? ORDER BY SpottingItems.SpotTime, Items.Title");
}

QString frmSpottingItems::SpotHeading(const QString& spotTime, const QString&, const QString& title) const
{
    return spotTime + QStringLiteral(" - ") + title;
}

void frmSpottingItems::NewSpotFor(qint32 leftId, qint32& spottingId, qint32& itemId) const
{
    // The current item is the occasion here: with current item 12 and leftId 7 the link gets
    // SpottingID 12 and ItemID 7, the pair RightQuery looks for.
    spottingId = LinkLists::CurrentItemID();
    itemId = leftId;
}
