/*
 * Does the file work for backups and restores of the catalogue: copying and renaming, proving that
 * a database opens with its key and has sound pages, and clearing what stopped runs left. The
 * functions share no state; each one that opens a database does so through its own Handle, and a
 * proof runs from OpenKeyed to CheckPages. Failures are raised as ComError, by Fail for file steps
 * and by EngineFail for the database. The removals that return a list name just the files that
 * really went and pass over the rest in silence. Safety copies may be removed only after the
 * catalogue beside them has been proved.
 */
#include "backup/CatalogueFiles.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/zip/DiskWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RailkeepBackup::CatalogueFiles {

namespace {

// E_FAIL, as the file steps of the backup program report their failures.
constexpr qint32 kEFail = static_cast<qint32>(0x80004005u);

// The files the database engine keeps beside a database: its journals.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

[[noreturn]] void EngineFail(const QString& text)
{
    throw platform::ComError(platform::db::errors::kEngine, platform::db::kEngineSource, text);
}

// A database handle that closes itself.
struct Handle {
    sqlite3* db = nullptr;
    Handle() = default;
    // A copy would close the same connection a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        // SQLite usually hands back a handle even when the open fails, and that one must be closed
        // too, so the test is on the pointer and not on the result of the open.
        if (db)
            platform::db::Api().close_v2(db);
    }
};

// Opens `path` with the key and the catalogue's functions; raises on failure.
void OpenKeyed(Handle& handle, const QString& path, const QString& password, int flags)
{
    const auto& api = platform::db::Api();
    const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (api.open_v2(file.constData(), &handle.db, flags, nullptr) != SQLITE_OK)
        EngineFail(handle.db ? QString::fromUtf8(api.errmsg(handle.db))
                             : QStringLiteral("The database file cannot be opened."));
    const QByteArray key = password.toUtf8();
    // The key has to be set before the first statement. Setting it reads no page, so a wrong key
    // is noticed only when something is read, as CheckPages does.
    if (api.key(handle.db, key.constData(), int(key.size())) != SQLITE_OK)
        EngineFail(QString::fromUtf8(api.errmsg(handle.db)));
    QString error;
    if (!platform::db::RegisterJetFunctions(handle.db, &error))
        EngineFail(error);
}

// A name counts as free only if no journal lies under it either: SQLite would take a stray journal
// for part of the database moved there.
bool FreeName(const QString& path)
{
    bool free = !QFileInfo::exists(path);
    for (const char* suffix : kJournalSuffixes)
        free = free && !QFileInfo::exists(path + QLatin1String(suffix));
    return free;
}

}  // namespace

void Fail(const QString& text) { throw platform::ComError(kEFail, QStringLiteral("RailkeepBackup"), text); }

// Reads errno, so it must be called straight after the system call that failed, before anything
// else can change the value.
QString SystemError() { return platform::zip::SystemError(errno); }

