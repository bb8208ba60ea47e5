#include "web/RailkeepWeb.h"

#include "web/uscOpening.h"

#include "platform/sys/LibraryExports.h"

using namespace platform::sys;

namespace RailkeepWeb {

QString uscOpeningProgId() { return QStringLiteral("RailkeepWebLib.uscOpening"); }
QUuid uscOpeningClassId() { return QUuid(QStringLiteral("{9DC2F563-0020-45B0-B5AC-5977D8F081C5}")); }

}  // namespace RailkeepWeb

namespace {

// Made once and kept to the end of the process: objects handed out may be
// released after the library's statics are gone.
LibraryExports& Exports()
{
    static LibraryExports& exports = *new LibraryExports({{
        RailkeepWeb::uscOpeningProgId(),
        RailkeepWeb::uscOpeningClassId(),
        QStringLiteral("uscOpening"),
        [] { return new uscOpening(); },
    }});
    return exports;
}

}  // namespace

RAILKEEP_LIBRARY_EXPORTS
