#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class uscCostSchedule;
class uscTitleBar;

// The schedule of costs of one item under the item's title. The caller sets
// PennetID and PennetTitle, shows the window modally and unloads it; every
// change is written when it is made.
class frmPennetCostSchedule : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QLabel* lblPennet = nullptr;
    QGroupBox* Frame1 = nullptr;
    uscCostSchedule* uscCostSchedule1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdOK = nullptr;

public:
    explicit frmPennetCostSchedule(QWidget* parent = nullptr);
    ~frmPennetCostSchedule() override;

    void SetPennetID(qint32 id);
    void SetPennetTitle(const QString& title);

public slots:
    void reject() override;

private:
    void cmdPrint_Click();
};
