#pragma once

#include "reports/CustomInventoryChoices.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class uscTitleBar;

namespace platform::report {
class Report;
}

namespace RailkeepReportorium {

class frmReportDisplay;

// The designer of the custom inventory report: the collector picks the
// current collection's fields, their order on the report, the extra blocks,
// the title, the order column and whether the whole collection or the
// caller's selection is reported; Display Report builds the report and shows
// it in the library's viewer window. Closing only hides the window: its
// choices stay until the catalogue unloads it.
class frmCustomInventory : public QDialog, public CustomInventoryChoices {
    Q_OBJECT
public:
    explicit frmCustomInventory(QWidget* parent = nullptr);
    ~frmCustomInventory() override;

    // The library's one designer: created on first use, kept until Unload.
    static frmCustomInventory& Instance();
    static frmCustomInventory* Existing();
    // Loads the window when it is not loaded, sets the selection options from
    // ItemsSelected and shows it modally; returns when it is hidden.
    static void ShowDesigner(bool itemsSelected);
    // Closes and deletes the window (after a report being built has ended).
    static void Unload();

    QStringList ReturnFieldArray() const override { return m_fields; }
    QStringList ReturnCaptionArray() const override { return m_captions; }
    QStringList ReturnValuationArray() const override { return {}; }
    QStringList ReturnOrderByArray() const override { return m_orderBy; }
    QString ReturnValuationWhereClause() const override { return QString(); }
    QString ReturnValuationOrderByClause() const override;
    QString ReportTitle() const override;
    bool ReportDisplayGroupBy() const override { return false; }
    bool ReportDisplayValuations() const override { return false; }
    QString SQLInventoryWhereClause() const { return m_whereClause; }
    void SetSQLInventoryWhereClause(const QString& clause) { m_whereClause = clause; }

    bool IsLoaded() const { return m_loaded; }
    bool IsBuilding() const { return m_building; }
    // The report of the last Display Report and the viewer window in use.
    std::shared_ptr<platform::report::Report> LastReport() const { return m_report; }
    frmReportDisplay* Viewer() const { return m_viewer; }

    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QTreeWidget* lstAllFields = nullptr;
    QTreeWidget* lstSelectedFields = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdAddAll = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdRemoveAll = nullptr;
    QToolButton* cmdMoveUp = nullptr;
    QToolButton* cmdMoveDown = nullptr;
    QGroupBox* Frame3 = nullptr;
    QCheckBox* chkShowImage = nullptr;
    QCheckBox* chkShowCostSchedule = nullptr;
    QCheckBox* chkShowValuationHistory = nullptr;
    QCheckBox* chkShowCurrentValue = nullptr;
    QCheckBox* chkShowCaptions = nullptr;
    QCheckBox* chkNewPage = nullptr;
    QGroupBox* fraSearch = nullptr;
    QRadioButton* optUseAll = nullptr;
    QRadioButton* optSelection = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtReportTitle = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* comGroupBy = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdSave = nullptr;

    // Filled by Display Report; public for the layout's tests.
    void PopulateFieldLists();
    void BuildOrderByText();

public slots:
    void cmdAdd_Click();
    void cmdAddAll_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void cmdSave_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void SetSelectionFromCaller();
    void FollowSelectedCount();
    bool IsSelected(const QString& key) const;
    void AppendSelected(const QString& key, const QString& text);
    void MoveSelected(int by);
    static bool FieldAccepted(const QString& fieldName, int mode);

    bool m_loaded = false;
    bool m_building = false;
    bool m_unloadPending = false;
    QStringList m_fields;
    QStringList m_captions;
    QStringList m_orderBy;
    QString m_whereClause;
    std::shared_ptr<platform::report::Report> m_report;
    QPointer<frmReportDisplay> m_viewer;
};

}  // namespace RailkeepReportorium
