#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The Library report: a block per artist or maker of the collection's
// library, with the name on a grey band, the picture, the dates of birth and
// death each with a "Not Applicable" tick when empty, the related web sites,
// the description and the other works.
class rptLibrary : public ReportLayout {
    Q_OBJECT
public:
    rptLibrary();

private:
    void FormatDetail();
    void ShowDate(const char* field);
};

}  // namespace RailkeepReportorium
