#pragma once

#include <QStringList>

namespace platform::db {
class Connection;
}

// The tables every Railkeep catalogue holds: the main program refuses at
// start-up a file that lacks one, and the backup program refuses to back up
// or restore one. One list for both programs, below both, so that a restored
// file always opens and an archive always holds a catalogue.
namespace CatalogueSchema {

const QStringList& RequiredTables();
// The required tables that the database open on `db` lacks, in the list's order.
QStringList MissingTables(platform::db::Connection& db);

// The views over valuations, as every catalogue holds them now: a valuation
// that is no range has no upper amount in them, whatever its row kept from
// when it was one. ViewScript() is what makes them in a new catalogue;
// BringViewsUpToDate makes again, in one transaction, those of an older
// catalogue that differ, so that every reader of the file (the reports open
// it on connections of their own) reads the same. A catalogue that is up to
// date is not written to.
QString ViewScript();
void BringViewsUpToDate(platform::db::Connection& db);

}  // namespace CatalogueSchema
