/*
 * Checks how failures reach the user and how mail is handed over. Errors reported through
 * modErrorHandling open frmError, whose boxes a scripted step reads before closing it; a full disk
 * gives a plain message box instead, and the tracer writes a log while tracing is on. The mail
 * tests sign on, compose, and look at what a recording mailer received or which box was shown.
 * Both groups share a fixture that opens a database in a temporary folder, because window and box
 * colours are read from it. The shared connection, the tracing flag and the installed mailer live
 * outside the test objects, so each has to be put back after use.
 */
#include "session/frmError.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"

#include "common/uscTitleBar.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/sys/ExceptionTracer.h"
#include "platform/sys/Mail.h"
#include "platform/sys/ProgramFolder.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Copies of what the error window displayed, kept because the window cannot be relied on once the
// report has returned.
struct Shown {
    QString module, procedure, description, colour;
};

// Reads the error window's boxes and closes it with one of its two close commands.
ScriptedModalRunner::Step ReadAndClose(Shown& shown, bool byTitleBar = false)
{
    // The step runs later, when the window opens, and writes through a reference: the Shown passed
    // in must still exist then. The flag is captured by value, as the parameter is gone by that
    // time.
    return [&shown, byTitleBar](QDialog& dialog) {
        auto& window = static_cast<frmError&>(dialog);
        shown = {Child<QLineEdit>(window, "txtModule")->text(), Child<QLineEdit>(window, "txtProcedure")->text(),
                 Child<QPlainTextEdit>(window, "txtDescription")->toPlainText(), window.AppliedColour()};
        // The title bar route raises the signal itself rather than clicking, which tests the
        // window's connection to it.
        if (byTitleBar)
            emit Child<uscTitleBar>(window, "uscTitleBar1")->CloseClicked();
        else
            Child<QPushButton>(window, "cmdClose")->click();
    };
}

// The database is opened on request and not in SetUp, so that a derived fixture or a single test
// decides when. TearDown copes with a test that never opened it.
class ReportErrorTest : public ::testing::Test {
protected:
    // The folder must exist before the provider is set and the connection opened. A failed ASSERT
    // leaves only this helper; when it is called from a SetUp, as in MailTest, googletest then
    // skips the test body.
    void OpenDatabase()
    {
        m_folder = std::make_unique<testsupport::TempProgramFolder>();
        modDatabase::SetADOProvider();
        ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    }
    void TearDown() override
    {
        // The connection is let go before the folder is deleted, since an open database file can
        // keep its folder from being removed on some systems.
        modDatabase::ReleaseSharedConnection();
        m_folder.reset();
    }
    std::unique_ptr<testsupport::TempProgramFolder> m_folder;
};

// Two reports in a row, closed by different commands. The second has an empty description, so text
// left over from the first would be noticed.
TEST_F(ReportErrorTest, ShowsModuleProcedureAndDescriptionEachTimeAfresh)
{
    OpenDatabase();
    Shown first, second;
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmError"), ReadAndClose(first))
        .Expect(QStringLiteral("frmError"), ReadAndClose(second, /*byTitleBar=*/true));
    modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("mnuPrint_Click"),
                                  QStringLiteral("Type mismatch"));
    modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("SystemValue"), QString());
    EXPECT_EQ(windows.Shown(), 2);
    EXPECT_EQ(first.module, QStringLiteral("frmMain"));
    EXPECT_EQ(first.procedure, QStringLiteral("mnuPrint_Click"));
    EXPECT_EQ(first.description, QStringLiteral("Type mismatch"));
    EXPECT_EQ(second.module, QStringLiteral("modGeneral"));
    EXPECT_EQ(second.description, QString());
    // The window's colour has to be the FormColor of the System row for collection 0, taken as it
    // is stored.
    const QString formColour = modDatabase::SharedConnection()
                                   ->Scalar(QStringLiteral("SELECT FormColor FROM [System] WHERE CollectionID = 0"))
                                   .toString();
    EXPECT_EQ(first.colour, formColour);
}

