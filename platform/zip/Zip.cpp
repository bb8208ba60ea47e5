/*
 * Writes zip archives whose entries are stored uncompressed, in one file or split into volumes,
 * and reads stored or deflated entries back. Zip holds the settings, checks names and room, and
 * puts its questions and progress out as signals; ZipWriter and ZipReader do the file work and
 * call back into it. A writer runs Begin, Add for each member, then End. A reader needs ReadEnd,
 * then ReadDirectory, then ExtractTo, as each step uses what the one before found. Failures and a
 * cancel leave through Zip::Fail, which throws, so cleaning up is left to destructors.
 */
#include "platform/zip/Zip.h"

#include "platform/core/ComError.h"
#include "platform/zip/DiskWrite.h"
#include "platform/zip/ZipBytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::zip {

namespace {

const QString kSource = QStringLiteral("Zip");
// 1 MiB: how much is read at a time, and so how much work lies between two looks at the cancel.
constexpr qint64 kChunk = 1 << 20;
constexpr quint32 kSpanSig = 0x08074b50;
constexpr quint32 kSpanSigOneDisk = 0x30304b50;
// The least room a removable medium must offer for a volume to start there.
constexpr qint64 kLeastVolume = 1024;

using bytes::Get16;
using bytes::Get32;
using bytes::kCentralHeaderSize;
using bytes::kEndSig;
using bytes::kEndSize;
using bytes::kLocalHeaderSize;
using bytes::kLocalSig;
using bytes::Put32;

using bytes::DosTime;

// Writes the folder itself to the disk, so that a rename made in it outlasts a power cut; syncing
// a file covers only the file. This is an extra: a folder that cannot be opened or synced does not
// fail the operation, whose file already has its name.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts a finished file in place of `target` in one step.
bool Rename(const QString& from, const QString& target)
{
    // rename() replaces an existing target with no moment in which neither file is there, but only
    // within one file system. The callers keep both names in the same folder for that reason.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0;
}

// A file name the archive may hold and a folder may receive: no folder part,
// not empty, not "." or "..".
bool PlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

}  // namespace

bool StorableName(const QString& name)
{
    // Each part between slashes must be a plain name. "a/b.txt" passes; "/a", "a//b" and "a/" have
    // an empty part and fail, as "../x" does for its first part. An empty name splits into one
    // empty part and fails too.
    const QStringList parts = name.split(QLatin1Char('/'));
    return std::all_of(parts.begin(), parts.end(), PlainName);
}

Medium ProbeMedium(const QString& folder)
{
    Medium medium;
    const QStorageInfo storage(folder);
    if (!storage.isValid())
        return medium;
    medium.freeBytes = storage.bytesAvailable();
    // A block device says whether it is removable: /sys/class/block/<dev>/removable,
    // or its parent's for a partition.
    const QString device = QFileInfo(QString::fromLocal8Bit(storage.device())).fileName();
    if (device.isEmpty())
        return medium;
    QString block = QFileInfo(QStringLiteral("/sys/class/block/") + device).canonicalFilePath();
    // canonicalFilePath is empty when the path does not exist. That is the case for a file system
    // with no block device behind it, such as tmpfs or a network mount; the free bytes found above
    // are still returned.
    if (block.isEmpty())
        return medium;
    // sdb1, say, resolves to .../block/sdb/sdb1, which holds a file named partition; the flag is
    // then one folder up, in .../block/sdb/removable.
    if (QFileInfo::exists(block + QStringLiteral("/partition")))
        block = QFileInfo(block).absolutePath();
    QFile flag(block + QStringLiteral("/removable"));
    if (flag.open(QIODevice::ReadOnly))
        medium.removable = flag.readAll().trimmed() == "1";
    return medium;
}

Zip::Zip(QObject* parent) : QObject(parent) { }

