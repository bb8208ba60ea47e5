// The restore: the round trip, what it refuses, and the swap that never
// leaves the catalogue missing.
#include "BackupTestSupport.h"

#include "platform/db/DatabaseFile.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipBytes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QtEndian>

#include <sys/stat.h>
#include <zlib.h>

using RailkeepBackup::frmMain;
namespace modBackup = RailkeepBackup::modBackup;
using testsupport::ScriptedPrompter;

namespace backuptest {
namespace {

// An archive whose one entry, "rkqbackup.tda", is deflated zeros that inflate
// to `mib` MiB: about a kilobyte of archive for each MiB it claims.
void InflatingArchive(const QString& archive, int mib)
{
    const QByteArray zeros(1 << 20, '\0');
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // One MiB of zeros as blocks that refer to nothing before them, so that
    // copies of them follow one another; then the final, empty block.
    QByteArray block(1 << 16, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
    z.avail_in = uInt(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(block.data());
    z.avail_out = uInt(block.size());
    ASSERT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    block.resize(block.size() - qsizetype(z.avail_out));
    QByteArray last(64, Qt::Uninitialized);
    z.next_out = reinterpret_cast<Bytef*>(last.data());
    z.avail_out = uInt(last.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    last.resize(last.size() - qsizetype(z.avail_out));
    deflateEnd(&z);

    const uLong oneCrc = crc32(0L, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size()));
    uLong crc = crc32(0L, Z_NULL, 0);
    for (int i = 0; i < mib; ++i)
        crc = crc32_combine(crc, oneCrc, zeros.size());
    platform::zip::bytes::EntryHeader e;
    e.name = "rkqbackup.tda";
    e.method = 8;
    e.crc = quint32(crc);
    e.packed = block.size() * mib + last.size();
    e.size = qint64(mib) << 20;
    QFile out(archive);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(platform::zip::bytes::LocalHeader(e));
    for (int i = 0; i < mib; ++i)
        out.write(block);
    out.write(last);
    const qint64 directory = out.pos();
    const QByteArray record = platform::zip::bytes::CentralRecord(e);
    out.write(record);
    out.write(platform::zip::bytes::EndRecord(0, 0, 1, 1, record.size(), directory));
    ASSERT_TRUE(out.flush());
}

// Raw deflate blocks of `data` that refer to nothing before them and are not
// the last: blocks made so may follow one another in any number.
QByteArray DeflatedBlocks(const QByteArray& data)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&z, uLong(data.size())) + 64), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    out.resize(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

// An archive whose one entry, "rkqbackup.tda", claims `size` bytes from
// `packed` in the archive and begins with `data`; the rest of its packed
// bytes are a hole in the file, which takes no room on the disk. A stored
// entry's hole reads as zeros; a deflated one's is no deflate data, so that
// an extraction runs until `data` is inflated, then fails.
void SparseArchive(const QString& archive, quint32 method, const QByteArray& data, qint64 packed, qint64 size)
{
    platform::zip::bytes::EntryHeader e;
    e.name = "rkqbackup.tda";
    e.method = method;
    e.packed = packed;
    e.size = size;
    QFile out(archive);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(platform::zip::bytes::LocalHeader(e));
    const qint64 start = out.pos();
    out.write(data);
    ASSERT_TRUE(out.seek(start + packed));
    const QByteArray record = platform::zip::bytes::CentralRecord(e);
    out.write(record);
    out.write(platform::zip::bytes::EndRecord(0, 0, 1, 1, record.size(), start + packed));
    ASSERT_TRUE(out.flush());
}

// The first page of a keyed database with a table of `key`.
QByteArray FirstPageOf(const QString& path, const QString& key)
{
    platform::db::CreateDatabaseFile(path, key,
                                     QStringLiteral("CREATE TABLE Notes (ID INTEGER PRIMARY KEY, Note TEXT);"));
    return ReadFile(path).left(4096);
}

// The bytes this process has handed to the system to write so far.
qint64 BytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

class RestoreTest : public BackupFixture {
protected:
    // An archive holding `data` as its entry "rkqbackup.tda".
    void ZipAsEntry(const QByteArray& data, const QString& archive)
    {
        QTemporaryDir src;
        WriteFile(src.filePath(QStringLiteral("rkqbackup.tda")), data);
        platform::zip::Zip zip;
        zip.SetSourceFolder(src.path());
        zip.SetEntryName(QStringLiteral("rkqbackup.tda"));
        zip.SetArchiveName(archive);
        zip.Compress();
    }
    void ExpectIdle(frmMain& w)
    {
        EXPECT_TRUE(w.CanClose());
        EXPECT_TRUE(w.fraOptions->isEnabled());
        EXPECT_FALSE(w.panProgress->isVisible());
        EXPECT_EQ(w.lblText->text(), QString());
        EXPECT_TRUE(w.cmdCompact->isEnabled());
        EXPECT_EQ(RailkeepBackup::frmMain::Instance(), &w);
    }
    // Nothing of a restore that did not go through is left in the program folder.
    void ExpectNoLeftovers()
    {
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda") + QLatin1String(suffix))));
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("objectstemp.tda"))));
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda.partial"))));
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("objectstemp.tda.partial"))));
    }
    // Every row of every table of a catalogue, as text, table by table.
    QStringList Rows(const QString& path)
    {
        auto db = Open(path);
        QStringList tables;
        for (auto rs = db->Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
             !rs.Eof(); rs.MoveNext())
            tables.append(rs.Field(0).toString());
        QStringList rows;
        for (const QString& table : tables) {
            for (auto rs = db->Query(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table)); !rs.Eof();
                 rs.MoveNext()) {
                QStringList values{table};
                for (int i = 0; i < rs.FieldCount(); ++i)
                    values.append(rs.Field(i).toString());
                rows.append(values.join(QLatin1Char('|')));
            }
        }
        return rows;
    }
    // A restore confirmed and refused: the engine's words and `cause` in a
    // system box, then "Invalid Backup file." with them; gives the boxes shown.
    QList<platform::ui::PromptRequest> RefusedAsInvalid(frmMain& w, const QString& cause)
    {
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
        prompts.Expect(QStringLiteral("Database Error"), cause);
        prompts.ExpectColoured(QStringLiteral("Restore Utility"),
                               QStringLiteral("Invalid Backup file.\r\n\r\n") + cause, kColour);
        RunStart(w);
        EXPECT_TRUE(prompts.AllShown());
        return prompts.Shown();
    }
    // Runs a restore that the collector confirms, answering every notice with OK.
    QList<platform::ui::PromptRequest> ConfirmedRestore(frmMain& w)
    {
        FunctionPrompter prompts([](const platform::ui::PromptRequest& r) {
            return r.title == QLatin1String("Question") ? QStringLiteral("Yes") : QStringLiteral("OK");
        });
        RunStart(w);
        return prompts.shown;
    }
    // A journal holding a transaction of the catalogue that was never
    // committed, as a crash leaves it: taken while the transaction is open.
    QByteArray HotJournal()
    {
        const QString copy = archives.filePath(QStringLiteral("crashed.tda"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(Catalogue(), copy));
        auto db = Open(copy);
        // A small page cache spills the change into the file before the
        // commit, so the journal is synced and counts its pages: a journal that
        // an open plays back.
        db->Execute(QStringLiteral("PRAGMA cache_size = 5"));
        db->BeginTrans();
        db->Execute(QStringLiteral("UPDATE Items SET GeneralNotes = ?"), {QString(QStringLiteral("x")).repeated(900)});
        db->Execute(QStringLiteral("DELETE FROM Collections WHERE ID > 5"));
        const QByteArray journal = ReadFile(copy + QStringLiteral("-journal"));
        EXPECT_GT(journal.size(), 4096);
        // The page count in the journal's header (bytes 8 to 11, big-endian).
        EXPECT_GT(qFromBigEndian<quint32>(journal.constData() + 8), 0u);
        db->RollbackTrans();
        return journal;
    }
};

