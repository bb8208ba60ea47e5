// The programs where the machine around them misbehaves, each started as the
// collector starts it (the build's programs with the installed-program
// tests' hands preloaded, on a program folder and data folder of the test's
// own): a file-size limit set in the child with setrlimit, a data folder on
// a disk of a few dozen kilobytes (a tmpfs), a file system that refuses hard
// links, and a catalogue left in the program folder beside the one in use.
// What the programs leave is read back with the stock sqlcipher tool.
#include "platform/db/CatalogueHome.h"
#include "support/CollectorFolders.h"
#include "support/PrintQString.h"
#include "support/RunTool.h"
#include "support/SmallDisk.h"
#include "support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

// QStrings in the failures' words.

namespace {

using testsupport::SmallDisk;

struct Ran {
    int exitCode = -1;
    bool signalled = false;  // ended by a signal, as SIGXFSZ ends a program that does not ignore it
    QString out;
    QString err;
    std::string Said() const
    {
        return ((signalled ? QStringLiteral("ended by a signal") : QStringLiteral("exit %1").arg(exitCode)) +
                QLatin1Char('\n') + out + err)
            .toStdString();
    }
};

QByteArray Digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// The files of a folder, but the programs' locks.
QStringList FilesIn(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (!name.endsWith(QLatin1String(".lock")))
            files << name;
    return files;
}

constexpr QFile::Permissions kFolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A collector's folders, with the data folder where the test puts it, and a
// program folder of the test's own that links every file of the build's
// (so that a catalogue can be left in it without touching the build). The
// programs are started as the desktop starts them, with the hands of the
// installed-program tests preloaded.
class Collector {
public:
    explicit Collector(const QString& dataHome = QString())
    {
        testsupport::MakeCollectorFolders(QDir(m_home.path()), m_env);
        if (!dataHome.isEmpty())
            m_env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        const QDir built(testsupport::BuiltProgramFolder());
        QDir().mkpath(ProgramFolder());
        for (const QString& name : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (name != QLatin1String("objects.tda") && name != QLatin1String("portable"))
                QFile::link(built.filePath(name), QDir(ProgramFolder()).filePath(name));
        m_env.insert(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"), ProgramFolder());
        m_env.remove(QStringLiteral("RAILKEEP_REGISTRY_DIR"));
        m_env.insert(QStringLiteral("HOME"), m_home.filePath(QStringLiteral("home")));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    QString ProgramFolder() const { return m_home.filePath(QStringLiteral("program")); }
    QString DataFolder() const
    {
        return QDir(m_env.value(QStringLiteral("XDG_DATA_HOME"))).filePath(QStringLiteral("Railkeep"));
    }
    QString Catalogue() const { return QDir(DataFolder()).filePath(QStringLiteral("objects.tda")); }
    QString Earlier() const { return QDir(ProgramFolder()).filePath(QStringLiteral("objects.tda")); }
    QString File(const QString& name) const { return m_home.filePath(name); }

    // Starts `program` of the build: the main program's or the backup
    // program's name, or a test driver's full path. The hands do `drive`
    // (see InstalledDriver.cpp); `limit` bytes, when above 0, is the largest
    // file the program may write; `preload` goes before the hands.
    Ran Run(const QString& program, const QString& drive, qint64 limit = 0, const QStringList& settings = {},
            const QString& preload = QString()) const
    {
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("RAILKEEP_DRIVE"), drive);
        env.insert(QStringLiteral("LD_PRELOAD"), (preload.isEmpty() ? QString() : preload + QLatin1Char(':')) +
                                                     QStringLiteral(RAILKEEP_INSTALLED_DRIVER));
        for (const QString& setting : settings)
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([limit] {
            // The test's own process ignores SIGXFSZ, as every program of the
            // system does at its start; the child begins with the default, as
            // from a shell, so that what it does about the limit is its own.
            ::signal(SIGXFSZ, SIG_DFL);
            if (limit > 0) {
                const rlimit fileSize{rlim_t(limit), rlim_t(limit)};
                ::setrlimit(RLIMIT_FSIZE, &fileSize);
            }
        });
        const QString path =
            program.contains(QLatin1Char('/')) ? program : QDir(testsupport::BuiltProgramFolder()).filePath(program);
        process.start(path, {});
        Ran ran;
        if (!process.waitForStarted(-1)) {
            ran.err = path + QStringLiteral(" did not start: ") + process.errorString();
            return ran;
        }
        process.closeWriteChannel();
        process.waitForFinished(-1);
        ran.signalled = process.exitStatus() == QProcess::CrashExit;
        ran.exitCode = ran.signalled ? -1 : process.exitCode();
        ran.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        ran.err = QString::fromLocal8Bit(process.readAllStandardError());
        return ran;
    }

    // Statements run on a catalogue by the stock database tool, with the
    // catalogue's key and the program folder's text functions; gives the last
    // `lines` lines it printed, joined by blanks, or its errors.
    static QString Sql(const QString& database, const QString& statements, int lines = 1)
    {
        const QString script =
            QStringLiteral("PRAGMA key = '%1';\n.load %2\n%3\n")
                .arg(testsupport::TempProgramFolder::Password(),
                     QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("RailkeepText.so")), statements);
        const testsupport::ToolRun run = testsupport::SpawnTool(
            QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), database}, QString(), script.toUtf8(), true);
        if (run.code != 0 || !run.error.isEmpty())
            return QStringLiteral("sqlcipher: ") + QString::fromLocal8Bit(run.error + run.output);
        QStringList said = QString::fromUtf8(run.output).trimmed().split(QLatin1Char('\n'));
        for (QString& line : said)
            line = line.trimmed();
        return said.mid(std::max<qsizetype>(0, said.size() - lines)).join(QLatin1Char(' '));
    }
    // Whether a catalogue is whole, and how many items it holds: "ok <n>".
    static QString Checked(const QString& database)
    {
        return Sql(database, QStringLiteral("PRAGMA integrity_check;\nSELECT count(*) FROM Items;"), 2);
    }

