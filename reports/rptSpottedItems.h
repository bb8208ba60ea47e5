#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The sightings at which one item was seen, as a subreport of the spotted
// summaries: the sighting's date, spot time and notes per line. Its parent
// sets the statement of DataControl1 per item.
class rptSpottedItems : public ReportLayout {
    Q_OBJECT
public:
    rptSpottedItems();

private:
    void FormatDetail();
};

}  // namespace RailkeepReportorium
