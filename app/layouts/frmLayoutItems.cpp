/*
 * Keeps the set of models placed on one layout by moving rows between two lists, writing each move
 * to the database before the lists are read again. The left list holds items of the chosen
 * collection that are not on the layout, the right one holds what is on it. FillRows draws both
 * from queries that select the same columns, keyed by item ID. cmbCollections_Click reloads the
 * left list and then, through PopulateAddedList, the right one. Commands act on those keys and on
 * LinkLists::CurrentItemID, then finish in Refill or, after a new inventory, in
 * PopulateCollections.
 */
#include "layouts/frmLayoutItems.h"

#include "data/CLayoutItem.h"
#include "data/modDatabase.h"
#include "layouts/LinkLists.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Placement.h"

#include "common/uscTitleBar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const LinkDialog::Texts kTexts = {
    "frmLayoutItems",    "Layout Items",         "Select the models to add to your layout",
    "Model Inventories", "Inventory Items",      "Items In Layout",
    "Add New Inventory", "Add Item to Inventory"};

}  // namespace

// The order here is the column order: the headings and FillRows both take this list, so moving a
// field moves its heading and values together. The static list outlives the call, which keeps the
// returned reference valid.
const QStringList& frmLayoutItems::ColumnFields()
{
    static const QStringList fields = {QStringLiteral("Title"),
                                       QStringLiteral("GeneralNotes"),
                                       QStringLiteral("InventoryNumber"),
                                       QStringLiteral("OriginalDate"),
                                       QStringLiteral("Category"),
                                       QStringLiteral("SubCategory"),
                                       QStringLiteral("Artist"),
                                       QStringLiteral("Medium"),
                                       QStringLiteral("Location"),
                                       QStringLiteral("HistoryNotes"),
                                       QStringLiteral("AlarmCode"),
                                       QStringLiteral("SaleDetails"),
                                       QStringLiteral("DimensionsDetails")};
    return fields;
}

frmLayoutItems::frmLayoutItems(QWidget* parent) : LinkDialog(kTexts, parent)
{
    const int middle = 3990;
    const int width = 5430 - middle - 120;
    cmdAddAll = new QPushButton(QStringLiteral("Add All >>"), Frame1);
    cmdAddAll->setObjectName(QStringLiteral("cmdAddAll"));
    platform::ui::Place(cmdAddAll, middle, 1250 + 900, width, 375);
    cmdRemoveAll = new QPushButton(QStringLiteral("<< Remove All"), Frame1);
    cmdRemoveAll->setObjectName(QStringLiteral("cmdRemoveAll"));
    platform::ui::Place(cmdRemoveAll, middle, 1250 + 1500, width, 375);
    cmdRemove = new QPushButton(QStringLiteral("< Remove"), Frame1);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    platform::ui::Place(cmdRemove, middle, 1250 + 1950, width, 375);
    for (QPushButton* b : {cmdAddItem, cmdAdd, cmdAddAll, cmdRemoveAll, cmdRemove})
        b->setEnabled(false);

    connect(cmdAdd, &QPushButton::clicked, this, &frmLayoutItems::cmdAdd_Click);
    connect(cmdAddAll, &QPushButton::clicked, this, &frmLayoutItems::cmdAddAll_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmLayoutItems::cmdRemove_Click);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmLayoutItems::cmdRemoveAll_Click);
    connect(cmdAddItem, &QPushButton::clicked, this, &frmLayoutItems::cmdAddItem_Click);
    connect(cmdNewInventory, &QToolButton::clicked, this, &frmLayoutItems::cmdNewInventory_Click);
}

void frmLayoutItems::PopulateCollections()
{
    Trapped(QStringLiteral("PopulateCollections"), [this] {
        // With nothing to list, both lists are emptied and the commands that need an inventory or
        // a row are switched off. cmdNewInventory is left alone, as it is the way to a first
        // inventory.
        if (!FillBox(4)) {
            lstNotAdded->clear();
            lstAdded->clear();
            // No model inventory yet: the list is headed by the captions a
            // new one starts with (the default set, kept under its type).
            LinkLists::SetHeadings(lstNotAdded, ColumnFields(), 4);
            for (QPushButton* b : {cmdAddItem, cmdAdd, cmdAddAll, cmdRemove, cmdRemoveAll})
                b->setEnabled(false);
            return;
        }
        cmdAddItem->setEnabled(true);
        const bool rows = lstNotAdded->topLevelItemCount() > 0;
        cmdAdd->setEnabled(rows);
        cmdAddAll->setEnabled(rows);
    });
}

void frmLayoutItems::FillRows(QTreeWidget* list, const QString& sql, const QVariantList& params)
{
    // Queried before clearing, so an error in the read keeps the rows already shown. The SQL must
    // select the item ID first and ItemColumns() next, because the texts are read from field 1 on.
    auto rs = modDatabase::SharedConnection()->Query(sql, params);
    list->clear();
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList texts;
        for (const QString& field : ColumnFields())
            texts << LinkLists::FieldText(rs, 1, field, true);
        LinkLists::AddRow(list, rs.Field(0).toInt(), texts);
    }
}

