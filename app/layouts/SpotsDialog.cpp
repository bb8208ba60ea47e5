/*
 * Runs the shared part of the dialogs that record spots: a left list of candidates from the chosen
 * collection, a right list of the current item's spots, and the commands between them. Subclasses
 * supply the columns, both queries, the spot heading and the IDs for a new spot, while Kind
 * supplies the constants. PopulateCollections fills the box; cmbCollections_Click loads the left
 * list and then calls PopulateAddedList for the right one. The commands do their work inside
 * Trapped and then reload from the database through Refill or PopulateCollections, so rows are not
 * patched one by one.
 */
#include "layouts/SpotsDialog.h"

#include "data/CSpottingItem.h"
#include "data/modDatabase.h"
#include "layouts/LinkLists.h"
#include "layouts/frmSpot.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "session/modGeneral.h"

#include "common/uscTitleBar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using platform::ui::Place;

// Only builds and connects. The pure virtual queries cannot be called here, since the subclass
// part of the object does not exist yet, so the four buttons below start disabled until the lists
// are filled.
SpotsDialog::SpotsDialog(const Texts& texts, const Kind& kind, QWidget* parent)
    : LinkDialog(texts, parent), m_kind(kind)
{
    cmdRemove = new QPushButton(QStringLiteral("Remove"), Frame1);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    Place(cmdRemove, 5430, 1250 + 3250 + 150, 1095, 375);
    cmdEdit = new QPushButton(QStringLiteral("Edit"), Frame1);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    Place(cmdEdit, 5430 + 1095 + 100, 1250 + 3250 + 150, 1095, 375);
    for (QPushButton* b : {cmdAddItem, cmdAdd, cmdRemove, cmdEdit})
        b->setEnabled(false);

    connect(cmdAdd, &QPushButton::clicked, this, &SpotsDialog::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &SpotsDialog::cmdEdit_Click);
    connect(lstAdded, &QTreeWidget::itemDoubleClicked, this, &SpotsDialog::cmdEdit_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &SpotsDialog::cmdRemove_Click);
    connect(cmdAddItem, &QPushButton::clicked, this, &SpotsDialog::cmdAddItem_Click);
    connect(cmdNewInventory, &QToolButton::clicked, this, &SpotsDialog::cmdNewInventory_Click);
}

void SpotsDialog::PopulateCollections()
{
    Trapped(QStringLiteral("PopulateCollections"), [this] {
        if (!FillBox(m_kind.collectionType)) {
            lstNotAdded->clear();
            lstAdded->clear();
            // No collection of the kind yet: the list is headed by the
            // captions a new one starts with (the default set, kept under its type).
            LinkLists::SetHeadings(lstNotAdded, ColumnFields(), m_kind.collectionType);
            for (QPushButton* b : {cmdAddItem, cmdAdd, cmdRemove, cmdEdit})
                b->setEnabled(false);
            return;
        }
        cmdAddItem->setEnabled(true);
        cmdAdd->setEnabled(lstNotAdded->topLevelItemCount() > 0);
    });
}

void SpotsDialog::cmbCollections_Click()
{
    Trapped(QStringLiteral("cmbCollections_Click"), [this] {
        m_chosen = ChosenFromBox();
        LinkLists::SetHeadings(lstNotAdded, ColumnFields(), m_chosen);
        // The query runs before the list is cleared, so one that raises leaves the old rows in
        // place.
        auto rs = modDatabase::SharedConnection()->Query(LeftQuery(), {m_chosen});
        lstNotAdded->clear();
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList texts;
            // Field 0 is the row's ID, so the item columns start at 1.
            for (const QString& field : ColumnFields())
                texts << LinkLists::FieldText(rs, 1, field, m_kind.titleAsStored);
            LinkLists::AddRow(lstNotAdded, rs.Field(0).toInt(), texts);
        }
        PopulateAddedList();
        cmdAdd->setEnabled(lstNotAdded->topLevelItemCount() > 0);
    });
}

