#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The diary: one line per reminder, its date in the library's date format,
// an "Actioned" box ticked for the reminders done, and the reminder's text.
// The caller sets the title and the statement (the reminders of a range of
// days in date order).
class rptDiary : public ReportLayout {
    Q_OBJECT
public:
    rptDiary();

private:
    void FormatDetail();
};

}  // namespace RailkeepReportorium
