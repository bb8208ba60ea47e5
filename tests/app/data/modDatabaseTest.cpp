/*
 * Exercises the opening of the program's database, from the choice of provider to the refusal of
 * files and settings that cannot be used. Tests work in a temporary program folder: they set the
 * command line if it matters, call SetADOProvider, then OpenPennetsConnection, and look at the
 * shared connection or at the prompts shown. Because that connection belongs to the module and not
 * to a test, it is released before the file is read as bytes or opened by other means. The last
 * test reads the same file with the sqlcipher command-line tool.
 */
#include "data/modDatabase.h"
#include "data/CItem.h"
#include "data/CValuation.h"

#include "platform/sys/ProgramFolder.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include "platform/db/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <functional>
#include <gtest/gtest.h>

using testsupport::ScriptedPrompter;
using testsupport::TempProgramFolder;

namespace {

// The shared connection and the command line set for testing outlive a single test, so both are
// put back after each one; otherwise the next test could start with a connection to a folder that
// is gone.
class modDatabaseTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        modDatabase::ReleaseSharedConnection();
        platform::sys::ClearCommandLineForTesting();
    }
};

TEST_F(modDatabaseTest, CommandLineChoosesTheProvider)
{
    // Both "35" and "35.0" choose the 3.5 provider, while "3.5" does not and gets the 4.0 one, as
    // do a word and an empty command line. Blanks around the number do not matter.
    const struct {
        const char* commandLine;
        QString provider;
    } cases[] = {
        {"35", modDatabase::kProvider35},  {"35.0", modDatabase::kProvider35},   {"351", modDatabase::kProvider351},
        {"3.5", modDatabase::kProvider40}, {"40", modDatabase::kProvider40},     {"jet", modDatabase::kProvider40},
        {"", modDatabase::kProvider40},    {" 351 ", modDatabase::kProvider351},
    };
    for (const auto& c : cases) {
        platform::sys::SetCommandLineForTesting(QString::fromLatin1(c.commandLine));
        modDatabase::SetADOProvider();
        EXPECT_EQ(modDatabase::ProviderName(), c.provider) << "command line '" << c.commandLine << "'";
    }
}

TEST_F(modDatabaseTest, OpensTheProgramFoldersDatabase)
{
    TempProgramFolder folder;
    platform::sys::SetCommandLineForTesting(QString());
    modDatabase::SetADOProvider();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    auto* cn = modDatabase::SharedConnection();
    ASSERT_NE(cn, nullptr);
    EXPECT_TRUE(cn->IsOpen());
    EXPECT_EQ(cn->Provider(), modDatabase::kProvider40);
    // Reading a known row shows that the key was accepted and the catalogue can be queried, which
    // an open state alone would not.
    EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT CollectionName FROM Collections WHERE ID = 14")).toString(),
              QStringLiteral("Layouts"));
}

