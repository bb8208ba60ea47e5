#include "platform/db/CatalogueHome.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/db/CatalogueSchema.h"
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace platform::db {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The journals the engine may keep beside a database.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Copies `from` to `to`, readable by the owner alone, whole or not at all,
// and never over a file that is there: the copy is written and synced under
// a name of its own and then linked to `to` in one step, which fails when
// `to` exists.
bool CopyWithoutReplacing(const QString& from, const QString& to, QString* problem)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("'%1' cannot be read: %2").arg(QDir::toNativeSeparators(from), in.errorString());
        return false;
    }
    const QString partial = to + QStringLiteral(".partial");
    QFile::remove(partial);
    {
        QSaveFile out(partial);
        if (!out.open(QIODevice::WriteOnly)) {
            *problem =
                QStringLiteral("'%1' cannot be written: %2").arg(QDir::toNativeSeparators(partial), out.errorString());
            return false;
        }
        out.setPermissions(kOwnerOnly);
        while (!in.atEnd()) {
            const QByteArray block = in.read(1 << 20);
            if (block.isEmpty() && in.error() != QFileDevice::NoError)
                break;
            out.write(block);
        }
        if (in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            *problem = QStringLiteral("'%1' cannot be read: %2").arg(QDir::toNativeSeparators(from), in.errorString());
            return false;
        }
        if (!out.commit()) {
            *problem =
                QStringLiteral("'%1' cannot be written: %2").arg(QDir::toNativeSeparators(partial), out.errorString());
            return false;
        }
    }
    QFile::setPermissions(partial, kOwnerOnly);
    const int linked = ::link(QFile::encodeName(partial).constData(), QFile::encodeName(to).constData());
    const int error = errno;
    QFile::remove(partial);
    if (linked != 0) {
        *problem = QStringLiteral("'%1' cannot be made: %2").arg(QDir::toNativeSeparators(to), SystemError(error));
        return false;
    }
    SyncFolder(QFileInfo(to).absolutePath());
    return true;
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
                       .arg(QDir::toNativeSeparators(path), missing.join(QStringLiteral(", ")));
    } catch (const ComError& e) {
        *problem = QStringLiteral("'%1' does not open: %2").arg(QDir::toNativeSeparators(path), e.Description());
    }
    return false;
}

// Moves the program folder's catalogue, with any journal a crash left beside
// it, into the data folder. The program folder's files go only once the
// moved catalogue opens with its key and holds its tables.
void MoveEarlierCatalogue(CatalogueHome& home, const QString& password)
{
    home.outcome = CatalogueHome::Outcome::NotMoved;
    QStringList copiedJournals;
    for (const char* suffix : kJournalSuffixes) {
        const QString journal = home.earlier + QLatin1String(suffix);
        if (!QFileInfo::exists(journal))
            continue;
        if (!CopyWithoutReplacing(journal, home.catalogue + QLatin1String(suffix), &home.problem))
            return;
        copiedJournals.append(suffix);
    }
    // A copy that is not whole is taken away again, so that the next start
    // tries anew; the program folder's files stay as they were.
    auto dropCopy = [&] {
        for (const QString& suffix : copiedJournals)
            QFile::remove(home.catalogue + suffix);
        QFile::remove(home.catalogue);
    };
    if (!CopyWithoutReplacing(home.earlier, home.catalogue, &home.problem)) {
        dropCopy();
        return;
    }
    if (!OpensWhole(home.catalogue, password, &home.problem)) {
        dropCopy();
        return;
    }
    home.outcome = CatalogueHome::Outcome::Moved;
    // The journals were played into the moved catalogue when it opened.
    for (const QString& suffix : copiedJournals)
        QFile::remove(home.earlier + suffix);
    if (!QFile::remove(home.earlier))
        PassedOver("CatalogueHome::MoveEarlierCatalogue",
                   QStringLiteral("The catalogue moved to '%1' could not be removed from '%2'; it is no longer used.")
                       .arg(home.catalogue, home.earlier));
}

}  // namespace

CatalogueHome SetUpCatalogue(const QString& password, bool makeNew)
{
    CatalogueHome home;
    home.catalogue = sys::CatalogueFile();
    const QString programFolder = sys::ProgramFolder();
    if (!sys::EnsureDataFolder()) {
        home.problem =
            QStringLiteral("The folder '%1' cannot be made.").arg(QDir::toNativeSeparators(sys::DataFolder()));
        return home;
    }
    if (QFileInfo::exists(home.catalogue) || QFileInfo(home.catalogue).isSymLink()) {
        home.outcome = CatalogueHome::Outcome::Present;
        return home;
    }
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
        home.problem = QStringLiteral("The empty catalogue '%1' that comes with Railkeep is missing.")
                           .arg(QDir::toNativeSeparators(empty));
        return home;
    }
    if (CopyWithoutReplacing(empty, home.catalogue, &home.problem))
        home.outcome = CatalogueHome::Outcome::Made;
    return home;
}

QString MovedCatalogueText(const CatalogueHome& home)
{
    return QStringLiteral("Your catalogue has moved out of the program folder, where a rebuild or an update could "
                          "lose it. It now lives in\r\n\r\n%1\r\n\r\nBack up that file as before; the program "
                          "folder's copy '%2' has been removed.")
        .arg(QDir::toNativeSeparators(home.catalogue), QDir::toNativeSeparators(home.earlier));
}

}  // namespace platform::db
