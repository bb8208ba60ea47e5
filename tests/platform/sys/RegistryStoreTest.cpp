/*
 * Checks a registry kept in one file for each root key: keys made, listed and deleted, values
 * written and read back, and what is refused. The fixture points the store at a fresh temporary
 * folder through an environment variable, so no test sees another's settings. Calls go through
 * handles that carry the rights asked for at opening. The later tests spoil the file, cut a write
 * short or hold the root's lock, then compare results, file contents and reads of the lock file.
 */
#include "platform/sys/RegistryStore.h"

#include "support/FileSizeLimit.h"
#include "support/Waits.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

using namespace platform::sys;

namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    // The store member is already built when this runs, so the tests count on the folder being
    // looked up later than in its constructor.
    void SetUp() override { qputenv(kRegistryFolderVariable, dir.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv(kRegistryFolderVariable); }
    // A failure is recorded but does not stop the test, since ASSERT cannot leave a function that
    // returns a value; the caller goes on with the handle as it stands.
    RegHandle Create(quint32 root, const QString& path, quint32 access = 0x3F, quint32* disposition = nullptr)
    {
        RegHandle h = 0;
        EXPECT_EQ(store.CreateKey(root, path, access, &h, disposition), reg::Success) << path.toStdString();
        return h;
    }
    QTemporaryDir dir;
    RegistryStore store;
};

