#include "backup/BackupJob.h"

#include "backup/BackupFiles.h"
#include "backup/CatalogueFiles.h"
#include "backup/JetEngine.h"
#include "backup/modBackup.h"
#include "common/CatalogueLinks.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace RailkeepBackup {

namespace {

const QString kTitle = QStringLiteral("Backup Utility");
const QString kNewLine = QStringLiteral("\r\n");
// E_FAIL: the compaction is tried once more with the other engine type.
constexpr qint32 kEFail = static_cast<qint32>(0x80004005u);
// The list of a backup's files while it is being zipped, in the data folder.
const QString kFilesList = QStringLiteral("rkqfiles.json");
const QString kIncludeFilesKey = QStringLiteral("Backup/IncludeFiles");

// The collector's own choices of the backup window, kept in the data folder.
QString ChoicesFile() { return platform::sys::DataFile(QStringLiteral("RailkeepBackup.conf")); }

}  // namespace

BackupJob::Settings BackupJob::CurrentSettings(const QString& archive)
{
    Settings s{JobSettings::Current(archive)};
    s.volumeSize = platform::sys::ProgramSetting(QStringLiteral("Backup/VolumeSize"), 0).toLongLong();
    s.includeFiles = IncludeFilesChosen();
    return s;
}

bool BackupJob::IncludeFilesChosen()
{
    return QSettings(ChoicesFile(), QSettings::IniFormat).value(kIncludeFilesKey, false).toBool();
}

void BackupJob::RememberIncludeFiles(bool include)
{
    QSettings choices(ChoicesFile(), QSettings::IniFormat);
    choices.setValue(kIncludeFilesKey, include);
    choices.sync();
    if (choices.status() != QSettings::NoError)
        platform::PassedOver("BackupJob::RememberIncludeFiles",
                             QStringLiteral("%1 could not be written").arg(ChoicesFile()));
}

BackupJob::BackupJob(Settings settings, QObject* parent) : Job(parent), m_settings(std::move(settings))
{
    m_workingCopy = QDir(m_settings.programFolder).filePath(CatalogueFiles::kWorkingCopy);
}

BackupJob::~BackupJob() { StopAndWait(); }

QString BackupJob::Title() const { return kTitle; }

QString BackupJob::NumberedName(const QString& archive)
{
    return archive.left(archive.size() - 4) + QStringLiteral("001.rkb");
}

void BackupJob::Run()
{
    // The catalogue is this program's until the job ends.
    m_lock = std::make_unique<CatalogueLock>();
    Steps();
    m_catalogue.reset();
    m_lock.reset();
}

void BackupJob::Steps()
{
    emit Busy();
    emit Bar(0);
    emit BarShown(true);
    emit Status(QStringLiteral("Initialising..."));
    if (!CatalogueIsWhole() || !ClearNumberedArchive() || StoppedBeforeWork())
        return;
    RemoveLeftovers();
    // The compaction writes to a destination that must not exist yet; a
    // journal an earlier run stopped part-way left beside it goes with it.
    CatalogueFiles::RemoveWithCompanions(m_workingCopy);
    if (!Compact() || StoppedBeforeWork() || !(m_settings.includeFiles ? ZipWithFiles() : ZipWorkingCopy()))
        return;
    CatalogueFiles::RemoveWithCompanions(m_workingCopy);
    emit Status(QString());
    if (!m_missingText.isEmpty())
        Notice(kTitle, m_missingText);
    Notice(kTitle, QStringLiteral("Backup completed successfully."));
    SetSucceeded();
}

// Before anything is written, the catalogue is proved as a restore proves an
// archive's: a catalogue the main program would refuse (an empty file, one
// without its tables, one that does not open with the key or whose pages are
// damaged) makes no archive, so none that is already there is replaced by it.
bool BackupJob::CatalogueIsWhole()
{
    try {
        if (!m_settings.passwordProblem.isEmpty())
            CatalogueFiles::Fail(m_settings.passwordProblem);
        m_catalogue = modBackup::OpenProvedCatalogue(
            QDir(m_settings.programFolder).filePath(CatalogueFiles::kCatalogue), m_settings.password);
        return true;
    } catch (const platform::ComError& e) {
        Notice(kTitle, QStringLiteral("Failed to backup database.") + kNewLine + e.Description());
        return false;
    }
}

// The overwrite check: the name tested is the chosen one with "001" before
// the extension; it goes only after Yes.
bool BackupJob::ClearNumberedArchive()
{
    const QString name = NumberedName(m_settings.archive);
    if (!modBackup::FileExists(name))
        return true;
    Question q;
    q.title = kTitle;
    q.text = QStringLiteral("File already exists. Do you want to overwrite it?");
    q.yes = q.no = true;
    if (Ask(q) != QLatin1String("Yes"))
        return false;
    QFile file(NumberedName(m_settings.archive));
    if (file.remove())
        return true;
    Notice(kTitle, QStringLiteral("Failed to overwrite file. It maybe locked by another process.") + kNewLine +
                       kNewLine + file.errorString());
    return false;
}

