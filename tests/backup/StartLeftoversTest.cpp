// The main program's start clears what backups, restores and exports that
// were stopped part-way left behind, and keeps what a running export holds.
#include "backup/CatalogueFiles.h"
#include "platform/spreadsheet/PartialFile.h"
#include "platform/spreadsheet/XlsxFile.h"
#include "platform/sys/Screen.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "support/ProgramStart.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::spreadsheet::SheetCell;
using platform::spreadsheet::SheetRow;
using platform::spreadsheet::XlsxWriter;

const char* const kChildTarget = "RAILKEEP_TEST_KILLED_EXPORT_TARGET";

SheetRow Row(int i)
{
    return {SheetCell::OfText(QStringLiteral("Flying Scotsman %1").arg(i)),
            SheetCell::Number(QStringLiteral("425.45"), SheetCell::Money)};
}

int ModeOf(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QStringList Named(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Run by the test below as a process of its own: an export that has written
// its rows, says so (a file beside the target), and waits to be killed.
TEST(KilledExportChild, DISABLED_ExportsUntilKilled)
{
    const QString target = qEnvironmentVariable(kChildTarget);
    ASSERT_FALSE(target.isEmpty());
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    XlsxWriter writer(target, QStringLiteral("Items"));
    for (int i = 0; i < 100; ++i)
        writer.AddRow(Row(i));
    QFile writing(target + QStringLiteral(".writing"));
    ASSERT_TRUE(writing.open(QIODevice::WriteOnly));
    writing.close();
    for (;;)
        ::pause();
}

// An export killed by SIGKILL once it has written its rows.
void KilledExport(const QString& target)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildTarget), target);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=KilledExportChild.DISABLED_ExportsUntilKilled")});
    ASSERT_TRUE(child.waitForStarted(testsupport::kPatience));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return QFile::exists(target + QStringLiteral(".writing")) || child.state() == QProcess::NotRunning; },
        testsupport::kPatience));
    ASSERT_EQ(child.state(), QProcess::Running) << "the export ended before it was killed";
    ::kill(pid_t(child.processId()), SIGKILL);
    // Its end comes by itself once killed.
    (void)child.waitForFinished(-1);
}

class StartLeftoversTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_umask = ::umask(0);
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        platform::sys::SetScreenWidthForTesting([] { return 1280; });
    }
    void TearDown() override
    {
        modGeneral::CloseDown();
        delete frmMain::Instance();
        platform::sys::SetScreenWidthForTesting(nullptr);
        qunsetenv("TMPDIR");
        qunsetenv("RAILKEEP_REGISTRY_DIR");
        ::umask(m_umask);
    }

    QTemporaryDir registry;
    QTemporaryDir temp;
    QTemporaryDir exports;
    mode_t m_umask = 022;
};

// Under a umask that lets anyone read what is made: a restore's working copy
// as a kill leaves it, and a killed export's hidden workbook and working
// folder, were the collector's alone while they lived; the next start
// removes them, and keeps the workbook and folder of an export still running.
TEST_F(StartLeftoversTest, TheNextStartRemovesWhatKilledRunsLeftAndKeepsWhatARunningExportHolds)
{
    testsupport::TempProgramFolder folder;
    namespace CatalogueFiles = RailkeepBackup::CatalogueFiles;
    // What a restore killed while it extracted, or at its folder question, leaves.
    const QString workingCopy = folder.File(CatalogueFiles::kWorkingCopy);
    CatalogueFiles::CopyWhole(folder.DatabasePath(), workingCopy);
    CatalogueFiles::MakePrivate(workingCopy + QStringLiteral(".partial"));
    CatalogueFiles::MakePrivate(workingCopy + QStringLiteral("-journal"));
    ASSERT_EQ(Named(folder.Path(), QStringLiteral("rkqbackup*")).size(), 3);

    // An export that runs meanwhile; one begun after the kill would clear
    // the killed one's files itself.
    const QString running = exports.filePath(QStringLiteral("running.xlsx"));
    auto writer = std::make_unique<XlsxWriter>(running, QStringLiteral("Items"));
    writer->AddRow(Row(1));

    const QStringList runningScratchList = Named(temp.path(), QStringLiteral("railkeep-export-*"));
    ASSERT_EQ(runningScratchList.size(), 1);
    const QString runningScratchName = runningScratchList[0];

    const QString killed = exports.filePath(QStringLiteral("killed.xlsx"));
    KilledExport(killed);
    const QString killedPartial = platform::spreadsheet::PartialFile::NameFor(killed);
    EXPECT_EQ(ModeOf(killedPartial), 0600);
    const QStringList bothScratch = Named(temp.path(), QStringLiteral("railkeep-export-*"));
    QStringList killedScratch = bothScratch;
    killedScratch.removeAll(runningScratchName);
    ASSERT_EQ(killedScratch.size(), 1) << "the kill left no working folder";
    EXPECT_EQ(ModeOf(QDir(temp.path()).filePath(killedScratch[0])), 0700);

    int exitCode = -1;
    ASSERT_TRUE(testsupport::StartTheProgram(&exitCode)) << exitCode;
    EXPECT_EQ(Named(folder.Path(), QStringLiteral("rkqbackup*")), QStringList());
    EXPECT_FALSE(QFile::exists(killedPartial));
    EXPECT_TRUE(QFile::exists(platform::spreadsheet::PartialFile::NameFor(running)));
    EXPECT_EQ(Named(temp.path(), QStringLiteral("railkeep-export-*")), QStringList{runningScratchName});

    // The running export ends as it would have: its workbook has the mode
    // of any new file of the collector's, and nothing of either export stays.
    writer->Finish();
    writer.reset();
    EXPECT_EQ(ModeOf(running), 0666);
    EXPECT_EQ(Named(exports.path(), QStringLiteral(".*.partial")), QStringList());
    EXPECT_EQ(Named(temp.path(), QStringLiteral("railkeep-*")), QStringList());
    EXPECT_FALSE(QFile::exists(killed));
}

}  // namespace
