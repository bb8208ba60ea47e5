#pragma once

#include "layouts/SpotsDialog.h"

// The spotted dates dialog: the spotting occasions, of any spotting group, at
// which the main window's current item was seen, with times and notes.
// Every change is stored at once.
class frmSpottedItems : public SpotsDialog {
    Q_OBJECT
public:
    explicit frmSpottedItems(QWidget* parent = nullptr);

protected:
    const QStringList& ColumnFields() const override;
    QString LeftQuery() const override;
    QString RightQuery() const override;
    QString SpotHeading(const QString& spotTime, const QString& date, const QString& title) const override;
    void NewSpotFor(qint32 leftId, qint32& spottingId, qint32& itemId) const override;
};
