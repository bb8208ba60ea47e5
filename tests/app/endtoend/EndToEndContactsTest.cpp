// The address book through the real windows: the Contacts mode shows the
// panel; a contact is added through the dialog under a group made there, is
// mailed and printed from the panel's toolbar, and is found in the grid after
// a restart.
#include "ProgramRoad.h"

#include "diary/frmContactDetails.h"
#include "diary/uscContacts.h"
#include "diary/uscLinkMessage.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/sys/Mail.h"
#include "platform/sys/Screen.h"
#include "printing/ReportLaunch.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::Child;

namespace {

using endtoend::RunTool;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

// Stands in for the program's mailer for as long as the object lives: the constructor installs it
// and the destructor sets the mailer back to null. Keep it in a block around the click it should
// observe, as a second one alive at the same time would be unhooked by whichever dies first.
class RecordingMailer : public platform::sys::Mailer {
public:
    RecordingMailer() { platform::sys::SetMailer(this); }
    ~RecordingMailer() override { platform::sys::SetMailer(nullptr); }
    void Logon() override { }
    // The message is only kept for the test to look at. The answer callback is left unnamed and is
    // not called, so code that waits for an answer would hear nothing.
    void Send(const platform::sys::MailMessage& message, const platform::sys::MailAnswer&) override
    {
        sent.append(message);
    }
    void Logoff() override { }
    QList<platform::sys::MailMessage> sent;
};

class EndToEndContacts : public endtoend::ProgramRoad {
protected:
    void SetUp() override
    {
        ProgramRoad::SetUp();
        // The registration program writes the program folder's roots; the
        // program here reads the roots of the test's own registry folder.
        RegisterReportStudio();
    }
    void TearDown() override
    {
        // The test puts a lambda here that captures one of its local variables by reference.
        // TearDown also runs after a failed ASSERT, so the hook is put back even when the test
        // body stops early.
        ReportLaunch::ShowReport = savedViewer;
        ProgramRoad::TearDown();
    }
    static void ClickTool(uscContacts& panel, QAction* tool)
    {
        // The toolbar makes its own button for an action, and a real click needs that widget. It
        // is null when the action is not on this toolbar. The ASSERT then leaves only this helper,
        // and the calling test goes on.
        QWidget* button = Child<QToolBar>(panel, "ActiveBar1")->widgetForAction(tool);
        ASSERT_NE(button, nullptr) << tool->objectName().toStdString();
        testsupport::Click(button);
    }
    static void ClickRow(uscContacts& panel, int row)
    {
        QTableWidget& grid = *Child<QTableWidget>(panel, "grdAddress");
        // Rows are counted from 1 here, while the model counts from 0: row 1 becomes index 0. The
        // rectangle is in viewport coordinates, which is why the click goes to the viewport and
        // not to the grid.
        const QRect cell = grid.visualRect(grid.model()->index(row - 1, uscContacts::ColName));
        testsupport::Click(grid.viewport(), cell.center());
    }
    static QStringList Names(const uscContacts& panel)
    {
        QStringList names;
        // A row without an item in the name column is skipped, so the list can be shorter than the
        // grid's row count.
        for (int r = 0; r < Child<QTableWidget>(panel, "grdAddress")->rowCount(); ++r)
            if (const QTableWidgetItem* item = Child<QTableWidget>(panel, "grdAddress")->item(r, uscContacts::ColName))
                names << item->text();
        return names;
    }
    static void Choose(uscContacts& panel, const QString& entry)
    {
        Child<QComboBox>(panel, "cmbGroups")->setCurrentText(entry);
        // Qt emits activated only when a user picks an entry, not when code sets the text, so the
        // signal is sent by hand after the selection has changed.
        emit Child<QComboBox>(panel, "cmbGroups")->activated(Child<QComboBox>(panel, "cmbGroups")->currentIndex());
    }

