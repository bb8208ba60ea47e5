#include "data/ShellQueries.h"

namespace ShellQueries {

platform::db::Recordset SettingOf(platform::db::Connection& cn, const QString& column, qint64 collectionId)
{
    return cn.Query(QStringLiteral("SELECT [%1] FROM [System] WHERE CollectionID = ?").arg(column),
                    {static_cast<qlonglong>(collectionId)});
}

void StoreSetting(platform::db::Connection& cn, const QString& column, const QVariant& value, qint64 collectionId)
{
    cn.Execute(QStringLiteral("UPDATE [System] SET [%1] = ? WHERE CollectionID = ?").arg(column),
               {value, static_cast<qlonglong>(collectionId)});
}

platform::db::Recordset SchemeColourOf(platform::db::Connection& cn, const QString& column)
{
    return cn.Query(QStringLiteral("SELECT [%1] FROM [System] WHERE CollectionID = 0").arg(column));
}

void StoreSchemeColour(platform::db::Connection& cn, const QString& column, const QString& colour)
{
    cn.Execute(QStringLiteral("UPDATE [System] SET [%1] = ? WHERE CollectionID = 0").arg(column), {colour});
}

platform::db::Recordset BoldTitleOf(platform::db::Connection& cn, qint64 collectionId)
{
    return cn.Query(QStringLiteral("SELECT BoldTitle FROM [System] WHERE CollectionID = ?"),
                    {static_cast<qlonglong>(collectionId)});
}

void StoreBoldTitle(platform::db::Connection& cn, bool bold, qint64 collectionId)
{
    cn.Execute(QStringLiteral("UPDATE [System] SET BoldTitle = ? WHERE CollectionID = ?"),
               {bold, static_cast<qlonglong>(collectionId)});
}

platform::db::Recordset ScrollerSwitches(platform::db::Connection& cn)
{
    return cn.Query(QStringLiteral("SELECT HTMLScroller FROM [System]"));
}

void StampLastTimeRun(platform::db::Connection& cn, const QString& now)
{
    cn.Execute(QStringLiteral("UPDATE [System] SET LastTimeRun = ?"), {now});
}

platform::db::Recordset DueReminders(platform::db::Connection& cn, const QString& storedDate)
{
    return cn.Query(QStringLiteral("SELECT * from Reminders WHERE Actioned = False And ReminderDate <= ?"),
                    {storedDate});
}

platform::db::Recordset CaptionNames(platform::db::Connection& cn, qint64 collectionId)
{
    return cn.Query(QStringLiteral("SELECT FieldName, Caption FROM Captions WHERE CollectionID = ?"), {collectionId});
}

void RemoveCollectionRows(platform::db::Connection& cn, qint64 collectionId)
{
    for (const char* table :
         {"Collections", "Artists", "HTMLFields", "Category", "Location", "Items", "Medium", "ValuationTypes"}) {
        const QString column = QString::fromLatin1(table) == QLatin1String("Collections")
                                   ? QStringLiteral("ID")
                                   : QStringLiteral("CollectionID");
        cn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(QString::fromLatin1(table), column),
                   {static_cast<qlonglong>(collectionId)});
    }
    cn.Execute(QStringLiteral("DELETE FROM SpottingItems WHERE SpottingID NOT IN (Select ID From Items)"));
    cn.Execute(QStringLiteral("DELETE FROM SpottingItems WHERE ItemID NOT IN (Select ID From Items)"));
}

}  // namespace ShellQueries
