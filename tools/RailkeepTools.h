#pragma once

#include "tools/RailkeepToolsExport.h"

#include <QString>
#include <QStringList>
#include <QUuid>

// The utilities library as a component server: its classes by programmatic
// identifier ("RailkeepTools." + class name) and fixed class identifier.
namespace RailkeepTools {

struct ClassInfo {
    const char* name;  // TextList, FileUtils, ...
    QUuid clsid;
    bool applicationObject;  // one shared instance per process
    const char* description = nullptr;  // the type library's help text; the name when none
};

// The text registered as a class's description.
RAILKEEPTOOLS_EXPORT QString Description(const ClassInfo& c);

// The eight creatable classes, in the order of the type library.
RAILKEEPTOOLS_EXPORT const QList<ClassInfo>& Classes();
RAILKEEPTOOLS_EXPORT QString ProgId(const ClassInfo& c);

}  // namespace RailkeepTools

// The four library functions (results as the component world gives them).
extern "C" {
RAILKEEPTOOLS_EXPORT long DllRegisterServer();
RAILKEEPTOOLS_EXPORT long DllUnregisterServer();
// `clsid` in registry spelling; `iid` must be the class factory interface
// (platform::sys::kClassFactoryIid); `object` receives a platform::sys::ClassFactory*.
RAILKEEPTOOLS_EXPORT long DllGetClassObject(const char* clsid, const char* iid, void** object);
// 0 when no object made by the library is in use, else 1.
RAILKEEPTOOLS_EXPORT long DllCanUnloadNow();
}
