#pragma once

#include <QDialog>
#include <memory>

class CItem;
class CValuation;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class uscTitleBar;

// One valuation of an item, added or edited. The caller sets Pennet, then
// Valuation (none for a new one), may tick "Current Valuation?", sets the
// title, shows the dialog modally, reads Changed and unloads it. Changes go
// into the record as they are made; Save checks them, moves the item's
// current-valuation mark when needed and writes the record.
class frmValuation : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* fraValuationEntry = nullptr;
    QLabel* lblValuationDate = nullptr;
    QLineEdit* dtValuationDate = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* lstTypes = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QCheckBox* chkPresent = nullptr;
    QRadioButton* optRange = nullptr;
    QLabel* lblLower = nullptr;
    QLineEdit* txtLower = nullptr;
    QLabel* lblUpper = nullptr;
    QLineEdit* txtUpper = nullptr;
    QRadioButton* optFixed = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtAmount = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    explicit frmValuation(QWidget* parent = nullptr);
    ~frmValuation() override;

    void SetPennet(std::shared_ptr<CItem> item) { m_pennet = std::move(item); }
    std::shared_ptr<CItem> Pennet() const { return m_pennet; }
    // Takes the record (not in edit; the dialog starts the edit) or, with
    // nothing, makes a new one for the item, and fills the dialog.
    void SetValuation(std::shared_ptr<CValuation> valuation);
    std::shared_ptr<CValuation> Valuation() const { return m_valuation; }
    bool Changed() const { return m_changed; }
    bool Filling() const { return m_filling; }
    // The title-bar caption.
    void SetCaption(const QString& caption);
    // Marks the valuation as the item's current one.
    void SetPresent(bool present);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadDialog();
    void PopulateValuationTypes();
    void PopulateValuation();
    void SelectType(qint32 typeId);
    void OptionClick();
    void AmountLeft(QLineEdit* box, bool upper);
    // Save, in the order of its checks: the box being left read, the date,
    // the range, the questions on a future date and on more recent
    // valuations, then the record written.
    void cmdApply_Click();
    void TakeFocusedBox();
    bool DateReads();
    bool RangeComplete();
    bool FutureDateConfirmed();
    bool MoreRecentConfirmed();
    void SaveValuation();
    qint32 PennetID() const;
    void cmdClose_Click();

    std::shared_ptr<CItem> m_pennet;
    std::shared_ptr<CValuation> m_valuation;
    bool m_loaded = false;
    bool m_changed = false;
    bool m_filling = false;
};
