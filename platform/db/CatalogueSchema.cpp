#include "platform/db/CatalogueSchema.h"

#include "platform/db/Connection.h"

namespace CatalogueSchema {

const QStringList& RequiredTables()
{
    static const QStringList tables = {
        QStringLiteral("Items"),        QStringLiteral("Collections"),      QStringLiteral("Captions"),
        QStringLiteral("System"),       QStringLiteral("HTMLFields"),       QStringLiteral("Category"),
        QStringLiteral("SubCategory"),  QStringLiteral("Medium"),           QStringLiteral("Location"),
        QStringLiteral("Artists"),      QStringLiteral("Photographs"),      QStringLiteral("Clips"),
        QStringLiteral("Documents"),    QStringLiteral("ValuationHistory"), QStringLiteral("ValuationTypes"),
        QStringLiteral("CostSchedule"), QStringLiteral("LayoutItems"),      QStringLiteral("SpottingItems"),
        QStringLiteral("Reminders"),    QStringLiteral("ContactGroups"),    QStringLiteral("ContactDetails"),
    };
    return tables;
}

QStringList MissingTables(platform::db::Connection& db)
{
    QStringList missing;
    for (const QString& table : RequiredTables())
        if (!db.HasTable(table))
            missing.append(table);
    return missing;
}

}  // namespace CatalogueSchema
