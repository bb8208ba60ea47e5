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

}  // namespace CatalogueSchema
