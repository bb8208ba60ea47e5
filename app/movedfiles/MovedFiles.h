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
// below. A file found is taken as the missing one only when nothing else
// could be: it is the one file of the name with the size the missing one had
// (when Railkeep knows it), or, with no size known, the one file of the name
// there is, and no other missing file has the same claim to it. Every file
// of the name that no other missing file is sure of is offered beside it for
// the collector to choose, those of the size the missing one had first, then
// those whose folders match the old path's most closely.
//
//   /old/Pictures/Class 37/Cab.jpg  missing, 81,234 bytes when last seen
//   /new/Pictures/Class 37/Cab.jpg  81,234 bytes   <- taken
//   /new/Pictures/small/Cab.jpg     12,001 bytes   <- offered (same name, other size)
//
//   /old/2019/IMG_0001.JPG          missing, size not known
//   /new/a/IMG_0001.JPG                            <- offered
//   /new/b/IMG_0001.JPG                            <- offered
namespace MovedFiles {

struct FoundFile {
    QString path;
    qint64 size = -1;
    friend bool operator==(const FoundFile&, const FoundFile&) = default;
};

struct MissingFile {
    QString path;  // as the catalogue holds it
    QStringList users;  // "Item 'Class 37'", ...
    qint64 knownSize = -1;  // when last seen; -1 when not known
    // The files a search found for it, those the collector chooses among;
    // when it is sure, the first is the one it surely is.
    QList<FoundFile> found;
    bool sure = false;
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

// Asked between files and folders: true when the collector has cancelled.
using Cancelled = std::function<bool()>;

// Looks at each linked path; a cancelled look gives what it had seen.
Scan Look(const Links& links, const QHash<QString, qint64>& recordedSizes, const Cancelled& cancelled = {});

// Looks for each missing file in `folder` and below (symbolic links to
// folders are not followed), setting what it finds. A cancelled search
// leaves the files as they were.
void Search(QList<MissingFile>& files, const QString& folder, const Cancelled& cancelled = {});

// Whether the catalogue's columns hold `path` (a longer one cannot be linked).
bool FitsCatalogue(const QString& path);

// Called on the looking thread before each linked path is looked at and
// each file of a search is read, with that path. A folder on a network
// mount that no longer answers holds the looking there; tests hold it at a
// gate of their own the same way. None by default.
void SetBeforeEachFile(std::function<void(const QString&)> probe);

}  // namespace MovedFiles