// Reading the colour can fail while an error is being reported. That second failure must not be
// reported in turn, or one error window would lead to another.
TEST_F(ReportErrorTest, UnreadableColourGivesTheFixedColourAndNoFurtherWindow)
{
    OpenDatabase();
    // Without this row the colour query has nothing to return, although the connection itself
    // still works.
    modDatabase::SharedConnection()->Execute(QStringLiteral("DELETE FROM [System] WHERE CollectionID = 0"));
    Shown shown;
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmError"), ReadAndClose(shown));
    modErrorHandling::ReportError(QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("d"));
    EXPECT_EQ(windows.Shown(), 1);
    EXPECT_EQ(shown.colour, frmError::kFallbackColour);

    // Without any connection as well.
    modDatabase::ReleaseSharedConnection();
    windows.Expect(QStringLiteral("frmError"), ReadAndClose(shown));
    modErrorHandling::ReportError(QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("d"));
    EXPECT_EQ(shown.colour, frmError::kFallbackColour);
}

// A save that finds no room for the catalogue (the engine's own words for a
// full disk, here at the page limit the test sets) is no program fault: a
// plain box names the data folder and what to do, and no error window opens.
// The window that saved keeps what was typed, as after any failed save.
TEST_F(ReportErrorTest, AFullDiskIsToldWithTheDataFolderAndNotAsAProgramFault)
{
    OpenDatabase();
    platform::db::Connection& db = *modDatabase::SharedConnection();
    // Setting the limit to the current page count stops the file from growing, so the engine
    // reports a full database without the real disk being filled. The limit belongs to this
    // connection and goes with it.
    const qint64 pages = db.Scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    ASSERT_GT(pages, 0);
    db.Scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    // No window is scripted here, and the count of 0 at the end shows that the error window stayed
    // away.
    ScriptedModalRunner windows;
    ScriptedPrompter boxes;
    boxes.ExpectPrefix(QStringLiteral("Railkeep"),
                       QStringLiteral("The disk that holds your catalogue's data folder '%1' is full, so Railkeep "
                                      "could not save to the catalogue. Free some space on that disk, then save again")
                           .arg(platform::sys::DataFolder()));
    // Reported runs the given action, turns its exception into a message and returns false, so the
    // caller learns that nothing was saved.
    const bool saved =
        modErrorHandling::Reported(QStringLiteral("usCItemForm"), QStringLiteral("mobjHTML_MainApply"), [&] {
            // The text is long enough not to fit into space left in existing pages: with pages of
            // 4096 bytes, 200000 characters need about 49 of them.
            db.Execute(QStringLiteral("INSERT INTO SpottingItems (Notes) VALUES (?)"),
                       {QString(200000, QLatin1Char('n'))});
        });
    EXPECT_FALSE(saved);
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(windows.Shown(), 0);
}

