// The restore: the round trip, what it refuses, and the swap that never
// leaves the catalogue missing.
#include "BackupTestSupport.h"

#include "platform/db/DatabaseFile.h"
#include "platform/zip/Zip.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>

using RailkeepBackup::frmMain;
namespace modBackup = RailkeepBackup::modBackup;
using testsupport::ScriptedPrompter;

namespace backuptest {
namespace {

const QString kQuestion = QStringLiteral(
    "Performing a restore will overwrite your exisitng Railkeep data. Are you sure you want to continue?");

class RestoreTest : public BackupFixture {
protected:
    // The window with Restore chosen and the archive picked.
    frmMain& RestoreWindow(const QString& archive)
    {
        frmMain& w = StartProgram();
        Tick(w);
        w.optRestore->click();
        Browse(w, archive);
        EXPECT_TRUE(w.cmdCompact->isEnabled());
        return w;
    }
    // An archive holding `data` as its entry "rkqbackup.tda".
    void ZipAsEntry(const QByteArray& data, const QString& archive)
    {
        QTemporaryDir src;
        WriteFile(src.filePath(QStringLiteral("rkqbackup.tda")), data);
        platform::zip::Zip zip;
        zip.SetSourceFolder(src.path());
        zip.SetEntryName(QStringLiteral("rkqbackup.tda"));
        zip.SetArchiveName(archive);
        zip.Compress();
    }
    void ExpectIdle(frmMain& w)
    {
        EXPECT_TRUE(w.CanClose());
        EXPECT_TRUE(w.fraOptions->isEnabled());
        EXPECT_FALSE(w.panProgress->isVisible());
        EXPECT_EQ(w.lblText->text(), QString());
        EXPECT_TRUE(w.cmdCompact->isEnabled());
        EXPECT_EQ(RailkeepBackup::frmMain::Instance(), &w);
    }
    void ExpectNoLeftovers()
    {
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("objectstemp.tda"))));
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda.partial"))));
    }
};

TEST_F(RestoreTest, ACatalogueChangedAfterTheBackupComesBackAsItWas)
{
    AddItems(50, QStringLiteral("before"));
    const qint64 items = Count(Catalogue());
    BackUpTo(Archive());
    AddItems(25, QStringLiteral("after"));
    Open(Catalogue())->Execute(QStringLiteral("DELETE FROM Collections WHERE ID > 5"));
    ASSERT_EQ(Count(Catalogue()), items + 25);

    frmMain& w = RestoreWindow(Archive());
    QList<int> bar;
    QStringList status;
    QObject::connect(w.panProgress, &QProgressBar::valueChanged, [&](int v) { bar.append(v); });
    QObject::connect(w.zip, &platform::zip::Zip::Progress, [&](double) { status.append(w.lblText->text()); });
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"))
        .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
    prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                           kColour);
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(Unloaded());

    EXPECT_EQ(Count(Catalogue()), items);
    EXPECT_EQ(Open(Catalogue())->Scalar(QStringLiteral("SELECT Count(*) FROM Items WHERE Title = 'after'")).toInt(), 0);
    EXPECT_EQ(Open(Catalogue())->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    ExpectNoLeftovers();
    // The bar stops at 90 with "Checking file...", drops to 0, then 92 to 100.
    ASSERT_GE(bar.size(), 6);
    EXPECT_EQ(bar.mid(bar.size() - 6), (QList<int>{0, 92, 95, 97, 99, 100}));
    for (int v : bar.mid(0, bar.size() - 5))
        EXPECT_LE(v, 90);
    EXPECT_EQ(status.value(status.size() - 1), QStringLiteral("Checking file..."));
}