// The last volume bears the archive's own name, the earlier ones a number: of three volumes of
// /a/x.zip, index 0 is /a/x.z01, index 1 is /a/x.z02 and index 2 is /a/x.zip. The number is padded
// to two digits but may grow past them, so index 99 gives .z100. Writer and reader both name
// volumes here, which keeps them in step.
QString Zip::VolumeName(const QString& archive, int index, int count)
{
    if (index >= count - 1)
        return archive;
    const QFileInfo info(archive);
    const QString stem = info.suffix().isEmpty() ? archive : archive.left(archive.size() - info.suffix().size() - 1);
    return stem + QStringLiteral(".z") + QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// Tells the listeners first, then throws, so the code after a call is not reached and callers have
// no result to check. The throw unwinds through ZipWriter's destructor or the cleanup in Extract,
// which remove what is unfinished.
void Zip::Fail(int code, const QString& text)
{
    emit Error(code, text);
    throw ComError(code, kSource, text);
}

// The handler gets a pointer to a local variable, so it must set the answer before the emit
// returns; a queued connection would write to it too late. An answer left alone stays OK. Cancel
// and No both throw, so a return from here means go on or, where the caller loops, look again.
void Zip::Ask(int request, int volume, int count, const QString& drive, const QString& fileName)
{
    m_fileName = fileName;
    int answer = answers::kOK;
    emit DiskRequest(request, volume, count, drive, &answer);
    if (answer == answers::kCancel || answer == answers::kNo)
        Fail(errors::kUserCancelled, QStringLiteral("The operation was cancelled by the user."));
}

void Zip::CheckCancel()
{
    if (m_cancelled && m_cancelled())
        Fail(errors::kUserCancelled, QStringLiteral("The operation was cancelled by the user."));
}

// A probe that has been set replaces the system's answer, for writing and extracting alike.
Medium Zip::MediumOf(const QString& folder) const { return m_probe ? m_probe(folder) : ProbeMedium(folder); }

// ---------------------------------------------------------------------------
// Writing

class ZipWriter {
public:
    // The open volume is named after the archive plus .partial and lies in the same folder, so
    // that a rename can give it its real name: NextVolume does so when it is full, Finish when the
    // archive is complete.
    ZipWriter(Zip& zip, QString archive) : m_zip(zip), m_archive(std::move(archive))
    {
        m_folder = QFileInfo(m_archive).absolutePath();
        m_temp = m_archive + QStringLiteral(".partial");
    }
    ~ZipWriter()
    {
        // Anything not finished goes: a partial archive must not pass for one.
        if (!m_done) {
            // The file is closed before its name is removed. Volumes already renamed to .zNN go as
            // well: the directory comes last, so without the end of the set they cannot be read.
            m_out.reset();
            QFile::remove(m_temp);
            for (const QString& part : m_parts)
                QFile::remove(part);
        }
    }

    // Begins the archive: `total` is what it will take (headers included),
    // which tells whether the first volume carries the spanning mark.
    void Begin(qint64 total)
    {
        // Opening comes first because it sets m_capacity. A total of 5,000 against a capacity of
        // 2,000 puts the mark into the volume's first four bytes; when the total fits, or there is
        // no capacity, the first entry starts at offset 0.
        OpenVolume();
        m_split = m_capacity >= 0 && total > m_capacity;
        if (m_split) {
            QByteArray mark;
            Put32(mark, kSpanSig);
            Put(mark, true);
        }
    }

    // Stores `size` bytes of `in` as the entry `name`. `crc` is the data's
    // checksum when the caller has it; without it the header is written with
    // none and given the checksum once the data is in, which a volume that
    // is still open allows (no volume size, no removable medium).
    void Add(QFile& in, const QString& name, std::optional<quint32> crc, qint64 size, const QDateTime& modified)
    {
        if (m_entries.size() >= 0xffff)
            m_zip.Fail(errors::kArchiveFailed, QStringLiteral("The archive cannot hold more than 65,535 files."));
        Stored e;
        e.name = name.toUtf8();
        // The flag marks a name as UTF-8 when its Latin-1 bytes differ: an accented letter takes
        // two bytes in one and one in the other. A '?' may be what toLatin1 put for a character it
        // cannot hold, so it sets the flag too. For a plain ASCII name with a real '?' that
        // changes nothing, as the bytes are the same.
        e.flags = (e.name != name.toLatin1() || name.toLatin1().contains('?')) ? bytes::kUtf8Name : 0;
        // Stored as it is, by a Unix system: version 1.0 to extract, mode 0644.
        e.versionNeeded = 10;
        e.madeBy = (3 << 8) | 20;
        e.externalAttributes = quint32(0100644) << 16;
        DosTime(modified, &e.dosTime, &e.dosDate);
        e.size = size;
        e.packed = size;
        const bool patchLater = !crc && m_capacity < 0;
        if (!crc && !patchLater)
            crc = Checksum(in, size);
        e.crc = crc.value_or(0);

        const QByteArray local = bytes::LocalHeader(e);
        Put(local, true);
        // Taken after Put, which may have begun a new volume to keep the header whole. Put has
        // moved m_position past the header, so its size is taken off again: a 40-byte header at
        // the start of a new volume leaves m_position at 40 and gives offset 0.
        e.disk = m_disk;
        e.offset = m_position - local.size();

        uLong running = crc32(0L, Z_NULL, 0);
        QByteArray buffer;
        qint64 done = 0;
        while (done < size) {
            m_zip.CheckCancel();
            // Takes no more than the size found when Write looked at the file, as the header
            // already declares it. A file that has grown since is stored up to that size; one that
            // has shrunk gives an empty read and fails.
            buffer = in.read(std::min(kChunk, size - done));
            if (buffer.isEmpty())
                m_zip.Fail(errors::kArchiveFailed, QStringLiteral("Could not read %1: %2")
                                                       .arg(in.fileName(), in.error() != QFileDevice::NoError
                                                                               ? in.errorString()
                                                                               : QStringLiteral("it became shorter")));
            running = crc32(running, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(buffer.size()));
            Put(buffer, false);
            done += buffer.size();
            m_bytesDone += buffer.size();
            m_zip.Count(int(m_entries.size()), m_bytesDone);
        }
        if (patchLater) {
            e.crc = quint32(running);
            PatchChecksum(e);
        } else if (quint32(running) != e.crc) {
            // Here the header went out with the checksum of an earlier read. A file altered
            // between the two reads gives another one now, and the entry would fail its check when
            // extracted.
            m_zip.Fail(errors::kArchiveFailed,
                       QStringLiteral("%1 changed while it was being stored.").arg(in.fileName()));
        }
        m_entries.push_back(e);
        m_zip.Count(int(m_entries.size()), m_bytesDone);
    }

    // The central directory and its end record; the archive takes its name.
    void End()
    {
        // Built here only for its size; the records are put one by one below, so that each can
        // move whole to a new volume.
        QByteArray central;
        for (const Stored& e : m_entries)
            central += bytes::CentralRecord(e);
        // The directory and its end record stay together on the last volume
        // when one volume can hold them.
        const qint64 needed = central.size() + kEndSize;
        // With a capacity of 1,000, 900 bytes written and 200 needed, only 100 are left, so a new
        // volume is begun. If 1,500 were needed no single volume would do, and the records start
        // in the room that is left and run on.
        if (m_capacity >= 0 && m_capacity - m_position < needed && needed <= m_capacity)
            NextVolume();
        int centralDisk = m_disk;
        qint64 centralOffset = m_position;
        // The directory's records on the last volume, where the end record goes.
        int onLastDisk = 0;
        int countedDisk = m_disk;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const QByteArray header = bytes::CentralRecord(m_entries[i]);
            Put(header, true);
            if (i == 0) {
                // A header that did not fit moved on: the directory starts where it went.
                centralDisk = m_disk;
                centralOffset = m_position - header.size();
            }
            // Of three records, the third of which goes to a new volume, the count runs 1, 2, then
            // back to 0 and 1.
            if (m_disk != countedDisk) {
                countedDisk = m_disk;
                onLastDisk = 0;
            }
            ++onLastDisk;
        }
        Put(bytes::EndRecord(m_disk, centralDisk, onLastDisk, int(m_entries.size()), central.size(), centralOffset),
            true);
        Finish();
    }

    // The bytes the archive takes for an entry of `name` and `size`, headers included.
    static qint64 Footprint(const QString& name, qint64 size)
    {
        // A 100-byte a.txt takes 30 + 5 + 100 for its local header, name and data, and 46 + 5 for
        // its directory record: 186 in all. The name counts in UTF-8 bytes, as it is stored, not
        // in characters.
        const qint64 n = name.toUtf8().size();
        return kLocalHeaderSize + n + size + kCentralHeaderSize + n;
    }

    int Volumes() const { return m_disk + 1; }

private:
    using Stored = bytes::EntryHeader;

    // The checksum read ahead of the data, for a header that cannot be
    // revisited once the data has moved on to another volume.
    quint32 Checksum(QFile& in, qint64 size)
    {
        uLong crc = crc32(0L, Z_NULL, 0);
        for (qint64 done = 0; done < size;) {
            m_zip.CheckCancel();
            const QByteArray chunk = in.read(std::min(kChunk, size - done));
            // A file that ends early is not refused here; Add meets the missing bytes when it
            // copies the data.
            if (chunk.isEmpty())
                break;
            crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.constData()), uInt(chunk.size()));
            done += chunk.size();
        }
        // Goes back to the start, as Add reads the same open file again for its data.
        if (in.error() != QFileDevice::NoError || !in.seek(0))
            m_zip.Fail(errors::kArchiveFailed,
                       QStringLiteral("Could not read %1: %2").arg(in.fileName(), in.errorString()));
        return quint32(crc);
    }

    // Writes the checksum into the entry's local header, in the open volume.
    void PatchChecksum(const Stored& e)
    {
        QByteArray crc;
        Put32(crc, e.crc);
        // The CRC lies 14 bytes into a local header. pwrite leaves the descriptor's own position
        // alone, so the next WriteAll still goes on after the data. The offset is good for the
        // open file because this is called only without a capacity, when Put never changes
        // volumes.
        if (::pwrite(m_out->handle(), crc.constData(), 4, off_t(e.offset + 14)) != 4)
            m_zip.Fail(errors::kArchiveFailed,
                       QStringLiteral("Could not write %1: %2").arg(m_temp, SystemError(errno)));
    }

    void OpenVolume()
    {
        m_position = 0;
        // A set volume size wins, and the medium is then not looked at. Without one, a removable
        // medium gives its free bytes as the capacity, and anything else has no limit.
        m_capacity = m_zip.VolumeSize() > 0 ? m_zip.VolumeSize() : -1;
        if (m_capacity < 0) {
            const Medium medium = m_zip.MediumOf(m_folder);
            if (medium.removable && medium.freeBytes >= 0) {
                m_removable = true;
                m_capacity = medium.freeBytes;
                if (m_capacity < kLeastVolume) {
                    // The handler answers this as Cancel; an OK looks again.
                    m_zip.Ask(requests::kNoSpace, m_disk + 1, 0, m_folder, m_archive);
                    OpenVolume();
                    // The inner call has already opened the volume; going on would remove its file
                    // and make it again.
                    return;
                }
            }
        }
        QFile::remove(m_temp);
        m_out = std::make_unique<QFile>(m_temp);
        if (!m_out->open(QIODevice::WriteOnly | QIODevice::Truncate))
            m_zip.Fail(errors::kArchiveFailed,
                       QStringLiteral("Could not create %1: %2").arg(m_temp, m_out->errorString()));
    }

    void CloseVolume()
    {
        QString error;
        // Both callers rename the file next. Syncing it first keeps the final name from reaching
        // the disk ahead of the contents.
        if (!SyncToDisk(*m_out, &error))
            m_zip.Fail(errors::kArchiveFailed, QStringLiteral("Could not write %1: %2").arg(m_temp, error));
        m_out->close();
        m_out.reset();
    }

    void NextVolume()
    {
        CloseVolume();
        // The volume becomes X.zNN; the number of the last one is not known yet.
        const QString part = Zip::VolumeName(m_archive, m_disk, m_disk + 2);
        if (QFileInfo::exists(part))
            m_zip.Ask(requests::kOverwriteDisk, m_disk + 1, 0, m_folder, part);
        if (!Rename(m_temp, part))
            m_zip.Fail(errors::kArchiveFailed, QStringLiteral("Could not write %1: %2").arg(part, SystemError(errno)));
        // Noted only once the rename is done, so that the destructor removes volumes of this run
        // and not an older file whose replacement was refused.
        m_parts.append(part);
        ++m_disk;
        // Volumes are numbered from 0 in a 16-bit field, and ReadEnd refuses 0xffff, so 0xfffe is
        // the highest number.
        if (m_disk > 0xfffe)
            m_zip.Fail(errors::kArchiveFailed, QStringLiteral("The archive needs too many volumes."));
        // With a set volume size the volumes lie side by side in one folder; only a removable
        // medium, filled by the last volume, has to be changed.
        if (m_removable)
            m_zip.Ask(requests::kInsertVolume, m_disk + 1, 0, m_folder, QString());
        OpenVolume();
    }

    // Writes `data`; a header (whole) never straddles two volumes.
    void Put(const QByteArray& data, bool whole)
    {
        // With a capacity of 1,000 and 990 bytes written, 30 bytes of data leave 10 here and 20 on
        // the next volume, while a 30-byte header moves on whole. NextVolume starts m_position at
        // 0 and sets m_capacity anew, so the room is worked out again on each pass.
        qint64 at = 0;
        while (at < data.size()) {
            qint64 room = m_capacity < 0 ? data.size() - at : m_capacity - m_position;
            if (room <= 0 || (whole && room < data.size() - at)) {
                // A header that does not fit an empty volume will not fit another of the same
                // size; without this test the loop would go on making volumes.
                if (whole && m_position == 0)
                    m_zip.Fail(errors::kArchiveFailed, QStringLiteral("The volume size is too small."));
                NextVolume();
                continue;
            }
            const qint64 n = std::min(room, data.size() - at);
            // Offsets within a volume are 32-bit numbers in the archive.
            if (m_position + n >= qint64(0xffffffffu))
                m_zip.Fail(errors::kArchiveFailed,
                           QStringLiteral("The archive would pass 4 GB in one volume. Set a volume size below 4 GB "
                                          "(the setting VolumeSize of the section [Backup]) to split it."));
            QString error;
            if (!WriteAll(*m_out, data.constData() + at, n, &error))
                m_zip.Fail(errors::kArchiveFailed, QStringLiteral("Could not write %1: %2").arg(m_temp, error));
            at += n;
            m_position += n;
        }
    }

    void Finish()
    {
        // Until the rename below, an earlier archive of this name is untouched. m_done is set
        // after it, so that a failure on the way still has the destructor clear everything.
        CloseVolume();
        if (!Rename(m_temp, m_archive))
            m_zip.Fail(errors::kArchiveFailed,
                       QStringLiteral("Could not write %1: %2").arg(m_archive, SystemError(errno)));
        SyncFolder(m_folder);
        m_done = true;
    }

    Zip& m_zip;
    QString m_archive;
    QString m_folder;
    QString m_temp;
    std::unique_ptr<QFile> m_out;
    QStringList m_parts;
    // Index of the open volume, from 0; the requests to the user show it plus 1.
    int m_disk = 0;
    // Bytes written to the open volume, and so the offset of the next one in it.
    qint64 m_position = 0;
    // What the open volume may hold; below 0 there is no limit.
    qint64 m_capacity = -1;
    bool m_split = false;
    bool m_removable = false;
    bool m_done = false;
    std::vector<Stored> m_entries;
    // Data bytes of all entries, without headers, to match the total that Write adds up.
    qint64 m_bytesDone = 0;
};

