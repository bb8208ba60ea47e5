// Railkeep installed as the desktop installs it: `cmake --install` into a
// prefix of a temporary folder, and the Debian package that `make package`
// makes, unpacked into a temporary root. The installed programs are started
// from the prefix with the collector's folders (XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_STATE_HOME) in a temporary folder: the catalogue is
// made there for the collector alone, an item is added, a report printed, a
// backup and a restore run, and nothing under the prefix changes.
#include "platform/sys/ProgramFolder.h"
#include "support/CollectorFolders.h"
#include "support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Ran {
    int exitCode = -1;
    QString out;
    QString err;
    // The last line written: the answer of the last statement given to the database tool.
    QString Last() const { return out.trimmed().section(QLatin1Char('\n'), -1).trimmed(); }
    std::string Said() const { return ("exit " + QString::number(exitCode) + "\n" + out + err).toStdString(); }
};

Ran RunTool(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), const QByteArray& input = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Ran ran;
    if (!process.waitForStarted(-1)) {
        ran.err = program + QStringLiteral(" did not start: ") + process.errorString();
        return ran;
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    ran.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    ran.err = QString::fromLocal8Bit(process.readAllStandardError());
    return ran;
}

// Every file, link and folder under `root` with its mode, size and content:
// two lists that are equal say that nothing under it changed.
QStringList Inventory(const QString& root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString line = QDir(root).relativeFilePath(path) + QLatin1Char('\t') +
                       QString::number(int(info.permissions()), 16) + QLatin1Char('\t');
        if (info.isSymLink()) {
            line += QStringLiteral("-> ") + info.symLinkTarget();
        } else if (info.isFile()) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&file);
            line += QString::number(info.size()) + QLatin1Char('\t') + QString::fromLatin1(hash.result().toHex()) +
                    QLatin1Char('\t') + QString::number(info.lastModified().toMSecsSinceEpoch());
        } else {
            line += QStringLiteral("folder");
        }
        lines << line;
    }
    lines.sort();
    return lines;
}

QFile::Permissions Mode(const QString& path)
{
    return QFileInfo(path).permissions() &
           (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
            QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

constexpr QFile::Permissions kFolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kFileMode = QFile::ReadOwner | QFile::WriteOwner;

// The prefix the build installs into once per run of this program.
struct Installation {
    std::unique_ptr<QTemporaryDir> work = std::make_unique<QTemporaryDir>();
    QString prefix;
    QString problem;
};

const Installation& Installed()
{
    static const Installation installation = [] {
        Installation made;
        made.prefix = made.work->filePath(QStringLiteral("prefix"));
        const Ran ran = RunTool(QStringLiteral(RAILKEEP_CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(RAILKEEP_BINARY_DIR),
                                 QStringLiteral("--prefix"), made.prefix});
        if (ran.exitCode != 0)
            made.problem = QString::fromStdString(ran.Said());
        return made;
    }();
    return installation;
}

// The collector's folders of one test, and the environment the desktop
// starts an installed program with: nothing of the tests' own settings, the
// driver's hands preloaded.
class Collector {
public:
    Collector()
    {
        testsupport::MakeCollectorFolders(QDir(m_home.path()), m_env);
        m_env.remove(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"));
        m_env.remove(QStringLiteral("RAILKEEP_REGISTRY_DIR"));
        m_env.insert(QStringLiteral("HOME"), m_home.filePath(QStringLiteral("home")));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RAILKEEP_INSTALLED_DRIVER));
    }

    QString DataFolder() const { return m_home.filePath(QStringLiteral("XDG_DATA_HOME/Railkeep")); }
    QString Catalogue() const { return QDir(DataFolder()).filePath(QStringLiteral("objects.tda")); }
    QString File(const QString& name) const { return m_home.filePath(name); }

    Ran Start(const QString& program, const QString& drive, const QStringList& more = {},
              const QStringList& arguments = {}) const
    {
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("RAILKEEP_DRIVE"), drive);
        for (const QString& setting : more)
            env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        return RunTool(program, arguments, env);
    }

    // A statement run on the catalogue by the stock database tool, with the
    // catalogue's key and the installed folder's text functions.
    Ran Sql(const QString& programFolder, const QString& statement) const
    {
        const QString script = QStringLiteral("PRAGMA key = '%1';\n.load %2\n%3\n")
                                   .arg(testsupport::TempProgramFolder::Password(),
                                        QDir(programFolder).filePath(QStringLiteral("RailkeepText.so")), statement);
        return RunTool(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), Catalogue()},
                       QProcessEnvironment::systemEnvironment(), script.toUtf8());
    }

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
};

