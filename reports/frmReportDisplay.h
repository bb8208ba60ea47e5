#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class uscTitleBar;

namespace platform::report {
class Report;
class ReportViewer;
class ViewerLinks;
}  // namespace platform::report

namespace RailkeepReportorium {

// The library's own "Report Display" window: the custom inventory designer
// puts its report into ARViewer1 and shows it modally; from it the collector
// prints (the viewer's own command), exports to PDF or RTF and mails the
// report as RTF. Like the main program's viewer it opens maximised, under the
// title bar, with the Export, E-mail and Close links over the viewer's tools.
class frmReportDisplay : public QDialog {
    Q_OBJECT
public:
    explicit frmReportDisplay(QWidget* parent = nullptr);
    ~frmReportDisplay() override;

    uscTitleBar* uscTitleBar1 = nullptr;
    QWidget* sspMain = nullptr;
    platform::report::ReportViewer* ARViewer1 = nullptr;
    QLabel* picExport = nullptr;
    QLineEdit* txtExport = nullptr;
    QLabel* picMail = nullptr;
    QLineEdit* txtMail = nullptr;
    QLineEdit* txtClose = nullptr;

    // Design size in twips; the window opens maximised.
    static constexpr int kDesignWidth = 9450;
    static constexpr int kDesignHeight = 4695;

    // Where the mailed report is written: "Report.rtf" in a folder of the
    // user's own temporary space, kept for the life of the library.
    static QString MailFile();

    // Places the title bar, the viewer and the links for the window's size.
    void Form_Resize();

public slots:
    void ExportReport();
    void EmailReport();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::report::ViewerLinks* m_links = nullptr;
};

}  // namespace RailkeepReportorium