void Zip::Compress()
{
    emit ResetTotal();
    // The name is joined to the source folder, and a folder part or ".." could lead out of it.
    // CompressFiles can allow slashes because each member brings its own path.
    if (!PlainName(m_entryName))
        Fail(errors::kArchiveFailed, QStringLiteral("Invalid entry name: %1").arg(m_entryName));
    Write({Member{QDir(m_source).filePath(m_entryName), m_entryName}});
}

void Zip::CompressFiles(const QList<Member>& members)
{
    emit ResetTotal();
    for (const Member& m : members)
        if (!StorableName(m.name))
            Fail(errors::kArchiveFailed, QStringLiteral("Invalid entry name: %1").arg(m.name));
    Write(members);
}

// Goes through all members before a byte is written: each must be a file that opens and whose size
// fits a 32-bit field. The same pass adds up the sizes that Begin and the progress need. An
// existing archive is asked about only after that, when the members have passed.
void Zip::Write(const QList<Member>& members)
{
    if (m_archive.trimmed().isEmpty())
        Fail(errors::kArchiveFailed, QStringLiteral("No archive name was given."));
    QList<qint64> sizes;
    qint64 total = kEndSize;
    m_bytesTotal = 0;
    for (const Member& m : members) {
        QFile in(m.path);
        if (!QFileInfo(m.path).isFile() || !in.open(QIODevice::ReadOnly))
            Fail(errors::kArchiveFailed, QStringLiteral("Could not open %1: %2").arg(m.path, in.errorString()));
        if (in.size() >= qint64(0xffffffffu))
            Fail(errors::kArchiveFailed, QStringLiteral("%1 is too large for the archive.").arg(m.path));
        total += ZipWriter::Footprint(m.name, in.size());
        m_bytesTotal += in.size();
        sizes.append(in.size());
    }
    m_filesTotal = int(members.size());
    if (!QFileInfo(QFileInfo(m_archive).absolutePath()).isDir())
        Fail(errors::kArchiveFailed, QStringLiteral("The folder of %1 does not exist.").arg(m_archive));
    if (QFileInfo::exists(m_archive))
        Ask(requests::kOverwriteFile, 1, 0, QFileInfo(m_archive).absolutePath(), m_archive);

    ZipWriter writer(*this, m_archive);
    writer.Begin(total);
    emit ResetFile();
    for (qsizetype i = 0; i < members.size(); ++i) {
        // One file open at a time: a thousand open files would pass the system's limit.
        QFile in(members[i].path);
        if (!in.open(QIODevice::ReadOnly))
            Fail(errors::kArchiveFailed,
                 QStringLiteral("Could not open %1: %2").arg(members[i].path, in.errorString()));
        writer.Add(in, members[i].name, std::nullopt, sizes[i], QFileInfo(members[i].path).lastModified());
    }
    // Count sends no percentage when there are no bytes to divide by, so an archive of nothing but
    // empty files gets its 100 here.
    if (m_bytesTotal == 0)
        emit Progress(100.0);
    writer.End();
}

