#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::db {
class Connection;
}

// Linked files that are no longer where the catalogue says, and the search
// for them in a folder the collector chooses: by name, in that folder and
// below, a file of the size the missing one had (when Railkeep knows it)
// before any other, then the one whose folders match the old path's most
// closely.
//
//   /old/Pictures/Class 37/Cab.jpg  missing, 81,234 bytes when last seen
//   /new/Pictures/Class 37/Cab.jpg  81,234 bytes   <- found
//   /new/Pictures/small/Cab.jpg     12,001 bytes      (same name, other size)
namespace MovedFiles {

struct MissingFile {
    QString path;  // as the catalogue holds it
    QStringList users;  // "Item 'Class 37'", ...
    qint64 knownSize = -1;  // when last seen; -1 when not known
    QString found;  // empty until a search finds a file
    qint64 foundSize = -1;
};

struct Scan {
    QList<MissingFile> missing;
    // The sizes of the linked files that are where the catalogue says.
    QHash<QString, qint64> presentSizes;
};

// The catalogue's linked paths and what uses each (CatalogueLinks), read on
// the caller's thread, then looked at (Look) on any.
struct Links {
    QStringList paths;
    QHash<QString, QStringList> users;
};
Links ReadLinks(platform::db::Connection& db);
Scan Look(const Links& links, const QHash<QString, qint64>& recordedSizes);

// Looks for each missing file in `folder` and below (symbolic links to
// folders are not followed), setting `found` where a file of its name is
// there; a file found for one missing file is offered for no other.
// `cancelled` is asked between folders.
void Search(QList<MissingFile>& files, const QString& folder, const std::function<bool()>& cancelled = {});

}  // namespace MovedFiles
