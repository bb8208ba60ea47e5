#pragma once

#include "reports/LinkSummaryLayout.h"

namespace RailkeepReportorium {

// The Spotting Summary: a block per sighting, headed by its date, with its
// picture, closing with the items seen there ("Spotted Items").
class rptSpottingSummary : public LinkSummaryLayout {
    Q_OBJECT
public:
    rptSpottingSummary();
};

}  // namespace RailkeepReportorium
