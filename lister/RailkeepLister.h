#pragma once

#include "lister/RailkeepListerExport.h"

#include <QString>
#include <QUuid>

// The list editor library as a component server: its one class CList by
// programmatic identifier and fixed class identifier.
namespace RailkeepLister {

// "RailkeepLister.CList"
RAILKEEPLISTER_EXPORT QString CListProgId();
RAILKEEPLISTER_EXPORT QUuid CListClassId();
// The identifier of the class's default interface, _CList.
RAILKEEPLISTER_EXPORT QUuid CListInterfaceId();

}  // namespace RailkeepLister

// The four library functions (results as the component world gives them).
extern "C" {
RAILKEEPLISTER_EXPORT long DllRegisterServer();
RAILKEEPLISTER_EXPORT long DllUnregisterServer();
// `clsid` in registry spelling; `iid` must be the class factory interface
// (platform::sys::kClassFactoryIid); `object` receives a platform::sys::ClassFactory*.
RAILKEEPLISTER_EXPORT long DllGetClassObject(const char* clsid, const char* iid, void** object);
// 0 when no object made by the library is in use, else 1.
RAILKEEPLISTER_EXPORT long DllCanUnloadNow();
}
