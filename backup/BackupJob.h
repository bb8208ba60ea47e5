#pragma once

#include "backup/CatalogueLock.h"
#include "backup/Job.h"

#include <memory>

namespace platform::db {
class Connection;
}

namespace RailkeepBackup {

// A backup: the catalogue compacted into the working copy rkqbackup.tda and
// that one file zipped into the chosen archive, possibly in volumes. The
// catalogue's lock is held from the job's start to its end, so that the main
// program cannot start and change the catalogue meanwhile.
//
// Its questions, in order: the refusal of a catalogue that is not whole (and
// then no other), the overwrite question when the archive's numbered name exists, the archive component's disk
// requests, and one notice at the end (success or failure). A backup that does not succeed leaves nothing of itself: no
// working copy, no partial archive.
class BackupJob final : public Job {
    Q_OBJECT
public:
    struct Settings : JobSettings {
        qint64 volumeSize = 0;  // 0: no limit but the medium's
        // The photographs, clips and documents the catalogue links go into
        // the archive too (BackupFiles).
        bool includeFiles = false;
    };
    // Whether the collector asked last time for the files to be included.
    static bool IncludeFilesChosen();
    static void RememberIncludeFiles(bool include);
    // The settings of the program folder in force, for `archive`.
    static Settings CurrentSettings(const QString& archive);

    BackupJob(Settings settings, QObject* parent = nullptr);
    ~BackupJob() override;

    // The name whose existence asks the overwrite question: the chosen path
    // less its last four characters, followed by "001.rkb".
    static QString NumberedName(const QString& archive);

protected:
    void Run() override;
    void Progress(double percent) override;
    QString Title() const override;

private:
    void Steps();
    bool StoppedBeforeWork();
    bool CatalogueIsWhole();
    bool ClearNumberedArchive();
    void RemoveLeftovers();
    bool Compact();
    void CompactOnce(const QString& engineType);
    bool ZipWorkingCopy();
    bool ZipWithFiles();
    void Fail(const QString& text);

    Settings m_settings;
    QString m_workingCopy;
    std::unique_ptr<CatalogueLock> m_lock;
    // The catalogue, open with its key from its proof to the job's end: the
    // proof, the compaction and the list of linked files share one key
    // derivation.
    std::unique_ptr<platform::db::Connection> m_catalogue;
    // The linked files that were not found, told at the end.
    QString m_missingText;
};

}  // namespace RailkeepBackup
