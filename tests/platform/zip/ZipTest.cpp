// The zip layer: single and split archives, cross-checked with unzip and 7zz,
// the disk requests and their answers, and what extraction refuses.
#include "platform/zip/Zip.h"
#include "platform/core/ComError.h"

#include "platform/zip/ZipPackage.h"
#include "support/FileSizeLimit.h"
#include "support/HeapInUse.h"
#include "support/HostileSheets.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using platform::zip::Zip;
namespace requests = platform::zip::requests;
namespace answers = platform::zip::answers;

namespace {

// One DiskRequest as it was heard. The file name is not taken from the signal but read from the
// Zip at that moment, so a test can tell which file the question was about.
struct Request {
    int request;
    int volume;
    int count;
    QString fileName;
};

// Records the component's requests and answers them from a script.
struct Listener {
    // The connections name no receiver object, so they last as long as the Zip and go on pointing
    // at this Listener. It must stay in place, uncopied, for as long as the Zip may still emit.
    explicit Listener(Zip& zip)
    {
        QObject::connect(&zip, &Zip::DiskRequest,
                         [this, &zip](int request, int volume, int count, const QString&, int* answer) {
                             seen.append({request, volume, count, zip.FileName()});
                             // With the script used up the answer is left as the component set it
                             // beforehand. A test may rely on that preset, or connect a second
                             // handler that answers after this one.
                             if (!script.isEmpty())
                                 *answer = script.takeFirst();
                         });
        QObject::connect(&zip, &Zip::Error, [this](int code, const QString&) { errors.append(code); });
        QObject::connect(&zip, &Zip::Progress, [this](double percent) { last = percent; });
    }
    QList<Request> seen;
    QList<int> script;
    QList<int> errors;
    // Stays at -1 until a Progress signal comes, so a test can tell that an operation was refused
    // before it reported any progress. Tests that run several cases set it back by hand.
    double last = -1;
};

// Random bytes hardly compress, so an archive of them is about as large as its input. The volume
// counts the tests expect rest on this: 300000 bytes in volumes of 120000 need three.
QByteArray Noise(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

// Replaces whatever the file held. The assertion leaves only this helper, not the test that called
// it, so a failed open is recorded and the test runs on.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened gives a marker text and not an empty array, so a comparison fails
// visibly and a missing file is not mistaken for an empty one.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Runs a tool nobody here wrote; gives its exit code and output.
std::pair<int, QString> Tool(const QString& program, const QStringList& args, const QString& folder = QString())
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    // Error output is merged into the normal output, so the text a test prints on failure also
    // holds the tool's complaint.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// A stored archive of the entries with whatever names, as a foreign program
// might write it.
QByteArray RawArchive(const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    // Zip numbers are little-endian, low byte first: 0x04034b50 goes out as 50 4b 03 04, the "PK"
    // that opens a local header. The 32-bit writer sends its low half first through this one.
    auto u16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto u32 = [&](QByteArray& b, quint32 v) {
        u16(b, v & 0xffff);
        u16(b, v >> 16);
    };
    QByteArray out;
    // The directory grows in a buffer of its own while the entries go straight to the output,
    // because in the finished archive it has to follow the last entry's data.
    QByteArray dir;
    for (const auto& [name, data] : entries) {
        // The checksum is the true one, so an archive built here is refused for its names and not
        // for damaged data.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        // Taken before the local header is appended: the directory entry must point at the
        // header's first byte. It is 0 for the first entry and grows by header, name and data for
        // each one after it.
        const quint32 offset = quint32(out.size());
        u32(out, 0x04034b50);
        u16(out, 10);
        u16(out, 0);
        u16(out, 0);
        u16(out, 0);
        u16(out, 0x21);
        u32(out, crc);
        // Packed and unpacked size are written one after the other, and are equal because the data
        // is stored as it is.
        u32(out, quint32(data.size()));
        u32(out, quint32(data.size()));
        u16(out, quint32(name.size()));
        u16(out, 0);
        out.append(name).append(data);
        u32(dir, 0x02014b50);
        u16(dir, 20);
        u16(dir, 10);
        u16(dir, 0);
        u16(dir, 0);
        u16(dir, 0);
        u16(dir, 0x21);
        u32(dir, crc);
        u32(dir, quint32(data.size()));
        u32(dir, quint32(data.size()));
        u16(dir, quint32(name.size()));
        u16(dir, 0);
        u16(dir, 0);
        u16(dir, 0);
        u16(dir, 0);
        u32(dir, 0);
        u32(dir, offset);
        dir.append(name);
    }
    // The directory's start has to be noted before the directory is appended, since the end record
    // below gives it as the place where a reader finds the list of entries.
    const quint32 central = quint32(out.size());
    out.append(dir);
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    // The entry count stands twice, once for this disk and once for the whole set. The two agree
    // because the archive is a single file.
    u16(out, quint32(entries.size()));
    u16(out, quint32(entries.size()));
    u32(out, quint32(dir.size()));
    u32(out, central);
    u16(out, 0);
    return out;
}

QByteArray RawArchive(const QByteArray& name, const QByteArray& data) { return RawArchive({{name, data}}); }

// Each test gets a fresh temporary folder with src, out and dest in it, and a Zip already set up
// to pack src/rkqbackup.tda into out/weekly.rkb and to extract it into dest. Tests change only
// what they are about.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works in folders that
        // were not made.
        ASSERT_TRUE(QDir(source.path()).mkpath(QStringLiteral("src")));
        ASSERT_TRUE(QDir(source.path()).mkpath(QStringLiteral("out")));
        ASSERT_TRUE(QDir(source.path()).mkpath(QStringLiteral("dest")));
        payload = Noise(300000);
        WriteFile(Src(QStringLiteral("rkqbackup.tda")), payload);
        zip.SetEntryName(QStringLiteral("rkqbackup.tda"));
        zip.SetSourceFolder(source.filePath(QStringLiteral("src")));
        zip.SetDestinationFolder(source.filePath(QStringLiteral("dest")));
        zip.SetExtractSwitch(true);
        zip.SetArchiveName(Out(QStringLiteral("weekly.rkb")));
    }
    QString Src(const QString& name) { return source.filePath(QStringLiteral("src/") + name); }
    QString Out(const QString& name) { return source.filePath(QStringLiteral("out/") + name); }
    QString Dest(const QString& name) { return source.filePath(QStringLiteral("dest/") + name); }
    // Sorted by name, so expected lists have to be written in that order: weekly.rkb, weekly.z01,
    // weekly.z02. A partial file left behind would be listed too and make the comparison fail.
    QStringList OutFiles() { return QDir(source.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name); }
    // Gives 0 when the call ends without an exception, so a test that expects an error number also
    // fails if nothing was raised. Only ComError is caught; another exception goes on to the test
    // framework.
    int ErrorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const platform::ComError& e) {
            return e.Number();
        }
        return 0;
    }

    // Declared before the Zip and so destroyed after it: the folder is removed only once the
    // component that works in it is gone.
    QTemporaryDir source;
    QByteArray payload;
    Zip zip;
};

