#pragma once

#include "reports/LinkSummaryLayout.h"

namespace RailkeepReportorium {

// The Layout Summary without pictures: the layout's block without its
// photograph, the rows below it moved up.
class rptLayoutSummaryNoPics : public LinkSummaryLayout {
    Q_OBJECT
public:
    rptLayoutSummaryNoPics();
};

}  // namespace RailkeepReportorium
