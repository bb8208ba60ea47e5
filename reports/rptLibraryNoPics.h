#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The Library report without pictures: a block per artist of the collection
// with the name band, the dates of birth and death each with a "Not
// Applicable" tick, the related web site, the description and other works.
class rptLibraryNoPics : public ReportLayout {
    Q_OBJECT
public:
    rptLibraryNoPics();

private:
    void FormatDetail();
};

}  // namespace RailkeepReportorium
