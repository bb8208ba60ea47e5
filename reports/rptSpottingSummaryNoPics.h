#pragma once

#include "reports/LinkSummaryLayout.h"

namespace RailkeepReportorium {

// The Spotting Summary without pictures.
class rptSpottingSummaryNoPics : public LinkSummaryLayout {
    Q_OBJECT
public:
    rptSpottingSummaryNoPics();
};

}  // namespace RailkeepReportorium
