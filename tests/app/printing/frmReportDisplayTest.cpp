// The program's report viewer window: export by the chosen filter, the
// overwrite question, failures in the error window, mailing the report as
// RTF from the user's cache folder (where it outlives the program), the
// viewer's own pages, and where the links sit as the window resizes.
#include "app/shell/ShellFixture.h"

#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/report/ExportChoice.h"
#include "platform/report/ReportViewer.h"
#include "platform/sys/Mail.h"
#include "platform/sys/ProgramFolder.h"
#include "printing/frmReportDisplay.h"
#include "session/frmError.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "support/Child.h"
#include "support/FakeDesktop.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

using testsupport::Child;

namespace {

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

// A save dialog whose filter the collector changes before accepting.
class FilterChooser : public ScriptedChooser {
public:
    FilterChooser& Expect(const QString& path, int filterIndex)
    {
        ExpectFile(path);
        m_indexes << filterIndex;
        return *this;
    }
    platform::ui::ChosenFile ChooseFileAndFilter(const platform::ui::FileChoice& choice) override
    {
        platform::ui::ChosenFile chosen;
        chosen.path = ChooseFile(choice);
        chosen.filterIndex = m_indexes.isEmpty() ? 0 : m_indexes.takeFirst();
        return chosen;
    }

private:
    QList<int> m_indexes;
};

class RecordingMailer : public platform::sys::Mailer {
public:
    RecordingMailer() { platform::sys::SetMailer(this); }
    ~RecordingMailer() override { platform::sys::SetMailer(nullptr); }
    void Logon() override
    {
        if (logonError)
            throw platform::ComError(logonError, QStringLiteral("Mail"), QStringLiteral("mail says no"));
    }
    void Send(const platform::sys::MailMessage& message, const platform::sys::MailAnswer&) override
    {
        sent.append(message);
        contents.append(Read(message.attachmentPath));
    }
    void Logoff() override { }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    qint32 logonError = 0;
    QList<platform::sys::MailMessage> sent;
    QList<QByteArray> contents;
};

platform::report::PageCollection PagesSaying(const QString& text)
{
    platform::report::Page page(QSize(11906, 16838));
    platform::report::PageItem item;
    item.rect = QRect(1440, 1440, 6000, 400);
    item.lines = {platform::report::TextLine{text, 0, 400}};
    item.font = platform::report::Font(QStringLiteral("Arial"), 12);
    page.Add(item);
    platform::report::PageCollection pages;
    pages.Add(page);
    return pages;
}

// The words of an RTF file as a reader of it gets them (unrtf).
QString RtfTextOf(const QString& rtf)
{
    QProcess tool;
    tool.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), rtf});
    if (!tool.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QString PdfText(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Set by the test that runs the mailing test in a program of its own: the
// report's text; the cache folder is then the one it gives.
const char* const kMailedTitle = "RAILKEEP_MAILED_TITLE";

class frmReportDisplayTest : public testsupport::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The user's cache folder, where a mailed report is written: the
        // test's own.
        m_cacheWas = qgetenv("XDG_CACHE_HOME");
        if (qEnvironmentVariableIsEmpty(kMailedTitle))
            qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        window = &frmReportDisplay::Instance();
        Child<platform::report::ReportViewer>(*window, "ARViewer1")->ClearReport();
        Child<platform::report::ReportViewer>(*window, "ARViewer1")->SetOwnPages(PagesSaying(Title()));
    }
    void TearDown() override
    {
        frmReportDisplay::Unload();
        qputenv("XDG_CACHE_HOME", m_cacheWas);
        ShellFixture::TearDown();
    }
    static QString Title()
    {
        return qEnvironmentVariableIsEmpty(kMailedTitle) ? QStringLiteral("Flying Scotsman")
                                                         : qEnvironmentVariable(kMailedTitle);
    }
    QString File(const QString& name) const { return out.filePath(name); }
    QString FormColour() { return modGeneral::FormColour(); }
    // A click on the viewer window as the collector sees it: shown.
    static void Click(QWidget* link)
    {
        link->window()->show();
        testsupport::Click(link);
    }

    frmReportDisplay* window = nullptr;
    QTemporaryDir out;
    QTemporaryDir cache;

private:
    QByteArray m_cacheWas;
};

