/*
 * Drives the library's report window through exporting, mailing, failing to write and closing, and
 * checks what reaches the disk, the mailer and the message boxes. ShownSummary runs a small report
 * and hands it to the window's viewer; the tests then call the window's methods or click its
 * links. Answers to file choosers and boxes are scripted before the call that needs them and are
 * used in order. The mailer, the cache folder's environment variable and the library's form colour
 * are shared by the whole process, so the helper objects put the first two back when they go out
 * of scope.
 */
#include "ReportoriumFixture.h"

#include "reports/CReports.h"
#include "reports/LibrarySettings.h"
#include "reports/frmReportDisplay.h"

#include "common/uscTitleBar.h"

#include "support/FakeDesktop.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include "platform/report/ReportViewer.h"
#include "platform/sys/Mail.h"
#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace reportoriumtest;
using RailkeepReportorium::frmReportDisplay;
using testsupport::ScriptedChooser;
using testsupport::ScriptedPrompter;

namespace {

// Takes the place of the program's mailer while it lives and keeps each message instead of sending
// it. Signing on always succeeds, and the answer callback given to Send is never called. Only one
// such object should live at a time, as the destructor leaves no mailer set.
class RecordingMailer : public platform::sys::Mailer {
public:
    RecordingMailer() { platform::sys::SetMailer(this); }
    ~RecordingMailer() override { platform::sys::SetMailer(nullptr); }
    void Logon() override { }
    void Send(const platform::sys::MailMessage& message, const platform::sys::MailAnswer&) override
    {
        sent.append(message);
    }
    void Logoff() override { }
    QList<platform::sys::MailMessage> sent;
};

// Five bytes are just enough for the RTF signature, "{\rtf". A file that is missing or cannot be
// opened gives an empty array, which fails the comparison without a separate check.
QByteArray Head(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(5) : QByteArray();
}

// The user's cache folder, where a mailed report is written: the test's own
// while it lives.
struct OwnCacheFolder {
    OwnCacheFolder() : was(qgetenv("XDG_CACHE_HOME")) { qputenv("XDG_CACHE_HOME", folder.path().toUtf8()); }
    // The variable is put back before the members are destroyed, so it no longer points at the
    // temporary folder when that folder is removed.
    ~OwnCacheFolder() { qputenv("XDG_CACHE_HOME", was); }
    QTemporaryDir folder;
    QByteArray was;
};

// A collection of one engine whose Summary without pictures is shown in the
// library's viewer window.
struct ShownSummary {
    // The entry is launched with its query first, and only then is its report given to the viewer,
    // so the window starts with a report that has data behind it.
    ShownSummary()
    {
        fx.AddItem(QStringLiteral("Mallard"), QStringLiteral("20011503"), QStringLiteral("M"));
        entry =
            fx.Launch(reports, QStringLiteral("Summary without pictures"), QStringLiteral("Shown"),
                      QStringLiteral("SELECT * FROM Report_Summary WHERE CollectionID = %1").arg(fx.CollectionID()));
        window.ARViewer1->SetReport(entry->Report());
    }
    // The order of the members matters. The cache folder comes first, so the variable is changed
    // before the window is built and restored after everything else is gone. The window comes last
    // and is destroyed first, while the report entry and the database still exist.
    OwnCacheFolder cache;
    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
    std::shared_ptr<Reportorium::ICReport> entry;
    frmReportDisplay window;
};

}  // namespace

