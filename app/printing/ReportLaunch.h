#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform::report {
class Report;
}

// How a print button of the valuation, cost and library windows runs its
// report: the report studio's catalogue is created by its programmatic
// identifier for this launch alone, the entry is taken by name, and when the
// entry answers to that name its report is set up and given its statement;
// the report is then shown in the report viewer window, and the entry and
// the catalogue are let go afterwards.
namespace ReportLaunch {

inline const QString kCatalogueProgId = QStringLiteral("RailkeepReportorium.CReports");

struct Request {
    QString entry;  // the catalogue entry asked for
    std::optional<qint32> functionType;  // set on the catalogue when given
    // Sets texts and visibility inside the entry's report.
    std::function<void(platform::report::Report&)> configure;
    QString sql;  // the report's statement (SetSQL)
};

// The summary query the item reports are built on; the caller adds the
// WHERE clause (IDs only).
QString SummaryQuery();

// Runs the launch. A library that is missing or cannot make the catalogue,
// and any failure while the report is prepared or run, reach the caller.
void Run(const Request& request);

// The report viewer window: shows the report modally and returns when the
// collector closes it. Filled with the program's viewer window.
extern std::function<void(std::shared_ptr<platform::report::Report> report)> ShowReport;

// What the last launch showed (tests read it): the report's title text.
QString LastShownTitle();

}  // namespace ReportLaunch