TEST_F(ZipTest, ASingleArchiveHoldsExactlyTheOneEntryAndExtractsUnchanged)
{
    Listener listener(zip);
    zip.Compress();
    EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("weekly.rkb")});
    EXPECT_EQ(listener.last, 100.0);
    EXPECT_TRUE(listener.seen.isEmpty());

    // This option makes unzip print the bare entry names, one to a line, so the trimmed output
    // equals the name only if the archive holds that single entry.
    const auto [code, listing] =
        Tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Out(QStringLiteral("weekly.rkb"))});
    EXPECT_EQ(code, 0) << listing.toStdString();
    EXPECT_EQ(listing.trimmed(), QStringLiteral("rkqbackup.tda"));
    // Here unzip unpacks the entry in memory and compares its checksum, which shows that another
    // program can read the data and not just the directory.
    const auto [tcode, test] = Tool(QStringLiteral("unzip"), {QStringLiteral("-t"), Out(QStringLiteral("weekly.rkb"))});
    EXPECT_EQ(tcode, 0) << test.toStdString();
    const auto [lcode, long_] =
        Tool(QStringLiteral("unzip"), {QStringLiteral("-l"), Out(QStringLiteral("weekly.rkb"))});
    EXPECT_TRUE(long_.contains(QStringLiteral("300000"))) << long_.toStdString();

    zip.Extract();
    EXPECT_EQ(ReadFile(Dest(QStringLiteral("rkqbackup.tda"))), payload);
    EXPECT_EQ(QDir(source.filePath(QStringLiteral("dest"))).entryList(QDir::Files),
              QStringList{QStringLiteral("rkqbackup.tda")});
}

