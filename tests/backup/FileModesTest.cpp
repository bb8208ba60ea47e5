// The files and folders the programs make that hold the catalogue, its
// settings or its log are the collector's alone, whatever the umask the
// programs run under (a shared machine's 0002 or 0000): folders 0700, files
// 0600. What the collector places elsewhere (archives, reports) keeps the
// umask, as the collector's other files do.
#include "backup/JetEngine.h"
#include "platform/sys/ExceptionTracer.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/RegistryStore.h"
#include "platform/sys/SingleInstance.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int ModeOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// A umask that lets every file be read and written by anyone, for the
// test's life; the collector's folders in a temporary home.
class FileModesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_umask = ::umask(0);
        for (const char* place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            qputenv(place, home.filePath(QString::fromLatin1(place)).toUtf8());
        // An installed program folder: not portable, never written.
        qputenv("RAILKEEP_PROGRAM_FOLDER", programs.path().toUtf8());
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }
    void TearDown() override
    {
        ::umask(m_umask);
        for (const char* place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "RAILKEEP_PROGRAM_FOLDER"})
            qunsetenv(place);
    }
    QString Home(const QString& path) const { return home.filePath(path); }

    QTemporaryDir home;
    QTemporaryDir programs;
    mode_t m_umask = 022;
};

TEST_F(FileModesTest, TheCollectorsFoldersLocksLogAndWorkingCopiesAreTheirsAlone)
{
    using namespace platform::sys;
    ASSERT_TRUE(EnsureDataFolder());
    EXPECT_EQ(ModeOf(Home(QStringLiteral("XDG_DATA_HOME/Railkeep"))), 0700);
    EXPECT_EQ(ModeOf(LogFolder()), 0700);
    EXPECT_EQ(LogFolder(), Home(QStringLiteral("XDG_STATE_HOME/Railkeep")));

    // The settings the program keeps for the collector and the machine.
    RegistryStore& store = CurrentRegistryStore();
    RegHandle key = 0;
    quint32 disposition = 0;
    ASSERT_EQ(store.CreateKey(reg::HKEY_CURRENT_USER, QStringLiteral("Software\\Railkeep"), reg::KeySetValue, &key,
                              &disposition),
              reg::Success);
    store.CloseKey(key);
    EXPECT_EQ(ModeOf(Home(QStringLiteral("XDG_CONFIG_HOME/Railkeep"))), 0700);
    EXPECT_EQ(ModeOf(Home(QStringLiteral("XDG_CONFIG_HOME/Railkeep/Registry"))), 0700);

    {
        const SingleInstance lock(QStringLiteral("RailkeepApp"));
        ASSERT_TRUE(lock.IsFirst());
        EXPECT_EQ(ModeOf(SingleInstance::LockPath(QStringLiteral("RailkeepApp"))), 0600);
    }

    ExceptionTracer tracer;
    tracer.LogFileName(QDir(LogFolder()).filePath(QStringLiteral("RailkeepCoreExceptions.LOG")));
    tracer.TraceError(QStringLiteral("modGeneral"), QStringLiteral("Main"), QStringLiteral("a failure"));
    EXPECT_EQ(ModeOf(tracer.LogFile()), 0600);

    // The backup's working copy of the catalogue.
    const QString catalogue = DataFile(QStringLiteral("objects.tda"));
    ASSERT_TRUE(QFile::copy(testsupport::FreshCatalogue(), catalogue));
    const QString copy = DataFile(QStringLiteral("rkqbackup.tda"));
    RailkeepBackup::JetEngine().CompactDatabase(catalogue, copy, testsupport::TempProgramFolder::Password());
    EXPECT_EQ(ModeOf(copy), 0600);
}

}  // namespace
