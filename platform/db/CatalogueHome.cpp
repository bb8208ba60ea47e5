#include "platform/db/CatalogueHome.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/db/CatalogueSchema.h"
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/zip/DiskWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <memory>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform::db {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The journals the engine may keep beside a database.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts the whole copy `partial` in place as `to`, never over a file that is
// there: a rename that refuses to replace, or, on a file system that cannot
// refuse in the rename itself, an exclusive create that takes the name first
// and a rename over that empty file. Hard links, which FAT and exFAT lack,
// are not used. Gives 0, or the system's error number.
int PutInPlace(const QString& partial, const QString& to)
{
    const QByteArray from = QFile::encodeName(partial);
    const QByteArray name = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    if (::rename(from.constData(), name.constData()) == 0)
        return 0;
    const int error = errno;
    ::unlink(name.constData());
    return error;
}

// Why a copy into the data folder failed.
struct CopyProblem {
    QString text;
    bool diskFull = false;  // the data folder's disk has no room for it
};

// True when the disk holding `folder` has less room than `bytes`.
bool NoRoomFor(const QString& folder, qint64 bytes)
{
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() < bytes;
}

// Copies `from` to `to`, readable by the owner alone, whole or not at all,
// and never over a file that is there: the copy is written and synced under
// a name of its own and then put in place in one step that fails when `to`
// exists. A write the system cuts short (a full disk, the file-size limit)
// fails the copy, which then leaves nothing behind.
bool CopyWithoutReplacing(const QString& from, const QString& to, CopyProblem* problem)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        problem->text = QStringLiteral("'%1' cannot be read: %2").arg(Native(from), in.errorString());
        return false;
    }
    const QString partial = to + QStringLiteral(".partial");
    QFile::remove(partial);
    QFile out(partial);
    QString error;
    bool written = out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
    if (!written)
        error = out.errorString();
    while (written && !in.atEnd()) {
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            problem->text = QStringLiteral("'%1' cannot be read: %2").arg(Native(from), in.errorString());
            out.close();
            out.remove();
            return false;
        }
        written = platform::zip::WriteAll(out, block.constData(), block.size(), &error);
    }
    written = written && platform::zip::SyncToDisk(out, &error);
    out.close();
    if (!written) {
        out.remove();
        const QString folder = QFileInfo(to).absolutePath();
        problem->diskFull = NoRoomFor(folder, in.size());
        problem->text = QStringLiteral("'%1' cannot be written: %2").arg(Native(partial), error);
        return false;
    }
    const int placed = PutInPlace(partial, to);
    QFile::remove(partial);
    if (placed != 0) {
        problem->text = QStringLiteral("'%1' cannot be made: %2").arg(Native(to), platform::zip::SystemError(placed));
        return false;
    }
    SyncFolder(QFileInfo(to).absolutePath());
    return true;
}

// The text of a disk-full failure: the folder whose disk is full, what
// needed the room, how much, and what to do.
QString DiskFullText(const QString& folder, const QString& what, qint64 bytes)
{
    const qint64 kilobytes = (bytes + 1023) / 1024;
    return QStringLiteral("The disk that holds the data folder '%1' is full: %2 needs %3 KB there. Free at least "
                          "%3 KB on that disk, then start Railkeep again.")
        .arg(Native(folder), what)
        .arg(kilobytes);
}

// True when `path` opens with `password` and holds the catalogue's tables.
bool OpensWhole(const QString& path, const QString& password, QString* problem)
{
    try {
        const std::unique_ptr<Connection> db = OpenDatabaseFile(path, password);
        const QStringList missing = CatalogueSchema::MissingTables(*db);
        db->Close();
        if (missing.isEmpty())
            return true;
        *problem = QStringLiteral("'%1' lacks the catalogue's tables %2.")
                       .arg(Native(path), missing.join(QStringLiteral(", ")));
    } catch (const ComError& e) {
        *problem = QStringLiteral("'%1' does not open: %2").arg(Native(path), e.Description());
    }
    return false;
}

// `stem` followed by the time `file` was last written, `-2`, `-3` ... when
// that name is taken, and `suffix`, in the folder of `file`.
QString DatedName(const QString& file, const QString& stem, const QString& suffix)
{
    const QFileInfo info(file);
    const QString stamp = info.lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString name = info.absoluteDir().filePath(
            QStringLiteral("%1-%2%3%4").arg(stem, stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n), suffix));
        if (!QFileInfo(name).exists() && !QFileInfo(name).isSymLink())
            return name;
    }
}

