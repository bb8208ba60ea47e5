#pragma once

#include <QString>
#include <QUuid>

// The report studio library as a component server: its creatable classes
// CReports and CCustomReport by programmatic identifier and fixed class
// identifier.
namespace RailkeepReportorium {

// "RailkeepReportorium.CReports"
QString CReportsProgId();
QUuid CReportsClassId();
// "RailkeepReportorium.CCustomReport"
QString CCustomReportProgId();
QUuid CCustomReportClassId();

}  // namespace RailkeepReportorium

// The four library functions (results as the component world gives them).
extern "C" {
long DllRegisterServer();
long DllUnregisterServer();
// `clsid` in registry spelling; `iid` must be the class factory interface
// (platform::sys::kClassFactoryIid); `object` receives a platform::sys::ClassFactory*.
long DllGetClassObject(const char* clsid, const char* iid, void** object);
// 0 when no object made by the library is in use, else 1.
long DllCanUnloadNow();
}
