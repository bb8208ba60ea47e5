#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The items placed on one layout, as a subreport of the layout summaries: a
// title per line. Its parent sets the statement of DataControl1 per layout.
class rptLayoutItems : public ReportLayout {
    Q_OBJECT
public:
    rptLayoutItems();
};

}  // namespace RailkeepReportorium
