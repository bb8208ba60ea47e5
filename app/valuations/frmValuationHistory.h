#pragma once

#include <QDialog>
#include <memory>

class CItem;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class frmValuation;
class uscTitleBar;

// The valuation history of one item: its valuations, its current valuation
// and the program's valuation types. The caller sets Pennet, shows the
// window modally and unloads it; every change is written when it is made.
class frmValuationHistory : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* fraHistory = nullptr;
    QTreeWidget* lstHistory = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* lstPresent = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdValuationNew = nullptr;
    QPushButton* cmdValuationRemove = nullptr;
    QGroupBox* Frame1 = nullptr;
    QTreeWidget* lstTypes = nullptr;
    QPushButton* cmdTypeAdd = nullptr;
    QPushButton* cmdTypeRemove = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdChart = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    explicit frmValuationHistory(QWidget* parent = nullptr);
    ~frmValuationHistory() override;

    // Stores the item and fills the lists.
    void SetPennet(std::shared_ptr<CItem> item);
    std::shared_ptr<CItem> Pennet() const { return m_pennet; }

    // The history row's "Type" text of a type ID.
    QString TypeName(qint32 typeId) const;

    static constexpr int kTypeNameLength = 50;

public slots:
    void reject() override;

private:
    void PopulateValuationTypes();
    void PopulateValuationHistory();
    void PopulatePresentValuation();
    void cmdValuationNew_Click();
    void EditValuation();
    void cmdValuationRemove_Click();
    void cmdTypeAdd_Click();
    void cmdTypeRemove_Click();
    void cmdPrint_Click();
    void UpdateHistoryButtons();

    std::shared_ptr<CItem> m_pennet;
};
