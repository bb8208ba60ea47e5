#pragma once

#include "reports/ReportLayout.h"

namespace RailkeepReportorium {

// The Summary report: a block per item with its title band, date and
// inventory number, default photograph and its title, look-up fields and
// dimensions, artist and medium, four text areas and the valuation history
// (rptPennetValuations in SubReport1).
class rptPennetSummary : public ReportLayout {
    Q_OBJECT
public:
    rptPennetSummary();

protected:
    // The Summary without pictures shares the layout, less the photograph.
    rptPennetSummary(const QString& name, bool withPicture);

private:
    void Build(bool withPicture);
    void FormatDetail();

    bool m_withPicture = true;
};

}  // namespace RailkeepReportorium