TEST_F(RestoreTest, ACatalogueChangedAfterTheBackupComesBackAsItWas)
{
    AddItems(50, QStringLiteral("before"));
    const qint64 items = Count(Catalogue());
    BackUpTo(Archive());
    AddItems(25, QStringLiteral("after"));
    Open(Catalogue())->Execute(QStringLiteral("DELETE FROM Collections WHERE ID > 5"));
    ASSERT_EQ(Count(Catalogue()), items + 25);

    frmMain& w = RestoreWindow(Archive());
    QList<int> bar;
    QStringList status;
    QObject::connect(w.panProgress, &QProgressBar::valueChanged, [&](int v) { bar.append(v); });
    QObject::connect(&w, &frmMain::JobCreated, [&](RailkeepBackup::Job& job) {
        QObject::connect(&job, &RailkeepBackup::Job::Status, [&](const QString& text) { status.append(text); });
    });
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"))
        .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
    prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                           kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(Unloaded());

    EXPECT_EQ(Count(Catalogue()), items);
    EXPECT_EQ(Open(Catalogue())->Scalar(QStringLiteral("SELECT Count(*) FROM Items WHERE Title = 'after'")).toInt(), 0);
    EXPECT_EQ(Open(Catalogue())->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    ExpectNoLeftovers();
    // The bar stops at 90 with "Checking file...", drops to 0, then 92 to 100.
    ASSERT_GE(bar.size(), 6);
    EXPECT_EQ(bar.mid(bar.size() - 6), (QList<int>{0, 92, 95, 97, 99, 100}));
    for (int v : bar.mid(0, bar.size() - 5))
        EXPECT_LE(v, 90);
    // Above 90 the status says the file is checked, until the swap empties it.
    status.removeAll(QString());
    EXPECT_EQ(status.value(status.size() - 1), QStringLiteral("Checking file..."));
}

TEST_F(RestoreTest, NoToTheQuestionChangesNothingAndLeavesStartEnabled)
{
    BackUpTo(Archive());
    AddItems(3, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = RestoreWindow(Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("No"));
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    ExpectIdle(w);
}

TEST_F(RestoreTest, AFileThatIsNoArchiveFailsAndTheCatalogueStaysByteForByte)
{
    WriteFile(Archive(), "These are holiday notes, not a backup.\n");
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = RestoreWindow(Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(
        QStringLiteral("Restore Utility"),
        QStringLiteral("Restore failed.\r\n\r\n%1 is not a zip archive or is damaged.").arg(Archive()), kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    ExpectIdle(w);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, AnEntryThatIsNoCatalogueIsAnInvalidBackup)
{
    // A keyed database without the catalogue's tables, and one with another key.
    const QString foreign = archives.filePath(QStringLiteral("foreign.db"));
    platform::db::CreateDatabaseFile(foreign, testsupport::TempProgramFolder::Password(),
                                     QStringLiteral("CREATE TABLE Notes (ID INTEGER);"));
    // Keyed with the catalogue's password, with six of its tables only.
    const QString sixTables = archives.filePath(QStringLiteral("sixtables.db"));
    platform::db::CreateDatabaseFile(sixTables, testsupport::TempProgramFolder::Password(),
                                     QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY, Title TEXT);"
                                                    "CREATE TABLE Collections (ID INTEGER PRIMARY KEY);"
                                                    "CREATE TABLE Captions (ID INTEGER PRIMARY KEY);"
                                                    "CREATE TABLE System (ID INTEGER PRIMARY KEY);"
                                                    "CREATE TABLE Photographs (ID INTEGER PRIMARY KEY);"
                                                    "CREATE TABLE ValuationHistory (ID INTEGER PRIMARY KEY);"));
    const QString otherKey = archives.filePath(QStringLiteral("otherkey.db"));
    platform::db::CreateDatabaseFile(otherKey, QStringLiteral("another password"),
                                     QStringLiteral("CREATE TABLE Items (ID INTEGER);"));
    QByteArray damaged = ReadFile(Catalogue());
    for (qsizetype i = 8192; i < 12288 && i < damaged.size(); ++i)
        damaged[i] = char(i);
    // A database without any key, as the stock tool makes one.
    const QString plain = archives.filePath(QStringLiteral("plain.db"));
    ASSERT_EQ(Tool(QStringLiteral("sqlcipher"), {plain, QStringLiteral("CREATE TABLE Items (ID INTEGER);")}).first, 0);
    struct Case {
        const char* name;
        QByteArray entry;
        QString description;  // the start of it
    };
    const Case cases[] = {
        {"text", QByteArray("plain text, not a database\n").repeated(100), QStringLiteral("is not a database")},
        {"an empty file", QByteArray(), QStringLiteral("Unrecognized database format")},
        {"a database of something else", ReadFile(foreign), QStringLiteral("Unrecognized database format")},
        {"another key", ReadFile(otherKey),
         QStringLiteral("is not a database\r\n\r\nThe catalogue key in '%1' (the setting Password of the section "
                        "[Database]) does not open the catalogue in this archive")
             .arg(InFolder(QStringLiteral("Railkeep.conf")))},
        {"a database without a key", ReadFile(plain),
         QStringLiteral("file is encrypted or is not a database\r\n\r\nThe archive holds a database without a "
                        "key, so it is not a Railkeep catalogue.")},
        {"six of the catalogue's tables", ReadFile(sixTables),
         QStringLiteral("it is not a Railkeep catalogue, as it lacks the tables HTMLFields, Category, SubCategory, "
                        "Medium, Location, Artists, Clips, Documents, ValuationTypes, CostSchedule, LayoutItems, "
                        "SpottingItems, Reminders, ContactGroups, ContactDetails.")},
        {"damaged pages", damaged, QString()},
    };
    const QByteArray before = ReadFile(Catalogue());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Archive());
        ZipAsEntry(c.entry, Archive());
        frmMain& w = RestoreWindow(Archive());
        FunctionPrompter prompts([](const platform::ui::PromptRequest& r) {
            return r.title == QLatin1String("Question") ? QStringLiteral("Yes") : QStringLiteral("OK");
        });
        RunStart(w);
        ASSERT_EQ(prompts.shown.size(), 3);
        EXPECT_EQ(prompts.shown[1].title, QStringLiteral("Database Error"));
        EXPECT_EQ(prompts.shown[1].kind, platform::ui::PromptKind::System);
        EXPECT_EQ(prompts.shown[1].icon, platform::ui::PromptIcon::Critical);
        EXPECT_TRUE(prompts.shown[1].text.contains(c.description)) << prompts.shown[1].text.toStdString();
        EXPECT_EQ(prompts.shown[2].title, QStringLiteral("Restore Utility"));
        EXPECT_EQ(prompts.shown[2].text, QStringLiteral("Invalid Backup file.\r\n\r\n") + prompts.shown[1].text);
        EXPECT_EQ(prompts.shown[2].colour, kColour);
        EXPECT_EQ(ReadFile(Catalogue()), before);
        ExpectIdle(w);
        ExpectNoLeftovers();
        delete &w;
    }
}