class InstalledRailkeep : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Installed().problem.isEmpty()) << Installed().problem.toStdString(); }

    static QString Prefix() { return Installed().prefix; }
    static QString ProgramFolder() { return Prefix() + QStringLiteral("/lib/railkeep"); }
};

TEST_F(InstalledRailkeep, LaysOutProgramsLaunchersMenuEntriesAndIconsWithoutACatalogue)
{
    for (const char* file :
         {"bin/railkeep", "bin/railkeep-backup", "lib/railkeep/RailkeepApp", "lib/railkeep/RailkeepBackup"})
        EXPECT_TRUE(QFileInfo(Prefix() + QLatin1Char('/') + QLatin1String(file)).isExecutable()) << file;
    for (const char* file :
         {"lib/railkeep/libRailkeepReportorium.so", "lib/railkeep/RailkeepText.so", "lib/railkeep/Railkeep.conf",
          "lib/railkeep/emptycatalogue.tda", "lib/railkeep/Registry/HKEY_CLASSES_ROOT.json",
          "lib/railkeep/Help/Railkeeper.html", "lib/railkeep/openweb800/form/default.htm",
          "lib/railkeep/Schemes/Splash.jpg", "share/applications/org.railkeep.Railkeep.desktop",
          "share/applications/org.railkeep.RailkeepBackup.desktop",
          "share/metainfo/org.railkeep.Railkeep.metainfo.xml"})
        EXPECT_TRUE(QFileInfo(Prefix() + QLatin1Char('/') + QLatin1String(file)).isFile()) << file;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage icon(
            QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/org.railkeep.Railkeep.png").arg(Prefix()).arg(size));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
    // No catalogue, no portable mark, nothing a run writes.
    for (const QString& line : Inventory(Prefix())) {
        const QString name = QFileInfo(line.section(QLatin1Char('\t'), 0, 0)).fileName();
        EXPECT_NE(name, QLatin1String("objects.tda"));
        EXPECT_NE(name, QLatin1String(platform::sys::kPortableMarker));
        EXPECT_FALSE(name.endsWith(QLatin1String(".lock")) || name.endsWith(QLatin1String(".LOG")) ||
                     name == QLatin1String("HKEY_LOCAL_MACHINE.json"))
            << name.toStdString();
    }
    // The installed programs load the installed libraries, not the build's.
    const Ran ldd = RunTool(QStringLiteral("ldd"), {ProgramFolder() + QStringLiteral("/RailkeepApp")});
    EXPECT_TRUE(ldd.out.contains(ProgramFolder() + QStringLiteral("/libRkCore.so"))) << ldd.Said();
    EXPECT_FALSE(ldd.out.contains(QStringLiteral(RAILKEEP_BINARY_DIR))) << ldd.Said();
}

TEST_F(InstalledRailkeep, RunsWithTheCollectorsFoldersAndNeverWritesThePrefix)
{
    const QStringList before = Inventory(Prefix());
    const Collector collector;

    // The first start makes the catalogue from the installed empty one.
    const Ran first = collector.Start(Prefix() + QStringLiteral("/bin/railkeep"), QStringLiteral("close"));
    ASSERT_EQ(first.exitCode, 0) << first.Said();
    ASSERT_TRUE(first.out.contains(QStringLiteral("started"))) << first.Said();
    EXPECT_FALSE(first.out.contains(QStringLiteral("box:"))) << first.Said();
    EXPECT_EQ(Mode(collector.DataFolder()), kFolderMode);
    EXPECT_EQ(Mode(collector.Catalogue()), kFileMode);
    // The program's key for the whole machine goes to the collector's settings.
    const QString machine = collector.File(QStringLiteral("XDG_CONFIG_HOME/Railkeep/Registry/HKEY_LOCAL_MACHINE.json"));
    QFile settings(machine);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << machine.toStdString();
    EXPECT_TRUE(settings.readAll().contains("AppPath"));

    // An item added and a report printed, on the installed program folder.
    const QString pdf = collector.File(QStringLiteral("summary.pdf"));
    const Ran printed = collector.Start(QStringLiteral(RAILKEEP_ADD_AND_PRINT), QStringLiteral("answer"),
                                        {QStringLiteral("RAILKEEP_PROGRAM_FOLDER=") + ProgramFolder(),
                                         QStringLiteral("RAILKEEP_ITEM_TITLE=Evening Star"),
                                         QStringLiteral("RAILKEEP_PRINT_TO=") + pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.Said();
    ASSERT_TRUE(printed.out.contains(QStringLiteral("printed"))) << printed.Said();
    const Ran text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("Evening Star"))) << text.Said();
    const Ran stored = collector.Sql(ProgramFolder(), QStringLiteral("SELECT Title FROM Items;"));
    EXPECT_EQ(stored.Last(), QStringLiteral("Evening Star")) << stored.Said();

    // A backup by the installed backup program, the item removed, and a restore.
    const QString archive = collector.File(QStringLiteral("catalogue.rkb"));
    const Ran backup = collector.Start(Prefix() + QStringLiteral("/bin/railkeep-backup"), QStringLiteral("backup"),
                                       {QStringLiteral("RAILKEEP_DRIVE_ARCHIVE=") + archive});
    ASSERT_EQ(backup.exitCode, 0) << backup.Said();
    const Ran listed = RunTool(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
    EXPECT_TRUE(listed.out.contains(QStringLiteral("rkqbackup.tda"))) << listed.Said();
    const Ran removed =
        collector.Sql(ProgramFolder(), QStringLiteral("DELETE FROM Items; SELECT count(*) FROM Items;"));
    ASSERT_EQ(removed.Last(), QStringLiteral("0")) << removed.Said();
    const Ran restore = collector.Start(Prefix() + QStringLiteral("/bin/railkeep-backup"), QStringLiteral("restore"),
                                        {QStringLiteral("RAILKEEP_DRIVE_ARCHIVE=") + archive});
    ASSERT_EQ(restore.exitCode, 0) << restore.Said();
    const Ran back = collector.Sql(ProgramFolder(), QStringLiteral("SELECT Title FROM Items;"));
    EXPECT_EQ(back.Last(), QStringLiteral("Evening Star")) << back.Said();
    EXPECT_EQ(Mode(collector.Catalogue()), kFileMode);
    // The backup's working copies stay in the data folder only while they work.
    EXPECT_EQ(QDir(collector.DataFolder()).entryList({QStringLiteral("*.tda")}, QDir::Files),
              QStringList{QStringLiteral("objects.tda")});

    EXPECT_EQ(Inventory(Prefix()), before);
}

// The menu entries start the programs at once, though the prefix's bin/ is
// not on PATH yet (~/.local/bin joins it only at the next login): the desktop
// starts an entry as dex does.
TEST_F(InstalledRailkeep, TheMenuEntriesStartTheProgramsWithoutThePrefixOnPath)
{
    const Collector collector;
    const QString applications = Prefix() + QStringLiteral("/share/applications/");
    const struct {
        const char* entry;
        const char* launcher;
    } entries[] = {{"org.railkeep.Railkeep.desktop", "railkeep"},
                   {"org.railkeep.RailkeepBackup.desktop", "railkeep-backup"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        QFile file(applications + QLatin1String(e.entry));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            file.readAll().contains("\nExec=" + (Prefix() + QStringLiteral("/bin/")).toUtf8() + e.launcher + '\n'));
        const Ran ran =
            collector.Start(QStringLiteral("dex"), QStringLiteral("close"), {QStringLiteral("PATH=/usr/bin:/bin")},
                            {QStringLiteral("--wait"), applications + QLatin1String(e.entry)});
        EXPECT_EQ(ran.exitCode, 0) << ran.Said();
        EXPECT_TRUE(ran.out.contains(QStringLiteral("started"))) << ran.Said();
    }
}

// `make uninstall` removes what `make install` wrote, from the record the
// install keeps under the prefix (so that a build folder made anew still
// finds it), and leaves the collector's catalogue alone.
TEST_F(InstalledRailkeep, UninstallRemovesTheInstallAndKeepsTheCatalogue)
{
    const QTemporaryDir work;
    const QString prefix = work.filePath(QStringLiteral("prefix"));
    QDir().mkpath(prefix + QStringLiteral("/share/applications"));
    const QString other = prefix + QStringLiteral("/share/applications/other.desktop");
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Other\nExec=true\n");
    }
    const QStringList before = Inventory(prefix);
    const Ran installed =
        RunTool(QStringLiteral(RAILKEEP_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(RAILKEEP_BINARY_DIR), QStringLiteral("--prefix"), prefix});
    ASSERT_EQ(installed.exitCode, 0) << installed.Said();
    const QString record = prefix + QStringLiteral("/lib/railkeep/install-manifest.txt");
    ASSERT_TRUE(QFileInfo(record).isFile());

    const Collector collector;
    const Ran first = collector.Start(prefix + QStringLiteral("/bin/railkeep"), QStringLiteral("close"));
    ASSERT_EQ(first.exitCode, 0) << first.Said();
    const QStringList catalogue = Inventory(collector.DataFolder());
    ASSERT_FALSE(catalogue.isEmpty());

    const Ran removed =
        RunTool(QStringLiteral("make"), {QStringLiteral("-C"), QStringLiteral(RAILKEEP_SOURCE_DIR),
                                         QStringLiteral("uninstall"), QStringLiteral("PREFIX=") + prefix});
    ASSERT_EQ(removed.exitCode, 0) << removed.Said();
    // Nothing of the install is left: no file, and no folder it made but
    // the ones every program of the desktop shares.
    static const QRegularExpression shared(
        QStringLiteral("^(bin|lib|share|share/(applications|metainfo|doc)|share/icons(/hicolor(/[^/]+(/apps)?)?)?)\t"));
    QStringList left;
    for (const QString& line : Inventory(prefix))
        if (!line.endsWith(QLatin1String("\tfolder")) || !shared.match(line).hasMatch())
            left << line.section(QLatin1Char('\t'), 0, 0);
    for (const QString& line : before)
        left.removeAll(line.section(QLatin1Char('\t'), 0, 0));
    // The desktop's own index of the entries left, which make uninstall has the desktop's tool write anew.
    left.removeAll(QStringLiteral("share/applications/mimeinfo.cache"));
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo(other).isFile()) << "another program's entry stays";
    EXPECT_EQ(Inventory(collector.DataFolder()), catalogue);

    // Once gone, it says so and removes nothing.
    const Ran again =
        RunTool(QStringLiteral("make"), {QStringLiteral("-C"), QStringLiteral(RAILKEEP_SOURCE_DIR),
                                         QStringLiteral("uninstall"), QStringLiteral("PREFIX=") + prefix});
    EXPECT_NE(again.exitCode, 0) << again.Said();
    EXPECT_TRUE(again.Said().find("not installed") != std::string::npos) << again.Said();
}

