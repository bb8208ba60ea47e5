/*
 * Carries linked files into a backup archive and back out. For a backup, Plan reduces the linked
 * paths to distinct files with stored names, Members gives them to the archive and ToJson writes
 * the list that goes along. For a restore, Read checks that list, Place picks a target for each
 * file, Settle gives a partial file its final name and Moves maps old paths to new ones. A note in
 * the data folder remembers where a partial file may lie, so that ClearCutShort can delete it
 * after an interrupted run.
 */
#include "backup/BackupFiles.h"

#include "backup/CatalogueFiles.h"
#include "platform/core/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace RailkeepBackup {

namespace {

const QString kNewLine = QStringLiteral("\r\n");

// True when the file at `path` holds what the entry holds.
bool SameContent(const QString& path, const platform::zip::Zip::EntryInfo& entry)
{
    QFile file(path);
    // The size is compared first because it costs no reading; a file of another length is turned
    // down without being opened.
    if (QFileInfo(path).size() != entry.size || !file.open(QIODevice::ReadOnly))
        return false;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        // Reading 1 << 20 = 1048576 bytes at a time keeps large files out of memory. An empty
        // chunk means the end or a read error, which the check after the loop tells apart.
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
    }
    return file.error() == QFileDevice::NoError && quint32(crc) == entry.crc;
}

// Renames without ever overwriting where the system supports it, as the kernel tests and renames
// in one step. On false, errno holds the reason; Settle depends on EEXIST meaning that the name is
// taken.
bool RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: the name is looked at first.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        // exists() follows links and reports a dangling one as absent, hence the separate link
        // test. errno is set by hand because no system call has failed here.
        errno = EEXIST;
        return false;
    }
    return ::rename(f.constData(), t.constData()) == 0;
}

QString NoteOf(const QString& dataFolder) { return QDir(dataFolder).filePath(BackupFiles::kNote); }

}  // namespace

// Gives one File per distinct file, with each path that led to it. Two links to the same picture,
// one through a symbolic link, make one stored file with two paths.
BackupFiles BackupFiles::Plan(const QStringList& paths)
{
    BackupFiles plan;
    // Holds positions in m_files, not pointers, since appending may move the elements.
    QHash<QString, qsizetype> byFile;
    QSet<QString> taken;
    for (const QString& path : paths) {
        QFileInfo info(path);
        // The path is tried as written first, so a name that really begins or ends with a blank is
        // found; the trimmed form is the second try. The untrimmed text is what gets recorded, so
        // that Moves later answers to the path as it was given.
        if (!info.isFile() && QFileInfo(path.trimmed()).isFile())
            info = QFileInfo(path.trimmed());
        if (!info.isFile() || !info.isReadable()) {
            plan.m_missing.append(path);
            continue;
        }
        const QString canonical = info.canonicalFilePath();
        const auto known = byFile.constFind(canonical);
        if (known != byFile.constEnd()) {
            plan.m_files[*known].paths.append(path);
            continue;
        }
        byFile.insert(canonical, plan.m_files.size());
        // The set of taken names runs through the whole loop, so that photo.jpg from two folders
        // does not end up under one stored name, which Read would refuse.
        plan.m_files.append({kFolder + platform::FreeFileName(platform::SafeFileName(info.fileName()), taken),
                             info.absoluteFilePath(),
                             info.size(),
                             {path}});
    }
    return plan;
}

