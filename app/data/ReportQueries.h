#pragma once

#include <QString>

// The statements of the reports that more than one window hands to the
// report studio.
namespace ReportQueries {

// The custom inventory report's statement, before its clause: the search
// dialog hands it over with the chosen items, the report chooser without a
// clause.
QString CustomInventory();

}  // namespace ReportQueries