void Zip::Count(int filesDone, qint64 bytesDone)
{
    // 250 of 1,000 bytes send 25.0. Counted goes out in either case, so that files without data
    // still move the count.
    if (m_bytesTotal > 0)
        emit Progress(100.0 * double(bytesDone) / double(m_bytesTotal));
    emit Counted(filesDone, m_filesTotal, bytesDone, m_bytesTotal);
}

// ---------------------------------------------------------------------------
// Reading

class ZipReader {
public:
    ZipReader(Zip& zip, QString archive) : m_zip(zip), m_archive(std::move(archive))
    {
        m_folder = QFileInfo(m_archive).absolutePath();
    }

    // Finds the end record and takes from it the number of volumes and the place of the directory.
    // It must run first: until then m_count is 1, and each volume would be looked for under the
    // archive's own name.
    void ReadEnd()
    {
        for (;;) {
            QFile f(m_archive);
            if (!f.open(QIODevice::ReadOnly))
                m_zip.Fail(errors::kArchiveFailed,
                           QStringLiteral("Could not open %1: %2").arg(m_archive, f.errorString()));
            const qint64 size = f.size();
            // The record may be followed by a comment, whose length is a 16-bit number, so it
            // begins within this tail or not at all. In a file smaller than the record the loop
            // below starts under 0 and does not run.
            const qint64 span = std::min<qint64>(size, 0xffff + kEndSize);
            f.seek(size - span);
            const QByteArray tail = f.read(span);
            // Searches from the end backwards. The signature's bytes may turn up by chance, so the
            // comment must also reach exactly to the end of the file: with 1,000 bytes and a
            // 10-byte comment the record is at 968, as 968 + 22 + 10 = 1,000.
            for (qsizetype at = tail.size() - kEndSize; at >= 0; --at) {
                if (Get32(tail, at) != kEndSig || at + kEndSize + Get16(tail, at + 20) != tail.size())
                    continue;
                m_count = int(Get16(tail, at + 4)) + 1;
                m_centralDisk = int(Get16(tail, at + 6));
                m_entries = int(Get16(tail, at + 10));
                m_centralSize = Get32(tail, at + 12);
                m_centralOffset = Get32(tail, at + 16);
                // In these fields the zip format uses all ones to say that the value stands in a
                // Zip64 record, which is not read here. The volume number is stored from 0, so
                // 0xffff has become 0x10000 by the + 1.
                if (m_count == 0x10000 || m_centralOffset == 0xffffffffu || m_entries == 0xffff)
                    m_zip.Fail(errors::kArchiveFailed,
                               QStringLiteral("%1 is a kind of archive that is not supported.").arg(m_archive));
                if (m_centralDisk >= m_count)
                    break;
                return;
            }
            f.seek(0);
            const QByteArray head = f.read(4);
            if (head.size() == 4 && (Get32(head, 0) == kSpanSig || Get32(head, 0) == kSpanSigOneDisk)) {
                // The first volume of a set was chosen: the last one holds the directory.
                m_zip.Ask(requests::kInsertLastDisk, 1, 0, m_folder, m_archive);
                // The file is closed at the end of this pass and opened anew in the next, so a
                // volume put in its place meanwhile is the one read.
                continue;
            }
            m_zip.Fail(errors::kArchiveFailed, QStringLiteral("%1 is not a zip archive or is damaged.").arg(m_archive));
        }
    }

