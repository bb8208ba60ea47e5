#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class uscTitleBar;

// The filter dialog: edits the program-wide item filter's texts, look-up
// criteria and order. Shown modally by the shell's SetupFilter, which reads
// Cancelled and re-orders the item list; it writes only the filter object.
class frmFilter : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* fraFilter = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLabel* lblInventory = nullptr;
    QLineEdit* txtInventNo = nullptr;
    QLabel* lblCategory = nullptr;
    QComboBox* cmbCategory = nullptr;
    QLabel* lblSubCategory = nullptr;
    QComboBox* cmbSubCategory = nullptr;
    QLabel* lblArtist = nullptr;
    QComboBox* cmbArtist = nullptr;
    QLabel* lblMedium = nullptr;
    QComboBox* cmbMedium = nullptr;
    QLabel* lblLocation = nullptr;
    QComboBox* cmbLocation = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbOrderBy = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    explicit frmFilter(QWidget* parent = nullptr);
    ~frmFilter() override;

    bool Cancelled() const { return m_cancelled; }

    // The order code of a Captions field name: 1 to 13 by the alphabetical
    // order of the fourteen order fields, 14 for Title and any other name.
    static int OrderCodeForField(const QString& fieldName);
    // The caption shown for a criterion whose look-up row no longer exists.
    static QString MissingEntryText() { return QStringLiteral("(entry no longer listed)"); }

    void cmdClear_Click();
    void cmdOK_Click();
    void cmdClose_Click();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void ApplyFilterCaptions();
    void PopulateCombos();
    void LoadFilterValues();
    void SelectOrder(int code);

    bool m_cancelled = false;
    int m_orderOnOpen = 14;
};
