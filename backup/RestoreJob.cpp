#include "backup/RestoreJob.h"

#include "backup/BackupFiles.h"
#include "backup/CatalogueFiles.h"
#include "backup/modBackup.h"
#include "common/CatalogueLinks.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace RailkeepBackup {

namespace {

const QString kTitle = QStringLiteral("Restore Utility");
const QString kNewLine = QStringLiteral("\r\n");
RestoreJob::RenameHook g_rename;
// The list of an archive's files while it is read, in the data folder.
const QString kFilesList = QStringLiteral("rkqfiles.json");

// The catalogue in an archive is encrypted, and encrypted pages do not
// compress: however the archive was packed, its catalogue entry inflates to
// about the bytes it takes in the archive (deflate adds a few bytes in each
// 64 kB of what it cannot pack). An entry that claims more than an eighth
// above those bytes and 1 MiB besides is no catalogue. It is refused before a
// byte of it is written; as the archive component never writes more than an
// entry claims, no stream can run past this bound either.
constexpr qint64 kCatalogueInflationEighths = 9;
constexpr qint64 kCatalogueInflationSlack = qint64(1) << 20;

// A number of bytes as the collector reads it ("1.2 GB"), rounded up, so
// that room said to be needed is never less than is needed.
QString PlainSize(qint64 bytes)
{
    static const char* const kUnits[] = {"kB", "MB", "GB", "TB", "PB"};
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    double value = double(bytes);
    int unit = -1;
    // Past 999.9 the rounding up would give 1000.0: the next unit says it.
    while (value > 999.9 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    return QLocale().toString(std::ceil(value * 10 - 1e-9) / 10, 'f', 1) + QLatin1Char(' ') +
           QLatin1String(kUnits[unit]);
}

// The engine's words for a file its key does not open: it cannot tell a key
// that does not fit from a file that is no database at all.
const QString kKeyDoesNotOpen = QStringLiteral("file is encrypted or is not a database");

// Why the catalogue in an archive (whose first bytes are `head`) did not
// open, where the engine's words alone leave the collector guessing. Every
// catalogue this program backs up is encrypted with the key of
// Railkeep.conf, so an encrypted file that key does not open was most likely
// made with another; a database without any key is none of ours. The key
// itself is never shown.
QString WithCause(const QString& description, const QByteArray& head, const QString& catalogue, const QString& password)
{
    if (description != kKeyDoesNotOpen)
        return description;
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return description + kNewLine + kNewLine +
               QStringLiteral("The archive holds a database without a key, so it is not a Railkeep catalogue.");
    // The key that does not open the archive may be the one that was changed:
    // then it opens the present catalogue no better.
    if (QFileInfo::exists(catalogue) && !CatalogueFiles::IsWhole(catalogue, password))
        return description + kNewLine + kNewLine +
               QStringLiteral("The catalogue key in '%1' (the setting Password of the section [Database]) opens "
                              "neither the catalogue in this archive nor your present catalogue '%2': the setting was "
                              "most likely changed after your catalogue was made. Nothing has been changed. Put back "
                              "the key your catalogue was made with (the one Railkeep came with, unless you changed "
                              "it before making your catalogue) and restore again.")
                   .arg(platform::sys::ProgramSettingsFile(), catalogue);
    return description + kNewLine + kNewLine +
           QStringLiteral("The catalogue key in '%1' (the setting Password of the section [Database]) does not open "
                          "the catalogue in this archive: the archive was made by a Railkeep whose catalogue has "
                          "another key, or it holds no Railkeep catalogue. Nothing has been changed. To restore this "
                          "archive, put the key of the Railkeep that made it in that setting and restore again; keep "
                          "a note of the present key, as your present catalogue opens only with it.")
               .arg(platform::sys::ProgramSettingsFile());
}

}  // namespace

RestoreJob::Settings RestoreJob::CurrentSettings(const QString& archive) { return JobSettings::Current(archive); }

RestoreJob::RestoreJob(Settings settings, QObject* parent) : Job(parent), m_settings(std::move(settings))
{
    const QDir folder(m_settings.programFolder);
    m_catalogue = folder.filePath(CatalogueFiles::kCatalogue);
    m_workingCopy = folder.filePath(CatalogueFiles::kWorkingCopy);
    m_safetyCopy = folder.filePath(CatalogueFiles::kSafetyCopy);
}

RestoreJob::~RestoreJob() { StopAndWait(); }

void RestoreJob::SetRenameForTesting(RenameHook hook) { g_rename = std::move(hook); }

QString RestoreJob::Title() const { return kTitle; }

void RestoreJob::Run()
{
    Steps();
    // The catalogue's lock goes with the job's end.
    m_lock.reset();
}

void RestoreJob::Steps()
{
    if (!Confirm())
        return;
    // From the collector's Yes to the job's end the catalogue's lock is this
    // program's, when it is free: the main program cannot start meanwhile.
    m_lock = std::make_unique<CatalogueLock>();
    Prepare();
    if (!TakeCatalogue())
        return;
    if (!ExtractWorkingCopy() || !ProveWorkingCopy() || !RestoreFiles() || !SetCatalogueAside() ||
        !PutWorkingCopyInPlace()) {
        // A restore that does not go through leaves no copy of the archive's
        // catalogue behind: another try extracts it again.
        CatalogueFiles::RemoveWithCompanions(m_workingCopy);
        QFile::remove(m_workingCopy + QStringLiteral(".partial"));
        return;
    }
    Finish();
}

// Steps 1 to 3: nothing is touched before the collector says Yes.
bool RestoreJob::Confirm()
{
    Question q;
    q.title = QStringLiteral("Question");
    q.text = QStringLiteral(
        "Performing a restore will overwrite your exisitng Railkeep data. Are you sure you want to continue?");
    q.yes = q.no = true;
    return Ask(q) == QLatin1String("Yes");
}

// Steps 4 to 6. A journal of an older working copy would play into the new
// one at its test-open, so it goes with it.
void RestoreJob::Prepare()
{
    emit Busy();
    emit Status(QStringLiteral("Initialising..."));
    CatalogueFiles::RemoveWithCompanions(m_workingCopy);
    QFile::remove(m_workingCopy + QStringLiteral(".partial"));
    QFile::remove(m_safetyCopy + QStringLiteral(".partial"));
    QFile::remove(QDir(m_settings.programFolder).filePath(kFilesList));
    BackupFiles::ClearCutShort(m_settings.programFolder);
    emit Bar(0);
    emit BarShown(true);
}

// The catalogue is checked before anything is extracted: while the main
// program runs, or another program holds the file, the archive is not read
// at all. Safety copies that restores killed part-way left go once the
// catalogue is known to be whole.
bool RestoreJob::TakeCatalogue()
{
    // Without the password no working copy could be proved: the archive is not read.
    if (!m_settings.passwordProblem.isEmpty()) {
        Failed(m_settings.passwordProblem);
        return false;
    }
    m_catalogueThere = QFileInfo::exists(m_catalogue);
    if (!m_lock->Taken()) {
        Failed(m_lock->Refusal());
        return false;
    }
    if (m_catalogueThere && CatalogueFiles::InUse(m_catalogue, m_settings.password)) {
        Failed(CatalogueLock::InUseText());
        return false;
    }
    CatalogueFiles::RemoveLeftoversOfWholeCatalogue(m_settings.programFolder, m_settings.password);
    return true;
}

// Steps 7 to 9. An archive holding more than one catalogue is refused by the
// archive component before it writes a byte: it is not known which one is
// the collector's.
bool RestoreJob::ExtractWorkingCopy()
{
    emit Status(QStringLiteral("Processing restore..."));
    if (CancelRequested()) {
        SetCancelled();
        return false;
    }
    try {
        platform::zip::Zip zip;
        Attach(zip);
        zip.SetArchiveName(m_settings.archive);
        zip.SetEntryName(CatalogueFiles::kWorkingCopy);
        zip.SetExtractSwitch(true);
        zip.SetDestinationFolder(m_settings.programFolder);
        RequireSaneCatalogueEntry(zip);
        // The first page must open with the key before the rest is written.
        zip.SetHeadCheck(CatalogueFiles::kFirstPageBytes, [this](const QByteArray& head) {
            const QString refusal =
                CatalogueFiles::FirstPageRefusal(head, m_settings.programFolder, m_settings.password);
            return refusal.isEmpty() ? refusal : WithCause(refusal, head, m_catalogue, m_settings.password);
        });
        // The copy is the collector's alone from its first byte.
        CatalogueFiles::MakePrivate(m_workingCopy + QStringLiteral(".partial"));
        zip.Extract();
    } catch (const platform::ComError& e) {
        if (e.Number() == platform::zip::errors::kRefusedEntry)
            RefuseAsNoCatalogue(e.Description());
        else if (e.Number() == platform::zip::errors::kAmbiguousEntry)
            Invalid(e.Description());
        else if (!Cancelled())
            Failed(e.Description());
        return false;
    }
    return !Cancelled();
}

// What the archive's directory says of its catalogue is checked before the
// extraction writes anything: its size against a catalogue's bound and
// against the room the data folder's disk has. An archive without one entry
// of that name is left to the extraction, which names what is wrong.
void RestoreJob::RequireSaneCatalogueEntry(platform::zip::Zip& zip)
{
    const QList<platform::zip::Zip::EntryInfo> entries = zip.Entries();
    const auto named = [](const auto& e) { return e.name == CatalogueFiles::kWorkingCopy; };
    const auto entry = std::find_if(entries.begin(), entries.end(), named);
    if (entry == entries.end() || std::count_if(entries.begin(), entries.end(), named) != 1)
        return;
    const QString what = QStringLiteral("%1 in %2").arg(entry->name, m_settings.archive);
    if (entry->size > entry->packed / 8 * kCatalogueInflationEighths + kCatalogueInflationSlack)
        CatalogueFiles::Fail(QStringLiteral("%1 claims %2 from %3 in the archive; a catalogue does not compress so, "
                                            "so the archive is damaged or holds no Railkeep catalogue. Nothing has "
                                            "been written.")
                                 .arg(what, PlainSize(entry->size), PlainSize(entry->packed)));
    RequireRoom(what, m_settings.programFolder, entry->size);
}

// Refuses `bytes` to go into `folder` when its disk cannot hold them with
// the extraction's margin to spare, saying how much more room it needs.
void RestoreJob::RequireRoom(const QString& what, const QString& folder, qint64 bytes)
{
    const platform::zip::Medium disk = MediumOf(folder);
    const qint64 more = bytes + platform::zip::kExtractMargin - disk.freeBytes;
    if (disk.freeBytes < 0 || more <= 0)
        return;
    CatalogueFiles::Fail(QStringLiteral("%1 takes %2, but the disk of %3 has %4 free and a restore keeps %5 of it "
                                        "to spare: it needs %6 more. Free that much room on the disk, then restore "
                                        "again.")
                             .arg(what, PlainSize(bytes), folder, PlainSize(disk.freeBytes),
                                  PlainSize(platform::zip::kExtractMargin), PlainSize(more)));
}

// Steps 10 to 12: the working copy must be a whole catalogue with the
// catalogue's tables, or the restored file would be refused at the next start.
bool RestoreJob::ProveWorkingCopy()
{
    emit Bar(0);
    modBackup::SetADOProvider();
    emit Bar(92);
    QString description;
    if (!modBackup::OpenBackupConnection(m_workingCopy, m_settings.password, &description)) {
        QFile file(m_workingCopy);
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
        RefuseAsNoCatalogue(WithCause(description, head, m_catalogue, m_settings.password));
        return false;
    }
    emit Bar(95);
    emit Bar(97);
    if (CancelRequested()) {
        SetCancelled();
        return false;
    }
    return true;
}

// The engine's words for an archive whose catalogue does not open, in a
// system box, then the notice that the archive is refused.
void RestoreJob::RefuseAsNoCatalogue(const QString& description)
{
    Question box;
    box.title = QStringLiteral("Database Error");
    box.text = description;
    box.ok = true;
    box.systemBox = true;
    Ask(box);
    Invalid(description);
}

// The photographs, clips and documents an archive carries go into a folder
// the collector chooses, and the working copy's links are pointed at them,
// all before the working copy takes the catalogue's place: a restore cut
// short leaves the catalogue as it was. An archive without files restores
// as one of the catalogue alone.
bool RestoreJob::RestoreFiles()
{
    BackupFiles files;
    QList<platform::zip::Zip::EntryInfo> entries;
    if (!ReadFilesList(&files, &entries))
        return false;
    if (files.Files().isEmpty())
        return true;
    const QString folder = AskFilesFolder();
    if (folder.isEmpty()) {
        SetCancelled();
        return false;
    }
    try {
        PutFilesBack(files, folder, entries);
    } catch (const platform::ComError& e) {
        QFile::remove(QDir(folder).filePath(BackupFiles::kPartial));
        BackupFiles::RemoveNote(m_settings.programFolder);
        emit FilesCounted(QString());
        if (!Cancelled())
            Failed(e.Description());
        return false;
    }
    emit FilesCounted(QString());
    return true;
}

// The archive's list of files, when it has one; false when reading it failed (told).
bool RestoreJob::ReadFilesList(BackupFiles* files, QList<platform::zip::Zip::EntryInfo>* entries)
{
    const QString list = QDir(m_settings.programFolder).filePath(kFilesList);
    QByteArray json;
    try {
        platform::zip::Zip zip;
        Attach(zip);
        zip.SetArchiveName(m_settings.archive);
        *entries = zip.Entries();
        const bool hasList =
            std::any_of(entries->begin(), entries->end(), [](const auto& e) { return e.name == BackupFiles::kList; });
        if (!hasList)
            return true;
        CatalogueFiles::MakePrivate(list);
        zip.ExtractFiles({{list, BackupFiles::kList}});
        QFile in(list);
        if (!in.open(QIODevice::ReadOnly))
            CatalogueFiles::Fail(QStringLiteral("'%1' could not be read: %2").arg(list, in.errorString()));
        json = in.readAll();
    } catch (const platform::ComError& e) {
        QFile::remove(list);
        if (!Cancelled())
            Failed(e.Description());
        return false;
    }
    QFile::remove(list);
    QString error;
    if (!BackupFiles::Read(json, files, &error)) {
        Invalid(error);
        return false;
    }
    return true;
}

// The folder for the files: by default the archive's name in the
// collector's Pictures, made so that the chooser can open in it.
QString RestoreJob::AskFilesFolder()
{
    const QString offered = BackupFiles::DefaultFolder(m_settings.archive);
    m_madeDefaultFolder = !QFileInfo::exists(offered) && QDir().mkpath(offered);
    Question q;
    q.title = kTitle;
    q.text = QStringLiteral("Choose the folder for the photographs, clips and documents of this backup");
    q.chooseFolder = true;
    q.folder = offered;
    const QString chosen = Ask(q);
    const bool usable = QDir::isAbsolutePath(chosen);
    if (m_madeDefaultFolder && (!usable || QDir(chosen) != QDir(offered)))
        QDir().rmdir(offered);
    return usable ? QDir::cleanPath(chosen) : QString();
}

// Writes each file not already there under the hidden name, gives it its
// name once whole, then points the working copy's links at the files.
void RestoreJob::PutFilesBack(const BackupFiles& files, const QString& folder,
                              const QList<platform::zip::Zip::EntryInfo>& entries)
{
    if (!QDir().mkpath(folder))
        CatalogueFiles::Fail(QStringLiteral("The folder '%1' could not be made.").arg(folder));
    BackupFiles::ClearCutShort(m_settings.programFolder, folder);
    QList<BackupFiles::Placement> placements = files.Place(folder, entries);
    for (const auto& p : placements)
        if (p.target.size() > CatalogueLinks::kLongestPath)
            CatalogueFiles::Fail(QStringLiteral("The path '%1' would be longer than the %2 characters the catalogue "
                                                "holds. Choose a folder with a shorter path.")
                                     .arg(p.target)
                                     .arg(CatalogueLinks::kLongestPath));
    const QString partial = QDir(folder).filePath(BackupFiles::kPartial);
    QList<platform::zip::Member> toWrite;
    QList<qsizetype> which;
    qint64 bytes = 0;
    for (qsizetype i = 0; i < placements.size(); ++i) {
        if (placements[i].reused)
            continue;
        toWrite.append({partial, placements[i].file->stored});
        which.append(i);
        bytes += placements[i].file->size;
    }
    if (!toWrite.isEmpty())
        RequireRoom(QStringLiteral("The %1 files of %2").arg(toWrite.size()).arg(m_settings.archive), folder, bytes);
    BackupFiles::WriteNote(m_settings.programFolder, folder);
    emit Status(QStringLiteral("Processing restore..."));
    platform::zip::Zip zip;
    Attach(zip);
    CountFiles(zip);
    zip.SetArchiveName(m_settings.archive);
    zip.ExtractFiles(toWrite, [&](qsizetype k) {
        BackupFiles::Placement& p = placements[which[k]];
        p.target = BackupFiles::Settle(partial, p.target);
    });
    CatalogueFiles::SyncFolder(folder);
    BackupFiles::RemoveNote(m_settings.programFolder);
    const auto db = platform::db::OpenDatabaseFile(m_workingCopy, m_settings.password);
    CatalogueLinks::Relink(*db, BackupFiles::Moves(placements));
    QHash<QString, qint64> sizes;
    for (const BackupFiles::Placement& p : placements)
        sizes.insert(p.target, p.file->size);
    CatalogueLinks::RecordSizes(m_settings.programFolder, sizes);
}

// Steps 13 and 14: the catalogue it replaces is kept as the safety copy.
bool RestoreJob::SetCatalogueAside()
{
    bool inUse = false;
    try {
        // A catalogue that cannot be read is replaced like any other: that is
        // when a restore is needed most. Only one in use by another program is
        // kept, and then the working copy goes, as before the extraction.
        inUse = m_catalogueThere && CatalogueFiles::InUse(m_catalogue, m_settings.password);
        if (inUse)
            CatalogueFiles::Fail(CatalogueLock::InUseText());
        // A safety copy left by an earlier run, beside a catalogue that is not
        // whole, may be the only copy of that data: it keeps a name of its
        // own, and this run makes its own.
        if (QFileInfo::exists(m_safetyCopy))
            m_keptEarlier = CatalogueFiles::KeepEarlierSafetyCopy(m_safetyCopy);
        else
            for (const QString& journal : CatalogueFiles::Companions(m_safetyCopy))
                QFile::remove(journal);
        if (m_catalogueThere) {
            CatalogueFiles::CopyWhole(m_catalogue, m_safetyCopy);
            m_madeSafetyCopy = true;
        }
        SetJournalsAside();
        KeepPermissions();
    } catch (const platform::ComError& e) {
        const QString undone = UndoSetAside();
        if (inUse)
            CatalogueFiles::RemoveWithCompanions(m_workingCopy);
        TellKeptCopy();
        Failed(e.Description() + undone);
        return false;
    }
    TellKeptCopy();
    return true;
}

// A journal left beside objects.tda would play into the restored file at its
// first open. It goes with the safety copy, whose journal it is; without a
// catalogue there is nothing it belongs to.
void RestoreJob::SetJournalsAside()
{
    for (const QString& journal : CatalogueFiles::Companions(m_catalogue)) {
        const QString aside = m_safetyCopy + journal.mid(m_catalogue.size());
        if (!m_madeSafetyCopy) {
            if (!QFile::remove(journal))
                CatalogueFiles::Fail(QStringLiteral("'%1' could not be removed.").arg(journal));
            continue;
        }
        if (!CatalogueFiles::Rename(journal, aside))
            CatalogueFiles::Fail(
                QStringLiteral("'%1' could not be set aside: %2").arg(journal, CatalogueFiles::SystemError()));
        m_journalsAside.append({journal, aside});
    }
}

// The restored file keeps who may read the one it replaces; in place of a
// missing one it is the collector's alone.
void RestoreJob::KeepPermissions()
{
    if (!m_catalogueThere) {
        if (::chmod(QFile::encodeName(m_workingCopy).constData(), 0600) != 0)
            CatalogueFiles::Fail(QStringLiteral("'%1' could not be made readable by its owner alone: %2")
                                     .arg(m_workingCopy, CatalogueFiles::SystemError()));
        return;
    }
    struct stat old { };
    if (::stat(QFile::encodeName(m_catalogue).constData(), &old) != 0 ||
        ::chmod(QFile::encodeName(m_workingCopy).constData(), old.st_mode & 07777) != 0)
        CatalogueFiles::Fail(QStringLiteral("The permissions of '%1' could not be given to '%2': %3")
                                 .arg(m_catalogue, m_workingCopy, CatalogueFiles::SystemError()));
}

// Step 15, in one step: objects.tda is the old file or the restored one,
// never neither. When it fails objects.tda is unchanged: only its journals go
// back, and the working copy goes as with any failure.
bool RestoreJob::PutWorkingCopyInPlace()
{
    emit Bar(99);
    const bool renamed =
        g_rename ? g_rename(m_workingCopy, m_catalogue) : CatalogueFiles::Rename(m_workingCopy, m_catalogue);
    if (!renamed) {
        const QString description =
            g_rename ? QStringLiteral("The file could not be renamed.") : CatalogueFiles::SystemError();
        Failed(description + UndoSetAside());
        return false;
    }
    CatalogueFiles::SyncFolder(m_settings.programFolder);
    emit Status(QString());
    return true;
}

// Step 16.
void RestoreJob::Finish()
{
    CatalogueFiles::RemoveWithCompanions(m_safetyCopy);
    emit Bar(100);
    Notice(kTitle, QStringLiteral("Restore completed successfully."));
    SetSucceeded();
}

void RestoreJob::Failed(const QString& description)
{
    Notice(kTitle, QStringLiteral("Restore failed.") + kNewLine + kNewLine + description);
}

// A refused archive leaves nothing of itself behind: what it extracted goes.
void RestoreJob::Invalid(const QString& description)
{
    CatalogueFiles::RemoveWithCompanions(m_workingCopy);
    Notice(kTitle, QStringLiteral("Invalid Backup file.") + kNewLine + kNewLine + description);
}

// The catalogue's journals go back beside it, and then the safety copy goes.
// A journal that cannot be put back stays beside the safety copy, and the
// safety copy with all its files stays too: the text that goes with the
// failure's notice says where they are.
QString RestoreJob::UndoSetAside()
{
    QStringList notBack;
    for (const auto& [from, to] : m_journalsAside)
        if (!CatalogueFiles::Rename(to, from))
            notBack.append(
                QStringLiteral("'%1' could not be put back as '%2': %3").arg(to, from, CatalogueFiles::SystemError()));
    m_journalsAside.clear();
    if (!notBack.isEmpty()) {
        m_madeSafetyCopy = false;
        return kNewLine + kNewLine + notBack.join(kNewLine) + kNewLine +
               QStringLiteral("The safety copy '%1' and the files beside it have been kept.").arg(m_safetyCopy);
    }
    if (m_madeSafetyCopy)
        CatalogueFiles::RemoveWithCompanions(m_safetyCopy);
    m_madeSafetyCopy = false;
    return QString();
}

// Whatever becomes of this run, the collector learns where the earlier copy went.
void RestoreJob::TellKeptCopy()
{
    if (m_keptEarlier.isEmpty())
        return;
    Notice(kTitle, QStringLiteral("A safety copy left by an earlier restore that did not finish has been kept as") +
                       kNewLine + kNewLine + m_keptEarlier);
}

// A restore's bar stops at 90; above that the status says the file is checked.
void RestoreJob::Progress(double percent)
{
    if (percent <= 90)
        emit Bar(percent);
    else
        emit Status(QStringLiteral("Checking file..."));
}

}  // namespace RailkeepBackup