TEST_F(RegistryStoreTest, KeysAndValuesPersistInTheRootsFile)
{
    quint32 disposition = 0;
    RegHandle h = Create(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\QBRN\\R_K_Q"), 0x3F, &disposition);
    EXPECT_EQ(disposition, reg::CreatedNewKey);
    ASSERT_EQ(
        store.SetValue(h, QStringLiteral("AppPath"), reg::RegSz, RegistryStore::StringData(QStringLiteral("/opt/rk"))),
        0);
    // The length is given because the bytes hold a zero: taken as a C string the value would end
    // after its first byte.
    ASSERT_EQ(store.SetValue(h, QStringLiteral("Zeta"), reg::RegBinary, QByteArray("\x01\x00\x02", 3)), 0);
    store.CloseKey(h);
    EXPECT_EQ(RegistryStore::RootFile(reg::HKEY_LOCAL_MACHINE),
              dir.filePath(QStringLiteral("HKEY_LOCAL_MACHINE.json")));
    EXPECT_TRUE(QFile::exists(RegistryStore::RootFile(reg::HKEY_LOCAL_MACHINE)));

    RegistryStore another;  // names compare without regard to case
    // Opened through the fixture's store but read through the other one, so a handle must be good
    // in both objects, not only in the one that gave it out.
    h = Create(reg::HKEY_LOCAL_MACHINE, QStringLiteral("software\\qbrn\\r_k_q"), 0x3F, &disposition);
    EXPECT_EQ(disposition, reg::OpenedExistingKey);
    quint32 type = 0;
    QByteArray data;
    ASSERT_EQ(another.QueryValue(h, QStringLiteral("APPPATH"), &type, &data), 0);
    EXPECT_EQ(type, reg::RegSz);
    EXPECT_EQ(RegistryStore::StringFromData(data), QStringLiteral("/opt/rk"));
    QString name;
    ASSERT_EQ(another.EnumValue(h, 1, &name, &type, &data), 0);
    EXPECT_EQ(name, QStringLiteral("Zeta"));
    EXPECT_EQ(data, QByteArray("\x01\x00\x02", 3));
    EXPECT_EQ(another.EnumValue(h, 2, &name, &type, &data), reg::NoMoreItems);
    RegKeyInfo info;
    ASSERT_EQ(another.QueryInfoKey(h, &info), 0);
    EXPECT_EQ(info.values, 2);
    // The longest data, not the longest name: /opt/rk is 7 characters and takes one byte more as
    // stored, against 3 bytes for Zeta.
    EXPECT_EQ(info.maxValueLength, 8);
    store.CloseKey(h);
}

TEST_F(RegistryStoreTest, SubKeysEnumerateInNameOrderAndDeleteOnlyWhenEmpty)
{
    // Made out of order, and with a capital that plain byte order would put first (C, a, b); the
    // listing below must be a, b, C.
    for (const char* name : {"b", "C", "a"})
        store.CloseKey(Create(reg::HKEY_CURRENT_USER, QStringLiteral("Software\\") + QLatin1String(name)));
    store.CloseKey(Create(reg::HKEY_CURRENT_USER, QStringLiteral("Software\\a\\deep")));
    RegHandle h = 0;
    // The handle asks only for listing, yet the deletes below go through it: the right to list is
    // enough for them.
    ASSERT_EQ(store.OpenKey(reg::HKEY_CURRENT_USER, QStringLiteral("Software"), reg::KeyEnumerateSubKeys, &h), 0);
    QStringList names;
    QString name;
    for (int i = 0; store.EnumKey(h, i, &name) == reg::Success; ++i)
        names << name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
    EXPECT_EQ(store.DeleteKey(h, QStringLiteral("a")), reg::AccessDenied);
    EXPECT_EQ(store.DeleteKey(h, QStringLiteral("a\\deep")), reg::Success);
    EXPECT_EQ(store.DeleteKey(h, QStringLiteral("a")), reg::Success);
    EXPECT_EQ(store.DeleteKey(h, QStringLiteral("a")), reg::FileNotFound);
    store.CloseKey(h);
}

TEST_F(RegistryStoreTest, RightsHandlesAndBadPaths)
{
    RegHandle h = Create(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\X"));
    store.CloseKey(h);
    ASSERT_EQ(store.OpenKey(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\X"), reg::KeyQueryValue, &h), 0);
    EXPECT_EQ(store.SetValue(h, QStringLiteral("v"), reg::RegSz, QByteArray("x", 2)), reg::AccessDenied);
    RegHandle parent = 0;
    ASSERT_EQ(store.OpenKey(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), 0x3F, &parent), 0);
    // Deleting does not wait for open handles: h still stands for X, answers KeyDeleted from here
    // on, and has to be closed all the same, once.
    ASSERT_EQ(store.DeleteKey(parent, QStringLiteral("X")), 0);
    RegKeyInfo info;
    EXPECT_EQ(store.QueryInfoKey(h, &info), reg::KeyDeleted);
    EXPECT_EQ(store.CloseKey(h), 0);
    EXPECT_EQ(store.CloseKey(h), reg::InvalidHandle);
    EXPECT_EQ(store.OpenKey(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\X"), 0x3F, &h), reg::FileNotFound);
    EXPECT_EQ(store.CreateKey(reg::HKEY_LOCAL_MACHINE, QStringLiteral("\\Lead"), 0x3F, &h, nullptr),
              reg::InvalidParameter);
    EXPECT_EQ(store.CreateKey(0, QStringLiteral("Any"), 0x3F, &h, nullptr), reg::BadKey);
    store.CloseKey(parent);
}

TEST_F(RegistryStoreTest, AnUnreadableFileIsReportedAndLeftAsItWas)
{
    const QString file = RegistryStore::RootFile(reg::HKEY_LOCAL_MACHINE);
    {
        // In a block of its own so that the file is closed, and its text written out, before the
        // store reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
    }
    RegHandle h = 0;
    // Taking the damaged file for an empty store would succeed here, and could then write a new
    // tree over what is left of the settings.
    EXPECT_EQ(store.CreateKey(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), 0x3F, &h, nullptr),
              reg::CorruptStore);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{ not json"));
}

// A disk that fills part-way through a write (here the file-size limit)
// fails the change and keeps the settings as they were, never a half-written
// file that the next read calls damaged.
TEST_F(RegistryStoreTest, AWriteCutShortFailsAndKeepsTheSettingsAsTheyWere)
{
    RegHandle h = Create(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\QBRN\\R_K_Q"));
    ASSERT_EQ(
        store.SetValue(h, QStringLiteral("AppPath"), reg::RegSz, RegistryStore::StringData(QStringLiteral("/opt/rk"))),
        0);
    const QString file = RegistryStore::RootFile(reg::HKEY_LOCAL_MACHINE);
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray stored = before.readAll();
    {
        // Room for the file as it is and 64 bytes more, so a rewrite with the 65536-byte value
        // cannot finish. The limit ends with the block, before the file is read again.
        FileSizeLimit limit(stored.size() + 64);
        EXPECT_NE(store.SetValue(h, QStringLiteral("Large"), reg::RegBinary, QByteArray(64 * 1024, 'x')), 0);
    }
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), stored);
    quint32 type = 0;
    QByteArray data;
    EXPECT_EQ(store.QueryValue(h, QStringLiteral("AppPath"), &type, &data), 0);
    EXPECT_EQ(RegistryStore::StringFromData(data), QStringLiteral("/opt/rk"));
    store.CloseKey(h);
}

TEST_F(RegistryStoreTest, CurrentUserAnswersTheDesktopsShortDateFormat)
{
    RegHandle h = 0;
    // Opened, not created, in a folder with no files yet: the key has to come from the store
    // itself.
    ASSERT_EQ(
        store.OpenKey(reg::HKEY_CURRENT_USER, QStringLiteral("Control Panel\\International"), reg::KeyQueryValue, &h),
        0);
    QByteArray data;
    ASSERT_EQ(store.QueryValue(h, QStringLiteral("sShortDate"), nullptr, &data), 0);
    EXPECT_EQ(RegistryStore::StringFromData(data), QLocale::system().dateFormat(QLocale::ShortFormat));
    store.CloseKey(h);
}

}  // namespace

namespace {

// Counts the reads of a file by anyone, from now on. A writer refused the
// lock reads the lock file (whose holder it names, to tell a stale lock)
// each time it is refused, before it tries again.
class FileReads {
public:
    // Non-blocking, so that Read returns at once when there is nothing to count.
    explicit FileReads(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The event comes when a descriptor opened without write access is closed, so one open,
        // read and close counts once, however many reads it took. The file must exist by now, or
        // the watch fails.
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileReads()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileReads(const FileReads&) = delete;
    FileReads& operator=(const FileReads&) = delete;

    bool Watching() const { return m_fd >= 0; }
    // Waits until the file has been read `count` times; false when that did
    // not happen in time.
    bool WaitFor(int count, int timeoutMs)
    {
        // One deadline for the whole wait, so an event that arrives does not start the time anew.
        // The count runs from the start of the watch, not from this call.
        const QDeadlineTimer deadline(timeoutMs);
        while (m_reads < count) {
            pollfd ready{m_fd, POLLIN, 0};
            const int left = static_cast<int>(deadline.remainingTime());
            if (left <= 0 || ::poll(&ready, 1, left) <= 0)
                return false;
            Read();
        }
        return true;
    }
    // The reads of the file so far, without waiting for any.
    int ReadsSoFar()
    {
        Read();
        return m_reads;
    }

private:
    void Read()
    {
        alignas(inotify_event) char buffer[4096];
        const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
        // With nothing to read, size is -1 and the loop does not run; the cast keeps the
        // comparison signed, as an unsigned one would turn -1 into a huge number.
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_CLOSE_NOWRITE)
                ++m_reads;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }

    int m_fd;
    int m_reads = 0;
};

}  // namespace

// Another program holding the root's lock (the backup program writing a
// setting) never holds up a reader, and a writer waits for it.
TEST_F(RegistryStoreTest, ReadersPassAHeldLockAndWritersWaitForIt)
{
    RegHandle h = Create(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\QBRN\\R_K_Q"));
    ASSERT_EQ(store.SetValue(h, QStringLiteral("AppPath"), reg::RegSz, RegistryStore::StringData(QStringLiteral("/a"))),
              0);
    QLockFile other(RegistryStore::RootFile(reg::HKEY_LOCAL_MACHINE) + QStringLiteral(".lock"));
    ASSERT_TRUE(other.tryLock(0));

    // A reader never looks at the lock: one refused it would read the lock
    // file, as the writer below does, before trying again.
    FileReads lockReads(RegistryStore::RootFile(reg::HKEY_LOCAL_MACHINE) + QStringLiteral(".lock"));
    // The lock file exists because tryLock has just made it; without a watch the count would stay
    // 0 and the check on the reader would prove nothing.
    ASSERT_TRUE(lockReads.Watching());
    quint32 disposition = 0;
    RegHandle again = Create(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\QBRN\\R_K_Q"), 0x3F, &disposition);
    EXPECT_EQ(disposition, reg::OpenedExistingKey);
    QByteArray data;
    EXPECT_EQ(store.QueryValue(again, QStringLiteral("AppPath"), nullptr, &data), 0);
    EXPECT_EQ(RegistryStore::StringFromData(data), QStringLiteral("/a"));
    EXPECT_EQ(lockReads.ReadsSoFar(), 0) << "a reader tried the held lock";

    // The writer gets the lock once the other program lets go.
    std::atomic<bool> written{false};
    // On a thread of its own, since SetValue blocks until the lock is free and this thread has to
    // free it.
    std::thread writer([&] {
        EXPECT_EQ(store.SetValue(again, QStringLiteral("AppPath"), reg::RegSz,
                                 RegistryStore::StringData(QStringLiteral("/b"))),
                  0);
        written = true;
    });
    // Refused twice, it is waiting for the lock.
    EXPECT_TRUE(lockReads.WaitFor(2, testsupport::kPatience)) << "the writer never tried the held lock twice";
    EXPECT_FALSE(written);
    other.unlock();
    // Joined before the results are read, and before the locals the thread uses by reference go
    // away.
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(store.QueryValue(again, QStringLiteral("AppPath"), nullptr, &data), 0);
    EXPECT_EQ(RegistryStore::StringFromData(data), QStringLiteral("/b"));
    store.CloseKey(again);
    store.CloseKey(h);
}
