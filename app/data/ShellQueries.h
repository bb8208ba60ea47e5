#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

// The statements the main window and its modules run on the settings table,
// the captions, the reminders and a collection's rows.
namespace ShellQueries {

// One settings column of the collection's settings row; `column` is a
// column name the caller has already checked against the table. While a
// SettingsScope of the connection lasts, it is served from the scope's read
// of the row.
platform::db::Recordset SettingOf(platform::db::Connection& cn, const QString& column, qint64 collectionId);
// Stores a setting; any store drops a scope's read of the row.
void StoreSetting(platform::db::Connection& cn, const QString& column, const QVariant& value, qint64 collectionId);

// Settings read together: while the scope lasts, SettingOf on its
// connection answers from one read of the collection's whole settings row,
// made at the first call (and again for another collection). Any store of a
// setting drops what was read, so that the next call reads the row again;
// nothing is kept after the scope, as another window or program may change
// the settings. Scopes nest, the outermost keeping the row.
class SettingsScope {
public:
    explicit SettingsScope(platform::db::Connection* cn);
    ~SettingsScope();
    SettingsScope(const SettingsScope&) = delete;
    SettingsScope& operator=(const SettingsScope&) = delete;
};

// One colour of the program's scheme, kept in the settings row of no
// collection; `column` is one of the scheme's column names.
platform::db::Recordset SchemeColourOf(platform::db::Connection& cn, const QString& column);
void StoreSchemeColour(platform::db::Connection& cn, const QString& column, const QString& colour);

// Whether the collection shows item titles in bold.
platform::db::Recordset BoldTitleOf(platform::db::Connection& cn, qint64 collectionId);
void StoreBoldTitle(platform::db::Connection& cn, bool bold, qint64 collectionId);

// The scroller switch of every settings row; the first row decides.
platform::db::Recordset ScrollerSwitches(platform::db::Connection& cn);

// Stamps every settings row with the time the program last ran.
void StampLastTimeRun(platform::db::Connection& cn, const QString& now);

// The reminders not yet actioned that fall due on or before `storedDate`.
platform::db::Recordset DueReminders(platform::db::Connection& cn, const QString& storedDate);

// The field names and captions of the collection.
platform::db::Recordset CaptionNames(platform::db::Connection& cn, qint64 collectionId);

// Removes the collection with its items, artists, web fields, categories,
// locations, media and valuation types, and the spotting links left pointing
// at items that no longer exist. The caller holds the transaction.
void RemoveCollectionRows(platform::db::Connection& cn, qint64 collectionId);

}  // namespace ShellQueries
