#pragma once

// Backups that carry the files a catalogue links, driven through the backup
// program's window as the collector drives it, and the restored catalogue's
// paths read back by the stock sqlcipher tool. For fixtures of their own (the
// backup program's, or the whole program's on a new machine).
//
//   UsePicturesFolder(pictures.path());
//   BackUpWithFiles(archive, {lostPath});
//   const QString offered = RestoreWithFiles(archive, QString());
//   for (const QString& path : LinkedPathsByTool(catalogue)) ...
#include "BackupTestSupport.h"

#include "backup/Job.h"
#include "platform/ui/Choosers.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>

namespace backuptest {

// Makes `pictures` the collector's Pictures folder, as the desktop names it.
inline void UsePicturesFolder(const QString& pictures)
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty()) << "the tests' own configuration folder is not set";
    QDir().mkpath(config);
    WriteFile(QDir(config).filePath(QStringLiteral("user-dirs.dirs")),
              QStringLiteral("XDG_PICTURES_DIR=\"%1\"\n").arg(pictures).toUtf8());
}

// Answers Browse with the archive and the folder question with `into`, or
// with the folder offered when `into` is empty; keeps the folder questions.
class ArchiveAndFolder : public platform::ui::Chooser {
public:
    ArchiveAndFolder(QString archive, QString into) : m_archive(std::move(archive)), m_into(std::move(into))
    {
        platform::ui::SetChooser(this);
    }
    ArchiveAndFolder(const ArchiveAndFolder&) = delete;
    ArchiveAndFolder& operator=(const ArchiveAndFolder&) = delete;
    ~ArchiveAndFolder() override { platform::ui::SetChooser(nullptr); }
    QString ChooseFile(const platform::ui::FileChoice& choice) override
    {
        if (choice.mode != platform::ui::FileChoice::Mode::Folder)
            return m_archive;
        folderChoices.append(choice);
        return m_into.isEmpty() ? choice.initialPath : m_into;
    }
    std::optional<QColor> ChooseColour(const QColor&, const QString&) override { return std::nullopt; }
    QList<platform::ui::FileChoice> folderChoices;

private:
    QString m_archive;
    QString m_into;
};

// Backs up the catalogue in force into `archive` with "Include photographs,
// clips and documents" ticked by a click, as the collector does. The linked
// files in `missing` are told before the success. Gives the counts of files
// and bytes the window showed, in turn.
inline QStringList BackUpWithFiles(const QString& archive, const QStringList& missing = {})
{
    RailkeepBackup::frmMain& w = StartBackupProgram();
    w.Timer1_Timer();
    if (!w.chkFiles->isChecked())
        testsupport::Click(w.chkFiles);
    EXPECT_TRUE(w.chkFiles->isChecked());
    BrowseTo(w, archive);
    QStringList counts;
    QObject::connect(&w, &RailkeepBackup::frmMain::JobCreated, [&](RailkeepBackup::Job& job) {
        QObject::connect(&job, &RailkeepBackup::Job::FilesCounted, w.lblFiles,
                         [&counts](const QString& text) { counts.append(text); });
    });
    testsupport::ScriptedPrompter prompts;
    if (!missing.isEmpty())
        prompts.ExpectPrefix(QStringLiteral("Backup Utility"),
                             QStringLiteral("%1 linked file%2 not found")
                                 .arg(missing.size())
                                 .arg(missing.size() == 1 ? QStringLiteral(" was") : QStringLiteral("s were")));
    prompts.ExpectColoured(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."), kColour);
    PressStart(w);
    EXPECT_TRUE(prompts.AllShown());
    for (const QString& path : missing)
        EXPECT_TRUE(prompts.Shown().value(0).text.contains(path)) << path.toStdString();
    EXPECT_TRUE(BackupProgramUnloaded());
    return counts;
}

// Restores `archive` into the program folder in force, answering the folder
// question with `into` (empty: the folder offered). Gives the folder offered.
inline QString RestoreWithFiles(const QString& archive, const QString& into)
{
    RailkeepBackup::frmMain& w = StartBackupProgram();
    w.Timer1_Timer();
    w.optRestore->click();
    ArchiveAndFolder chooser(archive, into);
    w.cmdBrowse->click();
    RestoreConfirmed(w);
    EXPECT_EQ(chooser.folderChoices.size(), 1);
    return chooser.folderChoices.value(0).initialPath;
}

// Every path the catalogue at `catalogue` links (items' photographs, clips
// and documents, collection and artist pictures), read by the stock sqlcipher tool.
inline QStringList LinkedPathsByTool(const QString& catalogue)
{
    QString key = testsupport::TempProgramFolder::Password();
    key.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString extension = testsupport::BuiltProgramFolder() + QStringLiteral("/RailkeepText.so");
    QProcess tool;
    tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), catalogue});
    EXPECT_TRUE(tool.waitForStarted(10000));
    tool.write(QStringLiteral("PRAGMA key = '%1';\n.load %2\n"
                              "SELECT 'path:' || Trim(Path) FROM Photographs UNION ALL SELECT 'path:' || Trim(Path) "
                              "FROM Clips UNION ALL SELECT 'path:' || Trim(Path) FROM Documents UNION ALL SELECT "
                              "'path:' || Trim(ThumbPath) FROM Collections WHERE Trim(ThumbPath) <> '' UNION ALL "
                              "SELECT 'path:' || Trim(Image) FROM Artists WHERE Trim(Image) <> '';\n")
                   .arg(key, extension)
                   .toUtf8());
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(60000));
    QStringList paths;
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("path:")))
            paths.append(line.mid(5));
    return paths;
}

}  // namespace backuptest