TEST(ReportDisplayTest, ExportsAsksBeforeOverwritingAndMailsFromTheUsersCacheFolder)
{
    ShownSummary shown;
    CollectionFixture& fx = shown.fx;
    frmReportDisplay& window = shown.window;
    RailkeepReportorium::Library().formColor = QStringLiteral("C0FFEE");
    const QString pdf = fx.TempFile(QStringLiteral("out.pdf"));
    const QString rtf = fx.TempFile(QStringLiteral("out"));
    {
        ScriptedChooser chooser;
        // One answer for each of the four exports below, in the order of the calls. The PDF's path
        // comes twice, so that the third export meets the file written by the first.
        chooser.ExpectFile(pdf).ExpectFile(rtf).ExpectFile(pdf).ExpectFile(QString());
        ScriptedPrompter prompter;
        // Only one question is scripted, for the third export. The first two write new files and
        // have nothing to ask about.
        prompter.ExpectColoured(QStringLiteral("Warning."),
                                QStringLiteral("File already exists. Overwrite existing file?"),
                                QStringLiteral("C0FFEE"), QStringLiteral("No"));
        window.ExportReport();  // PDF
        window.ExportReport();  // no extension: RTF
        // Cutting the PDF to three bytes marks it: any rewriting would change its size, so the
        // check below proves that No left the file alone.
        QFile::resize(pdf, 3);
        window.ExportReport();  // exists, answered No: untouched
        window.ExportReport();  // cancelled
    }
    EXPECT_EQ(QFileInfo(pdf).size(), 3);
    // The chosen name had no extension, so .rtf was added to it, and the content is RTF too.
    EXPECT_EQ(Head(rtf + QStringLiteral(".rtf")), QByteArray("{\\rtf"));

    // Mailing writes Report.rtf into Railkeep's cache folder, twice without
    // asking, and leaves it there for the mail program.
    RecordingMailer mailer;
    {
        // No box is scripted here, although the second mailing finds the Report.rtf of the first
        // already in place.
        ScriptedPrompter none;
        window.EmailReport();
        window.EmailReport();
    }
    ASSERT_EQ(mailer.sent.size(), 2);
    const QString mailed = mailer.sent[0].attachmentPath;
    EXPECT_EQ(mailer.sent[0].attachmentName, QStringLiteral("Report.rtf"));
    EXPECT_EQ(QFileInfo(mailed).fileName(), QStringLiteral("Report.rtf"));
    EXPECT_EQ(mailed, shown.cache.folder.filePath(QStringLiteral("Railkeep/Report.rtf")));
    // Both messages point at the same path, so the second mailing replaces the file of the first
    // rather than adding another beside it.
    EXPECT_EQ(mailer.sent[1].attachmentPath, mailed);
    EXPECT_FALSE(QFile::exists(QDir(platform::sys::ProgramFolder()).filePath(QStringLiteral("Report.rtf"))));
    EXPECT_EQ(Head(mailed), QByteArray("{\\rtf"));
    // After the exports and mailings the same report can still be printed with its data.
    EXPECT_TRUE(PdfTextOf(*shown.entry->Report(), fx.TempFile(QStringLiteral("check.pdf")))
                    .contains(QStringLiteral("Mallard")));
}

// The library's own viewer with the real mailer on a desktop with no mail
// program: its boxes tell the collector, when the desktop or xdg-email answers.
TEST(ReportDisplayTest, WithNoMailProgramTheMailBoxesTellTheCollector)
{
    ShownSummary shown;
    frmReportDisplay& window = shown.window;
    RailkeepReportorium::Library().formColor = QStringLiteral("C0FFEE");
    // The window is shown because this test clicks the mail link itself, where the test above
    // calls the window's method directly.
    window.show();
    const QString logonFailed =
        QStringLiteral("Failed to logon to your e-mail system.\r\nCheck your e-mail settings and try again.");

    testsupport::FakeDesktop desktop;
    desktop.Helper(QStringLiteral("xdg-email"), desktop.Gate(QStringLiteral("mail")) + "exit 3");
    desktop.Helper(QStringLiteral("xdg-mime"), "exit 0");
    {
        ScriptedPrompter boxes;
        boxes.ExpectColoured(QStringLiteral("Mail Logon Error"), logonFailed, QStringLiteral("C0FFEE"));
        testsupport::Click(window.findChild<QLineEdit*>(QStringLiteral("txtMail")));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return boxes.AllShown(); }, testsupport::kPatience))
            << "the mail logon error was never shown";
    }
    // With no mail program named, the box appears without xdg-email being started at all.
    EXPECT_TRUE(desktop.Calls(QStringLiteral("xdg-email")).isEmpty());

    // Now a mail program is named, so the second click goes on to start xdg-email, which is held
    // at its gate.
    desktop.Helper(QStringLiteral("xdg-mime"), "echo mail.desktop");
    ScriptedPrompter boxes;
    boxes.ExpectColoured(QStringLiteral("Mail Logon Error"), logonFailed, QStringLiteral("C0FFEE"));
    testsupport::Click(window.findChild<QLineEdit*>(QStringLiteral("txtMail")));
    // The failure is not known while xdg-email is still running, so the box must not be there yet.
    // Once the gate opens, the exit code brings it up.
    EXPECT_FALSE(boxes.AllShown());
    desktop.OpenGate(QStringLiteral("mail"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return boxes.AllShown(); }, testsupport::kPatience))
        << "the mail logon error was never shown once the mail program ended";
    // The single call belongs to the second click; the first one never got that far.
    EXPECT_EQ(desktop.Calls(QStringLiteral("xdg-email")).size(), 1);
}

