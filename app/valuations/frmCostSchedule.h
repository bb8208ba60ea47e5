#pragma once

#include <QDialog>
#include <memory>

class CCostSchedule;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class uscTitleBar;

// One cost entry of an item's schedule, added or edited. The caller hands
// in the entry already in edit, sets the cancel button's caption ("Cancel"
// when adding, "Close" when editing), shows the dialog and reads Cancelled.
// Changes go into the entry while the collector types; Save checks the two
// dates and writes it.
class frmCostSchedule : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QGroupBox* fraCostSchedule = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* dtCreated = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtDetails = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtBudget = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* dtFollowUp = nullptr;
    QLabel* Label5 = nullptr;
    QPlainTextEdit* txtFollowUpDetails = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtActual = nullptr;
    QGroupBox* fraNotes = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

public:
    explicit frmCostSchedule(QWidget* parent = nullptr);
    ~frmCostSchedule() override;

    // Stores the entry and fills the dialog.
    void SetCostSchedule(std::shared_ptr<CCostSchedule> entry);
    std::shared_ptr<CCostSchedule> CostSchedule() const { return m_entry; }
    bool Cancelled() const { return m_cancelled; }
    // The caption of the button that leaves the dialog unsaved.
    void SetCancelCaption(const QString& caption);

public slots:
    void reject() override;

private:
    void PopulateCostEntry();
    void AmountLeft(QLineEdit* box, bool actual);
    void cmdApply_Click();
    void cmdCancel_Click();

    std::shared_ptr<CCostSchedule> m_entry;
    bool m_cancelled = false;
    bool m_filling = false;
};
