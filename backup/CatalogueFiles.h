#pragma once

#include <QString>
#include <QStringList>

// The files of the program folder that a backup and a restore work on, and
// the careful file steps they take with them: a copy that is whole or absent,
// a rename in one step, the journals the database engine keeps beside a
// database, and the safety copies that a restore killed part-way leaves.
struct sqlite3;

namespace RailkeepBackup::CatalogueFiles {

inline const QString kCatalogue = QStringLiteral("objects.tda");
inline const QString kWorkingCopy = QStringLiteral("rkqbackup.tda");
inline const QString kSafetyCopy = QStringLiteral("objectstemp.tda");

// Raises platform::ComError (E_FAIL, source "RailkeepBackup") with the text.
[[noreturn]] void Fail(const QString& text);
// The system's description of the last failed call (errno).
QString SystemError();

// Renames in one step, replacing `to`; false (errno set) when it fails.
bool Rename(const QString& from, const QString& to);
// Writes the folder's entries to the disk, so that a rename survives a power cut.
void SyncFolder(const QString& folder);

// The journals the engine keeps beside a database that exist now.
QStringList Companions(const QString& database);
void RemoveWithCompanions(const QString& database);

// Copies a file whole or not at all: the copy takes its name only once it is
// complete and on the disk. Raises through Fail.
void CopyWhole(const QString& from, const QString& to);

// Proves that a file is a whole database keyed with `password`, without
// changing it: opened read-only, its pages checked. Raises
// platform::ComError with the engine's description when it is not.
void ProveWhole(const QString& path, const QString& password);
// The page check of ProveWhole, on a database already open with its key
// (the file at `path`).
void CheckPages(sqlite3* db, const QString& path);
bool IsWhole(const QString& path, const QString& password);

// The bytes of a catalogue's first page: every page of the catalogue is
// encrypted on its own, so its first page alone tells whether the key opens it.
constexpr qint64 kFirstPageBytes = 4096;
// The engine's words when `head`, the first bytes of a file, cannot begin a
// catalogue keyed with `password`: its first page does not open with the key.
// Empty when it opens, and for a head shorter than a page (a file that small
// is proved whole as it is). The page is tried in a file of its own in
// `folder`, readable by its owner alone, which goes at once.
QString FirstPageRefusal(const QByteArray& head, const QString& folder, const QString& password);

// Makes `path` an empty file that its owner alone reads and writes (one that
// is there is emptied and made so), so that what is written into it next is
// the collector's alone from its first byte. Raises through Fail.
void MakePrivate(const QString& path);

// True when another program is using the database: it holds the engine's
// lock beyond `waitMs`. Opening with the key also lets the engine roll back a
// journal left by a crash; a file that cannot be read at all is not in use.
bool InUse(const QString& path, const QString& password, int waitMs = 2000);

// The safety copies, their journals and half-written copies that restores
// killed part-way have left in `folder`: objectstemp.tda and the copies kept
// under a name of their own, objectstemp-<time>.tda.
QStringList LeftoverSafetyCopies(const QString& folder);
// Removes them when the catalogue is whole: then none of them holds the only
// copy of anything the collector has not chosen to replace. Gives the files
// removed; a catalogue that is missing or damaged keeps them all.
QStringList RemoveLeftoversOfWholeCatalogue(const QString& folder, const QString& password);
// The same for a caller that has just proved the catalogue whole itself.
QStringList RemoveLeftoversBesideProvedCatalogue(const QString& folder);

// A journal of the working copy without the working copy beside it: what a
// run stopped part-way (a file-size limit, a full disk) can leave. It belongs
// to no database, and would be taken for one of the next working copy's, so
// it goes. A working copy that is there keeps its journals: a run removes
// both together before it makes its own. The catalogue's journals are never
// touched here. Gives the files removed.
QStringList RemoveOrphanedWorkingCopyJournals(const QString& folder);

// What a backup or a restore stopped part-way (killed, cancelled, failed)
// left in the data folder `folder`: the working copy with its journals, its
// half-written file, the list of an archive's files and the page a restore
// tries. Only for a caller that holds the catalogue's lock (CatalogueLock,
// the main program's own instance lock): no backup or restore runs then,
// as each holds that lock while it works. Gives the files removed.
QStringList RemoveLeftoversOfStoppedRuns(const QString& folder);

// Removes the archives that a backup cut short (the computer switched off,
// say) left unfinished in `folder`, whatever archive name they were written
// under: <name>.rkb.partial, a name only an archive being written has. Gives
// the files removed.
QStringList RemoveUnfinishedArchives(const QString& folder);

// Moves a safety copy (and its journals) left by an earlier run to a name of
// its own, made from the time it was written; gives the new path.
QString KeepEarlierSafetyCopy(const QString& safetyCopy);

}  // namespace RailkeepBackup::CatalogueFiles
