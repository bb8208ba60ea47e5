/*
 * Reads and writes the [System] settings table, and runs the reminder, caption and collection
 * removal statements. Inside a SettingsScope, SettingOf fetches the whole settings row once and
 * cuts single columns out of it; the row lives in a thread-local record shared by the nested
 * scopes of that thread. Each function here that updates [System] drops the row first, so a later
 * SettingOf sees the stored value. A new function that writes to that table must do the same.
 */
#include "data/ShellQueries.h"

#include <memory>

namespace ShellQueries {

namespace {

// The settings row read within the outermost scope of this thread.
struct SettingsRow {
    // Null outside a scope, so the comparison in SettingOf then fails and each setting is queried
    // by itself.
    platform::db::Connection* connection = nullptr;
    // The nesting depth; only the steps from 0 to 1 and from 1 to 0 have an effect on the row or
    // the connection.
    int scopes = 0;
    bool read = false;
    qint64 collectionId = 0;
    platform::db::Recordset row;
};
thread_local SettingsRow t_settings;

// What a scope read is of no more use: the next read reads the row again.
void DropSettingsRow()
{
    t_settings.read = false;
    t_settings.row.Close();
}

}  // namespace

// The outermost scope fixes the connection. A nested scope given a different one only raises the
// count, and SettingOf on that other connection goes on running its own statements.
SettingsScope::SettingsScope(platform::db::Connection* cn)
{
    if (t_settings.scopes++ == 0)
        t_settings.connection = cn;
}

SettingsScope::~SettingsScope()
{
    if (--t_settings.scopes == 0) {
        DropSettingsRow();
        t_settings.connection = nullptr;
    }
}

platform::db::Recordset SettingOf(platform::db::Connection& cn, const QString& column, qint64 collectionId)
{
    if (t_settings.connection != &cn)
        return cn.Query(QStringLiteral("SELECT [%1] FROM [System] WHERE CollectionID = ?").arg(column),
                        {static_cast<qlonglong>(collectionId)});
    if (!t_settings.read || t_settings.collectionId != collectionId) {
        // The old row is dropped before the query and marked read only after it, so a query that
        // throws leaves nothing that could be served for the wrong collection.
        DropSettingsRow();
        t_settings.row = cn.Query(QStringLiteral("SELECT * FROM [System] WHERE CollectionID = ?"),
                                  {static_cast<qlonglong>(collectionId)});
        t_settings.collectionId = collectionId;
        t_settings.read = true;
    }
    // The column alone, as its own statement gives it: no row when the
    // collection has none.
    auto data = std::make_shared<platform::db::Recordset::Data>();
    data->names = {column};
    data->index.insert(column.toCaseFolded(), 0);
    if (!t_settings.row.Eof())
        data->rows.append(QList<QVariant>{t_settings.row.Field(column)});
    return platform::db::Recordset(std::move(data));
}

void StoreSetting(platform::db::Connection& cn, const QString& column, const QVariant& value, qint64 collectionId)
{
    // Dropped before the UPDATE, so the row is read anew even if the statement throws. This
    // happens whatever collection or connection the held row belongs to.
    DropSettingsRow();
    cn.Execute(QStringLiteral("UPDATE [System] SET [%1] = ? WHERE CollectionID = ?").arg(column),
               {value, static_cast<qlonglong>(collectionId)});
}

platform::db::Recordset SchemeColourOf(platform::db::Connection& cn, const QString& column)
{
    // Always asks the database, even inside a SettingsScope.
    return cn.Query(QStringLiteral("SELECT [%1] FROM [System] WHERE CollectionID = 0").arg(column));
}

void StoreSchemeColour(platform::db::Connection& cn, const QString& column, const QString& colour)
{
    DropSettingsRow();
    cn.Execute(QStringLiteral("UPDATE [System] SET [%1] = ? WHERE CollectionID = 0").arg(column), {colour});
}

platform::db::Recordset BoldTitleOf(platform::db::Connection& cn, qint64 collectionId)
{
    return cn.Query(QStringLiteral("SELECT BoldTitle FROM [System] WHERE CollectionID = ?"),
                    {static_cast<qlonglong>(collectionId)});
}

void StoreBoldTitle(platform::db::Connection& cn, bool bold, qint64 collectionId)
{
    DropSettingsRow();
    cn.Execute(QStringLiteral("UPDATE [System] SET BoldTitle = ? WHERE CollectionID = ?"),
               {bold, static_cast<qlonglong>(collectionId)});
}

platform::db::Recordset ScrollerSwitches(platform::db::Connection& cn)
{
    return cn.Query(QStringLiteral("SELECT HTMLScroller FROM [System]"));
}

void StampLastTimeRun(platform::db::Connection& cn, const QString& now)
{
    DropSettingsRow();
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
    DropSettingsRow();
    for (const char* table :
         {"Collections", "Artists", "HTMLFields", "Category", "Location", "Items", "Medium", "ValuationTypes"}) {
        // Collections is keyed by its own ID; the other tables refer to it through CollectionID.
        const QString column = QString::fromLatin1(table) == QLatin1String("Collections")
                                   ? QStringLiteral("ID")
                                   : QStringLiteral("CollectionID");
        cn.Execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(QString::fromLatin1(table), column),
                   {static_cast<qlonglong>(collectionId)});
    }
    // These two must follow the loop: they compare with the items still there, so before the
    // collection's Items rows are gone its links would be kept. A link goes when either of its
    // ends is missing.
    cn.Execute(QStringLiteral("DELETE FROM SpottingItems WHERE SpottingID NOT IN (Select ID From Items)"));
    cn.Execute(QStringLiteral("DELETE FROM SpottingItems WHERE ItemID NOT IN (Select ID From Items)"));
}

}  // namespace ShellQueries
