#pragma once

#include "layouts/SpotsDialog.h"

// The spotting items dialog: the items of the spotting inventories seen at
// the main window's current item, a spotting occasion, with their times and
// notes. Every change is stored at once.
class frmSpottingItems : public SpotsDialog {
    Q_OBJECT
public:
    explicit frmSpottingItems(QWidget* parent = nullptr);

protected:
    const QStringList& ColumnFields() const override;
    QString LeftQuery() const override;
    QString RightQuery() const override;
    QString SpotHeading(const QString& spotTime, const QString& date, const QString& title) const override;
    void NewSpotFor(qint32 leftId, qint32& spottingId, qint32& itemId) const override;
};