    // A catalogue as a first start makes it, with `items` items.
    void MakeCatalogue(const QString& path, int items) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::setPermissions(QFileInfo(path).absolutePath(), kFolderMode);
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(testsupport::FreshCatalogue(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        AddItems(path, items);
    }
    static void AddItems(const QString& path, int items)
    {
        if (items <= 0)
            return;
        ASSERT_EQ(Sql(path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                           "i < %1) INSERT INTO Items (CollectionID, Title) SELECT 1, "
                                           "'Locomotive ' || i FROM n; SELECT 'added';")
                                .arg(items)),
                  QStringLiteral("added"));
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
};

// What a run said, the way the hands print boxes: line breaks as blanks.
QString Box(const QString& title, const QString& text)
{
    return QStringLiteral("box: ") + title + QStringLiteral(": ") + text;
}

TEST(MisbehavingMachine, EveryProgramUnderAFileSizeLimitSaysWhichFileAndKeepsTheCatalogue)
{
    const Collector collector;
    collector.MakeCatalogue(collector.Catalogue(), 3);
    const QString archives = collector.File(QStringLiteral("archives"));
    QDir().mkpath(archives);
    const QString kept = QDir(archives).filePath(QStringLiteral("kept.rkb"));
    const QString archive = QStringLiteral("RAILKEEP_DRIVE_ARCHIVE=") + kept;
    // An archive to restore from, and the size of the working copy a backup makes.
    const Ran made = collector.Run(QStringLiteral("RailkeepBackup"), QStringLiteral("backup"), 0, {archive});
    ASSERT_EQ(made.exitCode, 0) << made.Said();
    const testsupport::ToolRun entry =
        testsupport::SpawnTool(QStringLiteral("unzip"), {QStringLiteral("-p"), kept, QStringLiteral("rkqbackup.tda")});
    const qint64 workingCopy = entry.output.size();
    ASSERT_GT(workingCopy, 100000);
    const QString report = collector.File(QStringLiteral("reports/report.pdf"));
    QDir().mkpath(QFileInfo(report).absolutePath());

    struct Case {
        const char* what;
        QString program;
        QString drive;
        qint64 limit;
        QString target;  // the archive or report chosen
        QString said;  // the start of the failure's message
        QString file;  // the file it names
        std::function<void()> before = [] {};
        int items = 3;
        // The backup program leaves the catalogue's file as it was; the main
        // program writes to it at its start.
        bool sameFile = true;
    };
    const QString next = QDir(archives).filePath(QStringLiteral("next.rkb"));
    const QList<Case> cases{
        {"a backup while compacting", QStringLiteral("RailkeepBackup"), QStringLiteral("backup"), workingCopy / 2, next,
         Box(QStringLiteral("Backup Utility"), QStringLiteral("Failed to backup database.")),
         QDir(collector.DataFolder()).filePath(QStringLiteral("rkqbackup.tda"))},
        {"a backup while zipping", QStringLiteral("RailkeepBackup"), QStringLiteral("backup"), workingCopy + 60, next,
         Box(QStringLiteral("Backup Utility"), QStringLiteral("Failed to backup database.")), next},
        {"a restore while extracting", QStringLiteral("RailkeepBackup"), QStringLiteral("restore"), workingCopy / 2,
         kept, Box(QStringLiteral("Restore Utility"), QStringLiteral("Restore failed.")),
         QDir(collector.DataFolder()).filePath(QStringLiteral("rkqbackup.tda"))},
        {"a report's export", QStringLiteral(RAILKEEP_EXPORT_UNDER_LIMIT), QString(), 1 << 20, report,
         // The machine's limit, not a fault of the program: a box, not the error window.
         Box(QStringLiteral("Railkeep"), QStringLiteral("Cannot write")), report, [] {}, 3, false},
        // The catalogue has grown past the archive's: its safety copy is the
        // first write past the limit.
        {"a restore while keeping the safety copy", QStringLiteral("RailkeepBackup"), QStringLiteral("restore"),
         workingCopy + 32768, kept, Box(QStringLiteral("Restore Utility"), QStringLiteral("Restore failed.")),
         QDir(collector.DataFolder()).filePath(QStringLiteral("objectstemp.tda")),
         [&] { Collector::AddItems(collector.Catalogue(), 4000); }, 4003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        const QByteArray catalogue = Digest(collector.Catalogue());
        const Ran ran =
            collector.Run(c.program, c.drive, c.limit, {QStringLiteral("RAILKEEP_DRIVE_ARCHIVE=") + c.target});
        EXPECT_FALSE(ran.signalled) << ran.Said();
        EXPECT_TRUE(ran.out.contains(c.said)) << ran.Said();
        EXPECT_TRUE(ran.out.contains(QStringLiteral("File too large"))) << ran.Said();
        EXPECT_TRUE(ran.out.contains(c.file)) << ran.Said();
        // Nothing lost: the catalogue is the one it was, whole, with its items.
        if (c.sameFile) {
            EXPECT_EQ(Digest(collector.Catalogue()), catalogue);
        }
        EXPECT_EQ(Collector::Checked(collector.Catalogue()), QStringLiteral("ok %1").arg(c.items));
        // Nothing left behind but what the next run clears: a restore's
        // working copy, which the next backup or restore removes first.
        QStringList left = FilesIn(collector.DataFolder());
        left.removeAll(QStringLiteral("rkqbackup.tda"));
        EXPECT_EQ(left, QStringList{QStringLiteral("objects.tda")});
        EXPECT_EQ(FilesIn(archives), QStringList{QStringLiteral("kept.rkb")});
        EXPECT_TRUE(FilesIn(QFileInfo(report).absolutePath()).isEmpty());
    }
    // The next run with room clears what the last left, and succeeds.
    const Ran again = collector.Run(QStringLiteral("RailkeepBackup"), QStringLiteral("backup"), 0,
                                    {QStringLiteral("RAILKEEP_DRIVE_ARCHIVE=") + next});
    EXPECT_EQ(again.exitCode, 0) << again.Said();
    EXPECT_EQ(FilesIn(collector.DataFolder()), QStringList{QStringLiteral("objects.tda")});
    EXPECT_EQ(FilesIn(archives), (QStringList{QStringLiteral("kept.rkb"), QStringLiteral("next.rkb")}));
}

// A data folder on a disk that is full: at the first start, at the move of
// an earlier catalogue, at a start whose catalogue is there (the start writes
// to it), and at a backup. A copy that could not be written whole never
// becomes the catalogue; the message says the disk is full, names the
// folder and what to do; the next start with room goes on as if nothing had
// happened.
TEST(MisbehavingMachine, AFullDiskIsNamedAndTheNextStartWithRoomGoesOn)
{
    struct Case {
        const char* what;
        int kilobytes;  // the disk's size
        std::function<void(const Collector&, SmallDisk&)> before;
        QString program;
        QString drive;
        QStringList said;  // what the run says
        int items;  // what the catalogue holds once the next start with room has run
    };
    const QList<Case> cases{
        {"the first start",
         64,
         [](const Collector&, SmallDisk&) {},
         QStringLiteral("RailkeepApp"),
         QStringLiteral("close"),
         {QStringLiteral("box: Database Error: The disk that holds the data folder '%DATA%' is full: the new "
                         "catalogue needs 113 KB there. Free at least 113 KB on that disk, then start Railkeep "
                         "again."),
          QStringLiteral("box: Database Error: There was an error establishing the database connection.")},
         0},
        {"the move of an earlier catalogue",
         64,
         [](const Collector& collector, SmallDisk&) { collector.MakeCatalogue(collector.Earlier(), 2); },
         QStringLiteral("RailkeepApp"),
         QStringLiteral("close"),
         {QStringLiteral("box: Database Error: The disk that holds the data folder '%DATA%' is full: the catalogue "
                         "'%EARLIER%', which stays where it is until it can be moved, needs"),
          QStringLiteral("then start Railkeep again.")},
         2},
        {"a start that writes to the catalogue",
         1024,
         [](const Collector& collector, SmallDisk& disk) {
             collector.MakeCatalogue(collector.Catalogue(), 5);
             // Room for the lock a start takes, none for the catalogue's journal.
             disk.Fill(4);
         },
         QStringLiteral("RailkeepApp"),
         QStringLiteral("close"),
         {QStringLiteral("box: Railkeep: The disk that holds your catalogue's data folder '%DATA%' is full, so "
                         "Railkeep could not save to the catalogue. Free some space on that disk, then save again"),
          QStringLiteral("started")},
         5},
        {"a backup",
         1024,
         [](const Collector& collector, SmallDisk& disk) {
             collector.MakeCatalogue(collector.Catalogue(), 5);
             // Room for the backup program's locks, none for its working copy.
             disk.Fill(8);
         },
         QStringLiteral("RailkeepBackup"),
         QStringLiteral("backup"),
         {QStringLiteral("box: Backup Utility: Failed to backup database.")},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(c.kilobytes);
        if (!disk.Problem().isEmpty())
            GTEST_SKIP() << disk.Problem().toStdString();
        const Collector collector(disk.Path());
        c.before(collector, disk);
        const QByteArray earlier = Digest(collector.Earlier());
        const QByteArray catalogue = Digest(collector.Catalogue());
        const QString archives = collector.File(QStringLiteral("archives"));
        QDir().mkpath(archives);
        const Ran ran = collector.Run(
            c.program, c.drive, 0,
            {QStringLiteral("RAILKEEP_DRIVE_ARCHIVE=") + QDir(archives).filePath(QStringLiteral("weekly.rkb"))});
        EXPECT_FALSE(ran.signalled) << ran.Said();
        for (QString said : c.said) {
            said.replace(QStringLiteral("%DATA%"), collector.DataFolder())
                .replace(QStringLiteral("%EARLIER%"), collector.Earlier());
            EXPECT_TRUE(ran.out.contains(said)) << said.toStdString() << "\n" << ran.Said();
        }
        // Not a program fault, and no "Could not find file" for a catalogue
        // that was never made.
        EXPECT_FALSE(ran.out.contains(QStringLiteral("error window:"))) << ran.Said();
        EXPECT_FALSE(ran.out.contains(QStringLiteral("Could not find file"))) << ran.Said();
        // Nothing half-written became the catalogue or stays behind; what
        // was there is as it was.
        EXPECT_EQ(Digest(collector.Earlier()), earlier);
        const QStringList expected =
            catalogue == "<missing>" ? QStringList() : QStringList{QStringLiteral("objects.tda")};
        EXPECT_EQ(FilesIn(collector.DataFolder()), expected);
        EXPECT_EQ(FilesIn(archives), QStringList());

        // Room again: the next start makes, moves or opens the catalogue.
        QFile::remove(disk.File(QStringLiteral("filler")));
        ASSERT_TRUE(disk.Resize(4096));
        const Ran next = collector.Run(QStringLiteral("RailkeepApp"), QStringLiteral("close"));
        EXPECT_EQ(next.exitCode, 0) << next.Said();
        EXPECT_TRUE(next.out.contains(QStringLiteral("started"))) << next.Said();
        EXPECT_EQ(Collector::Checked(collector.Catalogue()), QStringLiteral("ok %1").arg(c.items));
        EXPECT_FALSE(QFileInfo::exists(collector.Earlier()));
    }
}

// A data folder on a file system without hard links (FAT and exFAT on a USB
// stick, stood in for by a preload that refuses link()), and one that cannot
// refuse to replace in a rename either: the first start makes the catalogue,
// and the move of an earlier one moves it.
TEST(MisbehavingMachine, AFileSystemWithoutHardLinksGetsItsCatalogue)
{
    // vfat cannot be mounted on every machine the tests run on; the preload
    // answers as it does.
    struct Case {
        const char* what;
        bool earlier;
        bool refuseNoReplace;
    };
    const QList<Case> cases{
        {"the first start", false, false},
        {"the first start, where a rename cannot refuse to replace", false, true},
        {"the move of an earlier catalogue", true, false},
        {"the move, where a rename cannot refuse to replace", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(4096);
        if (!disk.Problem().isEmpty())
            GTEST_SKIP() << disk.Problem().toStdString();
        const Collector collector(disk.Path());
        if (c.earlier)
            collector.MakeCatalogue(collector.Earlier(), 4);
        QStringList settings;
        if (c.refuseNoReplace)
            settings << QStringLiteral("RAILKEEP_REFUSE_RENAME_NOREPLACE=1");
        const Ran ran = collector.Run(QStringLiteral("RailkeepApp"), QStringLiteral("close"), 0, settings,
                                      QStringLiteral(RAILKEEP_REFUSE_LINKS));
        EXPECT_EQ(ran.exitCode, 0) << ran.Said();
        EXPECT_TRUE(ran.out.contains(QStringLiteral("started"))) << ran.Said();
        EXPECT_EQ(Collector::Checked(collector.Catalogue()), QStringLiteral("ok %1").arg(c.earlier ? 4 : 0));
        EXPECT_EQ(FilesIn(collector.DataFolder()), QStringList{QStringLiteral("objects.tda")});
        EXPECT_FALSE(QFileInfo::exists(collector.Earlier()));
    }
}

// A catalogue left in the program folder beside the one in use is told at
// the start with both paths and item counts, and kept safe in the data
// folder when the collector says Yes; neither is deleted.
TEST(MisbehavingMachine, ASecondCatalogueIsToldAtTheStartAndKeptSafe)
{
    const Collector collector;
    collector.MakeCatalogue(collector.Catalogue(), 1);
    collector.MakeCatalogue(collector.Earlier(), 3);
    const QByteArray earlier = Digest(collector.Earlier());
    const Ran ran = collector.Run(QStringLiteral("RailkeepApp"), QStringLiteral("close"));
    EXPECT_EQ(ran.exitCode, 0) << ran.Said();
    EXPECT_TRUE(ran.out.contains(QStringLiteral("box: Railkeep: There is a second catalogue. The one Railkeep uses "
                                                "is  %1 (1 item, last changed")
                                     .arg(collector.Catalogue())))
        << ran.Said();
    EXPECT_TRUE(ran.out.contains(collector.Earlier() + QStringLiteral(" (3 items, last changed"))) << ran.Said();
    EXPECT_TRUE(
        ran.out.contains(QStringLiteral("box: Railkeep: A copy of '%1' is kept safe as").arg(collector.Earlier())))
        << ran.Said();
    EXPECT_TRUE(ran.out.contains(QStringLiteral("started"))) << ran.Said();
    EXPECT_EQ(Digest(collector.Earlier()), earlier);
    QStringList kept = FilesIn(collector.DataFolder());
    kept.removeAll(QStringLiteral("objects.tda"));
    ASSERT_EQ(kept.size(), 1) << kept.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(kept.at(0).startsWith(QStringLiteral("objects-earlier-"))) << kept.at(0).toStdString();
    EXPECT_EQ(Digest(QDir(collector.DataFolder()).filePath(kept.at(0))), earlier);
    EXPECT_EQ(Collector::Checked(QDir(collector.DataFolder()).filePath(kept.at(0))), QStringLiteral("ok 3"));
    EXPECT_EQ(Collector::Checked(collector.Catalogue()), QStringLiteral("ok 1"));

    // Kept: the next start goes on without the question.
    const Ran next = collector.Run(QStringLiteral("RailkeepApp"), QStringLiteral("close"));
    EXPECT_EQ(next.exitCode, 0) << next.Said();
    EXPECT_FALSE(next.out.contains(QStringLiteral("second catalogue"))) << next.Said();
}

// A move the machine stopped part-way left the catalogue's journal alone in
// the data folder. Whichever program starts next, the main program or the
// backup program, keeps the journal under a dated name, says where, and
// moves the waiting catalogue.
TEST(MisbehavingMachine, AJournalLeftAloneIsKeptAndToldByEveryProgram)
{
    struct Case {
        QString program;
        QString drive;
        QString title;  // of the program's boxes
    };
    const QList<Case> cases{
        {QStringLiteral("RailkeepApp"), QStringLiteral("close"), QStringLiteral("Railkeep")},
        {QStringLiteral("RailkeepBackup"), QStringLiteral("backup"), QStringLiteral("Backup Utility")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const Collector collector;
        collector.MakeCatalogue(collector.Earlier(), 2);
        const QByteArray left = "a journal the move left " + c.program.toLatin1();
        ASSERT_TRUE(QDir().mkpath(collector.DataFolder()));
        QFile::setPermissions(collector.DataFolder(), kFolderMode);
        {
            QFile journal(collector.Catalogue() + QStringLiteral("-journal"));
            ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
            journal.write(left);
        }
        const QString archive = collector.File(QStringLiteral("weekly.rkb"));
        const Ran ran = collector.Run(c.program, c.drive, 0, {QStringLiteral("RAILKEEP_DRIVE_ARCHIVE=") + archive});
        EXPECT_EQ(ran.exitCode, 0) << ran.Said();

        const QRegularExpression told(
            QRegularExpression::escape(
                Box(c.title, QStringLiteral("A journal of the catalogue was found in the data folder without the "
                                            "catalogue it belongs to, as a move that was cut short leaves it. It "
                                            "has been kept as  "))) +
            QStringLiteral("(\\S+)\n"));
        const QRegularExpressionMatch match = told.match(ran.out);
        ASSERT_TRUE(match.hasMatch()) << ran.Said();
        const QFileInfo kept(match.captured(1));
        EXPECT_EQ(kept.absolutePath(), collector.DataFolder());
        EXPECT_TRUE(kept.fileName().startsWith(QStringLiteral("objects-"))) << ran.Said();
        EXPECT_TRUE(kept.fileName().endsWith(QStringLiteral(".tda-journal"))) << ran.Said();
        QFile keptFile(kept.filePath());
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly)) << ran.Said();
        EXPECT_EQ(keptFile.readAll(), left);

        // The waiting catalogue moved whole, told, and nothing was played into it.
        EXPECT_TRUE(
            ran.out.contains(Box(c.title, QStringLiteral("Your catalogue has moved out of the program folder"))))
            << ran.Said();
        EXPECT_EQ(Collector::Checked(collector.Catalogue()), QStringLiteral("ok 2"));
        EXPECT_FALSE(QFileInfo::exists(collector.Earlier()));
        EXPECT_EQ(FilesIn(collector.DataFolder()), (QStringList{kept.fileName(), QStringLiteral("objects.tda")}));
        if (c.program == QLatin1String("RailkeepBackup")) {
            EXPECT_TRUE(QFileInfo(archive).size() > 0) << ran.Said();
        }
    }
}

}  // namespace

// The cache folder on a disk that is full, or read-only, while a collection
// of items with photographs opens: the program goes on without its caches
// (the graphics driver's and the web engine's included, which on a full disk
// used to end it with SIGBUS), shows the thumbnails all the same, and tells
// why they are not kept once.
TEST(MisbehavingMachine, AFullOrReadOnlyCacheFolderCostsOnlyTheCache)
{
    struct Case {
        const char* what;
        std::function<bool(SmallDisk&)> spoil;
        QString reason;
    };
    const QList<Case> cases{
        {"a full cache folder",
         [](SmallDisk& disk) {
             disk.Fill();
             return true;
         },
         QStringLiteral("No space left on device")},
        {"a read-only cache folder",
         [](SmallDisk& disk) {
             return ::mount("railkeep-small-disk", QFile::encodeName(disk.Path()).constData(), "tmpfs",
                            MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=1024k") == 0;
         },
         QStringLiteral("Read-only file system")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk(1024);
        if (!disk.Problem().isEmpty())
            GTEST_SKIP() << disk.Problem().toStdString();
        ASSERT_TRUE(c.spoil(disk));
        const Collector collector;
        collector.MakeCatalogue(collector.Catalogue(), 0);
        const QString photo = QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("Schemes/Splash.jpg"));
        const Ran ran =
            collector.Run(QStringLiteral(RAILKEEP_OPEN_COLLECTION), QStringLiteral("answer"), 0,
                          {QStringLiteral("XDG_CACHE_HOME=") + disk.Path(), QStringLiteral("RAILKEEP_DRIVE_ITEMS=12"),
                           // On the test's desktop, with its graphics driver, when it has one.
                           QStringLiteral("QT_QPA_PLATFORM=") + qEnvironmentVariable("QT_QPA_PLATFORM"),
                           QStringLiteral("RAILKEEP_DRIVE_PHOTO=") + photo});
        EXPECT_FALSE(ran.signalled) << ran.Said();
        EXPECT_EQ(ran.exitCode, 0) << ran.Said();
        EXPECT_TRUE(ran.out.contains(QStringLiteral("opened"))) << ran.Said();
        EXPECT_FALSE(ran.out.contains(QStringLiteral("error window:"))) << ran.Said();
        EXPECT_EQ(ran.err.count(QStringLiteral("thumbnails cannot be kept")), 1) << ran.Said();
        EXPECT_TRUE(ran.err.contains(c.reason)) << ran.Said();
        EXPECT_FALSE(ran.err.contains(QStringLiteral("No such file or directory"))) << ran.Said();
        EXPECT_EQ(Collector::Checked(collector.Catalogue()), QStringLiteral("ok 12"));
    }
}
