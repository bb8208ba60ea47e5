#pragma once

#include "backup/BackupFiles.h"
#include "backup/CatalogueLock.h"
#include "backup/Job.h"

#include <QList>
#include <functional>
#include <memory>
#include <utility>

namespace RailkeepBackup {

// A restore: after the collector confirms it, the working copy rkqbackup.tda
// is extracted from the chosen archive into the program folder, proved to be
// a whole catalogue, and put in place of objects.tda in one step, with a
// safety copy of the catalogue it replaces kept until the step has been
// taken. The catalogue's lock is held from the confirmation to the job's end.
//
// Its questions, in order: the confirmation, the archive component's disk
// requests, the "Database Error" box and its notice for an archive that holds
// no catalogue, where an earlier safety copy was kept, and one notice at the
// end (success or failure).
class RestoreJob final : public Job {
    Q_OBJECT
public:
    using Settings = JobSettings;
    static Settings CurrentSettings(const QString& archive);

    RestoreJob(Settings settings, QObject* parent = nullptr);
    ~RestoreJob() override;

    // Tests stand in for the final rename of a restore.
    using RenameHook = std::function<bool(const QString& from, const QString& to)>;
    static void SetRenameForTesting(RenameHook hook);

protected:
    void Run() override;
    void Progress(double percent) override;
    QString Title() const override;

private:
    void Steps();
    bool Confirm();
    void Prepare();
    bool TakeCatalogue();
    bool ExtractWorkingCopy();
    void RequireSaneCatalogueEntry(platform::zip::Zip& zip);
    void RequireRoom(const QString& what, const QString& folder, qint64 bytes);
    bool ProveWorkingCopy();
    void RefuseAsNoCatalogue(const QString& description);
    bool RestoreFiles();
    bool ReadFilesList(BackupFiles* files, QList<platform::zip::Zip::EntryInfo>* entries);
    QString AskFilesFolder();
    void PutFilesBack(const BackupFiles& files, const QString& folder,
                      const QList<platform::zip::Zip::EntryInfo>& entries);
    bool SetCatalogueAside();
    void SetJournalsAside();
    void KeepPermissions();
    bool PutWorkingCopyInPlace();
    void Finish();

    void Failed(const QString& description);
    void Invalid(const QString& description);
    // Gives what could not be undone, as text to add to the failure's
    // description; empty when everything went back.
    QString UndoSetAside();
    void TellKeptCopy();

    Settings m_settings;
    QString m_catalogue;
    QString m_workingCopy;
    QString m_safetyCopy;
    std::unique_ptr<CatalogueLock> m_lock;
    bool m_catalogueThere = false;
    bool m_madeSafetyCopy = false;
    QString m_keptEarlier;
    // Whether the default folder for the files was made by this run (and
    // goes again when the collector chooses another or cancels).
    bool m_madeDefaultFolder = false;
    // Journals of objects.tda moved beside the safety copy, to be put back if the swap fails.
    QList<std::pair<QString, QString>> m_journalsAside;
};

}  // namespace RailkeepBackup
