#pragma once

#include <QString>
#include <QUuid>

// The web page control library as a component server: its one control
// uscOpening by programmatic identifier and fixed class identifier.
namespace RailkeepWeb {

// "RailkeepWebLib.uscOpening"
QString uscOpeningProgId();
QUuid uscOpeningClassId();

}  // namespace RailkeepWeb

// The four library functions (results as the component world gives them).
extern "C" {
long DllRegisterServer();
long DllUnregisterServer();
// `clsid` in registry spelling; `iid` must be the class factory interface
// (platform::sys::kClassFactoryIid); `object` receives a platform::sys::ClassFactory*.
long DllGetClassObject(const char* clsid, const char* iid, void** object);
// 0 when no control made by the library is in use, else 1.
long DllCanUnloadNow();
}
