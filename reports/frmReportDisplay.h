#pragma once

#include "platform/report/ReportWindow.h"

class uscTitleBar;

namespace RailkeepReportorium {

// The library's own "Report Display" window: the shared report window
// (platform/report/ReportWindow.h) under the library's title bar. The custom
// inventory designer puts its report into ARViewer1 and shows it modally;
// from it the collector prints (the viewer's own command), exports to PDF or
// RTF and mails the report as RTF. Its overwrite question and mail boxes take
// the library-wide FormColor, a failure is told in a box, and it mails
// through the library's mail routines (modGeneral).
class frmReportDisplay : public platform::report::ReportWindow {
    Q_OBJECT
public:
    explicit frmReportDisplay(QWidget* parent = nullptr);
    ~frmReportDisplay() override;

    uscTitleBar* uscTitleBar1 = nullptr;
};

}  // namespace RailkeepReportorium