// A good archive, and a key in Railkeep.conf that is not the one its
// catalogue was made with, nor the present catalogue's (the setting was
// changed): the collector learns that the key opens neither, where the key is
// kept, and that nothing was changed; never the key.
TEST_F(RestoreTest, AKeyThatDoesNotOpenTheArchivesCatalogueIsNamedAsTheCause)
{
    AddItems(5, QStringLiteral("kept"));
    BackUpTo(Archive());
    const QByteArray before = ReadFile(Catalogue());
    const QString wrongKey = QStringLiteral("not the key, 17");
    SetSetting(QStringLiteral("Database/Password"), wrongKey);
    frmMain& w = RestoreWindow(Archive());
    const QString cause =
        QStringLiteral("file is encrypted or is not a database\r\n\r\nThe catalogue key in '%1' (the setting "
                       "Password of the section [Database]) opens neither the catalogue in this archive nor your "
                       "present catalogue '%2': the setting was most likely changed after your catalogue was made. "
                       "Nothing has been changed. Put back the key your catalogue was made with (the one Railkeep "
                       "came with, unless you changed it before making your catalogue) and restore again.")
            .arg(InFolder(QStringLiteral("Railkeep.conf")), Catalogue());
    const auto shownBoxes = RefusedAsInvalid(w, cause);
    for (const auto& shown : shownBoxes) {
        EXPECT_FALSE(shown.text.contains(wrongKey));
        EXPECT_FALSE(shown.text.contains(testsupport::TempProgramFolder::Password()));
    }
    EXPECT_EQ(shownBoxes.value(1).icon, platform::ui::PromptIcon::Critical);
    EXPECT_EQ(ReadFile(Catalogue()), before);
    ExpectIdle(w);
    ExpectNoLeftovers();

    // With the key back, the same archive restores.
    SetSetting(QStringLiteral("Database/Password"), testsupport::TempProgramFolder::Password());
    const auto shown = ConfirmedRestore(w);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("Restore completed successfully."));
}