// The same three calls are made with tracing off and then on; the log file must not exist after
// the first round and must hold three lines after the second.
TEST_F(ReportErrorTest, TracerGetsItsLogFileAndWritesOnlyWhileTracingIsOn)
{
    OpenDatabase();
    const QString log = m_folder->File(QStringLiteral("RailkeepCoreExceptions.LOG"));
    modErrorHandling::CreateTracer(log);
    ASSERT_NE(modErrorHandling::Tracer(), nullptr);
    EXPECT_EQ(modErrorHandling::Tracer()->LogFile(), log);
    EXPECT_EQ(modErrorHandling::Tracer()->Mode(), 0);

    // Off, as the program leaves it: nothing is written.
    ASSERT_FALSE(modErrorHandling::Tracing());
    Shown shown;
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmError"), ReadAndClose(shown));
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("Main"));
    modErrorHandling::TraceMessage(QStringLiteral("modGeneral"), QStringLiteral("Main"),
                                   QStringLiteral("About to start"));
    modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("Form_Load"), QStringLiteral("quiet"));
    // Not even an empty file may appear: creating the tracer and reporting an error leave the disk
    // alone while tracing is off.
    EXPECT_FALSE(QFile::exists(log));

    // On: one line per call, in order.
    modErrorHandling::SetTracingForTesting(true);
    // The error window opens whether or not tracing is on, so each round needs its own
    // expectation.
    windows.Expect(QStringLiteral("frmError"), ReadAndClose(shown));
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("Main"));
    modErrorHandling::TraceMessage(QStringLiteral("modGeneral"), QStringLiteral("Main"),
                                   QStringLiteral("About to initialise uscItemForm1"));
    modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("Form_Load"),
                                  QStringLiteral("Type mismatch\r\nat step 2"));
    // The flag is not part of the fixture and would carry over into later tests. It is cleared
    // before the ASSERTs below, which could leave the test early.
    modErrorHandling::SetTracingForTesting(false);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The last line ends in a line break; skipping empty parts keeps that from counting as a
    // fourth line.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Only the end of the line is compared; what stands before the first tab is left open.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tENTER\tmodGeneral\tMain"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tTEXT\tmodGeneral\tMain\tAbout to initialise uscItemForm1")))
        << lines[1].toStdString();
    // A line break inside the description is written as " | ", so that one error stays on one line
    // of the log. The window, checked below, keeps the break.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\tERROR\tfrmMain\tForm_Load\tType mismatch | at step 2")))
        << lines[2].toStdString();
    EXPECT_EQ(shown.description, QStringLiteral("Type mismatch\nat step 2"));
}