// A valuation saved as a fixed figure after it was a range kept its upper
// amount in catalogues of earlier versions, and the views the reports read
// gave it as a range. Opening such a catalogue makes its views again, so that
// the reports go by IsRange; saving a fixed figure stores no upper amount; and
// a catalogue already up to date is opened without a byte written.
TEST_F(modDatabaseTest, FixedFiguresHaveNoUpperAmountInAnyCatalogue)
{
    TempProgramFolder folder;
    // Reads the file afresh at each call, so two results can be compared as snapshots from before
    // and after an opening.
    const auto bytes = [&] {
        QFile file(folder.DatabasePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    platform::sys::SetCommandLineForTesting(QString());
    modDatabase::SetADOProvider();
    // A new catalogue has the views as they are now: opening writes nothing.
    const QByteArray fresh = bytes();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    // Closed before the second snapshot, so that the comparison takes in whatever closing the
    // connection might write as well.
    modDatabase::ReleaseSharedConnection();
    EXPECT_EQ(bytes(), fresh);

    qint64 item = 0;
    {
        // A connection of the test's own, used to plant the old state. The block ends it before
        // the program opens the same file.
        auto cn = platform::db::OpenDatabaseFile(folder.DatabasePath(), TempProgramFolder::Password());
        auto row = cn->NewRow(QStringLiteral("Items"));
        row.Set(QStringLiteral("Title"), QStringLiteral("Class 47"));
        row.Set(QStringLiteral("CollectionID"), 14);
        item = row.Update();
        // As an earlier version left it: a fixed 700 that was a range of 500 to 600.
        cn->Execute(QStringLiteral("INSERT INTO ValuationHistory (PennetID, ValuationDate, ValuationPresent, Amount, "
                                   "AmountUpper, IsRange) VALUES (?, '20240101', -1, 700, 600, 0)"),
                    {item});
        // The view put in its place passes AmountUpper on without looking at IsRange, so for the
        // row above it would answer 600 although the figure is fixed. It takes the valuation with
        // the highest ID among those marked present.
        cn->Execute(QStringLiteral("DROP VIEW Report_Present_Valuations"));
        cn->Execute(QStringLiteral(
            "CREATE VIEW Report_Present_Valuations AS SELECT v.PennetID AS PennetID, v.Amount AS Amount, "
            "v.AmountUpper AS AmountUpper FROM ValuationHistory AS v WHERE v.ID = (SELECT MAX(w.ID) FROM "
            "ValuationHistory AS w WHERE w.PennetID = v.PennetID AND w.ValuationPresent <> 0)"));
    }
    // Goes through the shared connection, so it can be called only between an opening and the
    // release that follows.
    const auto upperInView = [&] {
        return modDatabase::SharedConnection()
            ->Scalar(QStringLiteral("SELECT AmountUpper FROM Report_Present_Valuations WHERE PennetID = ?"), {item})
            .value<platform::Currency>();
    };
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    // A null result also converts to a default Currency, so this accepts an absent upper amount as
    // well as a zero one, but not the planted 600.
    EXPECT_EQ(upperInView(), platform::Currency());
    modDatabase::ReleaseSharedConnection();

    // Up to date: opening writes nothing.
    const QByteArray before = bytes();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    modDatabase::ReleaseSharedConnection();
    EXPECT_EQ(bytes(), before);

    // A range of 500 to 600 changed to a fixed 700 through the record.
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    CValuation valuation;
    valuation.BeginEdit();
    valuation.SetPennetID(static_cast<qint32>(item));
    valuation.SetValuationDate(QStringLiteral("20250101"));
    valuation.SetIsRange(true);
    // Raw currency counts ten-thousandths: 500 * 10000 is 5,000,000 raw units, an amount of 500.
    valuation.SetAmount(platform::Currency::FromRaw(500 * 10000));
    valuation.SetAmountUpper(platform::Currency::FromRaw(600 * 10000));
    valuation.ApplyEdit();
    valuation.BeginEdit();
    // The upper amount is deliberately not touched in this second edit. The 600 saved by the first
    // one has to go because IsRange is now false.
    valuation.SetIsRange(false);
    valuation.SetAmount(platform::Currency::FromRaw(700 * 10000));
    valuation.ApplyEdit();
    // Asks the table and not the view, since a view that goes by IsRange would hide an upper
    // amount still stored.
    const QVariant stored = modDatabase::SharedConnection()->Scalar(
        QStringLiteral("SELECT AmountUpper FROM ValuationHistory WHERE ID = ?"), {valuation.ID()});
    EXPECT_EQ(stored.value<platform::Currency>(), platform::Currency());
}

TEST_F(modDatabaseTest, MissingFileShowsTheBoxAndCreatesNothing)
{
    TempProgramFolder folder(/*withDatabase=*/false);
    ScriptedPrompter prompts;
    // The expected box is set up before the opening, because the prompt comes up inside that call.
    prompts.Expect(QStringLiteral("Database Error"),
                   QStringLiteral("Could not find file '%1'.").arg(folder.DatabasePath()));
    modDatabase::SetADOProvider();
    EXPECT_FALSE(modDatabase::OpenPennetsConnection());
    ASSERT_EQ(prompts.Shown().size(), 1);
    EXPECT_EQ(prompts.Shown()[0].icon, platform::ui::PromptIcon::Critical);
    // SQLite can create a missing file when it opens a database, so the refusal must also be seen
    // to leave none behind.
    EXPECT_FALSE(QFile::exists(folder.DatabasePath()));
    // The shared connection is the closed connection object, not empty.
    ASSERT_NE(modDatabase::SharedConnection(), nullptr);
    EXPECT_EQ(modDatabase::SharedConnection()->State(), platform::db::ObjectState::Closed);
}

// What a folder holds, byte for byte, to show that a refused open changed nothing.
QMap<QString, QByteArray> Contents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    // Takes in hidden files but no subfolders. A file left over from an opening, such as a
    // journal, would show as an extra name in the map.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(info.absoluteFilePath());
        // The marker keeps a file that cannot be read apart from one that is empty.
        contents.insert(info.fileName(), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return contents;
}

// Replaces the whole configuration file. The caller passes the complete setting line, key
// included, so that spacing and quoting can be varied too. A failed ASSERT_TRUE leaves only this
// helper, and the caller carries on.
void WritePassword(const TempProgramFolder& folder, const QString& line)
{
    QFile conf(folder.File(QStringLiteral("Railkeep.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write(("; written by the test\n[Database]\n" + line + "\n").toUtf8());
}

// Each bad file or setting gets its own plain message, never the password,
// and the program folder is left exactly as it was.
TEST_F(modDatabaseTest, BadDatabaseFileEachGetsItsOwnMessageAndNothingChanges)
{
    const QString password = TempProgramFolder::Password();
    // Each case spoils a good folder in one way and gives the start of the message due; %DB% and
    // %DIR% stand for paths known only once the folder exists.
    const struct {
        const char* name;
        std::function<void(TempProgramFolder&)> prepare;
        const char* messageStart;
    } cases[] = {
        {"zero-byte file",
         [](TempProgramFolder& f) {
             // Opening with Truncate is enough to cut the file to zero bytes; nothing needs to be
             // written.
             QFile file(f.DatabasePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         },
         "The database file '%DB%' is empty: it holds no catalogue."},
        {"empty schema",
         [&](TempProgramFolder& f) {
             // The new file has the right password and a valid schema without the catalogue's
             // tables, so the opening gets past the key and is refused over the missing tables.
             QFile::remove(f.DatabasePath());
             platform::db::CreateDatabaseFile(f.DatabasePath(), password,
                                              QStringLiteral("CREATE TABLE Other (ID INTEGER);"));
         },
         "The database file '%DB%' is not a Railkeep catalogue: it lacks the tables Items, Collections, "},
        {"read-only file",
         [](TempProgramFolder& f) { QFile(f.DatabasePath()).setPermissions(QFile::ReadOwner | QFile::ReadGroup); },
         "The database file '%DB%' is read-only, and Railkeep needs to save changes in it."},
        {"read-only folder",
         [](TempProgramFolder& f) {
             // Read and execute rights stay, so the files inside can still be found and read, but
             // no new one can be created beside them. Permission bits do not bind the root user,
             // so this case needs an ordinary account.
             QFile(f.Path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
         },
         "The folder '%DIR%' cannot be written, and Railkeep needs to keep the database's journal there"},
        {"missing configuration", [](TempProgramFolder& f) { QFile::remove(f.File(QStringLiteral("Railkeep.conf"))); },
         "The configuration file '%DIR%/Railkeep.conf' is missing, so the database password is not known."},
        {"empty password", [](TempProgramFolder& f) { WritePassword(f, QStringLiteral("Password=")); },
         "The configuration file '%DIR%/Railkeep.conf' gives no database password"},
        {"wrong password", [](TempProgramFolder& f) { WritePassword(f, QStringLiteral("Password=wrong,1;23")); },
         "The database password in '%DIR%/Railkeep.conf' does not open '%DB%': the password is wrong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the damage done by one does not carry over to the
        // next.
        TempProgramFolder folder;
        c.prepare(folder);
        // Taken after the damage is done: the opening must keep the spoiled state as it is,
        // neither repairing it nor adding to it.
        const auto before = Contents(folder.Path());
        QString expected = QString::fromUtf8(c.messageStart);
        expected.replace(QLatin1String("%DB%"), folder.DatabasePath()).replace(QLatin1String("%DIR%"), folder.Path());
        ScriptedPrompter prompts;
        // Only the beginning of the text is compared, so a message may go on after the part given
        // in the table.
        prompts.ExpectPrefix(QStringLiteral("Database Error"), expected);
        modDatabase::SetADOProvider();
        EXPECT_FALSE(modDatabase::OpenPennetsConnection());
        ASSERT_EQ(prompts.Shown().size(), 1);
        EXPECT_FALSE(prompts.Shown()[0].text.contains(password));
        // The password typed into the configuration must stay out of the box too, even when it is
        // the wrong one.
        EXPECT_FALSE(prompts.Shown()[0].text.contains(QLatin1String("wrong,1;23")));
        EXPECT_EQ(modDatabase::SharedConnection()->State(), platform::db::ObjectState::Closed);
        modDatabase::ReleaseSharedConnection();
        // Matters for the read-only folder: files cannot be deleted from a folder without the
        // write right, so it is given back before the folder is cleared away.
        QFile(folder.Path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(Contents(folder.Path()), before);
    }
}

TEST_F(modDatabaseTest, BadDatabaseFilePasswordWithCommaAndSemicolonIsReadWhole)
{
    TempProgramFolder folder;
    const QString password = QStringLiteral("k7,rq;2m \"x\"");
    {
        auto cn = platform::db::OpenDatabaseFile(folder.DatabasePath(), TempProgramFolder::Password());
        cn->Execute(QStringLiteral("PRAGMA rekey = 'k7,rq;2m \"x\"'"));
    }
    // As typed by hand, and as a settings writer quotes it.
    for (const QString& line :
         {QStringLiteral("Password=k7,rq;2m \"x\""), QStringLiteral("Password = \"k7,rq;2m \\\"x\\\"\"")}) {
        WritePassword(folder, line);
        // Both spellings must come out as k7,rq;2m "x": the first has its quotes as plain
        // characters, the second has outer quotes and backslashes to be taken off. A value split
        // at the comma into a list of two would give an empty string here.
        EXPECT_EQ(platform::sys::ProgramSetting(QStringLiteral("Database/Password")).toString(), password)
            << line.toStdString();
        modDatabase::SetADOProvider();
        EXPECT_TRUE(modDatabase::OpenPennetsConnection()) << line.toStdString();
        modDatabase::ReleaseSharedConnection();
    }
}

}  // namespace

namespace {

// The stock sqlcipher tool, fed a script on its standard input.
QString RunStockTool(const QString& database, const QString& script)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), database});
    // The text returned in place of output contains none of the lines the caller looks for, so a
    // tool that is not installed fails the test and the reason appears in its message.
    if (!tool.waitForStarted(testsupport::kPatience))
        return QStringLiteral("<sqlcipher did not start>");
    tool.write(script.toUtf8());
    // The end of input is what makes the tool finish; with the channel left open the wait below
    // would run its full 30 seconds.
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    // Errors arrive on the second stream, and the caller searches the joined text for them.
    return QString::fromUtf8(tool.readAllStandardOutput()) + QString::fromUtf8(tool.readAllStandardError());
}

// Needs the sqlcipher program on the search path and the text extension built into the program
// directory.
TEST_F(modDatabaseTest, StockToolChecksTheCatalogue)
{
    TempProgramFolder folder;
    modDatabase::SetADOProvider();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    // The titles differ in case, accent and length, and are saved through CItem so that the rows
    // are written the way the program writes them.
    for (const QString& title : {QStringLiteral("Zürich"), QStringLiteral("ZÜRICH Hbf"), QStringLiteral("zurich")}) {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(14);
        item.SetTitle(title);
        item.ApplyEdit();
    }
    // The program's hold on the file ends here, before a separate process opens it.
    modDatabase::ReleaseSharedConnection();

    QString key = TempProgramFolder::Password();
    // The key goes inside a single-quoted SQL string, where a quote is written twice: a'b becomes
    // a''b.
    key.replace(QLatin1String("'"), QLatin1String("''"));
    const QString extension = QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepText.so");
    ASSERT_TRUE(QFileInfo::exists(extension));
    // The commands the README gives.
    const QString output = RunStockTool(
        folder.DatabasePath(), QStringLiteral("PRAGMA key = '%1';\n.load %2\nPRAGMA integrity_check;\n"
                                              "SELECT 'count=' || count(*) FROM Items WHERE Title = 'Zürich';\n"
                                              "SELECT 'ordered=' || group_concat(Title, '|') FROM "
                                              "(SELECT Title FROM Items WHERE Title LIKE 'z_rich%' ORDER BY Title);\n")
                                   .arg(key, extension));
    // Looking in a list compares whole lines, so "count=1" is not met by "count=12".
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("ok"))) << output.toStdString();
    // Case-blind as in the program: "Zürich" matches itself only (the accent
    // counts), "ZÜRICH Hbf" is longer, "zurich" has no accent.
    EXPECT_TRUE(lines.contains(QStringLiteral("count=1"))) << output.toStdString();
    // The underscore in the LIKE pattern matches any one character, so u, ü and Ü all pass and the
    // three titles are listed. The inner query sorts them before they are joined: the plain u
    // comes before the accented one, and the longer title comes last.
    EXPECT_TRUE(lines.contains(QStringLiteral("ordered=zurich|Zürich|ZÜRICH Hbf"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("Error"))) << output.toStdString();

    // Without the extension the same check fails on the collation: the
    // extension is what makes the difference.
    const QString bare =
        RunStockTool(folder.DatabasePath(), QStringLiteral("PRAGMA key = '%1';\nPRAGMA integrity_check;\n").arg(key));
    EXPECT_TRUE(bare.contains(QLatin1String("JETTEXT"))) << bare.toStdString();
}

}  // namespace