TEST_F(frmReportDisplayTest, ExportWritesByTheChosenFilterAndAsksBeforeReplacing)
{
    {
        FilterChooser chooser;
        chooser.Expect(File(QStringLiteral("out")), platform::report::kPdfFilterIndex)
            .Expect(File(QStringLiteral("out")), platform::report::kRtfFilterIndex);
        Click(Child<QLineEdit>(*window, "txtExport"));
        Click(Child<QLabel>(*window, "picExport"));
        // The dialog opens on RTF (entry 2) with an empty name.
        ASSERT_EQ(chooser.FileChoices().size(), 2);
        const platform::ui::FileChoice& asked = chooser.FileChoices()[0];
        EXPECT_EQ(asked.mode, platform::ui::FileChoice::Mode::Save);
        EXPECT_TRUE(asked.initialPath.isEmpty());
        EXPECT_EQ(asked.filterIndex, 2);
        EXPECT_TRUE(asked.filter.split(QStringLiteral(";;")).value(0).contains(QStringLiteral("*.pdf")));
        EXPECT_TRUE(asked.filter.split(QStringLiteral(";;")).value(1).contains(QStringLiteral("*.rtf")));
    }
    EXPECT_TRUE(PdfText(File(QStringLiteral("out.pdf"))).contains(QStringLiteral("Flying Scotsman")));
    EXPECT_TRUE(RecordingMailer::Read(File(QStringLiteral("out.rtf"))).startsWith("{\\rtf"));
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("out"))));

    // An existing file: No leaves it untouched, Yes replaces it; a cancelled
    // dialog and a filter entry that is neither end it without a word.
    QFile::resize(File(QStringLiteral("out.pdf")), 3);
    {
        FilterChooser chooser;
        chooser.Expect(File(QStringLiteral("out.pdf")), 1)
            .Expect(QString(), 0)
            .Expect(File(QStringLiteral("odd")), 3)
            .Expect(File(QStringLiteral("out")), 1);
        ScriptedPrompter prompter;
        prompter
            .ExpectColoured(QStringLiteral("Warning."), QStringLiteral("File already exists. Overwrite existing file?"),
                            FormColour(), QStringLiteral("No"))
            .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
        prompter.ExpectColoured(QStringLiteral("Warning."),
                                QStringLiteral("File already exists. Overwrite existing file?"), FormColour(),
                                QStringLiteral("Yes"));
        for (int i = 0; i < 4; ++i)
            window->ExportReport();
        EXPECT_TRUE(prompter.AllShown());
    }
    EXPECT_TRUE(PdfText(File(QStringLiteral("out.pdf"))).contains(QStringLiteral("Flying Scotsman")));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("out.pdf"), QStringLiteral("out.rtf")}));
}