// Needs no database: the window is created and measured without being shown.
TEST(frmErrorTest, LayoutAndMoveWindow)
{
    frmError window;
    EXPECT_EQ(window.size(), QSize(370, 354));
    EXPECT_EQ(Child<QPushButton>(window, "cmdClose")->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(Child<QPlainTextEdit>(window, "txtDescription")->height() >
                3 * Child<QLineEdit>(window, "txtModule")->height());
    // The signal counts in fifteenths of a pixel: 1500 / 15 = 100 across and 3000 / 15 = 200 down.
    emit Child<uscTitleBar>(window, "uscTitleBar1")->MoveWindow(1500, 3000);
    EXPECT_EQ(window.pos(), QPoint(100, 200));
}

// Records what reaches the mail system and fails as told.
class ScriptedMailer : public platform::sys::Mailer {
public:
    // Creating the object installs it as the current mailer and destroying it removes it again, so
    // it has to live for as long as the test sends mail. Two at once would not nest: the first to
    // go clears the setting for both.
    ScriptedMailer() { platform::sys::SetMailer(this); }
    ~ScriptedMailer() override { platform::sys::SetMailer(nullptr); }
    void Logon() override
    {
        // Counted before the failure is thrown, so attempts that fail are included.
        ++logons;
        if (logonError)
            throw platform::ComError(logonError, QStringLiteral("Mail"), QStringLiteral("mail says no"));
    }
    void Send(const platform::sys::MailMessage& message, const platform::sys::MailAnswer&) override
    {
        // The message is recorded before a scripted failure, so an entry here means it reached the
        // mailer, not that it was sent.
        sent.append(message);
        if (sendError)
            throw platform::ComError(sendError, QStringLiteral("Mail"), QStringLiteral("mail says no"));
    }
    void Logoff() override { ++logoffs; }

    int logons = 0, logoffs = 0;
    // Zero means success; any other value is thrown as the code of a ComError.
    qint32 logonError = 0, sendError = 0;
    QList<platform::sys::MailMessage> sent;
};

// Opens the database for each test because the message boxes take their colour from it; closing is
// left to the inherited TearDown.
class MailTest : public ReportErrorTest {
protected:
    void SetUp() override { OpenDatabase(); }
    // Message boxes expect the colour with its parts in the opposite order from the stored value,
    // unlike the error window, which is compared with the stored text directly.
    QString BoxColour()
    {
        return modGeneral::SwapColourOrder(
            modDatabase::SharedConnection()
                ->Scalar(QStringLiteral("SELECT FormColor FROM [System] WHERE CollectionID = 0"))
                .toString());
    }
};

// Also pins down how long a sign-on lasts: repeating it has no effect, and composing one message
// ends it.
TEST_F(MailTest, HandsRecipientSubjectNoteAndAttachmentToTheMailSystem)
{
    ScriptedMailer mailer;
    ASSERT_TRUE(modGeneral::LogonToMail());
    // Signed on already: no second sign-on.
    ASSERT_TRUE(modGeneral::LogonToMail());
    EXPECT_EQ(mailer.logons, 1);
    EXPECT_TRUE(modGeneral::ComposeMail(QStringLiteral("clerk@example.org"), QStringLiteral("Clerk"),
                                        QStringLiteral("Report"), QStringLiteral("See attached"),
                                        QStringLiteral("Report.rtf"), QStringLiteral("/tmp/Report.rtf")));
    ASSERT_EQ(mailer.sent.size(), 1);
    // The reference points into a list that the next ComposeMail adds to, so it must not be used
    // after that call.
    const auto& m = mailer.sent[0];
    EXPECT_EQ(m.recipientAddress, QStringLiteral("clerk@example.org"));
    EXPECT_EQ(m.subject, QStringLiteral("Report"));
    EXPECT_EQ(m.noteText, QStringLiteral("See attached"));
    EXPECT_EQ(m.attachmentName, QStringLiteral("Report.rtf"));
    EXPECT_EQ(m.attachmentPath, QStringLiteral("/tmp/Report.rtf"));
    // ComposeMail signs off by itself; the caller does not have to.
    EXPECT_EQ(mailer.logoffs, 1);

    // The sign-on ended with the message; without an address neither subject nor note go.
    ASSERT_TRUE(modGeneral::LogonToMail());
    EXPECT_EQ(mailer.logons, 2);
    // An address of blanks counts as none. The message still goes out with its attachment, but
    // with an empty subject and a note of two blanks in place of the text passed in.
    EXPECT_TRUE(modGeneral::ComposeMail(QStringLiteral("  "), QString(), QStringLiteral("Report"),
                                        QStringLiteral("See attached"), QStringLiteral("Report.rtf"),
                                        QStringLiteral("/tmp/Report.rtf")));
    const auto& bare = mailer.sent[1];
    EXPECT_EQ(bare.recipientAddress, QString());
    EXPECT_EQ(bare.subject, QString());
    EXPECT_EQ(bare.noteText, QStringLiteral("  "));
    EXPECT_EQ(bare.attachmentPath, QStringLiteral("/tmp/Report.rtf"));
}

// Takes each kind of failure in turn: refused sign-on, other sign-on error, cancelled message and
// failed message. Each has its own way of being told, or of being kept quiet.
TEST_F(MailTest, FailuresAreTold)
{
    ScriptedMailer mailer;
    ScriptedPrompter boxes;
    ScriptedModalRunner windows;
    const QString colour = BoxColour();

    // A refused sign-on is something the user can put right, so it gives a box with advice and no
    // error window.
    mailer.logonError = platform::sys::mailerrors::LoginFailure;
    boxes
        .ExpectColoured(
            QStringLiteral("Mail Logon Error"),
            QStringLiteral("Failed to logon to your e-mail system.\r\nCheck your e-mail settings and try again."),
            colour)
        .WithButtons({QStringLiteral("OK")});
    EXPECT_FALSE(modGeneral::LogonToMail());

    Shown shown;
    // Any other code goes to the error window, whose description joins the number and the text of
    // the exception: "32002 : mail says no".
    mailer.logonError = platform::sys::mailerrors::Failure;
    windows.Expect(QStringLiteral("frmError"), ReadAndClose(shown));
    EXPECT_FALSE(modGeneral::LogonToMail());
    EXPECT_EQ(shown.module, QStringLiteral("modGeneral"));
    EXPECT_EQ(shown.procedure, QStringLiteral("Logon to E-mail"));
    EXPECT_EQ(shown.description, QStringLiteral("32002 : mail says no"));

    // A message the user cancelled is not told; any other failure is.
    mailer.logonError = 0;
    // No box is scripted for the cancelled message, yet ComposeMail still returns false.
    mailer.sendError = platform::sys::mailerrors::UserAbort;
    ASSERT_TRUE(modGeneral::LogonToMail());
    EXPECT_FALSE(
        modGeneral::ComposeMail(QStringLiteral("a@b.c"), QString(), QString(), QString(), QString(), QString()));
    mailer.sendError = platform::sys::mailerrors::Failure;
    boxes.ExpectColoured(QStringLiteral("Compose Mail Error"),
                         QStringLiteral("Error composing e-mail. Check your e-mail settings and try again."), colour);
    EXPECT_FALSE(
        modGeneral::ComposeMail(QStringLiteral("a@b.c"), QString(), QString(), QString(), QString(), QString()));
    // Both failed messages ended their sign-on. The two failed sign-ons add nothing, as there was
    // nothing to end.
    EXPECT_EQ(mailer.logoffs, 2);
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(MailTest, MissingAttachmentIsToldAndNothingStarts)
{
    // The real mail hand-off: it checks the attachment before it starts anything.
    QTemporaryDir dir;
    // The folder exists but the file is never created in it.
    const QString missing = dir.filePath(QStringLiteral("Report.rtf"));
    ScriptedPrompter boxes;
    boxes.ExpectColoured(QStringLiteral("Compose Mail Error"),
                         QStringLiteral("Cannot find attachment file - ") + missing +
                             QStringLiteral("\r\nCheck your e-mail settings and try again."),
                         BoxColour());
    // No scripted mailer is installed here, so this reaches the platform's own one. Whether it can
    // sign on depends on the machine, and either outcome will do for what follows.
    try {
        platform::sys::CurrentMailer().Logon();
    } catch (const platform::ComError&) {
        // no mail program on this machine: the attachment check comes first all the same
    }
    EXPECT_FALSE(modGeneral::ComposeMail(QStringLiteral("a@b.c"), QString(), QStringLiteral("s"), QStringLiteral("n"),
                                         QStringLiteral("Report.rtf"), missing));
    EXPECT_TRUE(boxes.AllShown());
}

// A contact's address goes to the mail program only when it is a plain
// address: quotes, commas and the like could add recipients, headers or files
// in the mail program's own command line, whichever program that is.
TEST_F(MailTest, AnAddressThatIsNotPlainIsRefusedBeforeAnyMailerRuns)
{
    ScriptedMailer mailer;
    ScriptedPrompter boxes;
    // The entries cover quotes that end an argument, lists of several addresses, line breaks,
    // option and shell characters, and addresses whose parts are malformed or absent.
    const char* refused[] = {
        "x@y.z',attachment='/etc/passwd",
        "x@y.z\",attachment=\"/etc/passwd",
        "a@b.c, c@d.e",
        "a@b.c;c@d.e",
        "Clerk <clerk@example.org>",
        "clerk@example.org\nBcc: all@example.org",
        "clerk@exa\r\nmple.org",
        "clerk@example.org?attach=/etc/passwd",
        "clerk@example.org&attach=/etc/passwd",
        "clerk%40example.org",
        "clerk$(id)@example.org",
        "clerk`id`@example.org",
        "cl erk@example.org",
        "(clerk)@example.org",
        "clerk@[127.0.0.1]",
        "clerk@exa_mple.org",
        "clerk@example..org",
        "clerk@-example.org",
        "a@b@c.org",
        "@example.org",
        "clerk@",
        "clerk",
        "--attach",
    };
    for (const char* address : refused) {
        const QString text = QString::fromUtf8(address);
        SCOPED_TRACE(address);
        // The rule is checked at three levels: the test function, the builder of the command line,
        // which throws, and ComposeMail, which shows the box. A caller that skips the first is
        // still stopped by the others.
        EXPECT_FALSE(platform::sys::IsPlainAddress(text));
        platform::sys::MailMessage m;
        m.recipientAddress = text;
        EXPECT_THROW(platform::sys::XdgEmailArguments(m), platform::ComError);
        boxes.ExpectColoured(QStringLiteral("Compose Mail Error"),
                             QStringLiteral("The e-mail address '") + text +
                                 QStringLiteral("' cannot be used: an address may not hold quotes, commas, "
                                                "semicolons, spaces, angle brackets, line breaks or other "
                                                "punctuation.\r\nCorrect the address and try again."),
                             BoxColour());
        // A refusal ends the sign-on, so every round starts with a new one. That gives one
        // sign-off per entry, which is compared with the size of the array after the loop.
        ASSERT_TRUE(modGeneral::LogonToMail());
        EXPECT_FALSE(modGeneral::ComposeMail(text, QString(), QString(), QString(), QString(), QString()));
        EXPECT_TRUE(boxes.AllShown());
    }
    EXPECT_TRUE(mailer.sent.isEmpty());
    // Every sign-on was ended all the same.
    EXPECT_EQ(mailer.logoffs, static_cast<int>(std::size(refused)));

    // These mark the limits of the rule. An underscore is accepted before the @ but was refused
    // after it in "exa_mple.org", a host without a dot passes, and so does a letter outside ASCII.
    for (const char* address : {"clerk+trains@example.org", "o.brien@rail.example.co.uk", "Gr\u00fcn@bahn.example.de",
                                "first_last-2@localhost", " clerk@example.org "}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(platform::sys::IsPlainAddress(QString::fromUtf8(address).trimmed()));
        ASSERT_TRUE(modGeneral::LogonToMail());
        // The address is passed untrimmed, so ComposeMail has to drop the blanks around the last
        // one itself before it applies the rule.
        EXPECT_TRUE(
            modGeneral::ComposeMail(QString::fromUtf8(address), QString(), QString(), QString(), QString(), QString()));
    }
    // Five accepted addresses give five messages; none of the refused ones had been added before.
    EXPECT_EQ(mailer.sent.size(), 5);
}

// The arguments form a list and are not joined into one command line, so blanks and shell
// characters need no quoting and stay part of their value.
TEST(MailArgumentsTest, EveryPartIsItsOwnArgumentAndTheAddressNeverAnOption)
{
    QTemporaryDir dir;
    platform::sys::MailMessage m;
    // The leading hyphen would make this look like an option. With "mailto:" in front, the
    // argument no longer begins with a hyphen.
    m.recipientAddress = QStringLiteral("-attach@example.org");
    // Reads like an option but must arrive as the single value that follows --subject.
    m.subject = QStringLiteral("--body x");
    m.noteText = QStringLiteral("Note; $(rm -rf ~)");
    m.attachmentName = QStringLiteral("r.rtf");
    // The file is not created: the builder passes the path on without looking for it.
    m.attachmentPath = dir.filePath(QStringLiteral("r.rtf"));
    const QStringList args = platform::sys::XdgEmailArguments(m);
    EXPECT_EQ(args,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("--body x"),
                           QStringLiteral("--body"), QStringLiteral("Note; $(rm -rf ~)"), QStringLiteral("--attach"),
                           m.attachmentPath, QStringLiteral("mailto:-attach@example.org")}));
    // Empty parts leave out their option altogether, so a message with only an address comes down
    // to two arguments.
    platform::sys::MailMessage plain;
    plain.recipientAddress = QStringLiteral("clerk+trains@example.org");
    EXPECT_EQ(platform::sys::XdgEmailArguments(plain),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("mailto:clerk+trains@example.org")}));
}

}  // namespace
