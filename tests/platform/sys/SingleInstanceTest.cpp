// The instance lock: one holder per folder, whatever the login or runtime
// folder; left-over files keep nobody out; a holder that cannot be checked is
// named instead of keeping the program out without a word.
#include "platform/sys/SingleInstance.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <unistd.h>

using platform::sys::SingleInstance;

namespace {

const QString kName = QStringLiteral("RailkeepProbe");

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// While it lives, this thread's file access is checked as another login's: a
// superuser (as containers run tests) writes even where the permissions
// forbid it, so it takes the file rights of the login "nobody" instead.
struct AsAnotherLogin {
    int previous = ::geteuid() == 0 ? ::setfsuid(65534) : -1;
    AsAnotherLogin() = default;
    AsAnotherLogin(const AsAnotherLogin&) = delete;
    AsAnotherLogin& operator=(const AsAnotherLogin&) = delete;
    ~AsAnotherLogin()
    {
        if (previous >= 0)
            ::setfsuid(uid_t(previous));
    }
};

// Holds the lock file's flock the way another process's instance does, with
// `owner` as the text that instance wrote into it.
class ForeignHolder {
public:
    ForeignHolder(const QString& path, const QByteArray& owner)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(::ftruncate(m_fd, 0), 0);
        EXPECT_EQ(::write(m_fd, owner.constData(), size_t(owner.size())), owner.size());
    }
    ~ForeignHolder() { ::close(m_fd); }

private:
    int m_fd = -1;
};

TEST(SingleInstanceTest, OneHolderAtATimeAndWhatALeftOverFileSaysKeepsNobodyOut)
{
    QTemporaryDir folder;
    const QString path = SingleInstance::LockPath(kName, folder.path());
    EXPECT_EQ(path, folder.filePath(QStringLiteral("RailkeepProbe.lock")));
    {
        SingleInstance first(kName, folder.path());
        ASSERT_TRUE(first.IsFirst());
        // The holder names itself as QLockFile does: process, program, computer.
        QFile lock(path);
        ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
        EXPECT_EQ(lock.readLine().trimmed(), QByteArray::number(qint64(::getpid())));
        lock.readLine();
        EXPECT_EQ(lock.readLine().trimmed(), QSysInfo::machineHostName().toUtf8());
        SingleInstance second(kName, folder.path());
        EXPECT_FALSE(second.IsFirst());
        EXPECT_EQ(second.Result(), SingleInstance::State::Running);
        EXPECT_TRUE(second.Holder().isEmpty());
    }
    // Released and removed with its holder.
    EXPECT_FALSE(QFile::exists(path));

    // A file that nobody holds keeps nobody out, whatever it says: a process
    // killed while writing it, one that died, one of another computer.
    const QByteArray leftOvers[] = {
        QByteArray(),
        QByteArray("999999\nRailkeepApp\n") + QSysInfo::machineHostName().toUtf8() + '\n',
        QByteArray("4242\nRailkeepApp\nanother-computer\n"),
    };
    for (const QByteArray& text : leftOvers) {
        SCOPED_TRACE(text.toStdString());
        WriteFile(path, text);
        SingleInstance after(kName, folder.path());
        EXPECT_TRUE(after.IsFirst());
        EXPECT_FALSE(SingleInstance(kName, folder.path()).IsFirst());
    }
}

TEST(SingleInstanceTest, AHolderThatCannotBeCheckedIsNamedWithHowToFreeIt)
{
    QTemporaryDir folder;
    const QString path = SingleInstance::LockPath(kName, folder.path());
    {
        // Held through a shared folder by another computer.
        ForeignHolder other(path, "4242\nRailkeepApp\nanother-computer\n");
        SingleInstance second(kName, folder.path());
        EXPECT_EQ(second.Result(), SingleInstance::State::Unknown);
        EXPECT_TRUE(second.Holder().contains(QStringLiteral("RailkeepApp (process 4242)")))
            << second.Holder().toStdString();
        EXPECT_TRUE(second.Holder().contains(QStringLiteral("\"another-computer\"")));
        EXPECT_TRUE(second.Holder().contains(QStringLiteral("delete the lock file ") + path));
    }
    {
        // Held on this computer, its owner's name not yet written: a running instance.
        ForeignHolder starting(path, QByteArray());
        EXPECT_EQ(SingleInstance(kName, folder.path()).Result(), SingleInstance::State::Running);
    }
    // A lock file that cannot be opened at all.
    QFile::remove(path);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("RailkeepProbe.lock")));
    SingleInstance blocked(kName, folder.path());
    EXPECT_EQ(blocked.Result(), SingleInstance::State::Unknown);
    EXPECT_TRUE(blocked.Holder().startsWith(QStringLiteral("The lock file %1 cannot be opened").arg(path)))
        << blocked.Holder().toStdString();
}

// A folder this login may not write: the lock file cannot be made there, and
// the refusal names that cause, not the missing file that a second, read-only
// attempt then finds. A lock file that is there already is taken read-only.
TEST(SingleInstanceTest, AFolderThatMayNotBeWrittenIsNamedAsTheCause)
{
    QTemporaryDir folder;
    const QString path = SingleInstance::LockPath(kName, folder.path());
    const auto readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnly));
    {
        AsAnotherLogin asAnotherLogin;
        SingleInstance refused(kName, folder.path());
        EXPECT_EQ(refused.Result(), SingleInstance::State::Unknown);
        EXPECT_TRUE(refused.Holder().startsWith(
            QStringLiteral("The lock file %1 cannot be opened (Permission denied)").arg(path)))
            << refused.Holder().toStdString();
        EXPECT_FALSE(refused.Holder().contains(QStringLiteral("No such file")));
    }
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnly | QFile::WriteOwner));
    WriteFile(path, QByteArray());
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnly));
    {
        AsAnotherLogin asAnotherLogin;
        EXPECT_TRUE(SingleInstance(kName, folder.path()).IsFirst());
    }
    QFile::setPermissions(folder.path(), readOnly | QFile::WriteOwner);
}

TEST(SingleInstanceTest, ALockHeldByTheSystemsFlockToolIsSeenAndFreedWhenItEnds)
{
    // Another process of another login's runtime folder holds the file with
    // the system's own tool; the lock is the file's, not the runtime folder's.
    QTemporaryDir folder, runtime;
    const QString path = SingleInstance::LockPath(kName, folder.path());
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    holder.setProcessEnvironment(env);
    holder.start(QStringLiteral("flock"),
                 {path, QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo held; read line")});
    ASSERT_TRUE(holder.waitForStarted(testsupport::kPatience));
    ASSERT_TRUE(holder.waitForReadyRead(testsupport::kPatience));
    EXPECT_EQ(SingleInstance(kName, folder.path()).Result(), SingleInstance::State::Running);
    holder.write("\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(testsupport::kPatience));
    EXPECT_TRUE(SingleInstance(kName, folder.path()).IsFirst());
}

}  // namespace