// An archive of another Railkeep, whose catalogue has another key, while the
// present key opens the present catalogue: the collector is told to note the
// present key before changing it.
TEST_F(RestoreTest, AnArchiveOfACatalogueWithAnotherKeyNamesThePresentKeyAsTheOneToKeep)
{
    const QString other = archives.filePath(QStringLiteral("rkqbackup.tda"));
    platform::db::CreateDatabaseFile(other, QStringLiteral("another password"),
                                     QStringLiteral("CREATE TABLE Items (ID INTEGER);"));
    const auto zipped = Tool(QStringLiteral("zip"), {QStringLiteral("-j"), QStringLiteral("-q"), Archive(), other});
    ASSERT_EQ(zipped.first, 0) << zipped.second.toStdString();
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = RestoreWindow(Archive());
    const QString cause =
        QStringLiteral("file is encrypted or is not a database\r\n\r\nThe catalogue key in '%1' (the setting "
                       "Password of the section [Database]) does not open the catalogue in this archive: the "
                       "archive was made by a Railkeep whose catalogue has another key, or it holds no Railkeep "
                       "catalogue. Nothing has been changed. To restore this archive, put the key of the Railkeep "
                       "that made it in that setting and restore again; keep a note of the present key, as your "
                       "present catalogue opens only with it.")
            .arg(InFolder(QStringLiteral("Railkeep.conf")));
    RefusedAsInvalid(w, cause);
    EXPECT_EQ(ReadFile(Catalogue()), before);
    ExpectIdle(w);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, ACatalogueThatCannotBeOpenedIsReplacedByTheArchivesOne)
{
    AddItems(40, QStringLiteral("kept"));
    BackUpTo(Archive());
    const QStringList archived = Rows(Catalogue());
    ASSERT_GT(archived.size(), 40);
    const QByteArray good = ReadFile(Catalogue());
    const QString otherKey = archives.filePath(QStringLiteral("otherkey.tda"));
    platform::db::CreateDatabaseFile(otherKey, QStringLiteral("another password"),
                                     QStringLiteral("CREATE TABLE Items (ID INTEGER);"));
    QByteArray damaged = good;
    for (qsizetype i = 0; i < 8192; ++i)
        damaged[i] = char(i * 7 + 3);
    QByteArray random(good.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = char(QRandomGenerator::global()->bounded(256));
    struct Case {
        const char* name;
        QByteArray catalogue;
    };
    const Case cases[] = {
        {"its first pages damaged", damaged},
        {"random bytes", random},
        {"keyed with another password", ReadFile(otherKey)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Catalogue(), c.catalogue);
        frmMain& w = RestoreWindow(Archive());
        const auto shown = ConfirmedRestore(w);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1].title, QStringLiteral("Restore Utility"));
        EXPECT_EQ(shown[1].text, QStringLiteral("Restore completed successfully."));
        EXPECT_TRUE(Unloaded());
        EXPECT_EQ(Rows(Catalogue()), archived);
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
        ExpectNoLeftovers();
    }
}

TEST_F(RestoreTest, AStaleJournalNeverPlaysIntoTheRestoredCatalogue)
{
    AddItems(30, QStringLiteral("kept"));
    BackUpTo(Archive());
    const QStringList archived = Rows(Catalogue());
    const QByteArray journal = HotJournal();
    struct Case {
        const char* name;
        bool withCatalogue;
        const char* suffix;
    };
    const Case cases[] = {
        {"no catalogue, its journal left", false, "-journal"},
        {"no catalogue, its write-ahead log left", false, "-wal"},
        {"a catalogue that cannot be read, with its journal", true, "-journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString left = Catalogue() + QLatin1String(c.suffix);
        if (c.withCatalogue)
            WriteFile(Catalogue(), QByteArray("not a database any more ").repeated(400));
        else
            QFile::remove(Catalogue());
        WriteFile(left, journal);
        frmMain* window = nullptr;
        {
            // A journal without its catalogue is kept under a dated name as
            // the program starts, and the collector is told where.
            ScriptedPrompter prompts;
            if (!c.withCatalogue)
                prompts.ExpectPrefix(QStringLiteral("Backup Utility"),
                                     QStringLiteral("A journal of the catalogue was found in the data folder"));
            window = &RestoreWindow(Archive());
            EXPECT_TRUE(prompts.AllShown());
        }
        frmMain& w = *window;
        const auto shown = ConfirmedRestore(w);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1].text, QStringLiteral("Restore completed successfully."));
        EXPECT_TRUE(Unloaded());
        EXPECT_FALSE(QFileInfo::exists(left));
        auto db = Open(Catalogue());
        EXPECT_EQ(db->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        db->Execute(QStringLiteral("UPDATE Items SET Title = Title"));
        db.reset();
        EXPECT_EQ(Rows(Catalogue()), archived);
        ExpectNoLeftovers();
    }
}

// Beside a catalogue that is not whole, a safety copy a killed restore left
// may hold the only good copy of the collector's data: it is kept.
TEST_F(RestoreTest, ASafetyCopyBesideADamagedCatalogueIsKeptAndThisRestoreMakesItsOwn)
{
    BackUpTo(Archive());
    AddItems(5, QStringLiteral("after"));
    QByteArray damaged = ReadFile(Catalogue());
    for (qsizetype i = 8192; i < 12288 && i < damaged.size(); ++i)
        damaged[i] = char(i);
    WriteFile(Catalogue(), damaged);
    const QByteArray current = ReadFile(Catalogue());
    const QString earlier = InFolder(QStringLiteral("objectstemp.tda"));
    WriteFile(earlier, "an earlier safety copy");
    WriteFile(earlier + QStringLiteral("-journal"), "its journal");
    const QDateTime written(QDate(2026, 3, 14), QTime(9, 26, 53));
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    const QString kept = InFolder(QStringLiteral("objectstemp-20260314-092653.tda"));
    frmMain& w = RestoreWindow(Archive());
    // At the swap, this restore's own safety copy holds the catalogue it replaces.
    QByteArray safetyAtSwap;
    RailkeepBackup::RestoreJob::SetRenameForTesting([&](const QString& from, const QString& to) {
        safetyAtSwap = ReadFile(earlier);
        return QFile::rename(from, to + QStringLiteral(".new")) && QFile::remove(to) &&
               QFile::rename(to + QStringLiteral(".new"), to);
    });
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Restore Utility"),
                           QStringLiteral("A safety copy left by an earlier restore that did not finish has been kept "
                                          "as\r\n\r\n") +
                               kept,
                           kColour);
    prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                           kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(Unloaded());
    EXPECT_EQ(safetyAtSwap, current);
    EXPECT_EQ(ReadFile(kept), QByteArray("an earlier safety copy"));
    EXPECT_EQ(ReadFile(kept + QStringLiteral("-journal")), QByteArray("its journal"));
    EXPECT_NE(ReadFile(Catalogue()), current);
    ExpectNoLeftovers();
    EXPECT_FALSE(QFileInfo::exists(earlier + QStringLiteral("-journal")));
}