void SpotsDialog::PopulateAddedList()
{
    Trapped(QStringLiteral("PopulateAddedList"), [this] {
        auto rs = modDatabase::SharedConnection()->Query(RightQuery(), {LinkLists::CurrentItemID()});
        lstAdded->clear();
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList texts;
            // Field 0 is the spot's ID and field 1 its time, which moves the item columns to 2.
            for (const QString& field : ColumnFields())
                texts << LinkLists::FieldText(rs, 2, field, m_kind.titleAsStored);
            // Replaces the text of the first column field, so ColumnFields must not be empty.
            texts[0] = SpotHeading(modGeneral::NullToEmpty(rs.Field(1)).toString(),
                                   LinkLists::FieldText(rs, 2, QStringLiteral("OriginalDate"), false),
                                   LinkLists::FieldText(rs, 2, QStringLiteral("Title"), m_kind.titleAsStored));
            LinkLists::AddRow(lstAdded, rs.Field(0).toInt(), texts);
        }
        const bool rows = lstAdded->topLevelItemCount() > 0;
        cmdRemove->setEnabled(rows);
        cmdEdit->setEnabled(rows);
    });
}

void SpotsDialog::Refill()
{
    // cmbCollections_Click reloads the right list as well; with nothing chosen in the box (index
    // -1) only the right list can be read.
    if (cmbCollections->currentIndex() >= 0)
        cmbCollections_Click();
    else
        PopulateAddedList();
}

// The dialog lives on the stack and only hides itself on Save or Cancel, so ChangesMade can still
// be read after RunModal. For an existing spot SetID loads the item and occasion itself, and the
// other two arguments are ignored. SetID may raise, so the callers wrap this in Trapped.
bool SpotsDialog::RunSpot(qint32 spotId, qint32 spottingId, qint32 itemId)
{
    frmSpot spot(this);
    spot.SetID(spotId);
    if (spotId == 0) {
        spot.SetSpottingID(spottingId);
        spot.SetItemID(itemId);
        spot.SetCaption(QStringLiteral("Add Spot"));
    }
    platform::ui::RunModal(spot);
    return spot.ChangesMade();
}

void SpotsDialog::cmdAdd_Click()
{
    qint32 leftId = 0;
    if (!LinkLists::SelectedID(lstNotAdded, leftId))
        return;
    // Stays false when the lambda raises, so a failed add reloads nothing.
    bool changed = false;
    Trapped(QStringLiteral("cmdAdd_Click"), [&] {
        qint32 spottingId = 0;
        qint32 itemId = 0;
        NewSpotFor(leftId, spottingId, itemId);
        changed = RunSpot(0, spottingId, itemId);
    });
    if (changed)
        Refill();
}

void SpotsDialog::cmdEdit_Click()
{
    qint32 spotId = 0;
    if (!LinkLists::SelectedID(lstAdded, spotId))
        return;
    bool changed = false;
    bool failed = false;
    Trapped(QStringLiteral("cmdEdit_Click"), [&] {
        try {
            changed = RunSpot(spotId, 0, 0);
        } catch (const platform::ComError&) {
            failed = true;
            // Rethrown so that Trapped still receives the error; the flag outlives it to force the
            // reload below.
            throw;
        }
    });
    // A spot that could not be read is gone: the lists show what is stored.
    if (changed || failed)
        Refill();
}

void SpotsDialog::cmdRemove_Click()
{
    qint32 spotId = 0;
    if (!LinkLists::SelectedID(lstAdded, spotId))
        return;
    Trapped(QStringLiteral("cmdRemove_Click"), [&] {
        CSpottingItem spot;
        spot.Load(spotId);
        spot.BeginEdit();
        spot.Delete();
        spot.ApplyEdit();
    });
    // Does not depend on the delete having worked: the lists are read again either way.
    Refill();
}

void SpotsDialog::cmdAddItem_Click()
{
    bool added = false;
    Trapped(QStringLiteral("cmdAddItem_Click"), [&] { added = AddItemToCollection(m_kind.newItemFunction); });
    if (added)
        Refill();
}

void SpotsDialog::cmdNewInventory_Click()
{
    bool changed = false;
    Trapped(QStringLiteral("cmdNewInventory_Click"), [&] {
        changed = AddCollection(m_kind.newCollectionFunction, QString::fromUtf8(m_kind.newCollectionCaption));
    });
    // The box itself has changed, so it is refilled rather than only the lists.
    if (changed)
        PopulateCollections();
}