TEST_F(ZipTest, ASmallVolumeSizeSplitsTheArchiveAsInfoZipDoesAndItReadsBack)
{
    zip.SetVolumeSize(120000);
    zip.Compress();
    // The 300000 bytes of noise fill two volumes of 120000 and leave about 60000 for a third. The
    // last volume carries the archive's own name; the ones before it are numbered from z01.
    EXPECT_EQ(OutFiles(),
              (QStringList{QStringLiteral("weekly.rkb"), QStringLiteral("weekly.z01"), QStringLiteral("weekly.z02")}));
    // The first volume of a split set opens with this four-byte marker, ahead of the first local
    // header.
    EXPECT_TRUE(ReadFile(Out(QStringLiteral("weekly.z01"))).startsWith(QByteArray("\x50\x4B\x07\x08", 4)));
    // A volume that is followed by another is filled to exactly the size set.
    EXPECT_EQ(QFileInfo(Out(QStringLiteral("weekly.z01"))).size(), 120000);

    // 7-Zip reads Info-ZIP split sets (UnZip 6.00 does not), when the last
    // volume's name ends in .zip.
    ASSERT_TRUE(QFile::link(QStringLiteral("weekly.rkb"), Out(QStringLiteral("weekly.zip"))));
    // Run inside the out folder, because 7zz looks for weekly.z01 and weekly.z02 beside the name
    // it is given.
    const auto [code, out] = Tool(QStringLiteral("7zz"), {QStringLiteral("t"), QStringLiteral("weekly.zip")},
                                  source.filePath(QStringLiteral("out")));
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Everything is Ok"))) << out.toStdString();

    // Attached only now, so whatever it hears comes from the extraction. The volumes lie side by
    // side, and no disk has to be asked for.
    Listener listener(zip);
    zip.Extract();
    EXPECT_EQ(ReadFile(Dest(QStringLiteral("rkqbackup.tda"))), payload);
    EXPECT_TRUE(listener.seen.isEmpty());
}

TEST_F(ZipTest, AMissingVolumeIsAskedForAndCancelEndsTheExtraction)
{
    zip.SetVolumeSize(120000);
    zip.Compress();
    // The middle volume is taken away: the first can still be read, and the last, which holds the
    // directory, still tells that the set has three. The request therefore says volume 2 of 3.
    const QString z02 = Out(QStringLiteral("weekly.z02"));
    ASSERT_TRUE(QFile::rename(z02, Out(QStringLiteral("elsewhere"))));

    Listener listener(zip);
    listener.script = {answers::kCancel};
    EXPECT_EQ(ErrorOf([&] { zip.Extract(); }), platform::zip::errors::kUserCancelled);
    ASSERT_EQ(listener.seen.size(), 1);
    EXPECT_EQ(listener.seen[0].request, requests::kInsertVolumeInDrive);
    EXPECT_EQ(listener.seen[0].volume, 2);
    EXPECT_EQ(listener.seen[0].count, 3);
    EXPECT_EQ(listener.errors, QList<int>{platform::zip::errors::kUserCancelled});
    EXPECT_FALSE(QFileInfo::exists(Dest(QStringLiteral("rkqbackup.tda"))));
    EXPECT_TRUE(QDir(source.filePath(QStringLiteral("dest"))).isEmpty());

    // The disk put back and OK pressed: the extraction goes on.
    listener.seen.clear();
    // Qt calls handlers in the order they were connected, so the listener records the request
    // first and, its script being empty, leaves the answer alone. This one then puts the file back
    // before it says OK.
    QObject::connect(&zip, &Zip::DiskRequest, [&](int, int, int, const QString&, int* answer) {
        QFile::rename(Out(QStringLiteral("elsewhere")), z02);
        *answer = answers::kOK;
    });
    zip.Extract();
    EXPECT_EQ(listener.seen.size(), 1);
    EXPECT_EQ(ReadFile(Dest(QStringLiteral("rkqbackup.tda"))), payload);
}

