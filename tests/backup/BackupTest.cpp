// The backup program's start-up, its window's rules and the backup itself.
#include "BackupTestSupport.h"
#include "LinkedFiles.h"

#include "platform/core/ComError.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/zip/Zip.h"
#include "support/AwkwardPasswords.h"
#include "support/FileDialogDriver.h"
#include "support/PassedOverTrace.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using RailkeepBackup::frmMain;
namespace modBackup = RailkeepBackup::modBackup;
using testsupport::ScriptedPrompter;

namespace backuptest {
namespace {

// Tests the backup program from the inside: the fixture's helpers start the real window on a
// catalogue in a temporary program folder, scripted prompters and choosers answer its boxes, and
// the results are judged from the window's state and from the files left on disk. The usual path
// is StartProgram, Tick, Browse, then RunStart. Tick has to come before Browse, because the Browse
// button is disabled until the timer's first tick. A successful run unloads the window, so its
// reference is dead afterwards; after a failed or cancelled run the window stays and can be
// checked, used again or deleted.
class BackupTest : public BackupFixture { };

// Stretching the catalogue's passphrase into its key is the costliest step
// of opening it. From the program's start to the end of a backup it is done
// twice at most: once for the start's test-open, once for the backup's own
// connection, which proves the catalogue and is copied from.
TEST_F(BackupTest, ABackupDerivesTheCatalogueKeyAtMostTwice)
{
    // Declared before the cases so that the folder still exists when the last of them backs up the
    // linked files.
    QTemporaryDir pictures;
    UsePicturesFolder(pictures.path());
    AddItems(50, QStringLiteral("counted"));
    struct Case {
        const char* name;
        std::function<void()> backUp;
    };
    const Case cases[] = {
        {"the catalogue alone", [this] { BackUpTo(Archive()); }},
        {"beside the safety copy of a restore killed part-way",
         [this] {
             // A copy of the catalogue under this name plays the leftover of the killed restore.
             // The backup has to clear it away without deriving the key a third time.
             QFile::copy(Catalogue(), InFolder(QStringLiteral("objectstemp.tda")));
             BackUpTo(Archive());
             EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("objectstemp.tda"))));
         }},
        {"with the linked files", [this] { BackUpWithFiles(Archive()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left weekly.rkb behind. Without this the next backup would meet an
        // existing archive and ask whether to overwrite it.
        QFile::remove(Archive());
        // The counter is not set back between cases, so only its growth from here to the end of
        // the backup is compared with the limit.
        const qint64 before = platform::db::PassphraseKeysApplied();
        c.backUp();
        EXPECT_LE(platform::db::PassphraseKeysApplied() - before, 2);
        EXPECT_EQ(ArchiveFiles(), QStringList{QStringLiteral("weekly.rkb")});
    }
    // The copy made with the derived key opens with the passphrase, as the stock tool opens it.
    const qint64 items = Count(Catalogue());
    // The rows are counted first, because the catalogue is deleted here. With no catalogue in the
    // folder, whatever is found after the restore must have come out of the archive.
    QFile::remove(Catalogue());
    RestoreAndSucceed(RestoreWindow(Archive()));
    QString key = testsupport::TempProgramFolder::Password();
    // The password goes inside a quoted SQL string, where a single quote is written twice: a'b
    // becomes 'a''b'. Unescaped, it would end the string early and the tool would fail for the
    // wrong reason.
    key.replace(QLatin1Char('\''), QStringLiteral("''"));
    // The command-line tool is a separate program and is given only the passphrase, so it has to
    // derive the key by itself. That shows the restored file does not depend on the key this
    // process derived earlier.
    const auto [code, output] =
        Tool(QStringLiteral("sqlcipher"),
             {Catalogue(), QStringLiteral("PRAGMA key = '%1'; SELECT count(*) FROM Items;").arg(key)});
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_EQ(output.trimmed(), QString::number(items));
}

// Each case changes one thing in the folder, starts the program and compares the window with the
// one expected flag. The folder is put back at the end of every turn, so the cases do not build on
// each other.
TEST_F(BackupTest, StartUpOffersBackupOnlyForAnOpenableCatalogueAndSaysNothing)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool backup;
    };
    // These two live outside the cases because a lock taken inside an arranging function has to
    // last until the window has been checked. They are released by hand at the end of each turn.
    std::unique_ptr<platform::sys::SingleInstance> mainProgram;
    std::unique_ptr<platform::db::Connection> otherProgram;
    const QByteArray good = ReadFile(Catalogue());
    const QByteArray settings = ReadFile(InFolder(QStringLiteral("Railkeep.conf")));
    const Case cases[] = {
        {"the catalogue", [] {}, true},
        {"no catalogue", [this] { QFile::remove(Catalogue()); }, false},
        // What the main program refuses to open is no catalogue to back up.
        {"an empty catalogue", [this] { WriteFile(Catalogue(), QByteArray()); }, false},
        {"a catalogue without its Items table",
         [this] { Open(Catalogue())->Execute(QStringLiteral("DROP TABLE Items")); }, false},
        {"no configuration file", [this] { QFile::remove(InFolder(QStringLiteral("Railkeep.conf"))); }, false},
        {"the name in capitals", [this] { QFile::rename(Catalogue(), InFolder(QStringLiteral("OBJECTS.TDA"))); },
         false},
        {"a wrong password", [this] { SetSetting(QStringLiteral("Database/Password"), QStringLiteral("wrong")); },
         false},
        {"the main program running", [&] { mainProgram = HoldMainProgramLock(); }, false},
        {"another program holding the file", [&] { otherProgram = HoldCatalogue(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the case is arranged. It is compared only where Backup is offered, since
        // there the arrangement does nothing and any change to the file would be the start-up's
        // own doing.
        const QByteArray before = ReadFile(Catalogue());
        c.arrange();
        // Nothing is scripted here: start-up is expected to show no box, even when it finds the
        // catalogue unusable.
        ScriptedPrompter noBoxes;
        frmMain& w = StartProgram();
        EXPECT_EQ(modBackup::gblnDatabaseOK, c.backup);
        EXPECT_EQ(w.optBackup->isEnabled(), c.backup);
        EXPECT_EQ(w.optBackup->isChecked(), c.backup);
        EXPECT_EQ(w.optRestore->isChecked(), !c.backup);
        EXPECT_EQ(w.cmdCompact->text(), c.backup ? QStringLiteral("&Start Backup") : QStringLiteral("&Start Restore"));
        // Start is disabled even for a good catalogue, because no archive has been chosen yet.
        EXPECT_FALSE(w.cmdCompact->isEnabled());
        // The connection used to try the catalogue must be gone once the window is up; left open,
        // it could stand in the way of the backup or restore that follows.
        EXPECT_EQ(modBackup::gcnnTest, nullptr);
        delete &w;
        // Put the folder back as it was.
        mainProgram.reset();
        otherProgram.reset();
        // Does nothing unless the case left the name in capitals. It must come before the
        // catalogue is written back, because QFile::rename refuses a target that exists, and the
        // capitals file would then stay for the later cases.
        QFile::rename(InFolder(QStringLiteral("OBJECTS.TDA")), Catalogue());
        EXPECT_TRUE(c.backup ? ReadFile(Catalogue()) == before : true);
        WriteFile(Catalogue(), good);
        WriteFile(InFolder(QStringLiteral("Railkeep.conf")), settings);
    }
}

TEST_F(BackupTest, TheCommandLineChoosesTheProvider)
{
    // The whole trimmed text is compared, not its beginning: "351" is not taken for "35", while "
    // 35 " is. Unknown and empty text fall back to the same provider as "36".
    const std::pair<const char*, const char*> cases[] = {
        {"35", "Microsoft.Jet.OLEDB.3.5"},  {"351", "Microsoft.Jet.OLEDB.3.51"}, {"36", "Microsoft.Jet.OLEDB.4.0"},
        {"abc", "Microsoft.Jet.OLEDB.4.0"}, {"", "Microsoft.Jet.OLEDB.4.0"},     {" 35 ", "Microsoft.Jet.OLEDB.3.5"},
    };
    for (const auto& [line, provider] : cases) {
        platform::sys::SetCommandLineForTesting(QString::fromLatin1(line));
        modBackup::SetADOProvider();
        EXPECT_EQ(modBackup::gstrProvider, QString::fromLatin1(provider)) << line;
    }
    // The replaced command line belongs to the process, so without this a later test would start
    // with the last case's " 35 ".
    platform::sys::ClearCommandLineForTesting();
}

TEST_F(BackupTest, FileAndFolderLookUps)
{
    const QString file = Catalogue();
    const QString dir = folder.Path();
    const QString hidden = InFolder(QStringLiteral(".hidden"));
    WriteFile(hidden, "x");
    EXPECT_TRUE(modBackup::FileExists(file));
    EXPECT_FALSE(modBackup::FileExists(dir));
    EXPECT_FALSE(modBackup::FileExists(QString()));
    // The file was written just above, so the answer is false because of its name, not because it
    // is missing. Callers cannot use FileExists to find dot files.
    EXPECT_FALSE(modBackup::FileExists(hidden));
    EXPECT_FALSE(modBackup::FileExists(InFolder(QStringLiteral("nothing.rkb"))));
    EXPECT_TRUE(modBackup::FolderExists(dir));
    // A plain file's path also gets true, so a true answer means that something exists at the
    // path, not that it is a folder.
    EXPECT_TRUE(modBackup::FolderExists(file));
    EXPECT_FALSE(modBackup::FolderExists(QString()));
    EXPECT_FALSE(modBackup::FolderExists(InFolder(QStringLiteral("nothing"))));
}

TEST_F(BackupTest, TheWindowStartsInitialisingAndBrowseWaitsForTheTimer)
{
    // Started before the window is made, so the time measured at the end can only be longer than
    // the timer's own wait, never shorter.
    QElapsedTimer sinceStart;
    sinceStart.start();
    frmMain& w = StartProgram();
    EXPECT_EQ(w.lblText->text(), QStringLiteral("Initialising. Please wait..."));
    EXPECT_EQ(w.lblText->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    EXPECT_FALSE(w.cmdBrowse->isEnabled());
    EXPECT_FALSE(w.panProgress->isVisible());
    EXPECT_TRUE(w.lblMessage->text().startsWith(QStringLiteral("This backup and restore utility is designed")));
    EXPECT_TRUE(w.lblCopyRight->text().startsWith(QStringLiteral("Build : 1.0.0")));
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 3000);

    // Browse is enabled by the timer's first tick and by nothing before it:
    // every change of its state is seen, with whether the tick has come.
    QSignalSpy tick(w.Timer1, &QTimer::timeout);
    // Sees each change of the Browse button's enabled state. An entry is true only if the button
    // became enabled while the timer was still running; being disabled, or enabled after the timer
    // was stopped, gives false.
    struct Watch : QObject {
        QTimer* timer = nullptr;
        QList<bool> enabledDuringTick;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::EnabledChange)
                enabledDuringTick.append(static_cast<QWidget*>(o)->isEnabled() && timer->isActive());
            // False passes the event on, so that watching the button does not change how it
            // behaves.
            return false;
        }
    } watch;
    watch.timer = w.Timer1;
    w.cmdBrowse->installEventFilter(&watch);
    // Returns as soon as the tick has come, so the long limit costs time only on failure. The
    // window's own tick handler has run by then, which the checks below rely on.
    ASSERT_TRUE(tick.wait(60000));
    w.cmdBrowse->removeEventFilter(&watch);
    // Exactly one entry, and a true one: the button changed once, to enabled, during the tick. A
    // second change would make the list longer and fail here.
    EXPECT_EQ(watch.enabledDuringTick, QList<bool>{true});
    // The tick came no sooner than its interval allows a coarse timer (5% early).
    EXPECT_GE(sinceStart.elapsed(), 2850);
    EXPECT_TRUE(w.cmdBrowse->isEnabled());
    EXPECT_EQ(w.lblText->text(), QString());
    EXPECT_EQ(w.lblText->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(w.Timer1->isActive());
}

TEST_F(BackupTest, EveryTextFitsItsControl)
{
    frmMain& w = StartProgram();
    w.show();
    // The casts give the list a single element type, which a braced list of different button
    // classes would otherwise lack. The timer has not ticked at this point, so lblText still holds
    // its initialising text and is measured with it further down.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(w.cmdBrowse), static_cast<QAbstractButton*>(w.cmdCompact),
                               static_cast<QAbstractButton*>(w.cmdClose), static_cast<QAbstractButton*>(w.optBackup),
                               static_cast<QAbstractButton*>(w.optRestore)}) {
        QString text = b->text();
        // An ampersand marks the shortcut letter and is not drawn, so it must not be counted in
        // the width.
        text.remove(QLatin1Char('&'));
        // A radio button draws its indicator beside the text and so gives up more of its width, 20
        // pixels against 4. A push button 100 pixels wide thus has room for 96.
        const int room = b->width() - (qobject_cast<QRadioButton*>(b) ? 20 : 4);
        EXPECT_LE(b->fontMetrics().horizontalAdvance(text), room) << b->objectName().toStdString();
    }
    // The Start button changes its caption with the option, and the loop measured only the one
    // shown at start-up. The other caption is longer and has to fit as well.
    w.optRestore->click();
    EXPECT_LE(w.cmdCompact->fontMetrics().horizontalAdvance(QStringLiteral("Start Restore")),
              w.cmdCompact->width() - 4);
    for (QLabel* l : {w.Label1, w.lblText})
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->objectName().toStdString();
    // This label wraps its text, so what matters is the height the text needs at the label's
    // present width.
    EXPECT_LE(w.lblMessage->heightForWidth(w.lblMessage->width()), w.lblMessage->height());
    EXPECT_LE(w.lblCopyRight->sizeHint().height(), w.lblCopyRight->height());
    EXPECT_LE(w.lblCopyRight->sizeHint().width(), w.lblCopyRight->width());
}

