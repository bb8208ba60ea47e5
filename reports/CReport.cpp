/*
 * Carries what a caller sets on one catalogue entry to two places: the settings behind Library(),
 * which all entries share, and the entry's own report object. The plain setters only store a
 * value, so what is set through one entry is seen through the others. SetSQL and
 * SetSQLConnectionObject also write to the report's DataControl1. SetSQL runs the report at once,
 * so the connection and the other settings the run needs have to be in place before it.
 */
#include "reports/CReport.h"

#include "reports/CCustomReport.h"
#include "reports/LibrarySettings.h"
#include "reports/MoneySum.h"

#include "platform/db/Connection.h"

namespace RailkeepReportorium {

using platform::report::DataControl;

platform::report::Report& CReport::Layout() const
{
    if (!m_report)
        throw platform::ComError(91, QStringLiteral("RailkeepReportorium.CReport"),
                                 QStringLiteral("Object variable or With block variable not set"));
    return *m_report;
}

void CReport::SetUseSearchForm(bool value) { Library().useSearchForm = value; }
qint32 CReport::CollectionID() const { return Library().collectionID; }
void CReport::SetCollectionID(qint32 id) { Library().collectionID = id; }
void CReport::SetInventorySQL(const QString& sql) { Library().sqlText = sql; }

void CReport::SetSQL(const QString& sql)
{
    // Stored before Layout() is asked for the report, so an entry without one raises 91 with the
    // shared text already replaced.
    Library().sqlText = sql;
    platform::report::Report& report = Layout();
    report.Get<DataControl>(QStringLiteral("DataControl1")).SetSource(sql);
    RunAndTell(report);
}

void CReport::SetCustomDate(const QString& namedFormat) { Library().customDate = namedFormat; }
QString CReport::SQLInventoryWhereClause() const { return Library().inventoryWhereClause; }

void CReport::SetSQLInventoryWhereClause(const QString& clause)
{
    Library().inventoryWhereClause = clause;
    if (InventoryDesigner().setWhereClause)
        InventoryDesigner().setWhereClause(clause);
}

void CReport::InitialiseInventoryForm()
{
    // An uninstalled hook is an empty std::function, and calling that would throw
    // std::bad_function_call instead of a ComError.
    if (!InventoryDesigner().showModal)
        throw platform::ComError(5, QStringLiteral("RailkeepReportorium.CReport"),
                                 QStringLiteral("The custom inventory designer is not part of this library."));
    InventoryDesigner().showModal(Library().itemsSelected);
}

void CReport::SetSQLConnectionObject(platform::db::Connection* connection)
{
    // Null is refused before any setting changes. The pointer is kept without ownership, so the
    // connection must outlive its use here.
    if (!connection)
        throw platform::ComError(91, QStringLiteral("RailkeepReportorium.CReport"),
                                 QStringLiteral("Object variable or With block variable not set"));
    Library().connection = connection;
    // A connection shared by a custom report definition gives way to this one.
    ReleaseSharedLibraryConnection();
    // The connection's file and key go on as values, never inside a text.
    Layout().Get<DataControl>(QStringLiteral("DataControl1")).SetDatabase(connection->Keyed());
    Library().connectionDatabase = connection->Keyed();
}

void CReport::SetFormColor(const QString& bbggrr) { Library().formColor = bbggrr; }
void CReport::SetItemsSelected(bool value) { Library().itemsSelected = value; }
void CReport::SetAscDesc(const QString& direction) { Library().ascDesc = direction; }
void CReport::Cancel() { Layout().Cancel(); }

}  // namespace RailkeepReportorium
