// RailkeepReportorium: the report studio library. Its classes and layouts live beside this file.
#include "reports/RailkeepReportorium.h"

#include "reports/CCustomReport.h"
#include "reports/CReports.h"

#include "platform/sys/LibraryExports.h"

using namespace platform::sys;

namespace RailkeepReportorium {

QString CReportsProgId() { return QStringLiteral("RailkeepReportorium.CReports"); }
QUuid CReportsClassId() { return QUuid(QStringLiteral("{7C2D4E61-3B8A-4F0E-9A51-2E6B8D0C4F17}")); }
QString CCustomReportProgId() { return QStringLiteral("RailkeepReportorium.CCustomReport"); }
QUuid CCustomReportClassId() { return QUuid(QStringLiteral("{4B9E2A17-6C3D-4E85-B0F2-8D1A5C7E3F60}")); }

}  // namespace RailkeepReportorium

namespace {

// Made once and kept to the end of the process: objects handed out may be
// released after the library's statics are gone.
LibraryExports& Exports()
{
    static LibraryExports& exports = *new LibraryExports({{
                                                              RailkeepReportorium::CReportsProgId(),
                                                              RailkeepReportorium::CReportsClassId(),
                                                              QStringLiteral("CReports"),
                                                              [] { return new RailkeepReportorium::CReports(); },
                                                          },
                                                          {
                                                              RailkeepReportorium::CCustomReportProgId(),
                                                              RailkeepReportorium::CCustomReportClassId(),
                                                              QStringLiteral("CCustomReport"),
                                                              [] { return new RailkeepReportorium::CCustomReport(); },
                                                          }});
    return exports;
}

}  // namespace

RAILKEEP_LIBRARY_EXPORTS