void frmLayoutItems::cmbCollections_Click()
{
    Trapped(QStringLiteral("cmbCollections_Click"), [this] {
        m_chosen = ChosenFromBox();
        LinkLists::SetHeadings(lstNotAdded, ColumnFields(), m_chosen);
        // The parameters bind by position: the layout to the subquery, then the collection. With
        // layout 7 and collection 3, the list gets the items of collection 3 except those that
        // LayoutItems ties to layout 7.
        FillRows(lstNotAdded,
                 QStringLiteral("SELECT Items.ID, ") + LinkLists::ItemColumns() + QStringLiteral(" FROM ") +
                     LinkLists::WithLookups(QStringLiteral("Items")) +
                     QStringLiteral(" WHERE Items.ID NOT IN (SELECT ItemID FROM LayoutItems WHERE LayoutID = ?) "
                                    "AND Items.CollectionID = ? ORDER BY Items.Title"),
                 {LinkLists::CurrentItemID(), m_chosen});
        PopulateAddedList();
        const bool rows = lstNotAdded->topLevelItemCount() > 0;
        cmdAdd->setEnabled(rows);
        cmdAddAll->setEnabled(rows);
    });
}

void frmLayoutItems::PopulateAddedList()
{
    Trapped(QStringLiteral("PopulateAddedList"), [this] {
        // There is no filter on the collection: the right list shows the layout's items from all
        // inventories, whichever entry the box has. The join is in parentheses because WithLookups
        // adds its own joins after it.
        FillRows(lstAdded,
                 QStringLiteral("SELECT Items.ID, ") + LinkLists::ItemColumns() + QStringLiteral(" FROM ") +
                     LinkLists::WithLookups(
                         QStringLiteral("(Items INNER JOIN LayoutItems ON LayoutItems.ItemID = Items.ID)")) +
                     QStringLiteral(" WHERE LayoutItems.LayoutID = ? ORDER BY Items.Title"),
                 {LinkLists::CurrentItemID()});
        const bool rows = lstAdded->topLevelItemCount() > 0;
        cmdRemove->setEnabled(rows);
        cmdRemoveAll->setEnabled(rows);
    });
}

void frmLayoutItems::Refill()
{
    // After a failed command the lists still show what is stored.
    if (cmbCollections->currentIndex() >= 0)
        cmbCollections_Click();
    else
        PopulateAddedList();
}

// Makes a new link record: no Load comes first, and the setters run between BeginEdit and
// ApplyEdit. Errors are not caught here but pass to the caller's Trapped.
void frmLayoutItems::PlaceModel(qint32 itemId)
{
    CLayoutItem placement;
    placement.BeginEdit();
    placement.SetLayoutID(LinkLists::CurrentItemID());
    placement.SetItemID(itemId);
    placement.ApplyEdit();
}

void frmLayoutItems::cmdAdd_Click()
{
    qint32 itemId = 0;
    if (!LinkLists::SelectedID(lstNotAdded, itemId))
        return;
    Trapped(QStringLiteral("cmdAdd_Click"), [&] { PlaceModel(itemId); });
    Refill();
}

void frmLayoutItems::cmdAddAll_Click()
{
    // The keys are copied before the loop, and each begins with "C": for "C42", mid(1) gives "42"
    // and so item 42.
    const QStringList keys = LinkLists::Keys(lstNotAdded);
    if (keys.isEmpty())
        return;
    Trapped(QStringLiteral("cmdAddAll_Click"), [&] {
        // Each model is applied on its own, so an error on the third of five ends the loop with
        // the last two untried; the reload then shows which were placed.
        for (const QString& key : keys)
            PlaceModel(key.mid(1).toInt());
    });
    Refill();
}

void frmLayoutItems::cmdRemove_Click()
{
    qint32 itemId = 0;
    if (!LinkLists::SelectedID(lstAdded, itemId))
        return;
    // Rows are keyed by item, not by link record, so the link is named by layout and item
    // together.
    Trapped(QStringLiteral("cmdRemove_Click"),
            [&] { CLayoutItem().DeleteForLayoutItem(LinkLists::CurrentItemID(), itemId); });
    Refill();
}

void frmLayoutItems::cmdRemoveAll_Click()
{
    if (lstAdded->topLevelItemCount() == 0)
        return;
    Trapped(QStringLiteral("cmdRemoveAll_Click"), [&] { CLayoutItem().DeleteForLayout(LinkLists::CurrentItemID()); });
    Refill();
}

void frmLayoutItems::cmdAddItem_Click()
{
    bool added = false;
    Trapped(QStringLiteral("cmdAddItem_Click"), [&] { added = AddItemToCollection(0); });
    if (added)
        Refill();
}

void frmLayoutItems::cmdNewInventory_Click()
{
    bool changed = false;
    Trapped(QStringLiteral("cmdNewInventory_Click"),
            [&] { changed = AddCollection(1, QStringLiteral("Add Model Inventory")); });
    // A new inventory changes the box, so reloading the lists alone would not show it.
    if (changed)
        PopulateCollections();
}
