#pragma once

#include "printing/modReports.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class uscTitleBar;

namespace Reportorium {
class ICReport;
class ICReports;
}  // namespace Reportorium
namespace platform::report {
class Report;
}
namespace platform::ui {
class Hourglass;
}

// The report chooser: lists the report studio's reports that suit the
// current collection type, presets the options whenever a report is picked
// and runs the chosen one into the report viewer window (the custom
// inventory report into the report studio's own designer). Opened modally
// from the main window's print command or from the search dialog's report
// button; it stays open after a run, so several reports can be run in turn.
class frmReports : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QGroupBox* fraReports = nullptr;
    QTreeWidget* lstReport = nullptr;
    QGroupBox* fraSearch = nullptr;
    QRadioButton* optUseAll = nullptr;
    QRadioButton* optSelection = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtReportTitle = nullptr;
    QLabel* lblOrderBy = nullptr;
    QComboBox* cmbOrderBy = nullptr;
    QCheckBox* chkHidePics = nullptr;
    QCheckBox* chkHideValuations = nullptr;
    QCheckBox* chkNewPage = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

public:
    explicit frmReports(QWidget* parent = nullptr);
    ~frmReports() override;

    // Set by the opener before the dialog is shown.
    void SetReportFor(const QString& subject) { m_reportFor = subject; }
    void SetDisplayedFromSearchForm(bool fromSearch) { m_fromSearch = fromSearch; }

    // Fills the dialog from the program's values; the first showing does it,
    // later calls do nothing.
    void Load();
    // Whether the report studio's catalogue was found.
    bool HasCatalogue() const { return m_reports != nullptr; }

    // The list row of an entry's name, or nullptr.
    QTreeWidgetItem* Row(const QString& name) const;
    // Picks the row as a click does.
    void PickReport(QTreeWidgetItem* row);

    void cmdOK_Click();
    void cmdClose_Click();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void PopulateReports();
    void SelectFilterOrder();
    void chkHidePics_Click();
    void lstReport_DblClick(QTreeWidgetItem* row);
    // The clause's selection and ORDER BY parts.
    QString SelectionText() const;
    QString OrderByText() const;
    // The steps of a run: the entry the list and the Hide Pictures box
    // choose, handed the connection and the date format; the clause of the
    // selection and the order; the custom inventory report handed to its
    // designer; any other report's settings and query.
    std::shared_ptr<Reportorium::ICReport> ChosenEntry() const;
    QString ClauseText() const;
    void HandOverCustomInventory(Reportorium::ICReport& entry, platform::ui::Hourglass& hourglass) const;
    std::shared_ptr<platform::report::Report>
    PrepareReport(Reportorium::ICReport& entry, modReports::Family family,
                  const std::vector<std::pair<QString, QString>>& captions) const;
    void SetNewPage(platform::report::Report& report) const;
    void SetTitle(platform::report::Report& report) const;
    void SetHiddenParts(platform::report::Report& report, modReports::Family family) const;
    static void SetCaptionLabels(platform::report::Report& report, modReports::Family family,
                                 const std::vector<std::pair<QString, QString>>& captions);
    // A row stays chosen: the one the list shows as chosen is the one that runs.
    void KeepARowChosen();

    QString m_reportFor;
    bool m_fromSearch = false;
    bool m_loaded = false;
    std::shared_ptr<Reportorium::ICReports> m_reports;
    std::vector<modReports::OrderEntry> m_orderEntries;
};
