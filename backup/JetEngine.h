#pragma once

#include <QString>

namespace platform::db {
class Connection;
}

namespace RailkeepBackup {

// Compacts a catalogue database into a new file: the live rows of every table,
// the schema, views and triggers, written afresh with the same key and cipher
// settings. The caller holds the catalogue's lock (CatalogueLock) for the
// whole call, so that the main program cannot open the source meanwhile.
class JetEngine {
public:
    // `engineType` is "4" or "5"; both give the same file format here.
    // Raises platform::ComError (E_FAIL) on any failure; a half-written
    // destination is removed. The destination must not exist.
    void CompactDatabase(const QString& sourcePath, const QString& destinationPath, const QString& password,
                         const QString& engineType = QStringLiteral("4"));
    // The same from a connection already open on the catalogue with its key:
    // the copy takes the key the connection derived, as a raw key, so the
    // passphrase is not stretched again. The connection stays open.
    void CompactDatabase(platform::db::Connection& source, const QString& destinationPath,
                         const QString& engineType = QStringLiteral("4"));
};

}  // namespace RailkeepBackup