TEST_F(BackupTest, StartFollowsTheOptionThePathAndItsExtension)
{
    frmMain& w = StartProgram();
    Tick(w);
    // A backup needs the folder chosen with Browse; the file need not exist.
    Browse(w, Archive(QStringLiteral("new.rkb")));
    EXPECT_EQ(w.BackupFolder(), archives.path());
    EXPECT_TRUE(w.cmdCompact->isEnabled());
    // The same path for a restore: the file does not exist.
    w.optRestore->click();
    EXPECT_EQ(w.cmdCompact->text(), QStringLiteral("&Start Restore"));
    // The extension is right and the folder exists, so only the missing file can hold Start back.
    EXPECT_FALSE(w.cmdCompact->isEnabled());
    WriteFile(Archive(QStringLiteral("new.rkb")), "x");
    // Restore is already the checked option and clicking it again would not toggle anything. Going
    // to Backup and back makes the window judge the path anew, now that the file exists.
    w.optBackup->click();
    w.optRestore->click();
    EXPECT_TRUE(w.cmdCompact->isEnabled());

    // The extension in capitals is refused either way.
    WriteFile(Archive(QStringLiteral("CAPS.RKB")), "x");
    // The file was created first, so the refusal for a restore can come only from the extension
    // and not from a missing file.
    Browse(w, Archive(QStringLiteral("CAPS.RKB")));
    EXPECT_FALSE(w.cmdCompact->isEnabled());
    w.optBackup->click();
    EXPECT_FALSE(w.cmdCompact->isEnabled());

    // A name typed without an extension gets it; Cancel keeps the path.
    Browse(w, Archive(QStringLiteral("plain")));
    EXPECT_EQ(w.txtPath->text(), Archive(QStringLiteral("plain.rkb")));
    EXPECT_TRUE(w.cmdCompact->isEnabled());
    // An empty answer from the chooser stands for Cancel.
    Browse(w, QString());
    EXPECT_EQ(w.txtPath->text(), Archive(QStringLiteral("plain.rkb")));
    EXPECT_EQ(w.BackupFolder(), archives.path());
    EXPECT_TRUE(w.cmdCompact->isEnabled());
}

