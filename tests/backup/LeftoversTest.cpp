// What runs leave in the program folder: the safety copies of restores killed
// part-way go at the next backup or restore once the catalogue is known to be
// whole (and stay beside a catalogue that is not), and a backup that does not
// succeed leaves nothing of itself behind.
#include "BackupTestSupport.h"

#include "backup/BackupJob.h"
#include "backup/JetEngine.h"
#include "backup/RestoreJob.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/zip/Zip.h"

#include <QDateTime>
#include <QFileInfo>

using RailkeepBackup::BackupJob;
using RailkeepBackup::Job;
using RailkeepBackup::Question;
using RailkeepBackup::RestoreJob;

namespace backuptest {
namespace {

// Every file a run may leave: the safety copies and their journals, the
// working copy, half-written copies.
QStringList Leftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("objectstemp*"), QStringLiteral("rkqbackup*"),
                                   QStringLiteral("*.partial"), QStringLiteral("objects.tda-*")},
                                  QDir::Files, QDir::Name);
}

class LeftoversTest : public BackupFixture {
protected:
    // Runs a job to its end, answering Yes and OK (or `answer` where given);
    // gives the questions asked.
    QStringList Run(Job& job, const std::function<QString(const Question&)>& answer = {})
    {
        QStringList asked;
        QObject::connect(&job, &Job::Asked, &job, [&](const Question& q) {
            asked.append(q.title + QStringLiteral(": ") + q.text);
            job.Answer(answer ? answer(q) : (q.yes ? QStringLiteral("Yes") : QStringLiteral("OK")));
        });
        RunJob(job);
        return asked;
    }
    void Touch(const QString& path, const QDateTime& when)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

TEST_F(LeftoversTest, SafetyCopiesOfKilledRestoresGoOnceTheCatalogueIsKnownWhole)
{
    AddItems(40, QStringLiteral("archived"));
    BackUpTo(Archive());
    const QByteArray whole = ReadFile(Catalogue());
    QByteArray damaged = whole;
    for (qsizetype i = 8192; i < 12288 && i < damaged.size(); ++i)
        damaged[i] = char(i);
    const QDateTime killedAt(QDate(2026, 3, 14), QTime(9, 26, 53));
    const QString keptName = QStringLiteral("objectstemp-20260314-092653.tda");

    enum class State { Whole, Damaged, Missing };
    struct Case {
        const char* name;
        State catalogue;
        bool backup;  // the next run: a backup, else a restore
        QStringList left;  // what killed restores left, each a copy of the catalogue
        QStringList remaining;
        bool succeeds;
    };
    const QStringList oneCopy{QStringLiteral("objectstemp.tda"), QStringLiteral("objectstemp.tda-journal")};
    const QStringList builtUp{QStringLiteral("objectstemp-20260301-080000.tda"),
                              QStringLiteral("objectstemp-20260301-080000.tda-journal"),
                              QStringLiteral("objectstemp-20260308-081500.tda"),
                              keptName,
                              QStringLiteral("objectstemp.tda"),
                              QStringLiteral("objectstemp.tda.partial")};
    const Case cases[] = {
        {"a killed restore's copy, then a backup", State::Whole, true, oneCopy, {}, true},
        {"a killed restore's copy, then a restore", State::Whole, false, oneCopy, {}, true},
        {"copies built up over runs, then a backup", State::Whole, true, builtUp, {}, true},
        {"copies built up over runs, then a restore", State::Whole, false, builtUp, {}, true},
        {"a damaged catalogue, then a restore",
         State::Damaged,
         false,
         {QStringLiteral("objectstemp.tda")},
         {keptName},
         true},
        {"no catalogue, then a restore", State::Missing, false, {QStringLiteral("objectstemp.tda")}, {keptName}, true},
        {"a damaged catalogue, then a backup",
         State::Damaged,
         true,
         {QStringLiteral("objectstemp.tda")},
         {QStringLiteral("objectstemp.tda")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : Leftovers(folder.Path()))
            QFile::remove(InFolder(name));
        WriteFile(Catalogue(), whole);
        for (const QString& name : c.left) {
            WriteFile(InFolder(name), name.endsWith(QStringLiteral(".tda")) ? whole : QByteArray("journal"));
            Touch(InFolder(name), killedAt);
        }
        if (c.catalogue == State::Damaged)
            WriteFile(Catalogue(), damaged);
        if (c.catalogue == State::Missing)
            QFile::remove(Catalogue());

        QStringList asked;
        if (c.backup) {
            BackupJob job(BackupJob::CurrentSettings(Archive(QStringLiteral("next.rkb"))));
            asked = Run(job);
            EXPECT_EQ(job.Succeeded(), c.succeeds) << asked.join(QLatin1Char('\n')).toStdString();
        } else {
            RestoreJob job(RestoreJob::CurrentSettings(Archive()));
            asked = Run(job);
            EXPECT_EQ(job.Succeeded(), c.succeeds) << asked.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(Leftovers(folder.Path()), c.remaining);
        // A copy kept beside a catalogue that is not whole is the collector's to see.
        if (c.remaining.contains(keptName) && !c.backup) {
            EXPECT_TRUE(asked.contains(QStringLiteral("Restore Utility: A safety copy left by an earlier restore that "
                                                      "did not finish has been kept as\r\n\r\n") +
                                       InFolder(keptName)))
                << asked.join(QLatin1Char('\n')).toStdString();
        }
        QFile::remove(Archive(QStringLiteral("next.rkb")));
    }
}

TEST_F(LeftoversTest, ABackupThatFailsLeavesNothingBehind)
{
    AddItems(300, QStringLiteral("kept"));
    const QByteArray before = ReadFile(Catalogue());
    const qint64 workingCopy = CompactedSize(Catalogue());
    ASSERT_GT(workingCopy, 0);
    struct Case {
        const char* name;
        std::function<void(Job&)> arrange;
        std::function<QString(const Question&)> answer;
        QString notice;  // the start of the failure's notice; empty: the run ends quietly
    };
    std::unique_ptr<FileSizeLimit> fullDisk;
    std::unique_ptr<platform::sys::SingleInstance> mainProgram;
    const Case cases[] = {
        {"the archive's disk fills up",
         // Room for the working copy, not for the archive that holds it.
         [&](Job&) { fullDisk = std::make_unique<FileSizeLimit>(workingCopy + 60); },
         {},
         QStringLiteral("Backup Utility: Failed to backup database.\r\n\r\nCould not write ")},
        {"a removable disk without room",
         [](Job& job) { job.SetMediumProbe([](const QString&) {
                            return platform::zip::Medium{true, 100};
                        }); },
         {},
         QString()},
        {"No to overwriting the archive", [this](Job&) { WriteFile(Archive(), "last week"); },
         [](const Question& q) { return q.yes ? QStringLiteral("No") : QStringLiteral("OK"); }, QString()},
        {"the main program holding the catalogue",
         [&](Job&) { mainProgram = HoldMainProgramLock(); },
         {},
         QStringLiteral("Backup Utility: Failed to backup database.\r\nCould not use ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList archivesBefore;
        QStringList asked;
        {
            BackupJob job(BackupJob::CurrentSettings(Archive()));
            c.arrange(job);
            archivesBefore = ArchiveFiles();
            asked = Run(job, c.answer);
            fullDisk.reset();
            mainProgram.reset();
            EXPECT_FALSE(job.Succeeded());
        }
        const QStringList failures = asked.filter(QStringLiteral("Failed"));
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(failures.size(), 1) << asked.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(failures[0].startsWith(c.notice)) << failures[0].toStdString();
        }
        EXPECT_EQ(Leftovers(folder.Path()), QStringList());
        EXPECT_EQ(ArchiveFiles(), archivesBefore);
        EXPECT_EQ(ReadFile(Catalogue()), before);
        QFile::remove(Archive());
    }
}

// A backup stopped by the file-size limit part-way through its working copy
// leaves nothing of it. A journal of the working copy that a run stopped
// otherwise left (the working copy itself gone) goes at the next start of the
// program and at the next backup; the catalogue's own journal, live while
// another program writes to it, is never touched.
TEST_F(LeftoversTest, AStoppedBackupsJournalGoesAtTheNextStartOrBackup)
{
    AddItems(300, QStringLiteral("kept"));
    const qint64 workingCopy = CompactedSize(Catalogue());
    const QString copy = InFolder(QStringLiteral("rkqbackup.tda"));
    const QString journal = copy + QStringLiteral("-journal");
    {
        BackupJob job(BackupJob::CurrentSettings(Archive()));
        QStringList asked;
        {
            FileSizeLimit limit(workingCopy / 2);
            asked = Run(job);
        }
        EXPECT_FALSE(job.Succeeded());
        EXPECT_TRUE(asked.join(QLatin1Char('\n')).contains(QStringLiteral("File too large")))
            << asked.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Leftovers(folder.Path()), QStringList());

    // A journal as the engine writes it, taken while its transaction is open.
    RailkeepBackup::JetEngine().CompactDatabase(Catalogue(), copy, testsupport::TempProgramFolder::Password());
    QByteArray stale;
    {
        auto db = Open(copy);
        db->BeginTrans();
        db->Execute(QStringLiteral("DELETE FROM Items"));
        stale = ReadFile(journal);
        db->RollbackTrans();
    }
    QFile::remove(copy);
    ASSERT_GT(stale.size(), 512);

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the next start",
         [] {
             StartProgram();
             delete RailkeepBackup::frmMain::Instance();
             RailkeepBackup::modBackup::CloseTestConnection();
         }},
        {"the next backup",
         [this] {
             BackupJob job(BackupJob::CurrentSettings(Archive()));
             Run(job);
             EXPECT_TRUE(job.Succeeded());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Archive());
        WriteFile(journal, stale);
        // Another program in the middle of a change to the catalogue.
        auto writer = Open(Catalogue());
        writer->BeginTrans();
        writer->Execute(QStringLiteral("UPDATE Items SET Title = 'changing' WHERE ID = 1"));
        const QByteArray live = ReadFile(Catalogue() + QStringLiteral("-journal"));
        ASSERT_FALSE(live.isEmpty());
        c.run();
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(ReadFile(Catalogue() + QStringLiteral("-journal")), live);
        writer->RollbackTrans();
        writer.reset();
        EXPECT_EQ(Leftovers(folder.Path()), QStringList());
    }
}

}  // namespace
}  // namespace backuptest