TEST_F(InstalledRailkeep, MovesTheCatalogueOfAnEarlierBuildOutOfTheProgramFolderOnce)
{
    // A program folder from before, writable, holding the collector's catalogue.
    const QTemporaryDir earlier;
    const QString old = earlier.filePath(QStringLiteral("prefix"));
    ASSERT_EQ(RunTool(QStringLiteral("cp"), {QStringLiteral("-a"), Prefix(), old}).exitCode, 0);
    const QString oldCatalogue = old + QStringLiteral("/lib/railkeep/objects.tda");
    ASSERT_TRUE(QFile::copy(testsupport::FreshCatalogue(), oldCatalogue));
    const Collector collector;
    {
        // Written by the stock tool into the old folder's catalogue.
        const QString script =
            QStringLiteral("PRAGMA key = '%1';\n.load %2\nINSERT INTO Items (CollectionID, Title) "
                           "VALUES (1, 'Duchess of Hamilton');\n")
                .arg(testsupport::TempProgramFolder::Password(), ProgramFolder() + QStringLiteral("/RailkeepText.so"));
        const Ran wrote = RunTool(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), oldCatalogue},
                                  QProcessEnvironment::systemEnvironment(), script.toUtf8());
        ASSERT_EQ(wrote.exitCode, 0) << wrote.Said();
        ASSERT_TRUE(wrote.err.isEmpty()) << wrote.Said();
    }

    const Ran first = collector.Start(old + QStringLiteral("/bin/railkeep"), QStringLiteral("close"));
    ASSERT_EQ(first.exitCode, 0) << first.Said();
    // The collector is told where the catalogue now lives.
    EXPECT_TRUE(first.out.contains(QStringLiteral("box: Railkeep: Your catalogue has moved"))) << first.Said();
    EXPECT_TRUE(first.out.contains(collector.Catalogue())) << first.Said();
    EXPECT_FALSE(QFileInfo::exists(oldCatalogue));
    const Ran moved = collector.Sql(ProgramFolder(), QStringLiteral("SELECT Title FROM Items;"));
    EXPECT_EQ(moved.Last(), QStringLiteral("Duchess of Hamilton")) << moved.Said();
    EXPECT_EQ(Mode(collector.Catalogue()), kFileMode);

    // Once: the next start says nothing and keeps it.
    const Ran second = collector.Start(old + QStringLiteral("/bin/railkeep"), QStringLiteral("close"));
    ASSERT_EQ(second.exitCode, 0) << second.Said();
    EXPECT_FALSE(second.out.contains(QStringLiteral("box:"))) << second.Said();
    EXPECT_EQ(collector.Sql(ProgramFolder(), QStringLiteral("SELECT Title FROM Items;")).Last(),
              QStringLiteral("Duchess of Hamilton"));
}