TEST_F(BackupTest, ABackupHoldsTheCompactedCatalogueAsItsOneEntry)
{
    // The second batch is deleted again, which leaves unused pages in the catalogue file. They
    // give the compaction something to reclaim, so that the size check further down can tell a
    // compacted copy from a plain one.
    AddItems(400, QStringLiteral("kept"));
    AddItems(400, QStringLiteral("gone"));
    Open(Catalogue())->Execute(QStringLiteral("DELETE FROM Items WHERE Title = 'gone'"));
    const QByteArray before = ReadFile(Catalogue());
    const qint64 items = Count(Catalogue());
    const qint64 photographs = Count(Catalogue(), QStringLiteral("Collections"));

    frmMain& w = StartProgram();
    Tick(w);
    Browse(w, Archive());
    // Collects every value the bar shows during the run. The list is needed because the window
    // unloads itself on success, and the bar can no longer be asked afterwards.
    QList<int> bar;
    QObject::connect(w.panProgress, &QProgressBar::valueChanged, [&](int v) { bar.append(v); });
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."), kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_TRUE(Unloaded());
    EXPECT_FALSE(bar.isEmpty());
    // For an empty list the index is -1, for which value() gives 0, so a bar that never moved
    // fails the check instead of crashing the test.
    EXPECT_EQ(bar.value(bar.size() - 1), 100);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_EQ(ArchiveFiles(), QStringList{QStringLiteral("weekly.rkb")});

    const auto [code, names] = Tool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), Archive()});
    EXPECT_EQ(code, 0) << names.toStdString();
    // The entry carries the name of the working copy in the program folder, not that of the
    // catalogue or the archive.
    EXPECT_EQ(names.trimmed(), QStringLiteral("rkqbackup.tda"));
    // The archive is unpacked by a separate tool, so the check does not rest on the program's own
    // ZIP code. The target folder lies beneath the archives, which is why the list of archive
    // files was checked before this.
    const auto [xcode, xout] = Tool(QStringLiteral("unzip"), {QStringLiteral("-q"), Archive(), QStringLiteral("-d"),
                                                              archives.filePath(QStringLiteral("x"))});
    ASSERT_EQ(xcode, 0) << xout.toStdString();
    const QString extracted = archives.filePath(QStringLiteral("x/rkqbackup.tda"));
    EXPECT_EQ(Count(extracted), items);
    EXPECT_EQ(Count(extracted, QStringLiteral("Collections")), photographs);
    EXPECT_LT(QFileInfo(extracted).size(), QFileInfo(Catalogue()).size());
    // The copy keeps the key and cipher settings of objects.tda.
    EXPECT_EQ(Open(extracted)->Scalar(QStringLiteral("PRAGMA cipher_page_size")),
              Open(Catalogue())->Scalar(QStringLiteral("PRAGMA cipher_page_size")));
    EXPECT_EQ(Open(extracted)->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // Views and triggers come along; the next ID is not reused.
    const QString schema =
        QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE type IN ('view', 'trigger', 'index')");
    EXPECT_EQ(Open(extracted)->Scalar(schema), Open(Catalogue())->Scalar(schema));
    const QString seq = QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Items'");
    // SQLite keeps the highest ID ever given in this table. The 400 deleted rows were added last,
    // so the counter stands above the highest ID still in use; a copy that worked it out from the
    // remaining rows would hand those IDs out again.
    EXPECT_EQ(Open(extracted)->Scalar(seq), Open(Catalogue())->Scalar(seq));
}