// Safety copies that restores killed part-way left go once the catalogue
// being backed up is known to be whole.
void BackupJob::RemoveLeftovers()
{
    if (m_lock->Taken())
        CatalogueFiles::RemoveLeftoversBesideProvedCatalogue(m_settings.programFolder);
    CatalogueFiles::RemoveUnfinishedArchives(QFileInfo(m_settings.archive).absolutePath());
}

// The compaction, once more with engine type "5" when the first fails with E_FAIL.
bool BackupJob::Compact()
{
    QString engineType = QStringLiteral("4");
    for (;;) {
        try {
            CompactOnce(engineType);
            return true;
        } catch (const platform::ComError& e) {
            if (e.Number() == kEFail && engineType != QLatin1String("5")) {
                engineType = QStringLiteral("5");
                continue;
            }
            Notice(kTitle, QStringLiteral("Failed to backup database.") + kNewLine + e.Description());
            return false;
        }
    }
}

void BackupJob::CompactOnce(const QString& engineType)
{
    // The main program may have ended since the job began; it may have
    // changed the catalogue after its proof, which is made again then.
    if (!m_lock->Taken()) {
        m_lock = std::make_unique<CatalogueLock>();
        if (!m_lock->Taken())
            throw platform::ComError(platform::db::errors::kEngine, platform::db::kEngineSource, m_lock->Refusal());
        m_catalogue.reset();
    }
    if (!m_catalogue)
        m_catalogue = modBackup::OpenProvedCatalogue(
            QDir(m_settings.programFolder).filePath(CatalogueFiles::kCatalogue), m_settings.password);
    JetEngine().CompactDatabase(*m_catalogue, m_workingCopy, engineType);
}

bool BackupJob::ZipWorkingCopy()
{
    emit Status(QStringLiteral("Processing backup..."));
    try {
        platform::zip::Zip zip;
        Attach(zip);
        zip.SetEntryName(CatalogueFiles::kWorkingCopy);
        zip.SetSourceFolder(m_settings.programFolder);
        zip.SetArchiveName(m_settings.archive);
        zip.SetVolumeSize(m_settings.volumeSize);
        zip.Compress();
    } catch (const platform::ComError& e) {
        Fail(e.Description());
        return false;
    }
    if (Cancelled()) {
        Fail(QString());
        return false;
    }
    return true;
}

// The working copy with every file it links, each once, and their list
// (BackupFiles). The paths are read from the catalogue the working copy was
// just made from, under the lock that kept it unchanged since.
bool BackupJob::ZipWithFiles()
{
    emit Status(QStringLiteral("Processing backup..."));
    const QString list = QDir(m_settings.programFolder).filePath(kFilesList);
    BackupFiles files;
    try {
        files = BackupFiles::Plan(CatalogueLinks::Paths(*m_catalogue));
        QFile out(list);
        const QByteArray json = files.ToJson();
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(json) != json.size() || !out.flush())
            CatalogueFiles::Fail(QStringLiteral("'%1' could not be written: %2").arg(list, out.errorString()));
        out.close();
        QList<platform::zip::Member> members{{m_workingCopy, CatalogueFiles::kWorkingCopy}};
        members += files.Members();
        members.append({list, BackupFiles::kList});
        platform::zip::Zip zip;
        Attach(zip);
        CountFiles(zip);
        zip.SetArchiveName(m_settings.archive);
        zip.SetVolumeSize(m_settings.volumeSize);
        zip.CompressFiles(members);
    } catch (const platform::ComError& e) {
        QFile::remove(list);
        emit FilesCounted(QString());
        Fail(e.Description());
        return false;
    }
    QFile::remove(list);
    emit FilesCounted(QString());
    if (Cancelled()) {
        Fail(QString());
        return false;
    }
    if (!files.Missing().isEmpty())
        m_missingText = files.MissingText();
    QHash<QString, qint64> sizes;
    for (const BackupFiles::File& f : files.Files())
        for (const QString& path : f.paths)
            sizes.insert(path, f.size);
    CatalogueLinks::RecordSizes(m_settings.programFolder, sizes);
    return true;
}

// Cancel() between two steps ends the backup as a cancelled disk request does.
bool BackupJob::StoppedBeforeWork()
{
    if (!CancelRequested())
        return false;
    SetCancelled();
    Fail(QString());
    return true;
}

// A backup that did not succeed leaves nothing of itself behind: the archive
// component has removed what it wrote, and the working copy goes too.
void BackupJob::Fail(const QString& description)
{
    CatalogueFiles::RemoveWithCompanions(m_workingCopy);
    if (!Cancelled())
        Notice(kTitle, QStringLiteral("Failed to backup database.") + kNewLine + kNewLine + description);
}

void BackupJob::Progress(double percent)
{
    if (percent <= 100)
        emit Bar(percent);
}

}  // namespace RailkeepBackup
