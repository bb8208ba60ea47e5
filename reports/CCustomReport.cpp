/*
 * Shares a client's database connection with the whole library: one static shared pointer keeps it
 * alive, and the library settings take the plain pointer from it.
 */
#include "reports/CCustomReport.h"

#include "reports/LibrarySettings.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"

namespace RailkeepReportorium {

namespace {

std::shared_ptr<platform::db::Connection>& HeldConnection()
{
    static std::shared_ptr<platform::db::Connection> held;
    return held;
}

}  // namespace

void CCustomReport::SetSQLConnectionObject(std::shared_ptr<platform::db::Connection> objConn)
{
    // A null connection raises error 91 before either pointer changes, so both keep their earlier
    // values.
    if (!objConn)
        throw platform::ComError(91, QStringLiteral("RailkeepReportorium.CCustomReport"),
                                 QStringLiteral("Object variable or With block variable not set"));
    HeldConnection() = std::move(objConn);
    Library().connection = HeldConnection().get();
}

void ReleaseSharedLibraryConnection() { HeldConnection().reset(); }

}  // namespace RailkeepReportorium
