#pragma once

#include "reports/LinkSummaryLayout.h"

namespace RailkeepReportorium {

// The Spotted Summary without pictures.
class rptSpottedSummaryNoPics : public LinkSummaryLayout {
    Q_OBJECT
public:
    rptSpottedSummaryNoPics();
};

}  // namespace RailkeepReportorium
