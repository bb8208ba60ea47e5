#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

// The files a catalogue links: photographs, clips and documents of items,
// and the pictures of collections and artists. The catalogue holds each as
// the absolute path of the collector's file; these read the paths, say what
// uses each, and change them when the files have moved.
//
// Paths are compared as they are held, letter case included: on Linux
// "Cab.jpg" and "cab.jpg" are two files.
namespace CatalogueLinks {

// Every path the catalogue links, each once, in the order first met, without
// the blanks around it that some columns are filled with; blank paths are none.
QStringList Paths(platform::db::Connection& db);

// What uses each path, as the collector knows it: "Item 'Class 37'",
// "Collection 'Southern'", "Artist 'T. Cuneo'".
QHash<QString, QStringList> Users(platform::db::Connection& db);

// Puts each path of `moves` (old to new) in place of the old one wherever the
// catalogue holds it, in one transaction; gives the number of links changed.
// Raises platform::ComError when a new path does not fit its column.
qint64 Relink(platform::db::Connection& db, const QHash<QString, QString>& moves);

// The sizes linked files had when Railkeep last saw them (a backup that
// carried them, a restore that put them back, Find Moved Files), kept in the
// data folder: what tells a moved file from another of the same name.
QHash<QString, qint64> RecordedSizes(const QString& dataFolder);
// Adds `sizes` to the record, replacing what it held for those paths. A
// record that cannot be written is passed over: it only helps a later search.
void RecordSizes(const QString& dataFolder, const QHash<QString, qint64>& sizes);

// The longest path the catalogue's columns hold.
constexpr int kLongestPath = 255;

}  // namespace CatalogueLinks