TEST_F(ZipTest, ExistingPartsOfTheSetAreOnlyOverwrittenAfterTheRequests)
{
    WriteFile(Out(QStringLiteral("weekly.rkb")), "old archive");
    WriteFile(Out(QStringLiteral("weekly.z01")), "old first disk");
    zip.SetVolumeSize(120000);

    Listener listener(zip);
    listener.script = {answers::kNo};
    EXPECT_EQ(ErrorOf([&] { zip.Compress(); }), platform::zip::errors::kUserCancelled);
    // No to the archive ends the matter at once: the question about the first disk is not even
    // put.
    ASSERT_EQ(listener.seen.size(), 1);
    EXPECT_EQ(listener.seen[0].request, requests::kOverwriteFile);
    EXPECT_EQ(listener.seen[0].fileName, Out(QStringLiteral("weekly.rkb")));
    EXPECT_EQ(ReadFile(Out(QStringLiteral("weekly.rkb"))), QByteArray("old archive"));
    EXPECT_EQ(ReadFile(Out(QStringLiteral("weekly.z01"))), QByteArray("old first disk"));
    EXPECT_EQ(OutFiles(), (QStringList{QStringLiteral("weekly.rkb"), QStringLiteral("weekly.z01")}));

    // Yes to the archive, Cancel to the first disk: still nothing overwritten.
    listener.seen.clear();
    listener.script = {answers::kYes, answers::kCancel};
    EXPECT_EQ(ErrorOf([&] { zip.Compress(); }), platform::zip::errors::kUserCancelled);
    // Both questions come before the first write. That is why Cancel at the second leaves even the
    // archive, which was already given up with Yes, as it was.
    ASSERT_EQ(listener.seen.size(), 2);
    EXPECT_EQ(listener.seen[1].request, requests::kOverwriteDisk);
    EXPECT_EQ(listener.seen[1].volume, 1);
    EXPECT_EQ(ReadFile(Out(QStringLiteral("weekly.rkb"))), QByteArray("old archive"));
    EXPECT_EQ(ReadFile(Out(QStringLiteral("weekly.z01"))), QByteArray("old first disk"));
    EXPECT_EQ(OutFiles(), (QStringList{QStringLiteral("weekly.rkb"), QStringLiteral("weekly.z01")}));

    listener.seen.clear();
    listener.script = {answers::kYes, answers::kOK};
    zip.Compress();
    // Two questions for a set of three volumes: weekly.z02 did not exist beforehand, so nothing is
    // asked about it.
    EXPECT_EQ(listener.seen.size(), 2);
    zip.Extract();
    EXPECT_EQ(ReadFile(Dest(QStringLiteral("rkqbackup.tda"))), payload);
}

TEST_F(ZipTest, AFullRemovableMediumRaisesTheNoSpaceRequest)
{
    // A removable medium with 100 bytes free is too small even to begin a volume, so the answer is
    // a request about space and not one for the next disk.
    zip.SetMediumProbe([](const QString&) { return platform::zip::Medium{true, 100}; });
    Listener listener(zip);
    listener.script = {answers::kCancel};
    EXPECT_EQ(ErrorOf([&] { zip.Compress(); }), platform::zip::errors::kUserCancelled);
    ASSERT_EQ(listener.seen.size(), 1);
    EXPECT_EQ(listener.seen[0].request, requests::kNoSpace);
    EXPECT_TRUE(OutFiles().isEmpty());
}

