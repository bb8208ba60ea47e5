#pragma once

#include "layouts/LinkDialog.h"

// The layout items dialog: places models of the model inventories on the
// main window's current item, a layout, and takes them off again. Every
// change is stored at once.
class frmLayoutItems : public LinkDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    QPushButton* cmdAddAll = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QPushButton* cmdRemove = nullptr;

public:
    explicit frmLayoutItems(QWidget* parent = nullptr);

    // The thirteen fields of the columns, in their order.
    static const QStringList& ColumnFields();

protected:
    void PopulateCollections() override;
    void cmbCollections_Click() override;

private:
    void PopulateAddedList();
    void FillRows(QTreeWidget* list, const QString& sql, const QVariantList& params);
    void Refill();
    void cmdAdd_Click();
    void cmdAddAll_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdAddItem_Click();
    void cmdNewInventory_Click();
    void PlaceModel(qint32 itemId);
};