TEST_F(frmReportDisplayTest, AFileThatCannotBeWrittenIsReportedAndTheWindowStays)
{
    // A folder that is a plain file: no one, not even an administrator, can write below it.
    QFile blocker(File(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FilterChooser chooser;
    chooser.Expect(File(QStringLiteral("blocker/out.pdf")), 1);
    ScriptedModalRunner runner;
    QString module, procedure, description;
    runner.Expect(QStringLiteral("frmError"), [&](QDialog& d) {
        auto& error = static_cast<frmError&>(d);
        module = Child<QLineEdit>(error, "txtModule")->text();
        procedure = Child<QLineEdit>(error, "txtProcedure")->text();
        description = Child<QPlainTextEdit>(error, "txtDescription")->toPlainText();
        d.hide();
    });
    window->ExportReport();
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_EQ(module, QStringLiteral("frmReportDisplay"));
    EXPECT_EQ(procedure, QStringLiteral("ExportReport"));
    EXPECT_TRUE(description.contains(QStringLiteral("out.pdf"))) << description.toStdString();
    EXPECT_EQ(frmReportDisplay::Loaded(), window);
}

TEST_F(frmReportDisplayTest, MailHandsTheReportAsRtfFromTheUsersCacheFolder)
{
    RecordingMailer mailer;
    {
        ScriptedPrompter none;
        Click(Child<QLineEdit>(*window, "txtMail"));
        Child<platform::report::ReportViewer>(*window, "ARViewer1")
            ->SetOwnPages(PagesSaying(QStringLiteral("Mallard")));
        Click(Child<QLabel>(*window, "picMail"));
        EXPECT_TRUE(none.AllShown());
    }
    ASSERT_EQ(mailer.sent.size(), 2);
    const QString cacheFolder = qEnvironmentVariable("XDG_CACHE_HOME");
    for (const auto& message : mailer.sent) {
        EXPECT_EQ(message.recipientAddress, QString());
        EXPECT_EQ(message.attachmentName, QStringLiteral("Report.rtf"));
        EXPECT_EQ(message.attachmentPath, QDir(cacheFolder).filePath(QStringLiteral("Railkeep/Report.rtf")));
    }
    EXPECT_EQ(frmReportDisplay::MailFile(), QDir(cacheFolder).filePath(QStringLiteral("Railkeep/Report.rtf")));
    EXPECT_FALSE(QFile::exists(QDir(platform::sys::ProgramFolder()).filePath(QStringLiteral("Report.rtf"))));
    // The second mailing replaced the first one's file without asking.
    EXPECT_TRUE(mailer.contents[0].contains(Title().toUtf8()));
    EXPECT_TRUE(mailer.contents[1].contains("Mallard"));
    EXPECT_FALSE(mailer.contents[1].contains(Title().toUtf8()));

    // A failed sign-on is told by the mail routines and nothing is composed.
    mailer.logonError = platform::sys::mailerrors::LoginFailure;
    ScriptedPrompter boxes;
    boxes.ExpectColoured(
        QStringLiteral("Mail Logon Error"),
        QStringLiteral("Failed to logon to your e-mail system.\r\nCheck your e-mail settings and try again."),
        FormColour());
    window->EmailReport();
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(mailer.sent.size(), 2);

    // The file stays when the window goes: the mail program may read it later.
    frmReportDisplay::Unload();
    window = &frmReportDisplay::Instance();
    EXPECT_TRUE(RecordingMailer::Read(frmReportDisplay::MailFile()).contains("Mallard"));
}

// A mail program that reads the attachment only when the collector sends the
// mail, after Railkeep has ended, still finds it; the next mailing, in the
// next run of the program, replaces it. Each mailing runs the test above in
// a program of its own, which ends before the file is looked at.
TEST_F(frmReportDisplayTest, TheMailedReportOutlivesTheProgramAndTheNextMailingReplacesIt)
{
    const QString mailed = cache.filePath(QStringLiteral("Railkeep/Report.rtf"));
    for (const char* title : {"City of Truro", "Evening Star"}) {
        SCOPED_TRACE(title);
        // What an earlier mailing left, replaced by this one.
        if (QFile::exists(mailed)) {
            QFile earlier(mailed);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            earlier.write("{\\rtf1 an earlier mailing}");
        }
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        environment.insert(QLatin1String(kMailedTitle), QLatin1String(title));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=frmReportDisplayTest.MailHandsTheReportAsRtfFromTheUsersCacheFolder")});
        ASSERT_TRUE(program.waitForFinished(-1));
        ASSERT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        // The program mailed its report twice, the second time "Mallard".
        ASSERT_TRUE(QFile::exists(mailed)) << "the mailed report went with the program";
        EXPECT_TRUE(RecordingMailer::Read(mailed).contains("Mallard"));
        EXPECT_FALSE(RecordingMailer::Read(mailed).contains("an earlier mailing"));
        EXPECT_TRUE(RtfTextOf(mailed).contains(QStringLiteral("Mallard"))) << RtfTextOf(mailed).toStdString();
    }
}

// The real mailer on a desktop of the test's own: with no mail program the
// collector is told with the mail routines' boxes, when the desktop says it
// names none, and when xdg-email answers when it tried and none took the
// message. E-mail waits for neither answer.
TEST_F(frmReportDisplayTest, WithNoMailProgramTheMailBoxesTellTheCollector)
{
    testsupport::FakeDesktop desktop;
    const QString logonFailed =
        QStringLiteral("Failed to logon to your e-mail system.\r\nCheck your e-mail settings and try again.");
    const auto mail = [&] { Click(Child<QLineEdit>(*window, "txtMail")); };
    // No xdg-email at all: the sign-on fails at once.
    {
        ScriptedPrompter boxes;
        boxes.ExpectColoured(QStringLiteral("Mail Logon Error"), logonFailed, FormColour());
        mail();
        EXPECT_TRUE(boxes.AllShown());
    }
    desktop.Helper(QStringLiteral("xdg-email"), "exit 0");

    // The desktop names no mail program: the sign-on fails, nothing is handed on.
    desktop.Helper(QStringLiteral("xdg-mime"), "exit 0");
    {
        ScriptedPrompter boxes;
        boxes.ExpectColoured(QStringLiteral("Mail Logon Error"), logonFailed, FormColour());
        mail();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return boxes.AllShown(); }, testsupport::kPatience));
    }
    EXPECT_TRUE(desktop.Calls(QStringLiteral("xdg-email")).isEmpty());

    // It names one, but none can take the message: xdg-email says so late
    // (when the test lets it), and the box shows then. A program that fails
    // is told as a failed compose.
    desktop.Helper(QStringLiteral("xdg-mime"), "echo mail.desktop");
    const struct {
        const char* script;
        bool late;
        const char* title;
        QString text;
    } cases[] = {
        {"exit 3", true, "Mail Logon Error", logonFailed},
        {"exit 4", false, "Compose Mail Error",
         QStringLiteral("Error composing e-mail. Check your e-mail settings and try again.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        desktop.Helper(QStringLiteral("xdg-email"),
                       (c.late ? desktop.Gate(QStringLiteral("mail")) : QByteArray()) + c.script);
        ScriptedPrompter boxes;
        boxes.ExpectColoured(QString::fromUtf8(c.title), c.text, FormColour());
        const qsizetype sent = desktop.Calls(QStringLiteral("xdg-email")).size();
        mail();
        if (c.late) {
            // xdg-email is held at its gate: E-mail returning at all shows
            // that it did not wait. Once xdg-email has been started and the
            // loop has run what there was, still no box.
            EXPECT_FALSE(boxes.AllShown()) << "E-mail waited for the mail program";
            ASSERT_TRUE(testsupport::WaitUntil(
                [&] { return desktop.Calls(QStringLiteral("xdg-email")).size() == sent + 1; }, testsupport::kPatience));
            ASSERT_TRUE(testsupport::RunPosted());
            EXPECT_FALSE(boxes.AllShown());
            desktop.OpenGate(QStringLiteral("mail"));
        }
        ASSERT_TRUE(testsupport::WaitUntil([&] { return boxes.AllShown(); }, testsupport::kPatience));
        const QStringList call = desktop.Calls(QStringLiteral("xdg-email")).constLast();
        EXPECT_TRUE(call.contains(frmReportDisplay::MailFile())) << call.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(frmReportDisplayTest, OpensMaximisedWithItsLinksAndIsUnloadedWhenClosed)
{
    // Holding no report, the viewer's own pages are what the export above wrote.
    EXPECT_EQ(Child<platform::report::ReportViewer>(*window, "ARViewer1")->Report(), nullptr);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmReportDisplay"), [](QDialog& d) {
        auto& shown = static_cast<frmReportDisplay&>(d);
        EXPECT_EQ(d.windowState() & Qt::WindowMaximized, Qt::WindowMaximized);
        EXPECT_EQ(Child<QLineEdit>(shown, "txtExport")->text(), QStringLiteral("Export..."));
        EXPECT_EQ(Child<QLineEdit>(shown, "txtExport")->toolTip(), QStringLiteral("Export report"));
        EXPECT_EQ(Child<QLineEdit>(shown, "txtMail")->toolTip(), QStringLiteral("E-mail report"));
        Click(Child<QLineEdit>(shown, "txtClose"));
    });
    frmReportDisplay::Show();
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_EQ(frmReportDisplay::Loaded(), nullptr);
    window = nullptr;
}