// A move that the machine stopped between copying a journal and copying the
// catalogue leaves the journal alone in the data folder. It would refuse the
// next move's copy, or be played into whatever catalogue comes next, which is
// not its own: it is kept under a dated name of its own.
bool SetLoneJournalsAside(CatalogueHome& home)
{
    for (const char* suffix : kJournalSuffixes) {
        const QString journal = home.catalogue + QLatin1String(suffix);
        if (!QFileInfo(journal).exists())
            continue;
        const QString kept =
            DatedName(journal, QStringLiteral("objects"), QStringLiteral(".tda") + QLatin1String(suffix));
        if (!QFile::rename(journal, kept)) {
            home.problem = QStringLiteral("The journal '%1', which has no catalogue beside it, could not be set "
                                          "aside as '%2'. Move it out of the folder, then start Railkeep again.")
                               .arg(Native(journal), Native(kept));
            return false;
        }
        home.journalsSetAside.append(kept);
    }
    return true;
}

// Moves the program folder's catalogue, with any journal a crash left beside
// it, into the data folder. The program folder's files go only once the
// moved catalogue opens with its key and holds its tables.
void MoveEarlierCatalogue(CatalogueHome& home, const QString& password)
{
    home.outcome = CatalogueHome::Outcome::NotMoved;
    QStringList copied;
    // A copy that is not whole is taken away again, with every copy made
    // before it (and only those: a file another program put there meanwhile
    // stays), so that the next start tries anew; the program folder's files
    // stay as they were.
    auto dropCopies = [&] {
        for (const QString& suffix : copied)
            QFile::remove(home.catalogue + suffix);
    };
    qint64 bytes = QFileInfo(home.earlier).size();
    for (const char* suffix : kJournalSuffixes)
        bytes += QFileInfo(home.earlier + QLatin1String(suffix)).size();
    CopyProblem problem;
    auto copy = [&](const QString& suffix) {
        if (CopyWithoutReplacing(home.earlier + suffix, home.catalogue + suffix, &problem)) {
            copied.append(suffix);
            return true;
        }
        dropCopies();
        home.writeFailed = true;
        home.diskFull = problem.diskFull;
        home.problem = problem.diskFull
                           ? DiskFullText(QFileInfo(home.catalogue).absolutePath(),
                                          QStringLiteral("the catalogue '%1', which stays where it is until it "
                                                         "can be moved,")
                                              .arg(Native(home.earlier)),
                                          bytes)
                           : problem.text;
        return false;
    };
    for (const char* suffix : kJournalSuffixes)
        if (QFileInfo::exists(home.earlier + QLatin1String(suffix)) && !copy(QLatin1String(suffix)))
            return;
    // The catalogue itself last: it takes its name only once its journals are beside it.
    if (!copy(QString()))
        return;
    if (!OpensWhole(home.catalogue, password, &home.problem)) {
        dropCopies();
        return;
    }
    home.outcome = CatalogueHome::Outcome::Moved;
    // The journals were played into the moved catalogue when it opened.
    for (const QString& suffix : copied)
        if (!suffix.isEmpty())
            QFile::remove(home.earlier + suffix);
    if (!QFile::remove(home.earlier))
        PassedOver("CatalogueHome::MoveEarlierCatalogue",
                   QStringLiteral("The catalogue moved to '%1' could not be removed from '%2'; it is no longer used.")
                       .arg(home.catalogue, home.earlier));
}

// Whether two files hold the same bytes.
bool SameContent(const QString& a, const QString& b)
{
    QFile one(a);
    QFile two(b);
    if (one.size() != two.size() || !one.open(QIODevice::ReadOnly) || !two.open(QIODevice::ReadOnly))
        return false;
    while (!one.atEnd())
        if (one.read(1 << 20) != two.read(1 << 20))
            return false;
    return true;
}

// The program folder's catalogue of an earlier build beside the one in use,
// unless the data folder keeps a copy of it as it is now.
QString UnkeptSecondCatalogue(const CatalogueHome& home)
{
    const QString earlier = QDir(sys::ProgramFolder()).filePath(QStringLiteral("objects.tda"));
    const QFileInfo info(earlier);
    if (sys::IsPortableFolder(sys::ProgramFolder()) || !info.isFile() ||
        info.canonicalFilePath() == QFileInfo(home.catalogue).canonicalFilePath())
        return QString();
    const QString stamp = info.lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir data(QFileInfo(home.catalogue).absolutePath());
    for (const QString& name : data.entryList({QStringLiteral("objects-earlier-%1*.tda").arg(stamp)}, QDir::Files))
        if (SameContent(earlier, data.filePath(name)))
            return QString();
    return earlier;
}

// "N items, last changed <date>", or why the file does not open.
QString Described(const QString& path, const QString& password)
{
    const QString changed = QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    try {
        const std::unique_ptr<Connection> db = OpenDatabaseFile(path, password);
        const qint64 items = db->Scalar(QStringLiteral("SELECT Count(*) FROM Items")).toLongLong();
        db->Close();
        return QStringLiteral("%1 item%2, last changed %3")
            .arg(items)
            .arg(items == 1 ? QString() : QStringLiteral("s"), changed);
    } catch (const ComError& e) {
        return QStringLiteral("last changed %1; it does not open with the catalogue's password: %2")
            .arg(changed, e.Description());
    }
}

}  // namespace