TEST_F(InstalledRailkeep, AnEarlierCatalogueThatDoesNotOpenStaysWhereItIsAndTheCollectorIsTold)
{
    const QTemporaryDir earlier;
    const QString old = earlier.filePath(QStringLiteral("prefix"));
    ASSERT_EQ(RunTool(QStringLiteral("cp"), {QStringLiteral("-a"), Prefix(), old}).exitCode, 0);
    const QString oldCatalogue = old + QStringLiteral("/lib/railkeep/objects.tda");
    {
        QFile file(oldCatalogue);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, '\x5a'));
    }
    const Collector collector;
    const Ran start = collector.Start(old + QStringLiteral("/bin/railkeep"), QStringLiteral("close"));
    EXPECT_NE(start.exitCode, 0) << start.Said();
    EXPECT_TRUE(start.out.contains(QStringLiteral("could not be moved"))) << start.Said();
    EXPECT_TRUE(start.out.contains(QStringLiteral("box: Database Error"))) << start.Said();
    QFile kept(oldCatalogue);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(8192, '\x5a'));
    EXPECT_FALSE(QFileInfo::exists(collector.Catalogue()));
}

// The package `make package` makes, once per run of this program, with the
// package of its debug information beside it.
struct Package {
    std::unique_ptr<QTemporaryDir> work = std::make_unique<QTemporaryDir>();
    QString deb;
    QString dbgsym;
    QString problem;
};