TEST_F(RestoreTest, NoToTheQuestionChangesNothingAndLeavesStartEnabled)
{
    BackUpTo(Archive());
    AddItems(3, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = RestoreWindow(Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("No"));
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    ExpectIdle(w);
}

TEST_F(RestoreTest, AFileThatIsNoArchiveFailsAndTheCatalogueStaysByteForByte)
{
    WriteFile(Archive(), "These are holiday notes, not a backup.\n");
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = RestoreWindow(Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(
        QStringLiteral("Restore Utility"),
        QStringLiteral("Restore failed.\r\n\r\n%1 is not a zip archive or is damaged.").arg(Archive()), kColour);
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    ExpectIdle(w);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, AnEntryThatIsNoCatalogueIsAnInvalidBackup)
{
    // A keyed database without the catalogue's tables, and one with another key.
    const QString foreign = archives.filePath(QStringLiteral("foreign.db"));
    platform::db::CreateDatabaseFile(foreign, testsupport::TempProgramFolder::Password(),
                                     QStringLiteral("CREATE TABLE Notes (ID INTEGER);"));
    const QString otherKey = archives.filePath(QStringLiteral("otherkey.db"));
    platform::db::CreateDatabaseFile(otherKey, QStringLiteral("another password"),
                                     QStringLiteral("CREATE TABLE Items (ID INTEGER);"));
    QByteArray damaged = ReadFile(Catalogue());
    for (qsizetype i = 8192; i < 12288 && i < damaged.size(); ++i)
        damaged[i] = char(i);
    struct Case {
        const char* name;
        QByteArray entry;
        QString description;  // the start of it
    };
    const Case cases[] = {
        {"text", QByteArray("plain text, not a database\n").repeated(100), QStringLiteral("is not a database")},
        {"an empty file", QByteArray(), QStringLiteral("Unrecognized database format")},
        {"a database of something else", ReadFile(foreign), QStringLiteral("Unrecognized database format")},
        {"another key", ReadFile(otherKey), QStringLiteral("is not a database")},
        {"damaged pages", damaged, QString()},
    };
    const QByteArray before = ReadFile(Catalogue());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Archive());
        ZipAsEntry(c.entry, Archive());
        frmMain& w = RestoreWindow(Archive());
        FunctionPrompter prompts([](const platform::ui::PromptRequest& r) {
            return r.title == QLatin1String("Question") ? QStringLiteral("Yes") : QStringLiteral("OK");
        });
        w.cmdCompact->click();
        ASSERT_EQ(prompts.shown.size(), 3);
        EXPECT_EQ(prompts.shown[1].title, QStringLiteral("Database Error"));
        EXPECT_EQ(prompts.shown[1].kind, platform::ui::PromptKind::System);
        EXPECT_EQ(prompts.shown[1].icon, platform::ui::PromptIcon::Critical);
        EXPECT_TRUE(prompts.shown[1].text.contains(c.description)) << prompts.shown[1].text.toStdString();
        EXPECT_EQ(prompts.shown[2].title, QStringLiteral("Restore Utility"));
        EXPECT_EQ(prompts.shown[2].text, QStringLiteral("Invalid Backup file.\r\n\r\n") + prompts.shown[1].text);
        EXPECT_EQ(prompts.shown[2].colour, kColour);
        EXPECT_EQ(ReadFile(Catalogue()), before);
        // The working copy stays for the collector to look at.
        EXPECT_TRUE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
        ExpectIdle(w);
        ExpectNoLeftovers();
        delete &w;
    }
}

