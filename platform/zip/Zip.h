#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::zip {

namespace errors {
// The user answered Cancel or No to a disk request.
constexpr int kUserCancelled = 11013;
// The archive could not be read or written (a missing, damaged or foreign file, a full disk).
constexpr int kArchiveFailed = 11001;
// A checked entry came out with the wrong CRC or size.
constexpr int kBadEntry = 11002;
// The archive holds more than one entry of the name to extract.
constexpr int kAmbiguousEntry = 11003;
// The head check refused the entry Extract takes (its text says why).
constexpr int kRefusedEntry = 11004;
}  // namespace errors

// Disk requests raised while a set of volumes is written or read.
namespace requests {
constexpr int kOverwriteDisk = 1;  // a volume of the set already exists: "Overwrite previous disk No N"
constexpr int kOverwriteFile = 2;  // the archive itself already exists (FileName names it)
constexpr int kNoSpace = 3;  // the medium has no room for a volume
constexpr int kInsertVolumeOfCount = 4;
constexpr int kInsertVolume = 5;  // the next medium for writing: the count is not known yet
constexpr int kInsertVolumeInDrive = 7;  // a volume is missing while reading
constexpr int kInsertLastDisk = 8;  // the file chosen is not the last volume of a set
}  // namespace requests

// Answers to a disk request, as a message box reports the button pressed.
namespace answers {
constexpr int kOK = 1;
constexpr int kCancel = 2;
constexpr int kYes = 6;
constexpr int kNo = 7;
}  // namespace answers

// A file of a folder and the name it has in an archive: plain names joined
// by '/' ("files/Cab.jpg").
struct Member {
    QString path;
    QString name;
};
// True for a name an archive may hold for a file: plain names joined by '/',
// none empty, "." or "..".
bool StorableName(const QString& name);

// The room an extraction leaves free on the destination's disk: an entry
// larger than the free space less this is refused before it is written.
constexpr qint64 kExtractMargin = qint64(64) << 20;

// What a folder's medium offers: a removable medium holds one volume at a time
// and ends it when it is full; a fixed disk takes the whole archive.
struct Medium {
    bool removable = false;
    qint64 freeBytes = -1;  // -1: unknown
};
using MediumProbe = std::function<Medium(const QString& folder)>;
// The medium of a folder as the system reports it.
Medium ProbeMedium(const QString& folder);

// A zip archive of one or more files of a folder, written and read in one
// call each. An archive may be split into volumes the way Info-ZIP splits
// them: X.z01, X.z02, ... and the archive name X.<ext> last, the first volume
// starting with the spanning mark 50 4B 07 08. A volume ends at the volume
// size when one is set, or when the removable medium it is written to is
// full; on a fixed disk without a volume size the archive is one file.
//
// Entries are stored (the files this program archives are encrypted and do
// not compress); stored and deflated entries are read. Extraction writes only
// the entry it is told to take, never outside the destination, never more
// than the destination's disk holds less kExtractMargin, and checks each
// entry's CRC and size before it takes the entry's name. An archive holding
// that name more than once is refused before a byte is written (error 11003):
// it is not known which of them is meant.
//
// Events arrive on the calling thread while Compress or Extract runs. A
// failure is reported by Error and then raised as platform::ComError with the
// same number; a request answered Cancel or No, or the cancel check answering
// true, ends the call with error 11013.
class Zip : public QObject {
    Q_OBJECT
public:
    explicit Zip(QObject* parent = nullptr);

    QString ArchiveName() const { return m_archive; }
    void SetArchiveName(const QString& path) { m_archive = path; }
    // The name of the file (no folder) that Compress takes and Extract writes.
    QString EntryName() const { return m_entryName; }
    void SetEntryName(const QString& name) { m_entryName = name; }
    QString SourceFolder() const { return m_source; }
    void SetSourceFolder(const QString& folder) { m_source = folder; }
    QString DestinationFolder() const { return m_destination; }
    void SetDestinationFolder(const QString& folder) { m_destination = folder; }
    // True: an extracted file replaces a file of the same name.
    bool ExtractSwitch() const { return m_overwrite; }
    void SetExtractSwitch(bool overwrite) { m_overwrite = overwrite; }
    // The size at which a volume ends; 0: no limit but the medium's.
    qint64 VolumeSize() const { return m_volumeSize; }
    void SetVolumeSize(qint64 bytes) { m_volumeSize = bytes; }
    // The file a disk request is about.
    QString FileName() const { return m_fileName; }