TEST_F(ZipTest, ARemovableMediumEndsAVolumeWhenFullAndAsksForTheNext)
{
    // Each "disk" offers 150000 bytes.
    zip.SetMediumProbe([](const QString&) { return platform::zip::Medium{true, 150000}; });
    Listener listener(zip);
    zip.Compress();
    // The noise and the zip headers together come to a little more than 300000 bytes, so two disks
    // of 150000 are not enough. Volumes 2 and 3 are asked for; the first is taken to be in the
    // drive. The script is empty, and the preset answer lets the work go on.
    ASSERT_EQ(listener.seen.size(), 2);
    EXPECT_EQ(listener.seen[0].request, requests::kInsertVolume);
    EXPECT_EQ(listener.seen[0].volume, 2);
    EXPECT_EQ(listener.seen[1].volume, 3);
    EXPECT_EQ(OutFiles(),
              (QStringList{QStringLiteral("weekly.rkb"), QStringLiteral("weekly.z01"), QStringLiteral("weekly.z02")}));
    // The set is read back onto the fixed disk, as the system reports it.
    zip.SetMediumProbe(nullptr);
    zip.Extract();
    EXPECT_EQ(ReadFile(Dest(QStringLiteral("rkqbackup.tda"))), payload);
}

TEST_F(ZipTest, DamagedOrForeignArchivesAreRefusedAndNothingIsWritten)
{
    zip.Compress();
    QByteArray archive = ReadFile(Out(QStringLiteral("weekly.rkb")));
    struct Case {
        const char* name;
        QByteArray bytes;
        int error;
    };
    QByteArray flipped = archive;
    // Byte 1000 lies inside the entry's data. Headers and sizes stay right, so the archive opens,
    // and only the entry proves bad when it is read.
    flipped[1000] = char(flipped[1000] ^ 0x55);
    QByteArray shortened = archive;
    // Cutting ten bytes from the data moves everything behind them, so the places and sizes the
    // directory records no longer fit the file. That is a failure of the archive, not of the
    // entry.
    shortened.remove(5000, 10);
    const Case cases[] = {
        {"not a zip", QByteArray("This is a text file, not an archive.\n"), platform::zip::errors::kArchiveFailed},
        {"empty", QByteArray(), platform::zip::errors::kArchiveFailed},
        {"a flipped byte", flipped, platform::zip::errors::kBadEntry},
        {"bytes cut out", shortened, platform::zip::errors::kArchiveFailed},
        {"only other names", RawArchive("../rkqbackup.tda", "escaped"), platform::zip::errors::kArchiveFailed},
        {"an absolute name", RawArchive(QFile::encodeName(Out(QStringLiteral("x"))), "escaped"),
         platform::zip::errors::kArchiveFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Out(QStringLiteral("bad.rkb")), c.bytes);
        zip.SetArchiveName(Out(QStringLiteral("bad.rkb")));
        EXPECT_EQ(ErrorOf([&] { zip.Extract(); }), c.error);
        EXPECT_TRUE(QDir(source.filePath(QStringLiteral("dest"))).isEmpty());
        // This is where "../rkqbackup.tda" would land if it were followed from dest, and the next
        // check looks where the absolute name points. Both must stay free.
        EXPECT_FALSE(QFileInfo::exists(source.filePath(QStringLiteral("rkqbackup.tda"))));
        EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("x"))));
    }
}

