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

RAILKEEP_LIBRARY_EXPORTS
