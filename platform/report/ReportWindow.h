#pragma once

// The "Report Display" window: one report in the viewer, maximised under the
// deliverable's title bar, with the links Export (PDF or RTF), E-mail (the
// report as RTF attached to a new message) and Close over the viewer's own
// tools. Printing is the viewer's own. The main program and the report
// library each show it as their frmReportDisplay; what differs between them
// is what each hands in (ReportWindow::Services): its title bar, the colour
// of the overwrite question, how a failure is told and its mail routines.
//
//   class frmReportDisplay : public platform::report::ReportWindow {
//       frmReportDisplay() : ReportWindow(nullptr, Services{...}) {
//           uscTitleBar1 = new uscTitleBar(this);       // captioned "Report Display"
//           SetTitleBar(uscTitleBar1);
//       }
//   };

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

namespace platform::report {

class Report;
class ReportViewer;
class ViewerLinks;

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    // What the deliverable that shows the window does for it.
    struct Services {
        // The colour (BBGGRR) of the overwrite question of an export.
        std::function<QString()> questionColour;
        // Tells the collector that a step failed: the step ("ExportReport",
        // "EmailReport") and the failure's description. The window stays.
        std::function<void(const QString& procedure, const QString& description)> tellFailure;
        // The mail routines: sign on (false after telling why not), then
        // hand the attachment to a new message.
        std::function<bool()> logonToMail;
        std::function<void(const QString& attachmentName, const QString& attachmentPath)> composeMail;
    };

    // Design size in twips; the window opens maximised. The title bar is
    // aligned to the top, 585 high.
    static constexpr int kDesignWidth = 9450;
    static constexpr int kDesignHeight = 4695;
    static constexpr int kTitleBarHeight = 585;

    ~ReportWindow() override;

    // Controls, named as their members.
    QWidget* sspMain = nullptr;
    ReportViewer* ARViewer1 = nullptr;
    QLabel* picExport = nullptr;
    QLineEdit* txtExport = nullptr;
    QLabel* picMail = nullptr;
    QLineEdit* txtMail = nullptr;
    QLineEdit* txtClose = nullptr;

    // Where a mailed report is written: "Report.rtf" in Railkeep's folder of
    // the user's cache (~/.cache/Railkeep), overwritten at every mailing and
    // never deleted, so that a mail program that reads the attachment later,
    // after Railkeep has ended, still finds it. Raises ComError 75 when the
    // folder cannot be made.
    static QString MailFile();

    // Clears the viewer and gives it the report to show.
    void SetReport(std::shared_ptr<platform::report::Report> report);
    // Writes the shown report to a PDF or RTF file the collector names.
    void ExportReport();
    // Writes the shown report to MailFile() and hands it to a new message.
    void EmailReport();
    // Places the title bar, the viewer and the links for the window's size.
    void Form_Resize();

protected:
    ReportWindow(QWidget* parent, Services services);
    // The deliverable's title bar, made a child of the window.
    void SetTitleBar(QWidget* titleBar);
    void resizeEvent(QResizeEvent* event) override;

private:
    Services m_services;
    QWidget* m_titleBar = nullptr;
    ViewerLinks* m_links = nullptr;
};

}  // namespace platform::report