TEST(ReportDisplayTest, AFileThatCannotBeWrittenIsToldInABoxAndTheWindowStays)
{
    ShownSummary shown;
    CollectionFixture& fx = shown.fx;
    frmReportDisplay& window = shown.window;
    // A folder that is a plain file: no one, not even an administrator, can write below it.
    const QString blocker = fx.TempFile(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ScriptedChooser chooser;
    chooser.ExpectFile(blocker + QStringLiteral("/out.pdf"));
    ScriptedPrompter prompter;
    // The wording of the box is left open here, as it may depend on the system's own error text.
    // The check below asks only that it names the file.
    prompter.ExpectPrefix(QStringLiteral("Export"), QString());
    window.ExportReport();
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_TRUE(prompter.Shown().constFirst().text.contains(QStringLiteral("out.pdf")))
        << prompter.Shown().constFirst().text.toStdString();
}

TEST(ReportDisplayTest, OpensMaximisedUnderTheTitleBarWithTheMainViewersLinksAndClosesOnClose)
{
    // No report is given to the viewer, so this covers the window's own frame and links. The state
    // and flags are set by the constructor, before show.
    frmReportDisplay window;
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    window.show();
    ASSERT_TRUE(testsupport::ActivateWindow(&window));
    EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->availableGeometry());

    // The title bar across the top with the window's caption; the viewer below it.
    ASSERT_NE(window.uscTitleBar1, nullptr);
    auto* caption = window.uscTitleBar1->findChild<QLabel*>(QStringLiteral("lblCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Report Display"));
    EXPECT_EQ(window.uscTitleBar1->geometry().top(), 0);
    EXPECT_EQ(window.uscTitleBar1->width(), window.width());
    // QRect::bottom() is the last row inside the rectangle: a bar 30 pixels high at row 0 ends at
    // 29, and a pane right below it starts at 30.
    EXPECT_GE(window.sspMain->geometry().top(), window.uscTitleBar1->geometry().bottom());
    // The tool row: Export, E-mail and Close on one line over the viewer.
    const QList<QLineEdit*> links{window.txtExport, window.txtMail, window.txtClose};
    const QStringList texts{QStringLiteral("Export..."), QStringLiteral("E-mail..."), QStringLiteral("Close")};
    for (int i = 0; i < links.size(); ++i) {
        EXPECT_EQ(links[i]->text(), texts[i]);
        EXPECT_TRUE(links[i]->isVisible());
        EXPECT_EQ(links[i]->y(), window.txtExport->y());
        // Qt gives a widget's geometry in its parent's coordinates, so this comparison holds only
        // while the links and sspMain share a parent.
        EXPECT_TRUE(window.sspMain->geometry().contains(links[i]->geometry())) << texts[i].toStdString();
    }
    EXPECT_LT(window.txtExport->x(), window.txtMail->x());
    EXPECT_LT(window.txtMail->x(), window.txtClose->x());

    testsupport::Click(window.txtClose);
    EXPECT_FALSE(window.isVisible());
    // Closing by the link ends the dialog as accepted, which a caller using exec() would see as
    // its result.
    EXPECT_EQ(window.result(), QDialog::Accepted);
}
