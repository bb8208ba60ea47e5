/*
 * Compares a catalogue's schema with what the programs expect: a fixed list of table names against
 * the tables found in the file, and the valuation views, text against text, against the
 * definitions built in here. One set of definitions feeds both the script for a new catalogue and
 * the repair of an older one, so both end with the same views.
 */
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

// HasTable looks for real tables, whatever their letter case, so a view of a required name still
// counts as missing.
QStringList MissingTables(platform::db::Connection& db)
{
    QStringList missing;
    for (const QString& table : RequiredTables())
        if (!db.HasTable(table))
            missing.append(table);
    return missing;
}

namespace {

struct View {
    const char* name;
    const char* select;
};

// A valuation's upper amount as the views give it: only a range has one.
#define RAILKEEP_UPPER "CASE WHEN v.IsRange <> 0 THEN v.AmountUpper ELSE 0 END"

// The subquery takes the highest ID among an item's rows marked present: with rows 3 and 7 marked
// and 9 not, row 7 is given. With none marked, MAX gives Null, which equals no ID, and the item
// has no row in the first two views.
constexpr View kViews[] = {
    // The present valuation of each item that has one (the latest so marked).
    {"Report_Present_Valuations",
     "SELECT v.PennetID AS PennetID, v.Amount AS Amount, " RAILKEEP_UPPER " AS AmountUpper\n"
     "FROM ValuationHistory AS v\n"
     "WHERE v.ID = (SELECT MAX(w.ID) FROM ValuationHistory AS w WHERE w.PennetID = v.PennetID AND "
     "w.ValuationPresent <> 0)"},
    {"Report_ValuationDetail",
     "SELECT v.PennetID AS ID, v.Amount AS Amount, " RAILKEEP_UPPER " AS AmountUpper, "
     "v.ValuationDate AS ValuationDate,\n"
     "       v.ValuationNotes AS ValuationNotes, t.Name AS Name\n"
     "FROM ValuationHistory AS v LEFT JOIN ValuationTypes AS t ON t.ID = v.ValuationType\n"
     "WHERE v.ID = (SELECT MAX(w.ID) FROM ValuationHistory AS w WHERE w.PennetID = v.PennetID AND "
     "w.ValuationPresent <> 0)"},
    // Every valuation of every item, and one row without values for an item
    // that has none (the valuation history subreport prints its notice then).
    {"Report_Valuations",
     "SELECT i.ID AS ID, v.ValuationDate AS ValuationDate, v.Amount AS Amount, " RAILKEEP_UPPER " AS AmountUpper,\n"
     "       t.Name AS Name, v.ValuationPresent AS ValuationPresent\n"
     "FROM (Items AS i LEFT JOIN ValuationHistory AS v ON v.PennetID = i.ID) LEFT JOIN ValuationTypes AS t ON "
     "t.ID = v.ValuationType"},
};

#undef RAILKEEP_UPPER

// SQLite keeps this text in sqlite_master without a closing semicolon, so ViewScript adds the
// semicolon itself and the comparison in BringViewsUpToDate works on the bare statement.
QString CreateStatement(const View& view)
{
    return QStringLiteral("CREATE VIEW %1 AS\n%2").arg(QLatin1String(view.name), QLatin1String(view.select));
}

}  // namespace

QString ViewScript()
{
    QString script;
    for (const View& view : kViews)
        script += CreateStatement(view) + QStringLiteral(";\n\n");
    return script;
}

// Execute translates the text before SQLite stores it, so the translation must leave these
// statements unchanged: otherwise the views would look stale and be made again at each call.
void BringViewsUpToDate(platform::db::Connection& db)
{
    QList<const View*> stale;
    for (const View& view : kViews) {
        auto rs = db.Query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"),
                           {QLatin1String(view.name)});
        // No row means the view is missing, which is mended like one that differs.
        if (rs.Eof() || rs.Field(0).toString() != CreateStatement(view))
            stale.append(&view);
    }
    if (stale.isEmpty())
        return;
    // A failure between DROP and CREATE rolls both back, so the old view stays.
    platform::db::Transaction transaction(db);
    for (const View* view : stale) {
        db.Execute(QStringLiteral("DROP VIEW IF EXISTS ") + QLatin1String(view->name));
        db.Execute(CreateStatement(*view));
    }
    transaction.Commit();
}

}  // namespace CatalogueSchema