TEST_F(ZipTest, AnEntryTheDiskCannotHoldWithRoomToSpareIsRefusedBeforeAByteIsWritten)
{
    // A small archive whose entry grows to many times its size.
    const QByteArray zeros(8 << 20, '\0');
    WriteFile(Src(QStringLiteral("rkqbackup.tda")), zeros);
    const auto [code, out] = Tool(
        QStringLiteral("zip"),
        {QStringLiteral("-q"), QStringLiteral("-9"), Out(QStringLiteral("bomb.rkb")), QStringLiteral("rkqbackup.tda")},
        source.filePath(QStringLiteral("src")));
    ASSERT_EQ(code, 0) << out.toStdString();
    // Eight MiB of zeros must have shrunk below 64 KiB, or the case would not show an entry far
    // larger than its archive.
    ASSERT_LT(QFileInfo(Out(QStringLiteral("bomb.rkb"))).size(), 64 * 1024);
    zip.SetArchiveName(Out(QStringLiteral("bomb.rkb")));
    const qint64 needed = zeros.size() + platform::zip::kExtractMargin;
    struct Case {
        qint64 free;
        bool fits;
    };
    // One byte short of size plus margin is refused, as are the bare size and an empty allowance;
    // exactly size plus margin is enough. The fitting case has to stay last, because it leaves a
    // file in dest and the others check that dest is empty.
    const Case cases[] = {{needed - 1, false}, {zeros.size(), false}, {0, false}, {needed, true}};
    Listener listener(zip);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        zip.SetMediumProbe([&](const QString& folder) {
            // The free space that counts is that of the folder extracted into, not of the one
            // holding the archive.
            EXPECT_EQ(folder, source.filePath(QStringLiteral("dest")));
            platform::zip::Medium disk;
            disk.freeBytes = c.free;
            return disk;
        });
        listener.errors.clear();
        listener.last = -1;
        if (c.fits) {
            zip.Extract();
            EXPECT_EQ(ReadFile(Dest(QStringLiteral("rkqbackup.tda"))), zeros);
        } else {
            EXPECT_EQ(ErrorOf([&] { zip.Extract(); }), platform::zip::errors::kArchiveFailed);
            EXPECT_EQ(listener.errors, QList<int>{platform::zip::errors::kArchiveFailed});
            // Nothing was written, not even a partial file.
            EXPECT_EQ(listener.last, -1);
            EXPECT_TRUE(QDir(source.filePath(QStringLiteral("dest"))).isEmpty());
        }
    }
    // The probe refers to the loop's case by reference, so it must not stay installed once the
    // loop is over.
    zip.SetMediumProbe(nullptr);
}

// A write the disk cuts short is reported with the system's reason, not as
// an unknown error, and the partial file goes.
TEST_F(ZipTest, AWriteTheDiskRefusesNamesTheReason)
{
    zip.Compress();
    const QString archive = Out(QStringLiteral("weekly.rkb"));
    const QByteArray whole = ReadFile(archive);
    const QString extracted = Dest(QStringLiteral("rkqbackup.tda.partial"));
    struct Case {
        const char* name;
        std::function<void()> call;
        QString description;
    };
    const Case cases[] = {
        {"an archive past the file-size limit",
         [&] {
             // Part of the archive fits, and then the system refuses the rest.
             FileSizeLimit limit(payload.size() / 2);
             zip.SetArchiveName(Out(QStringLiteral("next.rkb")));
             zip.Compress();
         },
         QStringLiteral("Could not write %1.partial: File too large").arg(Out(QStringLiteral("next.rkb")))},
        {"an extraction past the file-size limit",
         [&] {
             FileSizeLimit limit(payload.size() / 2);
             // The case before left next.rkb as the archive name, so the good archive has to be
             // named again here.
             zip.SetArchiveName(archive);
             zip.Extract();
         },
         QStringLiteral("Could not write %1: File too large").arg(extracted)},
        {"an extraction onto a full device",
         [&] {
             // The partial file leads to a device that is always full.
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), extracted));
             zip.SetArchiveName(archive);
             zip.Extract();
         },
         QStringLiteral("Could not write %1: No space left on device").arg(extracted)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty if the call raises nothing, and the comparison below then fails.
        QString description;
        try {
            c.call();
        } catch (const platform::ComError& e) {
            description = e.Description();
        }
        EXPECT_EQ(description.toStdString(), c.description.toStdString());
        // Neither next.rkb nor its partial file may remain, and the archive written at the start
        // must come through every case byte for byte.
        EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("weekly.rkb")});
        EXPECT_EQ(ReadFile(archive), whole);
        EXPECT_TRUE(QDir(source.filePath(QStringLiteral("dest"))).isEmpty());
    }
}