// Unlike QFile::rename, this replaces an existing target, and in one step. Both names must be on
// the same file system.
bool Rename(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A rename is sure to outlast a power failure only once the folder holding the name is synced as
// well. This is a best effort: a folder that cannot be opened is passed over.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QStringList Companions(const QString& database)
{
    QStringList found;
    for (const char* suffix : kJournalSuffixes)
        if (QFileInfo::exists(database + QLatin1String(suffix)))
            found.append(database + QLatin1String(suffix));
    return found;
}

// The journals go with the database because one left behind could be applied to the next database
// made under that name.
void RemoveWithCompanions(const QString& database)
{
    QFile::remove(database);
    for (const QString& journal : Companions(database))
        QFile::remove(journal);
}

// The copy grows under a ".partial" name and is renamed when complete, so `to` holds either its
// earlier content or the whole new one, never a part.
void CopyWhole(const QString& from, const QString& to)
{
    const QString partial = to + QStringLiteral(".partial");
    QFile in(from);
    QFile out(partial);
    // Declared after `out`, so it is destroyed first and can still close and remove the file when
    // a Fail below leaves the function.
    struct Cleanup {
        QFile& out;
        bool keep = false;
        ~Cleanup()
        {
            if (!keep) {
                out.close();
                out.remove();
            }
        }
    } cleanup{out};
    if (!in.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("'%1' could not be read: %2").arg(from, in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("'%1' could not be written: %2").arg(partial, out.errorString()));
    QString error;
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk means the end of the file or a read error; the test of in.error() after
        // the loop tells them apart.
        if (chunk.isEmpty())
            break;
        if (!platform::zip::WriteAll(out, chunk.constData(), chunk.size(), &error))
            Fail(QStringLiteral("'%1' could not be written: %2").arg(partial, error));
    }
    if (in.error() != QFileDevice::NoError)
        Fail(QStringLiteral("'%1' could not be read: %2").arg(from, in.errorString()));
    // The content must be on the disk before the rename, or a power failure could leave the real
    // name on an incomplete file.
    if (!platform::zip::SyncToDisk(out, &error))
        Fail(QStringLiteral("'%1' could not be written to the disk: %2").arg(partial, error));
    out.close();
    if (!Rename(partial, to))
        Fail(QStringLiteral("'%1' could not be written: %2").arg(to, SystemError()));
    cleanup.keep = true;
}

void ProveWhole(const QString& path, const QString& password)
{
    if (!QFileInfo(path).isFile())
        EngineFail(QStringLiteral("Could not find file '%1'.").arg(path));
    Handle handle;
    OpenKeyed(handle, path, password, SQLITE_OPEN_READONLY);
    CheckPages(handle.db, path);
}

// A sound database answers quick_check with the single row "ok"; a damaged one gives a row for
// each problem, of which the first goes into the message. A wrong key makes the statement itself
// fail.
void CheckPages(sqlite3* db, const QString& path)
{
    const auto& api = platform::db::Api();
    QStringList check;
    auto collect = [](void* out, int columns, char** values, char**) {
        auto* list = static_cast<QStringList*>(out);
        for (int i = 0; i < columns; ++i)
            list->append(QString::fromUtf8(values[i] ? values[i] : ""));
        return 0;
    };
    if (api.exec(db, "PRAGMA quick_check", collect, &check, nullptr) != SQLITE_OK)
        EngineFail(QString::fromUtf8(api.errmsg(db)));
    if (check != QStringList{QStringLiteral("ok")})
        EngineFail(QStringLiteral("The database '%1' is damaged: %2").arg(path, check.value(0)));
}

// False covers a missing file, a wrong key and damage alike; call ProveWhole where the reason
// matters.
bool IsWhole(const QString& path, const QString& password)
{
    try {
        ProveWhole(path, password);
        return true;
    } catch (const platform::ComError&) {
        // The answer is the point: a file that fails the proof is not whole.
        return false;
    }
}

// Gives SQLite's message when the key does not open the page, otherwise an empty string. Empty
// does not prove the key: a head shorter than one page gives it too.
QString FirstPageRefusal(const QByteArray& head, const QString& folder, const QString& password)
{
    if (head.size() < kFirstPageBytes)
        return QString();
    QTemporaryFile page(QDir(folder).filePath(QStringLiteral("rkqpage-XXXXXX")));
    // SQLite reads the file through a descriptor of its own, so the bytes must have left Qt's
    // buffer first.
    if (!page.open() || page.write(head.constData(), kFirstPageBytes) != kFirstPageBytes || !page.flush())
        Fail(QStringLiteral("'%1' could not be written: %2").arg(page.fileName(), page.errorString()));
    const auto& api = platform::db::Api();
    Handle handle;
    const QByteArray file = QFile::encodeName(page.fileName());
    if (api.open_v2(file.constData(), &handle.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        Fail(QStringLiteral("'%1' could not be read.").arg(page.fileName()));
    const QByteArray key = password.toUtf8();
    api.key(handle.db, key.constData(), int(key.size()));
    // The header's counter is on the first page: reading it decrypts that
    // page and checks its seal. The pages after it are not there, so a page
    // that opens may still be reported damaged; only "not a database" means
    // the key does not open it.
    const int rc = api.exec(handle.db, "PRAGMA user_version", nullptr, nullptr, nullptr);
    if ((rc & 0xff) != SQLITE_NOTADB)
        return QString();
    return QString::fromUtf8(api.errmsg(handle.db));
}

void MakePrivate(const QString& path)
{
    // The mode given to open counts only when the file is created; the fchmod narrows one that was
    // already there. O_NOFOLLOW refuses a symbolic link at the name instead of emptying its
    // target.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        // Taken before the close, which may change errno.
        const QString why = SystemError();
        if (fd >= 0)
            ::close(fd);
        Fail(QStringLiteral("'%1' could not be made: %2").arg(path, why));
    }
    ::close(fd);
}

// Attempts a read, waiting up to waitMs for a lock to clear. Only a lock gives true: a missing
// file or a wrong key gives false, and so does another connection that is merely reading.
bool InUse(const QString& path, const QString& password, int waitMs)
{
    const auto& api = platform::db::Api();
    Handle handle;
    const QByteArray file = QFile::encodeName(path);
    int rc = api.open_v2(file.constData(), &handle.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray key = password.toUtf8();
        api.key(handle.db, key.constData(), int(key.size()));
        platform::db::RegisterJetFunctions(handle.db, nullptr);
        api.busy_timeout(handle.db, waitMs);
        rc = api.exec(handle.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            rc = api.extended_errcode(handle.db);
    }
    // The low byte is the primary code: the extended code 261 (256 + 5) gives 5, SQLITE_BUSY.
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

QStringList LeftoverSafetyCopies(const QString& folder)
{
    const QDir dir(folder);
    // The name without its extension, so that the patterns also find the stamped copies
    // KeepEarlierSafetyCopy makes, and their journals.
    const QString stem = QFileInfo(kSafetyCopy).completeBaseName();
    QStringList patterns{kSafetyCopy, stem + QStringLiteral("-*.tda"), kSafetyCopy + QStringLiteral(".partial")};
    for (const char* suffix : kJournalSuffixes) {
        patterns.append(kSafetyCopy + QLatin1String(suffix));
        patterns.append(stem + QStringLiteral("-*.tda") + QLatin1String(suffix));
    }
    QStringList found;
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        found.append(dir.filePath(name));
    return found;
}

// Nothing here tests whether a run is still using these files, so the caller must know that none
// is. The names repeat those used elsewhere, such as BackupJob's list of files and the pages of
// FirstPageRefusal, and must change with them.
QStringList RemoveLeftoversOfStoppedRuns(const QString& folder)
{
    const QDir dir(folder);
    const QString workingCopy = dir.filePath(kWorkingCopy);
    QStringList found = Companions(workingCopy);
    for (const QString& name : {kWorkingCopy, kWorkingCopy + QStringLiteral(".partial"),
                                QStringLiteral("rkqfiles.json"), QStringLiteral("rkqfiles.json.partial")})
        if (QFileInfo::exists(dir.filePath(name)))
            found.append(dir.filePath(name));
    for (const QString& page : dir.entryList({QStringLiteral("rkqpage-*")}, QDir::Files | QDir::Hidden))
        found.append(dir.filePath(page));
    QStringList removed;
    for (const QString& file : found)
        if (QFile::remove(file))
            removed.append(file);
    return removed;
}

QStringList RemoveUnfinishedArchives(const QString& folder)
{
    const QDir dir(folder);
    QStringList removed;
    for (const QString& name : dir.entryList({QStringLiteral("*.rkb.partial")}, QDir::Files | QDir::Hidden))
        if (QFile::remove(dir.filePath(name)))
            removed.append(dir.filePath(name));
    return removed;
}

QStringList RemoveLeftoversOfWholeCatalogue(const QString& folder, const QString& password)
{
    // The folder is listed first because the proof, which derives the key and reads the pages, is
    // costly and needless when there is nothing to remove. If the catalogue fails it, the copies
    // stay, as one may hold the only good data.
    if (LeftoverSafetyCopies(folder).isEmpty() || !IsWhole(QDir(folder).filePath(kCatalogue), password))
        return {};
    return RemoveLeftoversBesideProvedCatalogue(folder);
}

// The caller vouches for the catalogue; BackupJob calls this after its proof and only while it
// holds the lock.
QStringList RemoveLeftoversBesideProvedCatalogue(const QString& folder)
{
    QStringList removed;
    for (const QString& file : LeftoverSafetyCopies(folder))
        if (QFile::remove(file))
            removed.append(file);
    return removed;
}

QStringList RemoveOrphanedWorkingCopyJournals(const QString& folder)
{
    const QString workingCopy = QDir(folder).filePath(kWorkingCopy);
    // While the working copy exists its journals belong to it and are left alone.
    if (QFileInfo::exists(workingCopy))
        return {};
    QStringList removed;
    for (const QString& journal : Companions(workingCopy))
        if (QFile::remove(journal))
            removed.append(journal);
    return removed;
}

QString KeepEarlierSafetyCopy(const QString& safetyCopy)
{
    const QFileInfo info(safetyCopy);
    const QString stamp = info.lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept;
    // The first try carries the time stamp alone, the next ones add "-2", "-3" and so on until a
    // name is free.
    for (int n = 1;; ++n) {
        kept = info.absoluteDir().filePath(
            QStringLiteral("%1-%2%3.tda")
                .arg(info.completeBaseName(), stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n)));
        if (FreeName(kept))
            break;
    }
    const QStringList journals = Companions(safetyCopy);
    if (!Rename(safetyCopy, kept))
        Fail(QStringLiteral("The safety copy '%1' left by an earlier restore could not be kept as '%2': %3")
                 .arg(safetyCopy, kept, SystemError()));
    // A journal that stays behind would be taken for one of the next safety copy's.
    for (const QString& journal : journals)
        if (!Rename(journal, kept + journal.mid(safetyCopy.size())))
            Fail(QStringLiteral("The safety copy left by an earlier restore has been kept as '%1', but its file '%2' "
                                "could not be moved beside it: %3")
                     .arg(kept, journal, SystemError()));
    return kept;
}

}  // namespace RailkeepBackup::CatalogueFiles
