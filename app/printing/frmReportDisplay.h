#pragma once

#include "platform/report/ReportWindow.h"

class uscTitleBar;

// The program's "Report Display" window: the shared report window
// (platform/report/ReportWindow.h) under the program's title bar; its export
// and mail failures go to the error window, its overwrite question and mail
// boxes take the scheme's form colour, and it mails through the program's
// mail routines.
//
// An opener takes the window, gives its viewer the report and shows it
// modally:
//
//   frmReportDisplay::Instance().SetReport(report);
//   frmReportDisplay::Show();   // returns when it is closed, and unloads it
class frmReportDisplay : public platform::report::ReportWindow {
    Q_OBJECT
private:
    uscTitleBar* uscTitleBar1 = nullptr;

public:
    // The window, loaded on first use.
    static frmReportDisplay& Instance();
    // The loaded window, or nullptr.
    static frmReportDisplay* Loaded();
    // Shows the loaded window modally, then unloads it.
    static void Show();
    // Unloads the window.
    static void Unload();

private:
    explicit frmReportDisplay(QWidget* parent = nullptr);
    ~frmReportDisplay() override;
};