TEST_F(ZipTest, AnArchiveWrittenByInfoZipWithDeflateIsRead)
{
    const QByteArray text = QByteArray("the quick brown fox ").repeated(20000);
    WriteFile(Src(QStringLiteral("rkqbackup.tda")), text);
    const auto [code, out] = Tool(
        QStringLiteral("zip"),
        {QStringLiteral("-q"), QStringLiteral("-1"), Out(QStringLiteral("info.rkb")), QStringLiteral("rkqbackup.tda")},
        source.filePath(QStringLiteral("src")));
    ASSERT_EQ(code, 0) << out.toStdString();
    // The text is 20 bytes repeated 20000 times, 400000 in all. An archive under 40000 shows that
    // the tool really compressed it, so the extraction has to inflate.
    ASSERT_LT(QFileInfo(Out(QStringLiteral("info.rkb"))).size(), text.size() / 10);
    zip.SetArchiveName(Out(QStringLiteral("info.rkb")));
    zip.Extract();
    EXPECT_EQ(ReadFile(Dest(QStringLiteral("rkqbackup.tda"))), text);
}

}  // namespace

namespace {

// Two entries of the name to extract: it is not known which one is meant, so
// Extract itself refuses the archive before a byte of either is written, in
// whichever order they stand. unzip agrees that both are there.
TEST_F(ZipTest, AnArchiveHoldingTheNameTwiceIsRefusedByExtractItself)
{
    const struct {
        const char* name;
        QList<std::pair<QByteArray, QByteArray>> entries;
    } cases[] = {
        {"a foreign file first", {{"rkqbackup.tda", "foreign"}, {"rkqbackup.tda", payload}}},
        {"the file first", {{"rkqbackup.tda", payload}, {"rkqbackup.tda", "foreign"}}},
        {"the same file twice, among others",
         {{"notes.txt", "notes"}, {"rkqbackup.tda", payload}, {"rkqbackup.tda", payload}}},
    };
    Listener listener(zip);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        listener.errors.clear();
        listener.last = -1;
        // Built by hand, since the usual tools replace an entry of the same name and do not add a
        // second.
        WriteFile(Out(QStringLiteral("two.rkb")), RawArchive(c.entries));
        const auto [code, listing] =
            Tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Out(QStringLiteral("two.rkb"))});
        EXPECT_EQ(listing.count(QStringLiteral("rkqbackup.tda")), 2) << listing.toStdString();
        zip.SetArchiveName(Out(QStringLiteral("two.rkb")));
        EXPECT_EQ(ErrorOf([&] { zip.Extract(); }), platform::zip::errors::kAmbiguousEntry);
        EXPECT_EQ(listener.errors, QList<int>{platform::zip::errors::kAmbiguousEntry});
        EXPECT_EQ(listener.last, -1);
        EXPECT_TRUE(QDir(source.filePath(QStringLiteral("dest"))).isEmpty());
    }
    // One of the name among other names is taken.
    WriteFile(Out(QStringLiteral("one.rkb")), RawArchive({{"notes.txt", "notes"}, {"rkqbackup.tda", payload}}));
    zip.SetArchiveName(Out(QStringLiteral("one.rkb")));
    zip.Extract();
    EXPECT_EQ(ReadFile(Dest(QStringLiteral("rkqbackup.tda"))), payload);
}

