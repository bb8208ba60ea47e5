#pragma once

#include <QDialog>
#include <memory>

class QLabel;

namespace platform::report {
class Report;
class ReportViewer;
}  // namespace platform::report

namespace RailkeepReportorium {

// The library's own "Report Display" window: the custom inventory designer
// puts its report into ARViewer1 and shows it modally; from it the collector
// prints (the viewer's own command), exports to PDF or RTF and mails the
// report as RTF.
class frmReportDisplay : public QDialog {
    Q_OBJECT
public:
    explicit frmReportDisplay(QWidget* parent = nullptr);
    ~frmReportDisplay() override;

    platform::report::ReportViewer* ARViewer1 = nullptr;
    QLabel* txtExport = nullptr;
    QLabel* txtMail = nullptr;
    QLabel* txtClose = nullptr;

    // Where the mailed report is written: "Report.rtf" in a folder of the
    // user's own temporary space, kept for the life of the library.
    static QString MailFile();

public slots:
    void ExportReport();
    void EmailReport();
};

}  // namespace RailkeepReportorium
