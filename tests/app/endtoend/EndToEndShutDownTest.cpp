// The program run to its end as a process of its own: with the web control
// showing a page, the main window is closed, and the program leaves neither
// its instance lock nor a web engine process behind.
#include "platform/sys/SingleInstance.h"
#include "support/LoopbackServer.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"
#include "web/modIEAPIs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

constexpr int kShutDownWait = 60000;

// The processes, other than `except`, whose environment carries the mark.
QList<qint64> MarkedProcesses(const QByteArray& mark, qint64 except)
{
    QList<qint64> found;
    const QByteArray entry = "RAILKEEP_RUN_MARK=" + mark;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number || pid == except)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(name));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(entry))
            found << pid;
    }
    return found;
}

TEST(EndToEndShutDown, ClosingTheMainWindowLeavesNoLockAndNoWebEngineProcess)
{
    testsupport::TempProgramFolder folder;
    QTemporaryDir registry, runtime, data;
    testsupport::LoopbackServer server;
    ASSERT_TRUE(server.IsListening());
    qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
    ASSERT_TRUE(modIEAPIs::SetBrowserPages(server.Url(QStringLiteral("/home")), server.Url(QStringLiteral("/search"))));
    qunsetenv("RAILKEEP_REGISTRY_DIR");

    const QByteArray mark = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"), folder.Path());
    env.insert(QStringLiteral("RAILKEEP_REGISTRY_DIR"), registry.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RAILKEEP_RUN_MARK"), QString::fromLatin1(mark));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(RAILKEEP_BINARY_DIR "/tests/RkProgramToItsEnd"), {});
    ASSERT_TRUE(program.waitForStarted(testsupport::kPatience));
    QByteArray said;
    // The event loop runs while waiting, so that the loopback server answers.
    const bool ready = testsupport::WaitUntil(
        [&] {
            said += program.readAllStandardOutput();
            return said.contains("ready") || program.state() == QProcess::NotRunning;
        },
        kShutDownWait);
    ASSERT_TRUE(ready && said.contains("ready")) << program.readAllStandardError().toStdString();

    // The lock lies in the program folder, beside the catalogue it guards.
    const QString lock = platform::sys::SingleInstance::LockPath(QStringLiteral("RailkeepApp"), folder.Path());
    EXPECT_TRUE(QFile::exists(lock));
    // The web engine runs in processes of its own, which the mark finds.
    EXPECT_FALSE(MarkedProcesses(mark, program.processId()).isEmpty());
    EXPECT_TRUE(server.Requests().contains(QStringLiteral("/home")));

    program.write("close\n");
    EXPECT_TRUE(testsupport::WaitUntil([&] { return program.state() == QProcess::NotRunning; }, kShutDownWait));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("not deleted"))) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(lock));
    QList<qint64> left;
    EXPECT_TRUE(
        testsupport::WaitUntil([&] { return (left = MarkedProcesses(mark, -1)).isEmpty(); }, testsupport::kPatience))
        << left.size() << " processes of the program are left";
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished(5000);
    }
}

}  // namespace
