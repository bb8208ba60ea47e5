#pragma once

#include "reports/LinkSummaryLayout.h"

namespace RailkeepReportorium {

// The Spotted Summary: a block per item of a spotting inventory with its
// picture, closing with the sightings it was seen at ("Spotting Dates").
class rptSpottedSummary : public LinkSummaryLayout {
    Q_OBJECT
public:
    rptSpottedSummary();
};

}  // namespace RailkeepReportorium