// The cancel check is read at every block: an archive being written or read
// stops at the next block, as Cancel at a disk request stops it, and leaves
// no part of itself.
TEST_F(ZipTest, TheCancelCheckStopsCompressAndExtractAtTheNextBlock)
{
    // Three MiB takes many blocks, so there is a block left to stop at after the first progress
    // report.
    const QByteArray big = Noise(3 << 20);
    WriteFile(Src(QStringLiteral("rkqbackup.tda")), big);
    bool cancel = false;
    zip.SetCancelCheck([&] { return cancel; });
    Listener listener(zip);
    // The first report strictly between 0 and 100 asks for the cancel, so the work is under way
    // when it stops. A report of 100 takes the wish back.
    QObject::connect(&zip, &Zip::Progress, [&](double percent) { cancel = percent > 0 && percent < 100; });
    EXPECT_EQ(ErrorOf([&] { zip.Compress(); }), platform::zip::errors::kUserCancelled);
    EXPECT_LT(listener.last, 100.0);
    EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(QLatin1Char(' ')).toStdString();

    cancel = false;
    // The handler above still sets the flag while this archive is written, so the check has to be
    // off for it to be finished. Its last report, 100, leaves the flag false, and the extraction
    // can start with the check on again.
    zip.SetCancelCheck(nullptr);
    zip.Compress();
    zip.SetCancelCheck([&] { return cancel; });
    listener.errors.clear();
    EXPECT_EQ(ErrorOf([&] { zip.Extract(); }), platform::zip::errors::kUserCancelled);
    EXPECT_EQ(listener.errors, QList<int>{platform::zip::errors::kUserCancelled});
    EXPECT_TRUE(QDir(source.filePath(QStringLiteral("dest"))).isEmpty());
}

}  // namespace

// A package's part is handed over a block at a time as it inflates: a part
// of 64 MiB is read with the heap holding no more than a block of it, and a
// part that inflates past the size its directory declares is refused as
// soon as it does, not when it ends.
TEST(ZipPackageTest, APartIsReadABlockAtATimeAndRefusedOnceItPassesItsDeclaredSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parts.zip"));
    const QByteArray line = "<row><c><v>425.45</v></c></row>\n";
    // The line is 32 bytes long, so this makes 2097152 lines, exactly 64 MiB.
    const qint64 lines = (qint64(64) << 20) / line.size();
    testsupport::hostile::Part honest = testsupport::hostile::Content("<sheet>", line, lines, "</sheet>");
    honest.name = QStringLiteral("honest.xml");
    // The same content, but with a declared size of 4096 bytes in place of the true one.
    testsupport::hostile::Part lying = testsupport::hostile::Content("<sheet>", line, lines, "</sheet>", 4096);
    lying.name = QStringLiteral("lying.xml");
    testsupport::hostile::WritePackage(path, {honest, lying});
    const platform::zip::ZipPackageReader package(path);
    // The 7 and 8 are the lengths of the opening and closing sheet tags, which makes 67108879
    // bytes in all.
    EXPECT_EQ(package.DeclaredSize(QStringLiteral("honest.xml")), 7 + lines * line.size() + 8);
    EXPECT_EQ(package.DeclaredSize(QStringLiteral("missing.xml")), -1);

    std::vector<char> block(64 * 1024);
    // Measured after the test's own buffer is allocated and before the part is opened, so the
    // difference counts what the reader holds and not the buffer.
    const qint64 before = testsupport::HeapInUse();
    qint64 peak = before;
    qint64 read = 0;
    platform::zip::ZipPackagePart part(package, QStringLiteral("honest.xml"));
    // Read gives the number of bytes it put in the buffer, and 0 at the end of the part, which
    // ends the loop.
    while (const qsizetype n = part.Read(block.data(), qsizetype(block.size()))) {
        read += n;
        peak = std::max(peak, testsupport::HeapInUse());
    }
    EXPECT_EQ(read, package.DeclaredSize(QStringLiteral("honest.xml")));
#if !defined(__SANITIZE_ADDRESS__)
    // One MiB against a part of 64 shows that it is not held whole. The check is left out under
    // AddressSanitizer, which replaces the allocator and keeps freed memory back for a while.
    EXPECT_LT(peak - before, qint64(1) << 20);
#endif

    platform::zip::ZipPackagePart liar(package, QStringLiteral("lying.xml"));
    qint64 given = 0;
    try {
        while (const qsizetype n = liar.Read(block.data(), qsizetype(block.size())))
            given += n;
        ADD_FAILURE() << "a part past its declared size was read whole";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), platform::zip::errors::kBadEntry);
        EXPECT_TRUE(e.Description().contains(QStringLiteral("lying.xml"))) << e.Description().toStdString();
    }
    // Only blocks that Read returned are counted, as the one that raises adds nothing. The caller
    // never gets more than the declared size, however much the part would inflate to.
    EXPECT_LE(given, 4096);
}