    // Initialised while the fixture is constructed, before SetUp and the test body run, so it
    // holds the viewer as it was before the test replaced it.
    std::function<void(std::shared_ptr<platform::report::Report>)> savedViewer = ReportLaunch::ShowReport;
};

TEST_F(EndToEndContacts, AContactAddedWithANewGroupIsFoundAfterARestart)
{
    frmMain& main = StartProgram();
    // The mode buttons are named by number, so the name is built from the Contacts enumerator.
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Contacts))->click();
    uscContacts& panel = *Child<uscContacts>(main, "uscContacts1");
    ASSERT_EQ(main.VisibleView(), &panel);
    EXPECT_EQ(Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption(), QStringLiteral("Railkeep - Contacts"));
    EXPECT_TRUE(Child<QTextEdit>(*Child<uscLinkMessage>(panel, "uscLinkMessage1"), "lblMessage")
                    ->toPlainText()
                    .contains(QStringLiteral("support@railkeep.example")));
    // The panel starts on "(all)", which is a different entry from the group "All" chosen before
    // printing.
    EXPECT_EQ(Child<QComboBox>(panel, "cmbGroups")->currentText(), QStringLiteral("(all)"));
    EXPECT_FALSE(Child<QAction>(panel, "btnReports")->isEnabled());

    {
        // Both scripts must be in place before the New button is clicked: the dialog and its group
        // box are answered during that click, and the checks follow it without waiting.
        ScriptedPrompter prompter;
        prompter.ExpectInput(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."),
                             QStringLiteral("Swapmeets"));
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmContactDetails"), [](QDialog& d) {
            auto& dialog = static_cast<frmContactDetails&>(d);
            // This click brings up the Add Group box, which the prompter answers with "Swapmeets";
            // only then can the group be chosen in the dialog.
            testsupport::Click(Child<QToolButton>(dialog, "cmdAdd"));
            Child<QComboBox>(dialog, "cmbGroups")->setCurrentText(QStringLiteral("Swapmeets"));
            testsupport::Focus(Child<QLineEdit>(dialog, "txtName"));
            testsupport::Type(QStringLiteral("Ashford Swapmeet"));
            testsupport::Focus(Child<QLineEdit>(dialog, "txtEmail"));
            // The "?subject=hi" tail is deliberate. The dialog accepts and saves it as typed, and
            // the refusal comes later, when the contact is mailed.
            testsupport::Type(QStringLiteral("info@ashford.example?subject=hi"));
            testsupport::Focus(Child<QLineEdit>(dialog, "txtWebSite"));
            testsupport::Type(QStringLiteral("www.ashford.example"));
            ASSERT_TRUE(Child<QPushButton>(dialog, "cmdSave")->isEnabled());
            testsupport::Click(Child<QPushButton>(dialog, "cmdSave"));
        });
        ClickTool(panel, Child<QAction>(panel, "btnNew"));
        EXPECT_EQ(runner.Shown(), 1);
        EXPECT_TRUE(prompter.AllShown());
    }
    EXPECT_EQ(Names(panel), QStringList{"Ashford Swapmeet"});
    // The dialog had the panel's drop-down refilled with the new group.
    EXPECT_GE(Child<QComboBox>(panel, "cmbGroups")->findText(QStringLiteral("Swapmeets")), 0);

    // Mailed from the panel through the main window: an address that carries
    // more than an address never reaches a mailer.
    ClickRow(panel, 1);
    ASSERT_TRUE(Child<QAction>(panel, "btnEmail")->isEnabled());
    {
        RecordingMailer mailer;
        ScriptedPrompter boxes;
        boxes.ExpectPrefix(QStringLiteral("Compose Mail Error"),
                           QStringLiteral("The e-mail address 'info@ashford.example?subject=hi' cannot be used"));
        ClickTool(panel, Child<QAction>(panel, "btnEmail"));
        // An empty list shows that the address was refused before Send was reached.
        EXPECT_TRUE(mailer.sent.isEmpty());
        EXPECT_TRUE(boxes.AllShown());
    }

    // Printed under the built-in group "All": everyone, this contact too.
    Choose(panel, QStringLiteral("All"));
    std::shared_ptr<platform::report::Report> shown;
    // The report is caught instead of being shown in a viewer, and the shared pointer keeps it
    // alive after the click so that its pages can be exported.
    ReportLaunch::ShowReport = [&](std::shared_ptr<platform::report::Report> report) { shown = report; };
    {
        // A failure would show the error window: none may come up.
        ScriptedModalRunner noWindows;
        ClickTool(panel, Child<QAction>(panel, "btnReports"));
        EXPECT_EQ(noWindows.Shown(), 0);
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(ReportLaunch::LastShownTitle(), QStringLiteral("Railkeep - Contacts (All)"));
    const QString pdf = folder.File(QStringLiteral("contacts.pdf"));
    platform::report::PdfExport exporter;
    exporter.SetFileName(pdf);
    exporter.Export(shown->Pages());
    // The last argument "-" makes pdftotext write to standard output, and "-layout" keeps the text
    // arranged as on the page.
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Ashford Swapmeet"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("www.ashford.example")));
    CloseProgram(main);
    // The inner join gives no row for a contact whose group is missing, so this one value proves
    // that both records were stored and linked.
    EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || ContactDetails.Name || '/' || ContactGroups.Name FROM ContactDetails "
                                  "JOIN ContactGroups ON ContactGroups.ID = ContactDetails.GroupID")),
              QStringLiteral("Ashford Swapmeet/Swapmeets"));

    frmMain& again = StartProgram();
    Child<QToolButton>(again, QStringLiteral("cmdButton%1").arg(frmMain::Contacts))->click();
    // The panel is looked up again from the new window; the earlier reference belongs to the
    // window that was closed.
    uscContacts& reopened = *Child<uscContacts>(again, "uscContacts1");
    ASSERT_EQ(Names(reopened), QStringList{"Ashford Swapmeet"});
    // The row is counted from 0 here, unlike in ClickRow. The ASSERT on the names has already made
    // sure that the row exists.
    EXPECT_EQ(Child<QTableWidget>(reopened, "grdAddress")->item(0, uscContacts::ColGroup)->text(),
              QStringLiteral("Swapmeets"));
    CloseProgram(again);
}

}  // namespace
