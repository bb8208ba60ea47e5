#include "lister/RailkeepLister.h"

#include "lister/CList.h"

#include "platform/sys/LibraryExports.h"

using namespace platform::sys;

namespace RailkeepLister {

QString CListProgId() { return QStringLiteral("RailkeepLister.CList"); }
QUuid CListClassId() { return QUuid(QStringLiteral("{23E40A84-6EFA-4217-8CAB-8F9932BEB13D}")); }
QUuid CListInterfaceId() { return QUuid(QStringLiteral("{EA6417AC-41A7-4600-96F3-2DEFEDB9AE31}")); }

}  // namespace RailkeepLister

namespace {

// An address inside this library, whatever other libraries of the process export.
void LibraryMarker() {}

// Made once and kept to the end of the process: objects handed out may be
// released after the library's statics are gone.
LibraryExports& Exports()
{
    static LibraryExports& exports = *new LibraryExports({{
        RailkeepLister::CListProgId(),
        RailkeepLister::CListClassId(),
        QStringLiteral("CList"),
        [] { return new RailkeepLister::CList(); },
    }});
    return exports;
}

}  // namespace

extern "C" {

long DllRegisterServer() { return Exports().Register(reinterpret_cast<const void*>(&LibraryMarker)); }

long DllUnregisterServer() { return Exports().Unregister(); }

long DllGetClassObject(const char* clsid, const char* iid, void** object)
{
    return Exports().GetClassObject(clsid, iid, object);
}

long DllCanUnloadNow() { return Exports().CanUnloadNow(); }

}  // extern "C"