CatalogueHome SetUpCatalogue(const QString& password, bool makeNew)
{
    CatalogueHome home;
    home.catalogue = sys::CatalogueFile();
    const QString programFolder = sys::ProgramFolder();
    const QString dataFolder = QFileInfo(home.catalogue).absolutePath();
    if (!sys::EnsureDataFolder()) {
        home.problem = QStringLiteral("The folder '%1' cannot be made.").arg(Native(sys::DataFolder()));
        return home;
    }
    if (QFileInfo::exists(home.catalogue) || QFileInfo(home.catalogue).isSymLink()) {
        home.outcome = CatalogueHome::Outcome::Present;
        home.second = UnkeptSecondCatalogue(home);
        return home;
    }
    if (!SetLoneJournalsAside(home))
        return home;
    if (!sys::IsPortableFolder(programFolder)) {
        const QString earlier = QDir(programFolder).filePath(QStringLiteral("objects.tda"));
        if (QFileInfo(earlier).isFile()) {
            home.earlier = earlier;
            MoveEarlierCatalogue(home, password);
            return home;
        }
    }
    if (!makeNew)
        return home;
    const QString empty = sys::ProgramFile(QString::fromLatin1(kEmptyCatalogueName));
    if (!QFileInfo(empty).isFile()) {
        home.problem =
            QStringLiteral("The empty catalogue '%1' that comes with Railkeep is missing.").arg(Native(empty));
        return home;
    }
    CopyProblem problem;
    if (CopyWithoutReplacing(empty, home.catalogue, &problem)) {
        home.outcome = CatalogueHome::Outcome::Made;
        return home;
    }
    home.writeFailed = true;
    home.diskFull = problem.diskFull;
    home.problem = problem.diskFull
                       ? DiskFullText(dataFolder, QStringLiteral("the new catalogue"), QFileInfo(empty).size())
                       : problem.text;
    return home;
}

QString MovedCatalogueText(const CatalogueHome& home)
{
    return QStringLiteral("Your catalogue has moved out of the program folder, where a rebuild or an update could "
                          "lose it. It now lives in\r\n\r\n%1\r\n\r\nBack up that file as before; the program "
                          "folder's copy '%2' has been removed.")
        .arg(Native(home.catalogue), Native(home.earlier));
}

QString JournalSetAsideText(const QString& kept)
{
    return QStringLiteral("A journal of the catalogue was found in the data folder without the catalogue it "
                          "belongs to, as a move that was cut short leaves it. It has been kept as\r\n\r\n%1")
        .arg(Native(kept));
}

QString NotMovedText(const CatalogueHome& home)
{
    // A full disk's text says it already.
    if (home.diskFull)
        return home.problem;
    return QStringLiteral("The catalogue '%1' could not be moved to '%2', so it stays where it is.\r\n\r\n%3")
        .arg(Native(home.earlier), Native(home.catalogue), home.problem);
}

QString SecondCatalogueCopy(const CatalogueHome& home)
{
    const QString inData = QDir(QFileInfo(home.catalogue).absolutePath()).filePath(QStringLiteral("objects-earlier"));
    const QString stamp = QFileInfo(home.second).lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString name =
            QStringLiteral("%1-%2%3.tda").arg(inData, stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (!QFileInfo(name).exists() && !QFileInfo(name).isSymLink())
            return name;
    }
}

QString SecondCatalogueQuestion(const CatalogueHome& home, const QString& password)
{
    return QStringLiteral("There is a second catalogue. The one Railkeep uses is\r\n\r\n%1\r\n(%2)\r\n\r\nThe "
                          "other was left in the program folder by an earlier build, where a rebuild, 'make "
                          "clean' or an update may delete it:\r\n\r\n%3\r\n(%4)\r\n\r\nRailkeep does not "
                          "use it, and deletes neither. Keep a copy of it safe in the data folder? It will be kept "
                          "as\r\n\r\n%5")
        .arg(Native(home.catalogue), Described(home.catalogue, password), Native(home.second),
             Described(home.second, password), Native(SecondCatalogueCopy(home)));
}

bool KeepSecondCatalogue(const CatalogueHome& home, QString* problem)
{
    CopyProblem failure;
    const QString copy = SecondCatalogueCopy(home);
    if (CopyWithoutReplacing(home.second, copy, &failure))
        return true;
    *problem = failure.diskFull ? DiskFullText(QFileInfo(copy).absolutePath(),
                                               QStringLiteral("the copy of '%1'").arg(Native(home.second)),
                                               QFileInfo(home.second).size())
                                : failure.text;
    return false;
}

}  // namespace platform::db
