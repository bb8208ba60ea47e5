// The catalogue's lock seen from processes of other logins: the main program
// and a restore, each with a runtime folder of its own, on one program folder.
#include "BackupTestSupport.h"
#include "support/Waits.h"

#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

namespace backuptest {
namespace {

class CatalogueLockTest : public BackupFixture {
protected:
    // Runs the backup program's runner to its end; gives its exit code, with
    // what it said in `said`. The archive is made by the program itself: this
    // process never starts it, so that it holds none of its locks.
    int RunRunner(const QString& mode, const QProcessEnvironment& env, QString* said)
    {
        QProcess runner;
        runner.setProcessEnvironment(env);
        runner.start(QStringLiteral(RAILKEEP_BINARY_DIR "/tests/BackupRunner"), {mode, folder.Path(), Archive()});
        EXPECT_TRUE(runner.waitForFinished(kRunWaitMs));
        *said = QString::fromLocal8Bit(runner.readAllStandardError());
        return runner.exitStatus() == QProcess::NormalExit ? runner.exitCode() : -1;
    }
};

TEST_F(CatalogueLockTest, ARestoreFromAnotherLoginIsRefusedWhileTheMainProgramRuns)
{
    // The main program and the restore run under runtime folders of their own,
    // as two logins (or su, or ssh) do, on the one program folder.
    QTemporaryDir registry, mainRuntime, restoreRuntime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"), folder.Path());
    env.insert(QStringLiteral("RAILKEEP_REGISTRY_DIR"), registry.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QString said;
    ASSERT_EQ(RunRunner(QStringLiteral("backup"), env, &said), 0) << said.toStdString();
    AddItems(5, QStringLiteral("after"));
    QProcessEnvironment mainEnv = env;
    mainEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), mainRuntime.path());
    QProcess mainProgram;
    mainProgram.setProcessEnvironment(mainEnv);
    mainProgram.start(testsupport::BuiltProgramFolder() + QStringLiteral("/RailkeepApp"), {});
    ASSERT_TRUE(mainProgram.waitForStarted(kRunWaitMs));
    const QString lock = platform::sys::SingleInstance::LockPath(QStringLiteral("RailkeepApp"), folder.Path());
    const QByteArray pid = QByteArray::number(mainProgram.processId());
    // Until the main program has taken its lock (or has ended, which fails).
    bool held = false;
    const bool settled = testsupport::WaitUntil(
        [&] {
            held = ReadFile(lock).split('\n').value(0) == pid;
            return held || mainProgram.state() != QProcess::Running;
        },
        kRunWaitMs);
    ASSERT_TRUE(settled && held) << mainProgram.readAllStandardError().toStdString();
    struct stat before { };
    ASSERT_EQ(::stat(QFile::encodeName(Catalogue()).constData(), &before), 0);

    QProcessEnvironment restoreEnv = env;
    restoreEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), restoreRuntime.path());
    // The window stays up after the refusal: the runner says it did not end.
    EXPECT_EQ(RunRunner(QStringLiteral("restore"), restoreEnv, &said), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(
        QStringLiteral("Restore failed.\r\n\r\nCould not use '%1'; file already in use.\r\n\r\nRailkeep is running "
                       "and holds the catalogue: close Railkeep, then start again.")
            .arg(Catalogue())))
        << said.toStdString();
    EXPECT_EQ(mainProgram.state(), QProcess::Running);
    // The main program's file is still the catalogue, with what it holds.
    struct stat after { };
    ASSERT_EQ(::stat(QFile::encodeName(Catalogue()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("objectstemp.tda"))));
    // The lock is seen before the archive is read: nothing of it came out.
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda.partial"))));
    mainProgram.kill();
    mainProgram.waitForFinished(10000);
    EXPECT_EQ(Open(Catalogue())->Scalar(QStringLiteral("SELECT Count(*) FROM Items WHERE Title = 'after'")).toInt(), 5);
}

}  // namespace
}  // namespace backuptest