TEST_F(frmReportDisplayTest, CloseKeepsToTheRightEdgeWhileExportStaysPut)
{
    using platform::ToPixels;
    for (int widthTwips : {9450, 12000, 19200}) {
        SCOPED_TRACE(widthTwips);
        window->resize(ToPixels(widthTwips), ToPixels(4695));
        window->Form_Resize();
        const int top = ToPixels(730);
        EXPECT_EQ(Child<QLineEdit>(*window, "txtExport")->geometry(),
                  QRect(ToPixels(7600), top, ToPixels(765), ToPixels(240)));
        EXPECT_EQ(Child<QLineEdit>(*window, "txtClose")->x(), ToPixels(widthTwips - 795 - 500));
        EXPECT_EQ(Child<QLineEdit>(*window, "txtClose")->y(), top);
        EXPECT_EQ(Child<QLabel>(*window, "picExport")->geometry().topRight(), QPoint(ToPixels(7600) - 1, top));
        EXPECT_EQ(Child<QLabel>(*window, "picMail")->x(), ToPixels(7600 + 765 + 200));
        EXPECT_EQ(Child<QLabel>(*window, "picMail")->y(), ToPixels(720));
        EXPECT_EQ(Child<QLineEdit>(*window, "txtMail")->x(), Child<QLabel>(*window, "picMail")->geometry().right() + 1);
        // The viewer fills the window below the title bar.
        EXPECT_EQ(Child<platform::report::ReportViewer>(*window, "ARViewer1")->mapTo(window, QPoint(0, 0)),
                  QPoint(0, ToPixels(585)));
        EXPECT_EQ(Child<platform::report::ReportViewer>(*window, "ARViewer1")->width(), window->width());
    }
}

}  // namespace