    // Tests stand in for removable media; nullptr restores the system's answer.
    void SetMediumProbe(MediumProbe probe) { m_probe = std::move(probe); }
    // Asked at every block that Compress or Extract writes: true cancels the
    // call, as Cancel pressed at a disk request does. It runs on the thread
    // that calls them, and may read a flag that another thread sets.
    void SetCancelCheck(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    // Asked, before Extract writes any of its entry, with the entry's first
    // `bytes` bytes (all of a shorter one; an empty entry is not asked
    // about): a non-empty answer ends the call with error 11004 and that
    // text, nothing of the entry written.
    using HeadCheck = std::function<QString(const QByteArray& head)>;
    void SetHeadCheck(qint64 bytes, HeadCheck check)
    {
        m_headBytes = bytes;
        m_headCheck = std::move(check);
    }

    void Compress();
    void Extract();

    // Writes the archive of these files, each stored under its name, in
    // order; Progress then runs over the bytes of them all, and Counted
    // tells the files and bytes done.
    void CompressFiles(const QList<Member>& members);
    // The entries of the archive, as its directory lists them.
    struct EntryInfo {
        QString name;
        qint64 size = 0;
        quint32 crc = 0;
        qint64 packed = 0;  // the bytes it takes in the archive
    };
    QList<EntryInfo> Entries();
    // Writes each named entry (the only one of its name) to the file at its
    // path, replacing it, checking CRC and size, and putting it on the disk;
    // `written` hears of each one done, by its index, before the next is
    // begun. The first file's disk must hold them all with kExtractMargin to
    // spare. Progress and Counted run as for CompressFiles.
    void ExtractFiles(const QList<Member>& files, const std::function<void(qsizetype)>& written = {});

    // The name of volume `index` (0-based) of a set of `count` volumes.
    static QString VolumeName(const QString& archive, int index, int count);

signals:
    void Progress(double percent);
    void ResetTotal();
    void ResetFile();
    void Error(int code, const QString& text);
    // `answer` comes in as OK and goes back as the button pressed.
    void DiskRequest(int request, int volume, int count, const QString& drive, int* answer);
    // Files and bytes done of those that CompressFiles or ExtractFiles work on.
    void Counted(int filesDone, int files, qint64 bytesDone, qint64 bytes);

private:
    friend class ZipWriter;
    friend class ZipReader;
    [[noreturn]] void Fail(int code, const QString& text);
    // Raises a request and returns when it is answered OK or Yes; an answer of
    // Cancel or No fails the call with error 11013 instead of returning.
    void Ask(int request, int volume, int count, const QString& drive, const QString& fileName);
    // Fails the call with error 11013 when the cancel check says so.
    void CheckCancel();
    // Fails the call when the destination's disk cannot hold `size` bytes with kExtractMargin to spare.
    void CheckRoomFor(const QString& entryName, qint64 size);
    Medium MediumOf(const QString& folder) const;
    void Write(const QList<Member>& members);
    // Tells the progress of a run over several files.
    void Count(int filesDone, qint64 bytesDone);

    QString m_archive;
    QString m_entryName;
    QString m_source;
    QString m_destination;
    bool m_overwrite = false;
    qint64 m_volumeSize = 0;
    QString m_fileName;
    MediumProbe m_probe;
    std::function<bool()> m_cancelled;
    qint64 m_headBytes = 0;
    HeadCheck m_headCheck;
    int m_filesTotal = 0;
    qint64 m_bytesTotal = 0;
};

}  // namespace platform::zip