    // A directory record, with its name as text.
    struct Entry : bytes::EntryHeader {
        QString text;
    };

    // The directory may run over several volumes, so it is read into memory whole and parsed
    // there. The length of each record leads to the next; a length of 0 is a record that cannot be
    // read, and ends the work.
    std::vector<Entry> ReadDirectory()
    {
        Seek(m_centralDisk, m_centralOffset);
        const QByteArray dir = Read(m_centralSize);
        std::vector<Entry> entries;
        qsizetype at = 0;
        for (int i = 0; i < m_entries; ++i) {
            bytes::EntryHeader h;
            const qsizetype length = bytes::ReadCentralRecord(dir, at, dir.size(), &h);
            if (length == 0)
                Damaged();
            entries.push_back(Entry{h, h.Name()});
            at += length;
        }
        return entries;
    }

    // The one entry of the name: none is a failure, and so is more than one,
    // as it is not known which of them is meant. Names with folders ("../x",
    // "/x") never match a plain name.
    const Entry& OnlyEntryNamed(const std::vector<Entry>& entries, const QString& name)
    {
        // The result refers into `entries`, which must stay alive and unchanged as long as it is
        // used.
        const Entry* found = nullptr;
        int count = 0;
        for (const auto& e : entries) {
            if (e.text != name)
                continue;
            found = &e;
            ++count;
        }
        if (!found)
            m_zip.Fail(errors::kArchiveFailed, QStringLiteral("%1 holds no file named %2.").arg(m_archive, name));
        if (count > 1)
            m_zip.Fail(errors::kAmbiguousEntry,
                       QStringLiteral("%1 holds more than one file named %2.").arg(m_archive, name));
        return *found;
    }