// A catalogue entry that claims 4,000 MiB from about 4 MB of archive is no
// catalogue: it is refused before anything of it is written, however much
// room the disk has. What the restore wrote is measured; a file-size limit
// keeps a run that would write it all from filling the disk.
TEST_F(RestoreTest, ACatalogueEntryClaimingGigabytesIsRefusedBeforeAnythingIsWritten)
{
    InflatingArchive(Archive(), 4000);
    ASSERT_LT(QFileInfo(Archive()).size(), 8 << 20);
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = RestoreWindow(Archive());
    QObject::connect(&w, &frmMain::JobCreated, [](RailkeepBackup::Job& job) {
        job.SetMediumProbe([](const QString&) { return platform::zip::Medium{false, qint64(1) << 40}; });
    });
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectPrefix(
        QStringLiteral("Restore Utility"),
        QStringLiteral("Restore failed.\r\n\r\nrkqbackup.tda in %1 claims 4.2 GB from ").arg(Archive()));
    const qint64 written = BytesWritten();
    ASSERT_GE(written, 0);
    {
        FileSizeLimit limit(qint64(256) << 20);
        RunStart(w);
    }
    EXPECT_LT(BytesWritten() - written, qint64(1) << 20);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(prompts.Shown().value(1).text.endsWith(QStringLiteral(
        " MB in the archive; a catalogue does not compress so, so the archive is damaged or holds no Railkeep "
        "catalogue. Nothing has been written.")))
        << prompts.Shown().value(1).text.toStdString();
    EXPECT_EQ(ReadFile(Catalogue()), before);
    ExpectIdle(w);
    ExpectNoLeftovers();
}

