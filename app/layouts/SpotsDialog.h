#pragma once

#include "layouts/LinkDialog.h"

#include <QVariantList>

// What the spotting items and spotted dates dialogs share: the left list
// offers what can be spotted against, the right list holds spots (keys "C"
// and the spot's ID) that are added and edited in the spot dialog and
// removed at once.
class SpotsDialog : public LinkDialog {
    Q_OBJECT
protected:
    // Controls, each named after its member.
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdEdit = nullptr;

public:
    // What the twin dialogs differ in.
    struct Kind {
        int collectionType;  // listed in the box
        long newItemFunction;  // the new-item dialog's InventoryFunction
        int newCollectionFunction;  // the collection dialog's InventoryFunction
        const char* newCollectionCaption;
        bool titleAsStored;  // the title shown untrimmed
    };

protected:
    SpotsDialog(const Texts& texts, const Kind& kind, QWidget* parent);

    // The thirteen fields of the columns, in their order.
    virtual const QStringList& ColumnFields() const = 0;
    // The left rows' query and its parameters for the chosen collection.
    virtual QString LeftQuery() const = 0;
    // The spots' query and its parameter (the current item's ID).
    virtual QString RightQuery() const = 0;
    // The first column of a spot's row from its time and its row.
    virtual QString SpotHeading(const QString& spotTime, const QString& date, const QString& title) const = 0;
    // The occasion and the item of a new spot at the selected left row.
    virtual void NewSpotFor(qint32 leftId, qint32& spottingId, qint32& itemId) const = 0;

    void PopulateCollections() override;
    void cmbCollections_Click() override;
    void PopulateAddedList();

private:
    void Refill();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdRemove_Click();
    void cmdAddItem_Click();
    void cmdNewInventory_Click();
    // Shows the spot dialog; true when it stored the spot.
    bool RunSpot(qint32 spotId, qint32 spottingId, qint32 itemId);

    Kind m_kind;
};