    // Writes the entry's data to `target`, checking its CRC and size.
    void ExtractTo(const Entry& e, QFile& target)
    {
        CheckSupported(e);
        SeekData(e);
        if (!m_counting)
            emit m_zip.ResetFile();
        EntrySink sink(*this, e, target);
        if (e.method == 8)
            Inflate(e, sink);
        else
            CopyStored(e, sink);
        if (e.size == 0 && !m_counting)
            emit m_zip.Progress(100.0);
        sink.Check();
        if (m_counting) {
            // Added once the entry is complete; while it is being written, the sink adds its own
            // count to the sum of the entries before.
            m_bytesBefore += e.size;
            m_zip.Count(++m_filesDone, m_bytesBefore);
        }
    }

    int Count() const { return m_count; }
    // Progress counts files and bytes across entries rather than within one.
    void CountAcrossEntries() { m_counting = true; }

private:
    // Where an entry's data goes: the target file, with its running CRC and
    // size, never more than the directory declares.
    class EntrySink {
    public:
        EntrySink(ZipReader& reader, const Entry& e, QFile& target) : m_reader(reader), m_entry(e), m_target(target)
        {
            // The check serves the extraction of a single entry. The head is cut to the entry's
            // size, or a short entry would be held back for bytes that never come.
            if (reader.m_zip.m_headCheck && !reader.m_counting)
                m_headLeft = std::min(reader.m_zip.m_headBytes, m_entry.size);
        }
        void Put(const char* data, qint64 n)
        {
            m_reader.m_zip.CheckCancel();
            // Bytes still held back count too. As this comes before any write, an entry that
            // unpacks to more than it declares cannot take more of the disk than CheckRoomFor
            // allowed for.
            if (m_written + m_head.size() + n > m_entry.size)
                m_reader.Bad(m_entry);
            if (m_headLeft > 0) {
                // The head is held back until the check has seen it whole.
                const qint64 take = std::min(n, m_headLeft);
                // With a head of 16 bytes and pieces of 10 and 30, the first piece is only held.
                // Of the second, 6 bytes complete the head, which is checked and written, and the
                // other 24 follow it.
                m_head.append(data, take);
                data += take;
                n -= take;
                m_headLeft -= take;
                if (m_headLeft > 0)
                    return;
                const QString refusal = m_reader.m_zip.m_headCheck(m_head);
                if (!refusal.isEmpty())
                    m_reader.m_zip.Fail(errors::kRefusedEntry, refusal);
                // Emptied as it is taken out: Put adds the size of m_head to m_written, and would
                // count these bytes twice at the next piece.
                const QByteArray head = std::exchange(m_head, QByteArray());
                Write(head.constData(), head.size());
            }
            if (n > 0)
                Write(data, n);
        }
        // Put catches too much data as it comes. This finds too little, or the right amount with
        // the wrong contents, so it is called after the last piece.
        void Check() const
        {
            if (m_written != m_entry.size || quint32(m_crc) != m_entry.crc)
                m_reader.Bad(m_entry);
        }

    private:
        void Write(const char* data, qint64 n)
        {
            Zip& zip = m_reader.m_zip;
            QString error;
            if (!WriteAll(m_target, data, n, &error))
                zip.Fail(errors::kArchiveFailed,
                         QStringLiteral("Could not write %1: %2").arg(m_target.fileName(), error));
            m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(n));
            m_written += n;
            if (m_reader.m_counting)
                zip.Count(m_reader.m_filesDone, m_reader.m_bytesBefore + m_written);
            else
                emit zip.Progress(m_entry.size ? 100.0 * double(m_written) / double(m_entry.size) : 100.0);
        }

