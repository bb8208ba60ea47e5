#pragma once

#include "reports/LinkSummaryLayout.h"

namespace RailkeepReportorium {

// The Layout Summary: a block per layout with its picture, closing with the
// titles of the items placed on it ("Layout Items").
class rptLayoutSummary : public LinkSummaryLayout {
    Q_OBJECT
public:
    rptLayoutSummary();
};

}  // namespace RailkeepReportorium
