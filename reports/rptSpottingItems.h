#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The items seen at one sighting, as a subreport of the spotting summaries:
// title, spot time and notes per line. Its parent sets the statement of
// DataControl1 per sighting.
class rptSpottingItems : public ReportLayout {
    Q_OBJECT
public:
    rptSpottingItems();
};

}  // namespace RailkeepReportorium