const Package& Packed()
{
    static const Package package = [] {
        Package made;
        const QDir folder(made.work->path());
        const Ran packed =
            RunTool(QStringLiteral(RAILKEEP_CPACK_COMMAND),
                    {QStringLiteral("--config"), QStringLiteral(RAILKEEP_BINARY_DIR "/CPackConfig.cmake"),
                     QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), folder.path()});
        const QStringList debs = folder.entryList({QStringLiteral("railkeep_*.deb")}, QDir::Files);
        const QStringList dbgsyms = folder.entryList({QStringLiteral("railkeep-dbgsym_*.ddeb")}, QDir::Files);
        if (packed.exitCode != 0 || debs.size() != 1 || dbgsyms.size() != 1) {
            made.problem = QString::fromStdString(packed.Said()) + folder.entryList(QDir::Files).join(QLatin1Char(' '));
            return made;
        }
        made.deb = folder.filePath(debs.first());
        made.dbgsym = folder.filePath(dbgsyms.first());
        return made;
    }();
    return package;
}

TEST_F(InstalledRailkeep, TheDebianPackageNamesItsLibrariesAndRunsUnpacked)
{
    const QTemporaryDir work;
    ASSERT_TRUE(Packed().problem.isEmpty()) << Packed().problem.toStdString();
    const QString deb = Packed().deb;

    // The libraries it needs, as dpkg-shlibdeps found them, and what it loads by name.
    const Ran depends = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    for (const char* package : {"libc6", "libqt6core6", "libqt6widgets6", "libqt6webenginecore6", "libgumbo", "zlib1g",
                                "libsqlcipher0", "fonts-wine"})
        EXPECT_TRUE(depends.out.contains(QLatin1String(package))) << package << "\n" << depends.Said();
    const Ran contents = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    for (const char* file : {"./usr/bin/railkeep", "./usr/bin/railkeep-backup", "./usr/lib/railkeep/RailkeepApp",
                             "./usr/share/applications/org.railkeep.Railkeep.desktop",
                             "./usr/share/metainfo/org.railkeep.Railkeep.metainfo.xml",
                             "./usr/share/icons/hicolor/48x48/apps/org.railkeep.Railkeep.png"})
        EXPECT_TRUE(contents.out.contains(QLatin1String(file))) << file;

    const QString root = work.filePath(QStringLiteral("root"));
    ASSERT_EQ(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root}).exitCode, 0);
    // /usr/bin is on every PATH: the package's entries name the launcher alone,
    // and the package manager, not a record, removes the package.
    {
        QFile entry(root + QStringLiteral("/usr/share/applications/org.railkeep.Railkeep.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        EXPECT_TRUE(entry.readAll().contains("\nExec=railkeep\n"));
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/usr/lib/railkeep/install-manifest.txt")));
    }
    const QStringList before = Inventory(root);
    const Collector collector;
    const Ran started = collector.Start(root + QStringLiteral("/usr/bin/railkeep"), QStringLiteral("close"));
    ASSERT_EQ(started.exitCode, 0) << started.Said();
    EXPECT_EQ(Mode(collector.Catalogue()), kFileMode);
    const QString archive = collector.File(QStringLiteral("catalogue.rkb"));
    const Ran backup = collector.Start(root + QStringLiteral("/usr/bin/railkeep-backup"), QStringLiteral("backup"),
                                       {QStringLiteral("RAILKEEP_DRIVE_ARCHIVE=") + archive});
    ASSERT_EQ(backup.exitCode, 0) << backup.Said();
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(Inventory(root), before);
}

// The package as a distribution ships one: Debian's own checker finds no
// error in it, every program and library is stripped and its debug
// information is in the -dbgsym package under its build ID, and the
// copyright file and the changelog are where the policy puts them.
TEST_F(InstalledRailkeep, TheDebianPackageIsStrippedSaysItsLicenceAndPassesLintian)
{
    ASSERT_TRUE(Packed().problem.isEmpty()) << Packed().problem.toStdString();
    const QString deb = Packed().deb;

    const Ran lintian = RunTool(QStringLiteral("lintian"), {QStringLiteral("--no-tag-display-limit"), deb});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.Said();
    EXPECT_FALSE(lintian.out.contains(QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)))
        << lintian.Said();

    const QTemporaryDir work;
    const QString root = work.filePath(QStringLiteral("root"));
    const QString debugRoot = work.filePath(QStringLiteral("debug"));
    ASSERT_EQ(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root}).exitCode, 0);
    ASSERT_EQ(RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), Packed().dbgsym, debugRoot}).exitCode, 0);
    int programs = 0;
    QDirIterator it(root + QStringLiteral("/usr/lib/railkeep"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const Ran kind = RunTool(QStringLiteral("file"), {QStringLiteral("-b"), path});
        if (!kind.out.startsWith(QLatin1String("ELF")))
            continue;
        ++programs;
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(kind.out.contains(QLatin1String(", stripped"))) << kind.Said();
        // "BuildID[sha1]=<40 hex digits>": the debug package holds the
        // program's information under that ID.
        const QRegularExpressionMatch id =
            QRegularExpression(QStringLiteral("BuildID\\[sha1\\]=([0-9a-f]{2})([0-9a-f]{38})")).match(kind.out);
        ASSERT_TRUE(id.hasMatch()) << kind.Said();
        const QString debug =
            QStringLiteral("%1/usr/lib/debug/.build-id/%2/%3.debug").arg(debugRoot, id.captured(1), id.captured(2));
        const Ran symbols = RunTool(QStringLiteral("file"), {QStringLiteral("-b"), debug});
        EXPECT_TRUE(symbols.out.contains(QLatin1String("with debug_info"))) << symbols.Said();
    }
    EXPECT_GE(programs, 15);

    const QString doc = root + QStringLiteral("/usr/share/doc/railkeep/");
    QFile copyright(doc + QStringLiteral("copyright"));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    const QByteArray licence = copyright.readAll();
    EXPECT_TRUE(licence.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(licence.contains("\nFiles: *\nCopyright: Railkeep\nLicense: proprietary\n"));

    // The changelog: compressed without a name or a time in its header, and
    // its latest entry the package's version.
    QFile changelog(doc + QStringLiteral("changelog.gz"));
    ASSERT_TRUE(changelog.open(QIODevice::ReadOnly));
    const QByteArray header = changelog.read(10);
    ASSERT_EQ(header.size(), 10);
    EXPECT_EQ(header.left(3), QByteArray("\x1f\x8b\x08", 3));
    EXPECT_EQ(header.at(3) & 0x08, 0) << "no file name";
    EXPECT_EQ(header.mid(4, 4), QByteArray(4, '\0')) << "no time stamp";
    const Ran version = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Version")});
    const Ran entries =
        RunTool(QStringLiteral("dpkg-parsechangelog"), {QStringLiteral("-l"), doc + QStringLiteral("changelog.gz"),
                                                        QStringLiteral("-S"), QStringLiteral("Version")});
    EXPECT_EQ(entries.exitCode, 0) << entries.Said();
    EXPECT_EQ(entries.out.trimmed(), version.out.trimmed()) << entries.Said();
}

}  // namespace
