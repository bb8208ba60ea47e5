/*
 * Holds the one set of library settings and the designer hooks, and joins the settings into the
 * custom inventory's SQL statement.
 */
#include "reports/LibrarySettings.h"

namespace RailkeepReportorium {

LibrarySettings& Library()
{
    static LibrarySettings settings;
    return settings;
}

QString CustomInventoryStatement(const QString& orderClause)
{
    const LibrarySettings& s = Library();
    // With "SELECT * FROM ITEMS", collection 3, "ORDER BY TITLE" and "DESC" this gives "SELECT *
    // FROM ITEMS WHERE ITEMS.COLLECTIONID = 3 ORDER BY TITLE DESC". A selection clause must bring
    // its own WHERE.
    QString sql = s.sqlText;
    if (s.useSelection)
        sql += QLatin1Char(' ') + s.inventoryWhereClause;
    else
        sql += QStringLiteral(" WHERE ITEMS.COLLECTIONID = ") + QString::number(s.collectionID);
    sql += QLatin1Char(' ') + orderClause;
    // A direction after an empty ORDER BY would make the statement fail.
    if (!orderClause.trimmed().isEmpty())
        sql += QLatin1Char(' ') + s.ascDesc;
    return sql;
}

// Overwrites the settings in place, so references to them stay valid; the designer hooks are kept.
void ResetLibrary() { Library() = LibrarySettings(); }

InventoryDesignerHooks& InventoryDesigner()
{
    static InventoryDesignerHooks hooks;
    return hooks;
}

}  // namespace RailkeepReportorium