// The source path is left out, so a list that was read back has none. Sizes go in as doubles, the
// number type of JSON, exact up to 2^53 bytes.
QByteArray BackupFiles::ToJson() const
{
    QJsonArray files;
    for (const File& f : m_files)
        files.append(QJsonObject{{QStringLiteral("stored"), f.stored},
                                 {QStringLiteral("size"), double(f.size)},
                                 {QStringLiteral("paths"), QJsonArray::fromStringList(f.paths)}});
    const QJsonObject list{{QStringLiteral("format"), 1},
                           {QStringLiteral("files"), files},
                           {QStringLiteral("missing"), QJsonArray::fromStringList(m_missing)}};
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

// The error text is set before the first check, so each early return carries it, and is cleared on
// success. *files is assigned at the very end; a refused list leaves it untouched.
bool BackupFiles::Read(const QByteArray& json, BackupFiles* files, QString* error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    const QJsonObject list = doc.object();
    *error =
        QStringLiteral("The list of files in the archive (%1) is damaged or was not written by Railkeep.").arg(kList);
    if (parse.error != QJsonParseError::NoError || list.value(QStringLiteral("format")).toInt() != 1)
        return false;
    BackupFiles read;
    QSet<QString> stored;
    for (const QJsonValue& v : list.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        File f;
        f.stored = o.value(QStringLiteral("stored")).toString();
        // A missing size reads as -1 and fails the check for f.size >= 0 below.
        f.size = qint64(o.value(QStringLiteral("size")).toDouble(-1));
        for (const QJsonValue& p : o.value(QStringLiteral("paths")).toArray())
            f.paths.append(p.toString());
        // Exactly one slash keeps a stored name from reaching into a deeper folder. Names that
        // differ only in case count as duplicates, since they would collide on a file system that
        // ignores case.
        const bool sound = f.stored.startsWith(kFolder) && platform::zip::StorableName(f.stored) &&
                           f.stored.count(QLatin1Char('/')) == 1 && f.size >= 0 && !f.paths.isEmpty() &&
                           !stored.contains(f.stored.toCaseFolded());
        if (!sound)
            return false;
        stored.insert(f.stored.toCaseFolded());
        read.m_files.append(f);
    }
    for (const QJsonValue& v : list.value(QStringLiteral("missing")).toArray())
        read.m_missing.append(v.toString());
    *files = read;
    error->clear();
    return true;
}

// A file linked from three places counts once, as the sum runs over distinct files.
qint64 BackupFiles::Bytes() const
{
    qint64 bytes = 0;
    for (const File& f : m_files)
        bytes += f.size;
    return bytes;
}

// Needs a plan made by Plan; after Read the source paths are empty.
QList<platform::zip::Member> BackupFiles::Members() const
{
    QList<platform::zip::Member> members;
    for (const File& f : m_files)
        members.append({f.source, f.stored});
    return members;
}

QString BackupFiles::MissingText(int shown) const
{
    QStringList lines{QStringLiteral("%1 linked %2 not found and %3 not in the backup:")
                          .arg(m_missing.size())
                          .arg(m_missing.size() == 1 ? QStringLiteral("file was") : QStringLiteral("files were"))
                          .arg(m_missing.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")),
                      QString()};
    // With 12 missing files and shown at 10, ten paths are listed, followed by "and 2 more".
    for (const QString& path : m_missing.mid(0, shown))
        lines.append(path);
    if (m_missing.size() > shown)
        lines.append(
            QStringLiteral("and %1 more; %2 in the archive lists them all.").arg(m_missing.size() - shown).arg(kList));
    lines.append(QString());
    lines.append(QStringLiteral("Use Find Moved Files in Railkeep's Items menu to find them, then back up again."));
    return lines.join(kNewLine);
}

// Chooses targets without writing anything. The result follows the order of m_files.
QList<BackupFiles::Placement> BackupFiles::Place(const QString& folder,
                                                 const QList<platform::zip::Zip::EntryInfo>& entries) const
{
    QHash<QString, platform::zip::Zip::EntryInfo> byName;
    for (const auto& e : entries)
        byName.insert(e.name, e);
    QList<Placement> placements;
    QSet<QString> taken;
    const QDir dir(folder);
    for (const File& f : m_files) {
        const auto entry = byName.constFind(f.stored);
        if (entry == byName.constEnd())
            CatalogueFiles::Fail(QStringLiteral("The archive lists %1 but does not hold it.").arg(f.stored));
        const QString name = f.stored.mid(kFolder.size());
        // Points into this object's m_files, so the placements are valid only while this object
        // lives and its list is unchanged.
        Placement place{&f, QString(), false};
        for (int n = 1; place.target.isEmpty(); ++n) {
            const QString candidate = platform::NumberedFileName(name, n);
            // Covers targets given out earlier in this loop, which may not be on disk yet.
            if (taken.contains(candidate.toCaseFolded()))
                continue;
            const QString path = dir.filePath(candidate);
            const QFileInfo there(path);
            if (there.exists() || there.isSymLink()) {
                // A folder, a dangling link or a file with other content makes the loop try the
                // next number. A file with the same content is taken as the target, so restoring
                // twice does not pile up copies.
                if (!there.isFile() || !SameContent(path, *entry))
                    continue;
                place.reused = true;
            }
            taken.insert(candidate.toCaseFolded());
            place.target = path;
        }
        placements.append(place);
    }
    return placements;
}

// Reads through the File pointers, so the BackupFiles that made the placements must still exist.
// Two paths of one file both map to its single target.
QHash<QString, QString> BackupFiles::Moves(const QList<Placement>& placements)
{
    QHash<QString, QString> moves;
    for (const Placement& p : placements)
        for (const QString& path : p.file->paths)
            moves.insert(path, p.target);
    return moves;
}

// The rename itself decides whether a name is free, since a file may have appeared after Place
// looked. The returned path can therefore differ from the target, and callers must use the
// returned one.
QString BackupFiles::Settle(const QString& partial, const QString& target)
{
    const QFileInfo info(target);
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = info.dir().filePath(platform::NumberedFileName(info.fileName(), n));
        if (RenameNoReplace(partial, candidate))
            return candidate;
        // Only a taken name is worth another number; after any other error, such as a full disk,
        // further names would not help.
        if (errno != EEXIST)
            break;
    }
    CatalogueFiles::Fail(QStringLiteral("'%1' could not be written: %2").arg(target, CatalogueFiles::SystemError()));
}

void BackupFiles::ClearCutShort(const QString& dataFolder, const QString& folder)
{
    QFile note(NoteOf(dataFolder));
    if (note.open(QIODevice::ReadOnly)) {
        const QString noted = QString::fromUtf8(note.readAll());
        // An empty folder name would make QDir mean the current directory, so it is skipped.
        if (!noted.isEmpty())
            QFile::remove(QDir(noted).filePath(kPartial));
    }
    if (!folder.isEmpty())
        QFile::remove(QDir(folder).filePath(kPartial));
    // The note goes last: if this run is interrupted too, the next one still knows the folder.
    RemoveNote(dataFolder);
}

void BackupFiles::WriteNote(const QString& dataFolder, const QString& folder)
{
    QFile note(NoteOf(dataFolder));
    // QFile buffers its writes, so a full disk may show up only at the flush; all three steps are
    // checked before the note is relied on.
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        note.write(folder.toUtf8()) != folder.toUtf8().size() || !note.flush())
        CatalogueFiles::Fail(QStringLiteral("'%1' could not be written: %2").arg(note.fileName(), note.errorString()));
}

void BackupFiles::RemoveNote(const QString& dataFolder) { QFile::remove(NoteOf(dataFolder)); }

// Only builds the path and creates no folder. Just the last suffix is dropped: "layout.v2.zip"
// gives "layout.v2".
QString BackupFiles::DefaultFolder(const QString& archive)
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return QDir(pictures).filePath(QFileInfo(archive.trimmed()).completeBaseName());
}

}  // namespace RailkeepBackup