// A catalogue that breaks after the window has opened (a failed disk, a copy
// cut short) is refused before anything is written: last week's archive is
// never replaced by a backup of it, and the refusal says why.
TEST_F(BackupTest, ABrokenCatalogueNeverReplacesAnArchive)
{
    AddItems(40, QStringLiteral("last week"));
    BackUpTo(Archive());
    const QByteArray lastWeek = ReadFile(Archive());
    ASSERT_FALSE(lastWeek.isEmpty());
    const QByteArray good = ReadFile(Catalogue());
    QByteArray damaged = good;
    // Overwrites the 4096 bytes from 8192 to 12287 and leaves the start of the file as it was.
    // Each byte becomes the low byte of its position, so 8192 gives 0, 8193 gives 1 and 8447 gives
    // 255. The size check keeps a short file from being written past its end.
    for (qsizetype i = 8192; i < 12288 && i < damaged.size(); ++i)
        damaged[i] = char(i);
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        // Left empty where the engine's wording is not pinned down; then only the beginning of the
        // notice is compared.
        QString why;  // the notice's text after "Failed to backup database."
    };
    const Case cases[] = {
        {"an empty file", [this] { WriteFile(Catalogue(), QByteArray()); },
         QStringLiteral("Unrecognized database format '%1': the file is empty, so it holds no catalogue.")
             .arg(Catalogue())},
        {"no Items table", [this] { Open(Catalogue())->Execute(QStringLiteral("DROP TABLE Items")); },
         QStringLiteral("Unrecognized database format '%1': it is not a Railkeep catalogue, as it lacks the table "
                        "Items.")
             .arg(Catalogue())},
        {"damaged pages", [&] { WriteFile(Catalogue(), damaged); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left a broken file. The window has to open on a sound catalogue, or it
        // would not offer Backup in the first place.
        WriteFile(Catalogue(), good);
        frmMain& w = StartProgram();
        ASSERT_TRUE(w.optBackup->isChecked());
        Tick(w);
        Browse(w, Archive());
        // Broken only now, after start-up has accepted the catalogue and the archive has been
        // chosen, so the run's own check has to find the damage.
        c.breakIt();
        const QByteArray broken = ReadFile(Catalogue());
        ScriptedPrompter prompts;
        if (c.why.isEmpty())
            prompts.ExpectPrefix(QStringLiteral("Backup Utility"), QStringLiteral("Failed to backup database.\r\n"));
        else
            prompts.ExpectColoured(QStringLiteral("Backup Utility"),
                                   QStringLiteral("Failed to backup database.\r\n") + c.why, kColour);
        // The archive from last week exists, yet no overwrite question is scripted: the refusal
        // has to come before the run gets as far as asking.
        RunStart(w);
        EXPECT_TRUE(prompts.AllShown());
        EXPECT_EQ(ReadFile(Archive()), lastWeek);
        EXPECT_EQ(ArchiveFiles(), QStringList{QStringLiteral("weekly.rkb")});
        EXPECT_EQ(ReadFile(Catalogue()), broken);
        EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
        EXPECT_TRUE(w.CanClose());
        EXPECT_TRUE(w.cmdCompact->isEnabled());
        EXPECT_FALSE(w.panProgress->isVisible());
        // A failed run leaves its window open, so it is deleted here before the next turn starts
        // the program again.
        delete &w;
    }
}

// Blanks around the archive's name are part of the name: Start is offered,
// and the archive is written under the name as chosen.
TEST_F(BackupTest, ANameWithBlanksAroundItIsUsedAsChosen)
{
    // Blanks stand at the front of the name and also just before the extension, so trimming the
    // whole name, or only its base, would show up in the checks.
    const QString chosen = Archive(QStringLiteral("  spaced name  .rkb"));
    frmMain& w = StartProgram();
    Tick(w);
    {
        testsupport::ScriptedChooser chooser;
        chooser.ExpectFile(chosen);
        testsupport::Click(w.cmdBrowse);
    }
    EXPECT_EQ(w.txtPath->text(), chosen);
    EXPECT_EQ(w.BackupFolder().toStdString(), archives.path().toStdString());
    ASSERT_TRUE(w.cmdCompact->isEnabled());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."), kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ArchiveFiles(), QStringList{QStringLiteral("  spaced name  .rkb")});
}

// A file chooser that fails to open is no Cancel of the collector's: the
// window stays as it was, and the failure is in the trace.
TEST_F(BackupTest, AFileChooserThatFailsChangesNothingAndLeavesATrace)
{
    // Installs itself as the chooser for as long as it lives. Copying is forbidden because a
    // copy's destructor would take the chooser away while the original was still in use.
    class FailingChooser : public platform::ui::Chooser {
    public:
        FailingChooser() { platform::ui::SetChooser(this); }
        ~FailingChooser() override { platform::ui::SetChooser(nullptr); }
        FailingChooser(const FailingChooser&) = delete;
        FailingChooser& operator=(const FailingChooser&) = delete;
        QString ChooseFile(const platform::ui::FileChoice&) override
        {
            // Counted before the throw, so that the test can tell a chooser that failed from one
            // that was never asked.
            ++asked;
            throw platform::ComError(429, QStringLiteral("FileDialog"),
                                     QStringLiteral("ActiveX component can't create object"));
        }
        std::optional<QColor> ChooseColour(const QColor&, const QString&) override { return std::nullopt; }
        int asked = 0;
    };
    frmMain& w = StartProgram();
    Tick(w);
    {
        // A successful choice comes first, so that there is a path, a folder and an enabled Start
        // for the failure to leave alone. With an empty window, "unchanged" would prove little.
        testsupport::ScriptedChooser chooser;
        chooser.ExpectFile(Archive());
        testsupport::Click(w.cmdBrowse);
    }
    ASSERT_EQ(w.txtPath->text(), Archive());
    ASSERT_TRUE(w.cmdCompact->isEnabled());
    // Begun after the successful choice, so the trace holds only what the failing one adds.
    testsupport::PassedOverTrace trace;
    {
        ScriptedPrompter noBoxes;
        FailingChooser failing;
        testsupport::Click(w.cmdBrowse);
        EXPECT_EQ(failing.asked, 1);
    }
    EXPECT_EQ(w.txtPath->text(), Archive());
    EXPECT_EQ(w.BackupFolder().toStdString(), archives.path().toStdString());
    EXPECT_TRUE(w.cmdCompact->isEnabled());
    // The matching lines are joined and compared as one text, so a second line from the same
    // handler would fail the check too.
    EXPECT_EQ(trace.LinesWith(QStringLiteral("frmMain::cmdBrowse_Click")).join(QLatin1Char('\n')).toStdString(),
              "frmMain::cmdBrowse_Click passed over: Error 429 (FileDialog): ActiveX component can't create object")
        << trace.Lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BackupTest, TheMainProgramStartedAfterStartUpFailsTheCompaction)
{
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = StartProgram();
    ASSERT_TRUE(w.optBackup->isChecked());
    Tick(w);
    Browse(w, Archive());
    // Taken after start-up has tested the catalogue, so only the run itself can notice it. The
    // variable keeps the lock until the test ends.
    auto mainProgram = HoldMainProgramLock();
    ScriptedPrompter prompts;
    prompts.ExpectColoured(
        QStringLiteral("Backup Utility"),
        QStringLiteral("Failed to backup database.\r\nCould not use '%1'; file already in use.").arg(Catalogue()),
        kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_TRUE(ArchiveFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    // Idle again: the user may try once more.
    EXPECT_TRUE(w.CanClose());
    EXPECT_TRUE(w.cmdCompact->isEnabled());
    EXPECT_TRUE(w.fraOptions->isEnabled());
    EXPECT_FALSE(w.panProgress->isVisible());
    EXPECT_EQ(w.lblText->text(), QString());
}

// The working copy passes the file-size limit part-way, as on a disk that
// fills up: the notice keeps the engine's words and adds the system's reason
// and the file being written, and nothing of the run is left.
TEST_F(BackupTest, AWorkingCopyPastTheFileSizeLimitNamesTheCause)
{
    AddItems(300, QStringLiteral("kept"));
    // Measured beforehand so that the limit can be set from the real size. A working copy of
    // 200000 bytes, for instance, gets a limit of 100000 and is cut off about half-way.
    const qint64 workingCopy = CompactedSize(Catalogue());
    ASSERT_GT(workingCopy, 0);
    const QByteArray before = ReadFile(Catalogue());
    frmMain& w = StartProgram();
    Tick(w);
    Browse(w, Archive());
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Backup Utility"),
                           QStringLiteral("Failed to backup database.\r\ndisk I/O error: File too large, while the "
                                          "catalogue was copied into '%1'")
                               .arg(InFolder(QStringLiteral("rkqbackup.tda"))),
                           kColour);
    {
        // Holds only inside this block. The checks that follow, and any file written after them,
        // must not run under the limit.
        FileSizeLimit limit(workingCopy / 2);
        RunStart(w);
    }
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(ReadFile(Catalogue()), before);
    EXPECT_TRUE(ArchiveFiles().isEmpty());
    // The pattern also catches files the database engine may leave beside the working copy, such
    // as a journal, which a check for the one name would miss.
    EXPECT_EQ(QDir(folder.Path()).entryList({QStringLiteral("rkqbackup*")}, QDir::Files), QStringList());
    EXPECT_TRUE(w.CanClose());
    EXPECT_TRUE(w.cmdCompact->isEnabled());
    EXPECT_FALSE(w.panProgress->isVisible());
}

TEST_F(BackupTest, TheNumberedArchiveIsOnlyReplacedAfterYes)
{
    // For weekly.rkb the run also looks at weekly001.rkb, the chosen name with a number before its
    // extension. Both files exist here, so each of the two overwrite questions has something to
    // ask about.
    WriteFile(Archive(QStringLiteral("weekly001.rkb")), "an older backup");
    WriteFile(Archive(), "the chosen name");
    frmMain& w = StartProgram();
    Tick(w);
    Browse(w, Archive());
    {
        ScriptedPrompter prompts;
        prompts
            .ExpectColoured(QStringLiteral("Backup Utility"),
                            QStringLiteral("File already exists. Do you want to overwrite it?"), kColour,
                            QStringLiteral("No"))
            .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
        // Answering No to the first question ends the run: no second question is scripted, and
        // both files must keep their contents.
        RunStart(w);
        EXPECT_TRUE(prompts.AllShown());
    }
    EXPECT_EQ(ReadFile(Archive(QStringLiteral("weekly001.rkb"))), QByteArray("an older backup"));
    EXPECT_EQ(ReadFile(Archive()), QByteArray("the chosen name"));
    EXPECT_EQ(ArchiveFiles().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    EXPECT_TRUE(w.cmdCompact->isEnabled());
    EXPECT_EQ(w.txtPath->text(), Archive());

    // Yes: the numbered file goes; the chosen one is asked about by the archive itself.
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Backup Utility"),
                           QStringLiteral("File already exists. Do you want to overwrite it?"), kColour,
                           QStringLiteral("Yes"));
    // The questions come in this order, the numbered file first and the chosen one second, each
    // with its own title.
    prompts.ExpectColoured(QStringLiteral("Question"), QStringLiteral("Overwrite previousfile %1.").arg(Archive()),
                           kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."), kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
    // The numbered file was deleted and not written anew, since the whole backup fits in the one
    // archive.
    EXPECT_EQ(ArchiveFiles(), QStringList{QStringLiteral("weekly.rkb")});
}

// Browse asks the save dialog for no overwrite question of its own: the one
// question about an existing archive is the backup's "Overwrite previousfile".
TEST_F(BackupTest, ChoosingAnExistingArchiveAsksOnlyTheBackupsQuestion)
{
    WriteFile(Archive(), "last week");
    frmMain& w = StartProgram();
    Tick(w);
    {
        testsupport::ScriptedChooser chooser;
        chooser.ExpectFile(Archive());
        w.cmdBrowse->click();
        // Stops the test if no choice was recorded, because first() must not be called on an empty
        // list.
        ASSERT_EQ(chooser.FileChoices().size(), 1);
        EXPECT_FALSE(chooser.FileChoices().first().confirmOverwrite);
    }
    EXPECT_EQ(w.txtPath->text(), Archive());

    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Question"), QStringLiteral("Overwrite previousfile %1.").arg(Archive()),
                           kColour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."), kColour);
    RunStart(w);
    EXPECT_TRUE(prompts.AllShown());
}

// Browse opens at home at first, then where the last archive was chosen, for
// a restore as for a backup.
TEST_F(BackupTest, BrowseOpensAtHomeThenWhereTheLastArchiveWasChosen)
{
    // Put in place before the window is made, so that the first dialog finds this folder as home
    // and not that of the login running the tests.
    testsupport::CollectorHome home;
    frmMain& w = StartProgram();
    Tick(w);
    const auto first = testsupport::Browse(w.cmdBrowse, Archive());
    EXPECT_EQ(first->Folder(), home.Path());
    EXPECT_EQ(first->NameBox(), QString());  // "*.rkb" is the filter's, not a name
    EXPECT_EQ(w.txtPath->text(), Archive());
    WriteFile(Archive(), "last week");
    testsupport::Click(w.optRestore);
    // Nothing is chosen this time. The dialog is opened only to see which folder it starts in, and
    // the path must stay as it was.
    const auto next = testsupport::Browse(w.cmdBrowse, QString(), {QStringLiteral("weekly.rkb")});
    EXPECT_EQ(next->Folder(), archives.path());
    EXPECT_EQ(w.txtPath->text(), Archive());
}

// A backup cancelled at a disk request ends quietly, and, like any backup
// that does not succeed, leaves nothing of itself behind.
TEST_F(BackupTest, ARunCancelledAtADiskRequestEndsQuietlyAndLeavesNothingBehind)
{
    // The existing archive is what makes the run stop and ask, which gives the test a moment to
    // look at the window while it is busy.
    WriteFile(Archive(), "the chosen name");
    frmMain& w = StartProgram();
    Tick(w);
    Browse(w, Archive());
    bool checkedWhileBusy = false;
    // Called while the run waits for its answer, so the checks inside see the window in mid-run.
    // The answer No is what cancels the run.
    FunctionPrompter prompts([&](const platform::ui::PromptRequest& r) {
        EXPECT_EQ(r.title, QStringLiteral("Question"));
        EXPECT_EQ(r.colour, kColour);
        // While a run is busy the window refuses to close and offers nothing to start.
        EXPECT_FALSE(w.close());
        EXPECT_FALSE(w.CanClose());
        EXPECT_FALSE(w.cmdCompact->isEnabled());
        EXPECT_FALSE(w.fraOptions->isEnabled());
        EXPECT_EQ(w.lblText->text(), QStringLiteral("Processing disk(s)..."));
        checkedWhileBusy = true;
        return QStringLiteral("No");
    });
    RunStart(w);
    // The checks on the busy window sit inside the prompter and would be skipped silently if no
    // box came up; this flag shows that they were reached.
    EXPECT_TRUE(checkedWhileBusy);
    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(w.Cancelled());
    EXPECT_EQ(ReadFile(Archive()), QByteArray("the chosen name"));
    EXPECT_EQ(ArchiveFiles(), QStringList{QStringLiteral("weekly.rkb")});
    EXPECT_FALSE(QFileInfo::exists(InFolder(QStringLiteral("rkqbackup.tda"))));
    EXPECT_EQ(w.lblText->text(), QString());
    EXPECT_FALSE(w.panProgress->isVisible());
    EXPECT_TRUE(w.CanClose());
    // The same call that was refused during the run now succeeds, so the busy state has been fully
    // taken back.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(Unloaded());
}

TEST_F(BackupTest, ASmallVolumeSizeWritesASplitSetThatSevenZipPasses)
{
    AddItems(300, QStringLiteral("split"));
    SetSetting(QStringLiteral("Backup/VolumeSize"), 60000);
    BackUpTo(Archive());
    const QStringList files = ArchiveFiles();
    // Stops the test here if there are fewer than three volumes, because the lines below index the
    // second and third names.
    ASSERT_GE(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(files.first(), QStringLiteral("weekly.rkb"));
    EXPECT_EQ(files[1], QStringLiteral("weekly.z01"));
    EXPECT_EQ(files[2], QStringLiteral("weekly.z02"));
    // The first volume of a split ZIP set opens with this four-byte signature, which a single-file
    // archive does not begin with.
    EXPECT_TRUE(ReadFile(Archive(QStringLiteral("weekly.z01"))).startsWith(QByteArray("\x50\x4B\x07\x08", 4)));
    // 7-Zip finds the other volumes of a set when the last one's name ends in .zip.
    ASSERT_TRUE(QFile::link(QStringLiteral("weekly.rkb"), Archive(QStringLiteral("weekly.zip"))));
    const auto [code, out] =
        Tool(QStringLiteral("7zz"), {QStringLiteral("t"), QStringLiteral("weekly.zip")}, archives.path());
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Everything is Ok"))) << out.toStdString();
}

}  // namespace
}  // namespace backuptest

namespace backuptest {
namespace {

// A password that a connection text or a settings line read carelessly would
// break: the catalogue re-keyed with it and Railkeep.conf naming it, start-up
// offers Backup, and a backup and a restore go through with it.
TEST_F(BackupTest, BackupAndRestoreWorkWithEveryAwkwardPassword)
{
    // Numbers the archives password1.rkb, password2.rkb and so on. With one shared name, the
    // second password would meet the first one's archive and an overwrite question.
    int n = 0;
    for (const auto& password : testsupport::AwkwardPasswords()) {
        SCOPED_TRACE(password.what);
        // A fresh program folder for each password, dropped at the end of the turn, so that a
        // re-keyed catalogue never reaches the next one.
        testsupport::TempProgramFolder own;
        own.Rekey(password.text);
        // Opens a new connection on every call. It is used only within one statement and then let
        // go, so the test holds no connection to the catalogue while the program works on it.
        auto open = [&] { return Open(own.DatabasePath(), password.text); };
        open()->Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (2, 'archived')"));
        const qint64 items = open()->Scalar(QStringLiteral("SELECT Count(*) FROM Items")).toLongLong();
        const QString archive = Archive(QStringLiteral("password%1.rkb").arg(++n));
        // Start-up opens the catalogue with the password: Backup is offered.
        BackUpTo(archive);
        EXPECT_TRUE(modBackup::gblnDatabaseOK);
        ASSERT_TRUE(QFileInfo::exists(archive));
        // Removes the row that was counted and archived. The count can match again only if the
        // restore really replaced the catalogue.
        open()->Execute(QStringLiteral("DELETE FROM Items WHERE Title = 'archived'"));
        {
            frmMain& w = StartProgram();
            Tick(w);
            w.optRestore->click();
            Browse(w, archive);
            ScriptedPrompter prompts;
            prompts.ExpectColoured(QStringLiteral("Question"),
                                   QStringLiteral("Performing a restore will overwrite your exisitng Railkeep data. "
                                                  "Are you sure you want to continue?"),
                                   kColour, QStringLiteral("Yes"));
            prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                                   kColour);
            RunStart(w);
            EXPECT_TRUE(prompts.AllShown());
            EXPECT_TRUE(Unloaded());
        }
        EXPECT_EQ(open()->Scalar(QStringLiteral("SELECT Count(*) FROM Items")).toLongLong(), items);
        EXPECT_EQ(open()->Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

// Where this login may not write the program folder, the refusal names the
// real cause of the lock's failure.
TEST_F(BackupTest, AReadOnlyProgramFolderIsNamedAsTheLocksCause)
{
    // Takes away the right to write but keeps reading and entering, so that the catalogue can
    // still be reached and creating the lock file is what fails.
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // Worked out by the same function that names the program's lock, so the expected text follows
    // if the naming changes.
    const QString lock = platform::sys::SingleInstance::LockPath(QStringLiteral("RailkeepBackup"), folder.Path());
    ScriptedPrompter prompts;
    prompts.ExpectPrefix(QStringLiteral("Backup Utility"),
                         QStringLiteral("The backup utility cannot start on this catalogue.\r\n\r\nThe lock file %1 "
                                        "cannot be opened (Permission denied)")
                             .arg(lock));
    {
        // The superuser may write a folder whatever its permission bits say, so a test run as root
        // would not see the refusal. The rights are given up only around Start.
        WithoutSuperuserFileRights asOtherLogin;
        EXPECT_FALSE(modBackup::Start(0));
    }
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(frmMain::Instance(), nullptr);
    // Without the right to write, the files in the temporary folder could not be deleted when the
    // fixture clears it away.
    QFile::setPermissions(folder.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
}  // namespace backuptest
