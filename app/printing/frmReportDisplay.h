#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class uscTitleBar;

namespace platform::report {
class Report;
class ReportViewer;
class ViewerLinks;
}  // namespace platform::report

// The program's "Report Display" window: shows one report in the viewer,
// maximised, with the links Export (PDF or RTF), E-mail (the report as RTF
// attached to a new message) and Close. Printing is the viewer's own.
//
// An opener takes the window, gives its viewer the report and shows it
// modally:
//
//   frmReportDisplay::Instance().SetReport(report);
//   frmReportDisplay::Show();   // returns when it is closed, and unloads it
class frmReportDisplay : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QWidget* sspMain = nullptr;
    platform::report::ReportViewer* ARViewer1 = nullptr;
    QLabel* picExport = nullptr;
    QLineEdit* txtExport = nullptr;
    QLabel* picMail = nullptr;
    QLineEdit* txtMail = nullptr;
    QLineEdit* txtClose = nullptr;

public:
    // The window, loaded on first use.
    static frmReportDisplay& Instance();
    // The loaded window, or nullptr.
    static frmReportDisplay* Loaded();
    // Shows the loaded window modally, then unloads it.
    static void Show();
    // Unloads the window.
    static void Unload();

    // Where a mailed report is written: "Report.rtf" in a folder of the
    // user's temporary space, kept for the life of the program.
    static QString MailFile();

    // Design size in twips; the window opens maximised.
    static constexpr int kDesignWidth = 9450;
    static constexpr int kDesignHeight = 4695;

    // Clears the viewer and gives it the report to show.
    void SetReport(std::shared_ptr<platform::report::Report> report);

    // Writes the shown report to a PDF or RTF file the collector names.
    void ExportReport();
    // Writes the shown report to MailFile() and hands it to a new message.
    void EmailReport();
    // Places the links for the window's width.
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::report::ViewerLinks* m_links = nullptr;

    explicit frmReportDisplay(QWidget* parent = nullptr);
    ~frmReportDisplay() override;
};