        ZipReader& m_reader;
        const Entry& m_entry;
        QFile& m_target;
        uLong m_crc = crc32(0L, Z_NULL, 0);
        qint64 m_written = 0;
        qint64 m_headLeft = 0;
        QByteArray m_head;
    };

    // An inflater that ends itself.
    struct Inflater {
        // Zeroed, so that inflateEnd in the destructor finds no state to free, and only returns an
        // error, if inflateInit2 failed.
        z_stream z{};
        bool streamEnd = false;
        // zlib's state points back to its z_stream, so a copy would not work, and the state would
        // be ended twice.
        Inflater(const Inflater&) = delete;
        Inflater& operator=(const Inflater&) = delete;
        Inflater() = default;
        ~Inflater() { inflateEnd(&z); }
    };

    void CheckSupported(const Entry& e)
    {
        if (e.flags & 0x0001)
            m_zip.Fail(errors::kArchiveFailed, QStringLiteral("%1 is encrypted.").arg(e.text));
        if (e.method != 0 && e.method != 8)
            m_zip.Fail(errors::kArchiveFailed,
                       QStringLiteral("%1 is compressed by an unsupported method.").arg(e.text));
        if (e.disk >= m_count)
            Damaged();
    }

    // Moves past the entry's local header to its data.
    void SeekData(const Entry& e)
    {
        Seek(e.disk, e.offset);
        const QByteArray header = Read(kLocalHeaderSize);
        if (Get32(header, 0) != kLocalSig)
            Damaged();
        // The lengths come from the local header, as its extra field may differ from the
        // directory's. The bytes are read and dropped rather than passed by a seek, because Read
        // goes on into the next volume.
        Read(qint64(Get16(header, 26)) + Get16(header, 28));
    }

    void CopyStored(const Entry& e, EntrySink& sink)
    {
        for (qint64 left = e.packed; left > 0;) {
            const QByteArray in = Read(std::min(kChunk, left));
            left -= in.size();
            sink.Put(in.constData(), in.size());
        }
    }

    void Inflate(const Entry& e, EntrySink& sink)
    {
        Inflater inflater;
        // A negative window size asks zlib for raw deflate data: a zip entry carries no zlib
        // header or trailer.
        if (inflateInit2(&inflater.z, -MAX_WBITS) != Z_OK)
            Damaged();
        QByteArray out(int(kChunk), Qt::Uninitialized);
        // Each piece is fed until it is used up or the stream ends. Packed bytes after that end
        // are read but not unpacked.
        for (qint64 left = e.packed; left > 0;) {
            const QByteArray in = Read(std::min(kChunk, left));
            left -= in.size();
            inflater.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
            inflater.z.avail_in = uInt(in.size());
            while (inflater.z.avail_in > 0 && !inflater.streamEnd)
                InflateStep(e, inflater, out, sink, Z_NO_FLUSH);
        }
        // What the inflater still holds once every packed byte is in.
        while (!inflater.streamEnd)
            InflateStep(e, inflater, out, sink, Z_FINISH);
    }

    // One call of the inflater into `out`, whose output goes to the sink.
    void InflateStep(const Entry& e, Inflater& inflater, QByteArray& out, EntrySink& sink, int flush)
    {
        inflater.z.next_out = reinterpret_cast<Bytef*>(out.data());
        inflater.z.avail_out = uInt(out.size());
        const int rc = inflate(&inflater.z, flush);
        // With Z_FINISH, Z_BUF_ERROR means either that `out` is full and more is to come, or that
        // the input ran out too soon. The output tells them apart: if bytes came out, the caller
        // goes on; if none did, the test below fails the entry, where the loop would otherwise
        // never end.
        const bool stalled = flush == Z_FINISH && rc == Z_BUF_ERROR;
        if (rc != Z_OK && rc != Z_STREAM_END && !stalled)
            Bad(e);
        // avail_out is the room left over: of 1,048,576 bytes with 1,000,000 left, 48,576 go to
        // the sink.
        const qint64 n = out.size() - inflater.z.avail_out;
        if (flush == Z_FINISH && n == 0 && rc != Z_STREAM_END)
            Bad(e);
        sink.Put(out.constData(), n);
        inflater.streamEnd = rc == Z_STREAM_END;
    }

    [[noreturn]] void Damaged()
    {
        m_zip.Fail(errors::kArchiveFailed, QStringLiteral("%1 is not a zip archive or is damaged.").arg(m_archive));
    }
    [[noreturn]] void Bad(const ZipReader::Entry& e)
    {
        m_zip.Fail(errors::kBadEntry, QStringLiteral("CRC or size error in %1: the archive is damaged.").arg(e.text));
    }

    // Opens a volume, asking for it while it is missing.
    void Open(int disk)
    {
        // An OK only has the loop look for the file again; a cancel throws out of it. The request
        // numbers volumes from 1, so index 0 is asked for as volume 1.
        const QString path = Zip::VolumeName(m_archive, disk, m_count);
        while (!QFileInfo(path).isFile())
            m_zip.Ask(requests::kInsertVolumeInDrive, disk + 1, m_count, m_folder, path);
        m_in = std::make_unique<QFile>(path);
        if (!m_in->open(QIODevice::ReadOnly))
            m_zip.Fail(errors::kArchiveFailed, QStringLiteral("Could not open %1: %2").arg(path, m_in->errorString()));
        m_disk = disk;
    }

    void Seek(int disk, qint64 offset)
    {
        if (!m_in || m_disk != disk)
            Open(disk);
        // The size is tested because QFile can accept a position past the end; Read would then
        // take the empty result for the end of the volume and go on into the next one.
        if (offset > m_in->size() || !m_in->seek(offset))
            Damaged();
    }

    // Reads on across volumes; a short archive is damaged.
    QByteArray Read(qint64 n)
    {
        // Seek must have opened a volume before. 46 bytes with 10 left take those 10, then 36 from
        // the start of the next volume. An empty read without an error is the end of a volume;
        // after the last one nothing can follow, so data is missing.
        QByteArray data;
        while (data.size() < n) {
            const QByteArray part = m_in->read(n - data.size());
            if (!part.isEmpty()) {
                data.append(part);
                continue;
            }
            if (m_in->error() != QFileDevice::NoError || m_disk + 1 >= m_count)
                Damaged();
            Open(m_disk + 1);
        }
        return data;
    }

    Zip& m_zip;
    QString m_archive;
    QString m_folder;
    std::unique_ptr<QFile> m_in;
    // Index of the open volume, -1 before the first is opened.
    int m_disk = -1;
    int m_count = 1;
    int m_centralDisk = 0;
    int m_entries = 0;
    qint64 m_centralSize = 0;
    qint64 m_centralOffset = 0;
    bool m_counting = false;
    int m_filesDone = 0;
    qint64 m_bytesBefore = 0;
};