TEST_F(RestoreTest, AnEntryNamedOutsideTheFolderIsNeverWritten)
{
    // A foreign archive whose only entry climbs out of the folder.
    QTemporaryDir src;
    ASSERT_TRUE(QDir(src.path()).mkpath(QStringLiteral("a")));
    WriteFile(src.filePath(QStringLiteral("x")), "escaped");
    const auto [code, out] = Tool(QStringLiteral("zip"), {QStringLiteral("-q"), Archive(), QStringLiteral("../x")},
                                  src.filePath(QStringLiteral("a")));
    ASSERT_EQ(code, 0) << out.toStdString();
    ASSERT_TRUE(QFile::remove(src.filePath(QStringLiteral("x"))));
    const QByteArray before = ReadFile(Catalogue());
    // Where the entry points: beside the program folder, in a folder other
    // programs write to as well, so only that one name is watched.
    const QString escaped = QDir(QFileInfo(folder.Path()).absolutePath()).filePath(QStringLiteral("x"));
    const bool existedBefore = QFileInfo::exists(escaped);

    frmMain& w = RestoreWindow(Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectPrefix(QStringLiteral("Restore Utility"), QStringLiteral("Restore failed.\r\n\r\n"));
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_EQ(QFileInfo::exists(escaped), existedBefore);
    EXPECT_FALSE(QFileInfo::exists(src.filePath(QStringLiteral("x"))));
    ExpectIdle(w);
}

TEST_F(RestoreTest, AFailedSwapLeavesTheOldCatalogue)
{
    BackUpTo(Archive());
    AddItems(5, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = RestoreWindow(Archive());
    frmMain::SetRenameForTesting([](const QString&, const QString&) { return false; });
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Restore Utility"),
                           QStringLiteral("Restore failed.\r\n\r\nThe file could not be renamed."), kColour);
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    ExpectIdle(w);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, TheMainProgramStartedAfterStartUpStopsTheSwap)
{
    BackUpTo(Archive());
    AddItems(5, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = RestoreWindow(Archive());
    auto mainProgram = HoldMainProgramLock();
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(
        QStringLiteral("Restore Utility"),
        QStringLiteral("Restore failed.\r\n\r\nCould not use '%1'; file already in use.").arg(Catalogue()), kColour);
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    ExpectIdle(w);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, AJournalTheEngineCannotRollBackStopsTheSwap)
{
    BackUpTo(Archive());
    AddItems(5, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    // A journal the engine does not take as its own (empty): it stays after the open.
    WriteFile(Catalogue() + QStringLiteral("-journal"), QByteArray());
    frmMain& w = RestoreWindow(Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(
        QStringLiteral("Restore Utility"),
        QStringLiteral("Restore failed.\r\n\r\n'%1' has an unfinished transaction that could not be rolled back.")
            .arg(Catalogue()),
        kColour);
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    ExpectIdle(w);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, AMissingCatalogueIsRestoredWithoutASafetyCopy)
{
    AddItems(7, QStringLiteral("kept"));
    const qint64 items = Count(Catalogue());
    BackUpTo(Archive());
    ASSERT_TRUE(QFile::remove(Catalogue()));
    frmMain& w = StartProgram();
    EXPECT_FALSE(w.optBackup->isEnabled());
    EXPECT_TRUE(w.optRestore->isChecked());
    Tick(w);
    Browse(w, Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                           kColour);
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(Unloaded());
    EXPECT_EQ(Count(Catalogue()), items);
    ExpectNoLeftovers();
}

TEST_F(RestoreTest, ASafetyCopyLeftFromBeforeIsKept)
{
    BackUpTo(Archive());
    WriteFile(InFolder(QStringLiteral("objectstemp.tda")), "an earlier safety copy");
    frmMain& w = RestoreWindow(Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                           kColour);
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(InFolder(QStringLiteral("objectstemp.tda"))), QByteArray("an earlier safety copy"));
}

TEST_F(RestoreTest, ASplitSetIsReadAndAMissingVolumeIsAskedFor)
{
    AddItems(300, QStringLiteral("split"));
    const qint64 items = Count(Catalogue());
    SetSetting(QStringLiteral("Backup/VolumeSize"), 60000);
    BackUpTo(Archive());
    ASSERT_TRUE(QFileInfo::exists(Archive(QStringLiteral("weekly.z02"))));
    AddItems(5, QStringLiteral("after"));
    const QByteArray before = ReadFile(Catalogue());
    const int count = ArchiveFiles().size();

    // Without the second volume: Cancel at the request ends quietly.
    ASSERT_TRUE(QFile::rename(Archive(QStringLiteral("weekly.z02")), archives.filePath(QStringLiteral("away"))));
    {
        frmMain& w = RestoreWindow(Archive());
        ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"));
        prompts
            .ExpectColoured(
                QStringLiteral("Action"),
                QStringLiteral("Please insert disk volume 2 of %1 in drive %2.").arg(count).arg(archives.path()),
                kColour, QStringLiteral("Cancel"))
            .WithButtons({QStringLiteral("OK"), QStringLiteral("Cancel")});
        w.cmdCompact->click();
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_DOUBLE_EQ(w.BarValue(), 100.0 / count);
        EXPECT_EQ(ReadFile(Catalogue()), before);
        ExpectIdle(w);
        ExpectNoLeftovers();
        delete &w;
    }
    // The volume back: the set restores.
    ASSERT_TRUE(QFile::rename(archives.filePath(QStringLiteral("away")), Archive(QStringLiteral("weekly.z02"))));
    frmMain& w = RestoreWindow(Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), kQuestion, kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                           kColour);
    w.cmdCompact->click();
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(Count(Catalogue()), items);
}

}  // namespace
}  // namespace backuptest