// The road of a 307 MB archive whose entry claims 4 GB, 13 to 1: the entry
// begins as a catalogue would, or with zeros, and 128 MiB of zeros follow
// before its data ends. It is refused from the directory's figures alone,
// before 64 MiB of it is written, even where the disk has room.
TEST_F(RestoreTest, AnEntryClaimingThirteenTimesItsBytesIsRefusedBeforeItIsWritten)
{
    const qint64 claimed = qint64(4000) << 20;
    const QByteArray zeros = DeflatedBlocks(QByteArray(1 << 20, '\0'));
    const QByteArray before = ReadFile(Catalogue());
    struct Case {
        const char* name;
        QByteArray firstPage;
    };
    const Case cases[] = {
        {"the catalogue's own first page", ReadFile(Catalogue()).left(4096)},
        {"zeros", QByteArray(4096, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data = DeflatedBlocks(c.firstPage);
        for (int i = 0; i < 128; ++i)
            data += zeros;
        SparseArchive(Archive(), 8, data, claimed / 13, claimed);
        frmMain& w = RestoreWindow(Archive());
        QObject::connect(&w, &frmMain::JobCreated, [](RailkeepBackup::Job& job) {
            job.SetMediumProbe([](const QString&) { return platform::zip::Medium{false, qint64(1) << 40}; });
        });
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
        prompts.ExpectPrefix(
            QStringLiteral("Restore Utility"),
            QStringLiteral("Restore failed.\r\n\r\nrkqbackup.tda in %1 claims 4.2 GB from 322.7 MB in the archive; "
                           "a catalogue does not compress so")
                .arg(Archive()));
        const qint64 written = BytesWritten();
        {
            FileSizeLimit limit(qint64(256) << 20);
            RunStart(w);
        }
        EXPECT_LT(BytesWritten() - written, qint64(64) << 20);
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_EQ(ReadFile(Catalogue()), before);
        ExpectIdle(w);
        ExpectNoLeftovers();
        delete &w;
    }
}

// Entries of 128 MiB, stored as a catalogue is, whose first page does not
// open with the catalogue's key: refused as the engine words it, with the
// cause, once their first page has been read and before anything of them
// is written.
TEST_F(RestoreTest, AnEntryWhoseFirstPageDoesNotOpenWithTheKeyIsRefusedBeforeItIsWritten)
{
    const QString keyFits = QStringLiteral("The catalogue key in '%1' (the setting Password of the section "
                                           "[Database]) does not open the catalogue in this archive")
                                .arg(InFolder(QStringLiteral("Railkeep.conf")));
    const QString plain = archives.filePath(QStringLiteral("plain.db"));
    ASSERT_EQ(Tool(QStringLiteral("sqlcipher"),
                   {plain, QStringLiteral("CREATE TABLE Items (ID INTEGER, Title TEXT); INSERT INTO Items "
                                          "VALUES (1, 'Loco');")})
                  .first,
              0);
    struct Case {
        const char* name;
        QByteArray firstPage;
        QString cause;
    };
    const Case cases[] = {
        {"zeros", QByteArray(), keyFits},
        {"another key's catalogue", FirstPageOf(archives.filePath(QStringLiteral("other.db")), QStringLiteral("other")),
         keyFits},
        {"a database without a key", ReadFile(plain).left(4096),
         QStringLiteral("The archive holds a database without a key, so it is not a Railkeep catalogue.")},
    };
    const QByteArray before = ReadFile(Catalogue());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SparseArchive(Archive(), 0, c.firstPage, qint64(128) << 20, qint64(128) << 20);
        frmMain& w = RestoreWindow(Archive());
        QObject::connect(&w, &frmMain::JobCreated, [](RailkeepBackup::Job& job) {
            job.SetMediumProbe([](const QString&) { return platform::zip::Medium{false, qint64(1) << 40}; });
        });
        FunctionPrompter prompts([](const platform::ui::PromptRequest& r) {
            return r.title == QLatin1String("Question") ? QStringLiteral("Yes") : QStringLiteral("OK");
        });
        const qint64 written = BytesWritten();
        RunStart(w);
        EXPECT_LT(BytesWritten() - written, qint64(1) << 20);
        ASSERT_EQ(prompts.shown.size(), 3);
        EXPECT_EQ(prompts.shown[1].title, QStringLiteral("Database Error"));
        EXPECT_TRUE(prompts.shown[1].text.startsWith(QStringLiteral("file is encrypted or is not a database\r\n\r\n")));
        EXPECT_TRUE(prompts.shown[1].text.contains(c.cause)) << prompts.shown[1].text.toStdString();
        EXPECT_EQ(prompts.shown[2].text, QStringLiteral("Invalid Backup file.\r\n\r\n") + prompts.shown[1].text);
        EXPECT_EQ(ReadFile(Catalogue()), before);
        ExpectIdle(w);
        ExpectNoLeftovers();
        EXPECT_EQ(QDir(folder.Path()).entryList({QStringLiteral("rkqpage-*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        delete &w;
    }
}

TEST_F(RestoreTest, AnEntryLargerThanTheDiskCanHoldIsRefusedAndNothingOfItIsLeft)
{
    BackUpTo(Archive());
    AddItems(5, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    const qint64 entry = QFileInfo(Archive()).size();
    frmMain& w = RestoreWindow(Archive());
    // The program folder's disk has room for the entry, but not with the margin to spare.
    QObject::connect(&w, &frmMain::JobCreated, [&](RailkeepBackup::Job& job) {
        job.SetMediumProbe([&](const QString&) {
            platform::zip::Medium disk;
            disk.freeBytes = entry + platform::zip::kExtractMargin / 2;
            return disk;
        });
    });
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectPrefix(QStringLiteral("Restore Utility"),
                         QStringLiteral("Restore failed.\r\n\r\nrkqbackup.tda in %1 takes ").arg(Archive()));
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    // How much more room it needs, in plain figures: the margin's half, less the archive's headers.
    const QString told = prompts.Shown().value(1).text;
    EXPECT_TRUE(told.endsWith(QStringLiteral(": it needs 33.6 MB more. Free that much room on the disk, then "
                                             "restore again.")))
        << told.toStdString();
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    ExpectIdle(w);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, TheRestoredCatalogueKeepsItsPermissionsAndItsVersion)
{
    Open(Catalogue())->Execute(QStringLiteral("PRAGMA user_version = 7"));
    BackUpTo(Archive());
    Open(Catalogue())->Execute(QStringLiteral("PRAGMA user_version = 8"));
    ASSERT_TRUE(QFile::setPermissions(Catalogue(), QFile::ReadOwner | QFile::WriteOwner));
    frmMain& w = RestoreWindow(Archive());
    const auto shown = ConfirmedRestore(w);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("Restore completed successfully."));
    struct stat restored { };
    ASSERT_EQ(::stat(QFile::encodeName(Catalogue()).constData(), &restored), 0);
    EXPECT_EQ(restored.st_mode & 07777, 0600u);
    EXPECT_EQ(Open(Catalogue())->Scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);
}

TEST_F(RestoreTest, AnEntryNamedOutsideTheFolderIsNeverWritten)
{
    // A foreign archive whose only entry climbs out of the folder.
    QTemporaryDir src;
    ASSERT_TRUE(QDir(src.path()).mkpath(QStringLiteral("a")));
    WriteFile(src.filePath(QStringLiteral("x")), "escaped");
    const auto [code, out] = Tool(QStringLiteral("zip"), {QStringLiteral("-q"), Archive(), QStringLiteral("../x")},
                                  src.filePath(QStringLiteral("a")));
    ASSERT_EQ(code, 0) << out.toStdString();
    ASSERT_TRUE(QFile::remove(src.filePath(QStringLiteral("x"))));
    const QByteArray before = ReadFile(Catalogue());
    // Where the entry points: beside the program folder, in a folder other
    // programs write to as well, so only that one name is watched.
    const QString escaped = QDir(QFileInfo(folder.Path()).absolutePath()).filePath(QStringLiteral("x"));
    const bool existedBefore = QFileInfo::exists(escaped);

    frmMain& w = RestoreWindow(Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectPrefix(QStringLiteral("Restore Utility"), QStringLiteral("Restore failed.\r\n\r\n"));
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_EQ(QFileInfo::exists(escaped), existedBefore);
    EXPECT_FALSE(QFileInfo::exists(src.filePath(QStringLiteral("x"))));
    ExpectIdle(w);
}

// Beside the catalogue, an archive may hold other entries: a file of the
// same name in a folder, a link. Only the catalogue at its top is taken out;
// the others are never written.
TEST_F(RestoreTest, OnlyTheCatalogueAtTheArchivesTopIsTakenOut)
{
    AddItems(3, QStringLiteral("archived"));
    BackUpTo(Archive());
    QTemporaryDir src;
    ASSERT_TRUE(QDir(src.path()).mkpath(QStringLiteral("sub")));
    WriteFile(src.filePath(QStringLiteral("sub/rkqbackup.tda")), "not the catalogue");
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), src.filePath(QStringLiteral("link"))));
    const auto [code, out] = Tool(QStringLiteral("zip"),
                                  {QStringLiteral("-q"), QStringLiteral("-y"), Archive(),
                                   QStringLiteral("sub/rkqbackup.tda"), QStringLiteral("link")},
                                  src.path());
    ASSERT_EQ(code, 0) << out.toStdString();
    AddItems(2, QStringLiteral("later"));
    const QStringList before = QDir(folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    frmMain& w = RestoreWindow(Archive());
    const auto shown = ConfirmedRestore(w);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, QStringLiteral("Restore completed successfully."));
    EXPECT_EQ(Open(Catalogue())->Scalar(QStringLiteral("SELECT Count(*) FROM Items WHERE Title = 'later'")).toInt(), 0);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

TEST_F(RestoreTest, AFailedSwapLeavesTheOldCatalogue)
{
    BackUpTo(Archive());
    AddItems(5, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = RestoreWindow(Archive());
    RailkeepBackup::RestoreJob::SetRenameForTesting([](const QString&, const QString&) { return false; });
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Restore Utility"),
                           QStringLiteral("Restore failed.\r\n\r\nThe file could not be renamed."), kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    ExpectIdle(w);
    // Even a working copy proved whole goes: another try extracts it again.
    ExpectNoLeftovers();
}

// The swap fails and a journal of the catalogue, set aside beside the safety
// copy, cannot be put back: neither that journal nor the safety copy goes,
// and the notice says where they are.
TEST_F(RestoreTest, AJournalThatCannotGoBackKeepsTheSafetyCopyAndTheNoticeSaysSo)
{
    AddItems(30, QStringLiteral("kept"));
    BackUpTo(Archive());
    // A journal with nothing to play back (its header zeroed, as a committed
    // journal is left when journals are kept): the opens of the catalogue
    // before the swap leave it where it is.
    QByteArray journal = HotJournal();
    journal.replace(0, 28, QByteArray(28, '\0'));
    const QByteArray unreadable = QByteArray("not a database any more ").repeated(400);
    WriteFile(Catalogue(), unreadable);
    const QString besideCatalogue = Catalogue() + QStringLiteral("-journal");
    WriteFile(besideCatalogue, journal);
    const QString safetyCopy = InFolder(QStringLiteral("objectstemp.tda"));
    const QString besideSafetyCopy = safetyCopy + QStringLiteral("-journal");
    frmMain& w = RestoreWindow(Archive());
    // The swap fails, and something has taken the journal's old place since it was set aside.
    RailkeepBackup::RestoreJob::SetRenameForTesting([&](const QString&, const QString&) {
        EXPECT_EQ(ReadFile(besideSafetyCopy), journal);
        EXPECT_TRUE(QDir().mkdir(besideCatalogue));
        return false;
    });
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Restore Utility"),
                           QStringLiteral("Restore failed.\r\n\r\nThe file could not be renamed.\r\n\r\n'%1' could not "
                                          "be put back as '%2': Is a directory\r\nThe safety copy '%3' and the files "
                                          "beside it have been kept.")
                               .arg(besideSafetyCopy, besideCatalogue, safetyCopy),
                           kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), unreadable);
    EXPECT_EQ(ReadFile(safetyCopy), unreadable);
    EXPECT_EQ(ReadFile(besideSafetyCopy), journal);
    ExpectIdle(w);
    QDir().rmdir(besideCatalogue);
}

TEST_F(RestoreTest, ACatalogueInUseStopsTheRestoreAndNothingOfTheArchiveIsLeft)
{
    BackUpTo(Archive());
    AddItems(5, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    const QString inUse =
        QStringLiteral("Restore failed.\r\n\r\nCould not use '%1'; file already in use.").arg(Catalogue());
    struct Case {
        const char* name;
        bool mainProgram;  // the main program started after start-up
        bool holdBefore;  // another program holds the catalogue when Start is pressed
        bool holdWhileExtracting;  // ... takes it while the archive is read
    };
    const Case cases[] = {
        {"the main program", true, false, false},
        {"another program", false, true, false},
        {"another program taking it while the archive is read", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmMain& w = RestoreWindow(Archive());
        std::unique_ptr<platform::sys::SingleInstance> mainProgram;
        std::unique_ptr<platform::db::Connection> other;
        if (c.mainProgram)
            mainProgram = HoldMainProgramLock();
        if (c.holdBefore)
            other = HoldCatalogue();
        // The catalogue is taken on the job's own thread as it says it reads
        // the archive, so that it is taken between the job's first look at it
        // and the extraction (the job goes on once it is taken).
        int extracting = 0;
        QObject::connect(&w, &frmMain::JobCreated, [&](RailkeepBackup::Job& job) {
            QObject::connect(
                &job, &RailkeepBackup::Job::Status, &job,
                [&](const QString& text) {
                    if (text != QLatin1String("Processing restore..."))
                        return;
                    ++extracting;
                    if (c.holdWhileExtracting && !other)
                        other = HoldCatalogue();
                },
                Qt::DirectConnection);
        });
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
        prompts.ExpectColoured(QStringLiteral("Restore Utility"), inUse, kColour);
        RunStart(w);
        EXPECT_TRUE(prompts.AllShown());
        // Held before Start, the catalogue is checked before anything is extracted.
        EXPECT_EQ(extracting, c.holdWhileExtracting ? 1 : 0);
        other.reset();
        mainProgram.reset();
        EXPECT_EQ(ReadFile(Catalogue()), before);
        ExpectIdle(w);
        ExpectNoLeftovers();
        delete &w;
    }
}

TEST_F(RestoreTest, AnArchiveWithTwoCataloguesIsAnInvalidBackup)
{
    AddItems(5, QStringLiteral("archived"));
    BackUpTo(Archive());
    QTemporaryDir parts;
    ASSERT_TRUE(parts.isValid());
    {
        platform::zip::Zip zip;
        zip.SetArchiveName(Archive());
        zip.SetEntryName(QStringLiteral("rkqbackup.tda"));
        zip.SetDestinationFolder(parts.path());
        zip.Extract();
    }
    const QString real = parts.filePath(QStringLiteral("rkqbackup.tda"));
    const QString foreign = parts.filePath(QStringLiteral("foreign.tda"));
    platform::db::CreateDatabaseFile(foreign, testsupport::TempProgramFolder::Password(),
                                     QStringLiteral("CREATE TABLE Notes (ID INTEGER);"));
    AddItems(3, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());

    // Two files put into one archive by zip, the second renamed by zipnote
    // to the first one's name, as a tool that allows it writes them.
    auto twoEntries = [&](const QString& first, const QString& second, const QString& archive) {
        QTemporaryDir src;
        ASSERT_TRUE(QFile::copy(first, src.filePath(QStringLiteral("a.tda"))));
        ASSERT_TRUE(QFile::copy(second, src.filePath(QStringLiteral("b.tda"))));
        QFile::remove(archive);
        auto [code, out] =
            Tool(QStringLiteral("zip"),
                 {QStringLiteral("-q"), archive, QStringLiteral("a.tda"), QStringLiteral("b.tda")}, src.path());
        ASSERT_EQ(code, 0) << out.toStdString();
        const QByteArray notes = "@ a.tda\n@=rkqbackup.tda\n@ (comment above this line)\n"
                                 "@ b.tda\n@=rkqbackup.tda\n@ (comment above this line)\n"
                                 "@ (zip file comment below this line)\n";
        std::tie(code, out) =
            testsupport::RunTool(QStringLiteral("zipnote"), {QStringLiteral("-w"), archive}, QString(), notes);
        ASSERT_EQ(code, 0) << out.toStdString();
        std::tie(code, out) = Tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
        ASSERT_EQ(out, QStringLiteral("rkqbackup.tda\nrkqbackup.tda\n"));
    };
    struct Case {
        const char* name;
        QString first;
        QString second;
    };
    const Case cases[] = {
        {"a foreign file first, the catalogue second", foreign, real},
        {"the catalogue first, a foreign file second", real, foreign},
        {"the catalogue twice", real, real},
    };
    const QString archive = Archive(QStringLiteral("two.rkb"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        twoEntries(c.first, c.second, archive);
        frmMain& w = RestoreWindow(archive);
        // The archive is refused before a byte of it is written.
        QList<int> bar;
        QObject::connect(w.panProgress, &QProgressBar::valueChanged, [&](int v) { bar.append(v); });
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
        prompts.ExpectColoured(QStringLiteral("Restore Utility"),
                               QStringLiteral("Invalid Backup file.\r\n\r\n%1 holds more than one file named "
                                              "rkqbackup.tda.")
                                   .arg(archive),
                               kColour);
        RunStart(w);
        EXPECT_TRUE(prompts.AllShown());
        for (int v : bar)
            EXPECT_EQ(v, 0);
        EXPECT_EQ(ReadFile(Catalogue()), before);
        ExpectIdle(w);
        ExpectNoLeftovers();
        delete &w;
    }
}

TEST_F(RestoreTest, AMissingCatalogueIsRestoredWithoutASafetyCopy)
{
    AddItems(7, QStringLiteral("kept"));
    const qint64 items = Count(Catalogue());
    BackUpTo(Archive());
    ASSERT_TRUE(QFile::remove(Catalogue()));
    frmMain& w = StartProgram();
    EXPECT_FALSE(w.optBackup->isEnabled());
    EXPECT_TRUE(w.optRestore->isChecked());
    Tick(w);
    Browse(w, Archive());
    RestoreAndSucceed(w);
    EXPECT_EQ(Count(Catalogue()), items);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, ASplitSetIsReadAndAMissingVolumeIsAskedFor)
{
    AddItems(300, QStringLiteral("split"));
    const qint64 items = Count(Catalogue());
    SetSetting(QStringLiteral("Backup/VolumeSize"), 60000);
    BackUpTo(Archive());
    ASSERT_TRUE(QFileInfo::exists(Archive(QStringLiteral("weekly.z02"))));
    AddItems(5, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    const int count = ArchiveFiles().size();

    // Without the second volume: Cancel at the request ends quietly.
    ASSERT_TRUE(QFile::rename(Archive(QStringLiteral("weekly.z02")), archives.filePath(QStringLiteral("away"))));
    {
        frmMain& w = RestoreWindow(Archive());
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Question"), kRestoreQuestion, kColour, QStringLiteral("Yes"));
        prompts
            .ExpectColoured(
                QStringLiteral("Action"),
                QStringLiteral("Please insert disk volume 2 of %1 in drive %2.").arg(count).arg(archives.path()),
                kColour, QStringLiteral("Cancel"))
            .WithButtons({QStringLiteral("OK"), QStringLiteral("Cancel")});
        RunStart(w);
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_DOUBLE_EQ(w.BarValue(), 100.0 / count);
        EXPECT_EQ(ReadFile(Catalogue()), before);
        ExpectIdle(w);
        ExpectNoLeftovers();
        delete &w;
    }
    // The volume back: the set restores.
    ASSERT_TRUE(QFile::rename(archives.filePath(QStringLiteral("away")), Archive(QStringLiteral("weekly.z02"))));
    RestoreAndSucceed(RestoreWindow(Archive()));
    EXPECT_EQ(Count(Catalogue()), items);
}

}  // namespace
}  // namespace backuptest