// The size the archive declares bounds what is written (a longer entry fails
// its check), so an entry that the disk cannot hold with room to spare is
// refused before a byte of it is written.
void Zip::CheckRoomFor(const QString& entryName, qint64 size)
{
    // Free bytes below 0 mean that the room is not known, and nothing is refused then. Were the
    // margin 100, an entry of 950 bytes would be refused with 1,000 free, as only 900 may be used.
    const Medium medium = MediumOf(m_destination);
    if (medium.freeBytes < 0 || size <= medium.freeBytes - kExtractMargin)
        return;
    Fail(errors::kArchiveFailed,
         QStringLiteral("%1 in %2 takes %3 bytes, more than the disk of %4 can hold with %5 bytes to spare "
                        "(%6 bytes are free).")
             .arg(entryName, m_archive)
             .arg(size)
             .arg(m_destination)
             .arg(kExtractMargin)
             .arg(medium.freeBytes));
}

// The names, the folder, the directory, the room and the question about an existing file all come
// before the temporary file is made, so a refusal there leaves the folder as it was.
void Zip::Extract()
{
    emit ResetTotal();
    if (!PlainName(m_entryName))
        Fail(errors::kArchiveFailed, QStringLiteral("Invalid entry name: %1").arg(m_entryName));
    if (!QFileInfo(m_destination).isDir())
        Fail(errors::kArchiveFailed, QStringLiteral("The folder %1 does not exist.").arg(m_destination));
    ZipReader reader(*this, m_archive);
    reader.ReadEnd();
    const auto entries = reader.ReadDirectory();
    const ZipReader::Entry& entry = reader.OnlyEntryNamed(entries, m_entryName);
    CheckRoomFor(entry.text, entry.size);
    // The name has passed PlainName, so the target lies directly in the destination folder.
    const QString target = QDir(m_destination).filePath(m_entryName);
    if (QFileInfo::exists(target) && !m_overwrite)
        Ask(requests::kOverwriteFile, reader.Count(), reader.Count(), m_destination, target);

    // Written under a name of its own, and given the entry's name only once
    // it is whole and on the disk.
    const QString temp = target + QStringLiteral(".partial");
    QFile out(temp);
    // Removes the .partial file on each way out until `keep` is set after the rename. It is
    // declared after `out` and so destroyed before it, while its reference still holds.
    struct Cleanup {
        QFile& file;
        bool keep = false;
        ~Cleanup()
        {
            if (!keep) {
                file.close();
                file.remove();
            }
        }
    } cleanup{out};
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(errors::kArchiveFailed, QStringLiteral("Could not create %1: %2").arg(temp, out.errorString()));
    reader.ExtractTo(entry, out);
    QString error;
    if (!SyncToDisk(out, &error))
        Fail(errors::kArchiveFailed, QStringLiteral("Could not write %1: %2").arg(temp, error));
    out.close();
    if (!Rename(temp, target))
        Fail(errors::kArchiveFailed, QStringLiteral("Could not write %1: %2").arg(target, SystemError(errno)));
    cleanup.keep = true;
    SyncFolder(m_destination);
}

QList<Zip::EntryInfo> Zip::Entries()
{
    // Only the directory is read, so the sizes and checksums listed are those the archive
    // declares, not compared with the data.
    ZipReader reader(*this, m_archive);
    reader.ReadEnd();
    QList<EntryInfo> list;
    for (const ZipReader::Entry& e : reader.ReadDirectory())
        list.append({e.text, e.size, e.crc, e.packed});
    return list;
}

void Zip::ExtractFiles(const QList<Member>& files, const std::function<void(qsizetype)>& written)
{
    emit ResetTotal();
    ZipReader reader(*this, m_archive);
    reader.ReadEnd();
    const auto entries = reader.ReadDirectory();
    // All names are looked up before a file is created, so a missing or doubled one fails with
    // nothing written. The pointers lead into `entries`, which does not change after this.
    std::vector<const ZipReader::Entry*> chosen;
    m_bytesTotal = 0;
    for (const Member& f : files) {
        chosen.push_back(&reader.OnlyEntryNamed(entries, f.name));
        m_bytesTotal += chosen.back()->size;
    }
    m_filesTotal = int(files.size());
    if (files.isEmpty())
        return;
    const QString saved = m_destination;
    // CheckRoomFor asks about the disk of m_destination, so the first file's folder takes its
    // place for the call: the sizes of all files together are measured against that one disk.
    m_destination = QFileInfo(files.first().path).absolutePath();
    CheckRoomFor(QStringLiteral("%1 files").arg(files.size()), m_bytesTotal);
    m_destination = saved;
    // From here the progress runs against the totals set above, and the sink leaves out the head
    // check.
    reader.CountAcrossEntries();
    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile out(files[i].path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fail(errors::kArchiveFailed,
                 QStringLiteral("Could not create %1: %2").arg(files[i].path, out.errorString()));
        reader.ExtractTo(*chosen[size_t(i)], out);
        QString error;
        if (!SyncToDisk(out, &error))
            Fail(errors::kArchiveFailed, QStringLiteral("Could not write %1: %2").arg(files[i].path, error));
        out.close();
        // Called when the file's contents have passed their check and are synced and closed, with
        // its index in `files`.
        if (written)
            written(i);
    }
}

}  // namespace platform::zip
