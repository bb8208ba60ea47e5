/*
 * Drives the contact dialog and the contacts panel as a user would, against a test database: the
 * panel is filled, a tool is triggered, and the windows that open are answered by steps queued
 * beforehand on a ScriptedModalRunner or ScriptedPrompter. The trigger returns after its dialog
 * has closed, so checks on the open dialog sit inside the queued step, and checks on the tables
 * and the grid follow the trigger. Expectations must therefore be queued before the action that
 * needs them, in the order the windows appear.
 */
#include "ContactsTestSupport.h"

#include "diary/frmContactDetails.h"
#include "diary/uscMessages.h"
#include "platform/sys/Mail.h"
#include "session/Session.h"
#include "session/frmError.h"
#include "session/modGeneral.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testsupport::Child;

using contactstest::Column;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Stands in for the mail program while it is in scope. The constructor installs it through the
// global SetMailer and the destructor sets that back to nullptr, so it must live as long as the
// action under test. Send records the message and never calls the answer it is given.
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

QStringList Entries(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// The cast is unchecked, so use it just in steps queued for frmContactDetails.
frmContactDetails& Dialog(QDialog& d) { return static_cast<frmContactDetails&>(d); }

// The error window with its module and procedure, closed.
ScriptedModalRunner::Step ErrorWindow(const QString& module, const QString& procedure)
{
    // The two names are captured by value because the step runs after this function has returned.
    return [module, procedure](QDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(d, "txtModule")->text(), module);
        EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), procedure);
        d.hide();
    };
}

class frmContactTest : public contactstest::ContactsDatabaseTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since GroupId needs its database to look up the Friends row.
        ContactsDatabaseTest::SetUp();
        friends = GroupId(QStringLiteral("Friends"));
        panel = std::make_unique<uscContacts>();
        panel->resize(900, 600);
        panel->show();
    }
    void TearDown() override
    {
        // Members are destroyed only after TearDown has run, so without this reset the panel would
        // still exist while the base class tears down the database.
        panel.reset();
        ContactsDatabaseTest::TearDown();
    }
    // Fills the drop-down, then the grid; group 0 means no filter, so contacts of every group are
    // listed.
    void Show()
    {
        panel->LoadGroups();
        panel->LoadNames(0);
        panel->SetGridColumnWidth();
    }
    void Pick(int row) { contactstest::PickRow(*panel, row); }
    // Reads one column straight from the table, past the panel and the record classes. A
    // placeholder cannot stand for a column name, so the name is put into the statement as text
    // and must be a literal from the test; the ID is bound.
    QString Stored(qint32 id, const char* column)
    {
        return Cn()
            .Scalar(QStringLiteral("SELECT %1 FROM ContactDetails WHERE ID = ?").arg(QLatin1String(column)), {id})
            .toString();
    }

    qint32 friends = 0;
    std::unique_ptr<uscContacts> panel;
};

// Three dialogs in turn on one contact: a new one that is saved, an edit that is cancelled, and an
// edit after the contact's group was changed in the table.
TEST_F(frmContactTest, SaveNeedsANameAndAGroupAndStoresTrimmedTexts)
{
    Show();
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmContactDetails"), [](QDialog& d) {
        frmContactDetails& dialog = Dialog(d);
        EXPECT_EQ(Child<QComboBox>(dialog, "cmbGroups")->currentText(), QStringLiteral("(not specified)"));
        // The built-in group that stands for everyone is no contact's group.
        EXPECT_FALSE(Entries(Child<QComboBox>(dialog, "cmbGroups")).contains(QStringLiteral("All")));
        EXPECT_FALSE(Child<QPushButton>(dialog, "cmdSave")->isEnabled());
        EXPECT_FALSE(Child<QToolButton>(dialog, "cmdDelete")->isEnabled());
        // Typed as real key strokes into the focused box, so the button is checked after the same
        // events a user's typing causes.
        testsupport::Focus(Child<QLineEdit>(dialog, "txtName"));
        testsupport::Type(QStringLiteral("   "));
        Child<QComboBox>(dialog, "cmbGroups")->setCurrentText(QStringLiteral("Friends"));
        // Delete needs just a chosen group, while Save needs a name as well.
        EXPECT_TRUE(Child<QToolButton>(dialog, "cmdDelete")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(dialog, "cmdSave")->isEnabled());  // a name of spaces only
        testsupport::Focus(Child<QLineEdit>(dialog, "txtName"));
        testsupport::Type(QStringLiteral("Ann Smith  "));
        EXPECT_TRUE(Child<QPushButton>(dialog, "cmdSave")->isEnabled());
        Child<QComboBox>(dialog, "cmbGroups")->setCurrentIndex(0);
        EXPECT_FALSE(Child<QPushButton>(dialog, "cmdSave")->isEnabled());  // no group
        Child<QComboBox>(dialog, "cmbGroups")->setCurrentText(QStringLiteral("Friends"));
        // The box holds a line break as a single \n; the table must get \r\n, with the trailing
        // spaces gone.
        Child<QPlainTextEdit>(dialog, "txtAddress")->setPlainText(QStringLiteral("1 High St\nTruro  "));
        Child<QLineEdit>(dialog, "txtEmail")->setText(QStringLiteral(" ann@example.org "));
        // The multi-line boxes take 255 characters as stored, line breaks counting two.
        testsupport::Focus(Child<QPlainTextEdit>(dialog, "txtNotes"));
        // Pasted by key and not set by code, so that the limit on user input is what cuts 300
        // characters to 255.
        QGuiApplication::clipboard()->setText(QString(300, QLatin1Char('n')));
        testsupport::Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Child<QPlainTextEdit>(dialog, "txtNotes")->toPlainText().size(), 255);
        // Selects the full box first, so the next paste replaces its text instead of meeting a box
        // with no room left.
        testsupport::Key(Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QString(200, QLatin1Char('n')) + QStringLiteral("\n") +
                                              QString(100, QLatin1Char('m')));
        testsupport::Key(Qt::Key_V, Qt::ControlModifier);
        // 200 n, a break counted as two and 53 m make the 255 stored characters. The box itself
        // holds the break as one character, so its text is 200 + 1 + 53 = 254 long.
        EXPECT_EQ(Child<QPlainTextEdit>(dialog, "txtNotes")->toPlainText().size(), 254);
        Child<QPushButton>(dialog, "cmdSave")->click();
        EXPECT_FALSE(dialog.Cancelled());
    });
    Child<QAction>(*panel, "btnNew")->trigger();
    EXPECT_EQ(runner.Shown(), 1);
    // The new contact has the largest ID in the table, which is how the test finds it.
    const qint32 id = MaxId(QStringLiteral("ContactDetails"));
    EXPECT_EQ(Stored(id, "Name"), QStringLiteral("Ann Smith"));
    EXPECT_EQ(Stored(id, "Email"), QStringLiteral("ann@example.org"));
    EXPECT_EQ(Stored(id, "Address"), QStringLiteral("1 High St\r\nTruro"));
    EXPECT_EQ(Stored(id, "GroupID").toInt(), friends);
    EXPECT_EQ(Stored(id, "Notes").size(), 255);
    EXPECT_EQ(Column(*panel, uscContacts::ColName), QStringList{"Ann Smith"});

    // Editing: the contact's texts, and its group selected; Cancel writes nothing.
    Pick(1);
    // The step for the second dialog joins the same runner after the first was used up.
    runner.Expect(QStringLiteral("frmContactDetails"), [](QDialog& d) {
        frmContactDetails& dialog = Dialog(d);
        // The stored \r\n comes back as the single \n of the edit box, so an address survives the
        // trip both ways.
        EXPECT_EQ(Child<QPlainTextEdit>(dialog, "txtAddress")->toPlainText(), QStringLiteral("1 High St\nTruro"));
        EXPECT_EQ(Child<QComboBox>(dialog, "cmbGroups")->currentText(), QStringLiteral("Friends"));
        Child<QLineEdit>(dialog, "txtName")->setText(QStringLiteral("Changed"));
        Child<QPushButton>(dialog, "cmdCancel")->click();
        EXPECT_TRUE(dialog.Cancelled());
    });
    Child<QAction>(*panel, "btnEdit")->trigger();
    EXPECT_EQ(Stored(id, "Name"), QStringLiteral("Ann Smith"));

    // A contact filed under "All" opens with no group and cannot be saved as it is.
    Cn().Execute(QStringLiteral("UPDATE ContactDetails SET GroupID = 5 WHERE ID = ?"), {id});
    // The drop-down leaves "All" out, so this contact's group has no entry to select and the box
    // stays on "(not specified)", which also keeps Save disabled.
    runner.Expect(QStringLiteral("frmContactDetails"), [](QDialog& d) {
        EXPECT_EQ(Child<QComboBox>(Dialog(d), "cmbGroups")->currentText(), QStringLiteral("(not specified)"));
        EXPECT_FALSE(Child<QPushButton>(Dialog(d), "cmdSave")->isEnabled());
        d.reject();
    });
    Child<QAction>(*panel, "btnEdit")->trigger();
}

// One open dialog meets nine clicks, six on Add and three on Delete. The prompter hands out its
// answers in the order queued here, so a click added, removed or moved below needs the same change
// in this list.
TEST_F(frmContactTest, GroupsAreAddedAndDeletedAtOnceWithTheirRefusals)
{
    // Ann makes Friends a group in use, which is what the refused deletion further down depends
    // on.
    AddContact(friends, QStringLiteral("Ann"));
    Show();
    ScriptedPrompter prompter;
    // Blank, "(all)" and "(not specified)" stop as a cancelled box does, without a message.
    prompter.ExpectInput(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."), QStringLiteral("   "))
        .ExpectInput(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."), QStringLiteral("(all)"))
        .ExpectInput(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."),
                     QStringLiteral("(not specified)"))
        .ExpectInput(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."),
                     QStringLiteral("<<CANCELLED>>"))
        // A name in use, in any letter case.
        .ExpectInput(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."), QStringLiteral(" FRIENDS "))
        .Expect(QStringLiteral("Group Add Failed"), QStringLiteral("Group name already exists."))
        .WithButtons({QStringLiteral("OK")})
        .ExpectInput(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."), QStringLiteral(" Swapmeets "))
        // A group in use cannot be deleted.
        .Expect(QStringLiteral("Delete Group"), QStringLiteral("Are you sure you want to delete this group?"),
                QStringLiteral("Yes"))
        .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")})
        .Expect(QStringLiteral("Group Delete Failed"),
                QStringLiteral("Cannot delete group. Group has been allocated to exisitng contact details."))
        // Answering No keeps an unused group; Yes deletes it.
        .Expect(QStringLiteral("Delete Group"), QStringLiteral("Are you sure you want to delete this group?"),
                QStringLiteral("No"))
        .Expect(QStringLiteral("Delete Group"), QStringLiteral("Are you sure you want to delete this group?"),
                QStringLiteral("Yes"));

    // Counted before the dialog opens. Swapmeets is added and deleted again, so the same count
    // must hold at the end.
    const qint64 groupsBefore = Rows(QStringLiteral("ContactGroups"));
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmContactDetails"), [&](QDialog& d) {
        frmContactDetails& dialog = Dialog(d);
        // The five clicks use up the blank, "(all)", "(not specified)", cancelled and " FRIENDS "
        // answers; the last one also brings the message that the name exists. No row may come from
        // them.
        for (int i = 0; i < 5; ++i)
            Child<QToolButton>(dialog, "cmdAdd")->click();
        EXPECT_EQ(Rows(QStringLiteral("ContactGroups")), groupsBefore);
        Child<QToolButton>(dialog, "cmdAdd")->click();
        // The sixth answer was " Swapmeets ", so finding the row by 'Swapmeets' shows the name was
        // trimmed. Fixed = 0 marks it as not built in.
        EXPECT_EQ(Rows(QStringLiteral("ContactGroups"), QStringLiteral("Name = 'Swapmeets' AND Fixed = 0")), 1);
        // At the end of the list, unselected; the panel's drop-down refilled.
        EXPECT_EQ(Entries(Child<QComboBox>(dialog, "cmbGroups")).last(), QStringLiteral("Swapmeets"));
        EXPECT_EQ(Child<QComboBox>(dialog, "cmbGroups")->currentText(), QStringLiteral("(not specified)"));

        Child<QComboBox>(dialog, "cmbGroups")->setCurrentText(QStringLiteral("Friends"));
        // Yes is answered here, yet the group stays, because the check for contacts in it comes
        // after the question.
        Child<QToolButton>(dialog, "cmdDelete")->click();
        EXPECT_TRUE(Entries(Child<QComboBox>(dialog, "cmbGroups")).contains(QStringLiteral("Friends")));
        Child<QComboBox>(dialog, "cmbGroups")->setCurrentText(QStringLiteral("Swapmeets"));
        Child<QToolButton>(dialog, "cmdDelete")->click();
        EXPECT_TRUE(Entries(Child<QComboBox>(dialog, "cmbGroups")).contains(QStringLiteral("Swapmeets")));
        // No new selection is needed: after the No, Swapmeets is still the current entry.
        Child<QToolButton>(dialog, "cmdDelete")->click();
        EXPECT_FALSE(Entries(Child<QComboBox>(dialog, "cmbGroups")).contains(QStringLiteral("Swapmeets")));
        EXPECT_EQ(Child<QComboBox>(dialog, "cmbGroups")->currentText(), QStringLiteral("(not specified)"));
        Child<QPushButton>(dialog, "cmdCancel")->click();
    });
    Child<QAction>(*panel, "btnNew")->trigger();
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(Rows(QStringLiteral("ContactGroups")), groupsBefore);
    EXPECT_EQ(Rows(QStringLiteral("ContactGroups"), QStringLiteral("Name = 'Friends'")), 1);
}

// Adding a group writes it to the database at once, outside the dialog's own Save and Cancel, so
// rejecting the dialog does not take it back.
TEST_F(frmContactTest, AGroupAddedIsKeptWhenTheDialogIsCancelled)
{
    Show();
    ScriptedPrompter prompter;
    prompter.ExpectInput(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."),
                         QStringLiteral("Swapmeets"));
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmContactDetails"), [](QDialog& d) {
        Child<QToolButton>(Dialog(d), "cmdAdd")->click();
        d.reject();
    });
    Child<QAction>(*panel, "btnNew")->trigger();
    EXPECT_EQ(Rows(QStringLiteral("ContactGroups"), QStringLiteral("Name = 'Swapmeets'")), 1);
}

TEST_F(frmContactTest, TheDeleteQuestionNoChangesNothingYesDeletesAndReloads)
{
    AddContact(friends, QStringLiteral("Ann"));
    const qint32 bob = AddContact(friends, QStringLiteral("Bob"));
    Show();
    // The grid is in name order and rows count from 1, so row 2 is Bob.
    Pick(2);
    ScriptedPrompter prompter;
    prompter
        .Expect(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to delete this item?"),
                QStringLiteral("No"))
        .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")})
        .Expect(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to delete this item?"),
                QStringLiteral("Yes"));
    Child<QAction>(*panel, "btnRemove")->trigger();
    EXPECT_EQ(Column(*panel, uscContacts::ColName), (QStringList{"Ann", "Bob"}));
    // The highlight must survive the No, since the second trigger below deletes the picked contact
    // without another pick.
    EXPECT_EQ(panel->HighlightedRow(), 2);
    Child<QAction>(*panel, "btnRemove")->trigger();
    EXPECT_EQ(Rows(QStringLiteral("ContactDetails"), QStringLiteral("ID = %1").arg(bob)), 0);
    EXPECT_EQ(Column(*panel, uscContacts::ColName), QStringList{"Ann"});
    // Row 0 and contact 0 both mean that nothing is picked, the state a reload leaves behind, and
    // Delete is disabled with it.
    EXPECT_EQ(panel->HighlightedRow(), 0);
    EXPECT_EQ(panel->PickedContact(), 0);
    EXPECT_FALSE(Child<QAction>(*panel, "btnRemove")->isEnabled());
}

// A header click sorts and picks nothing: the contact picked before it stays
// picked, and Delete deletes that one. A move by key picks as a click does.
TEST_F(frmContactTest, AHeaderClickKeepsThePickedContactForDelete)
{
    AddContact(friends, QStringLiteral("Ann"));
    const qint32 bob = AddContact(friends, QStringLiteral("Bob"));
    const qint32 cath = AddContact(friends, QStringLiteral("Cath"));
    AddContact(friends, QStringLiteral("Dora"));
    Show();
    Pick(2);
    ASSERT_EQ(panel->PickedContact(), bob);
    // The names are already ascending, so one click turns them round and Bob moves from row 2 to
    // row 3 of four.
    contactstest::ClickHeader(*panel, uscContacts::ColName);
    ASSERT_EQ(Column(*panel, uscContacts::ColName), (QStringList{"Dora", "Cath", "Bob", "Ann"}));
    EXPECT_EQ(panel->HighlightedRow(), 3);
    EXPECT_EQ(panel->PickedContact(), bob);
    const uscMessages& pane = *Child<uscMessages>(*panel, "uscMessages1");
    EXPECT_EQ(Child<QLabel>(pane, "lblName")->text(), QStringLiteral("Name : Bob"));

    // Up from Bob's row picks Cath, as a click on her row would.
    testsupport::Key(Qt::Key_Up);
    // In the reversed order the row above Bob is Cath's, not Ann's.
    EXPECT_EQ(panel->HighlightedRow(), 2);
    EXPECT_EQ(Child<QLabel>(pane, "lblName")->text(), QStringLiteral("Name : Cath"));
    EXPECT_EQ(panel->PickedContact(), cath);

    ScriptedPrompter prompter;
    prompter.Expect(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you wish to delete this item?"),
                    QStringLiteral("Yes"));
    Child<QAction>(*panel, "btnRemove")->trigger();
    // The reload after the deletion sorts the names ascending again, although they were descending
    // before it.
    EXPECT_EQ(Column(*panel, uscContacts::ColName), (QStringList{"Ann", "Bob", "Dora"}));
}

TEST_F(frmContactTest, NamesAndDetailsShowAsPlainTextNeverAsMarkup)
{
    // The first text is the name and the last one the address, so the markup reaches the grid, the
    // labels and the details box.
    AddContact(friends, QStringLiteral("<b>Bold</b> & <i>Co</i>"), QString(), QString(), QString(),
               QStringLiteral("<img src=x>"));
    Show();
    Pick(1);
    const uscMessages& pane = *Child<uscMessages>(*panel, "uscMessages1");
    // A QLabel left on its default, Qt::AutoText, would take tags like these for rich text and
    // draw them, so the format must be set to plain and not just the text compared.
    EXPECT_EQ(Child<QLabel>(pane, "lblName")->textFormat(), Qt::PlainText);
    EXPECT_EQ(Child<QLabel>(pane, "lblName")->text(), QStringLiteral("Name : <b>Bold</b> & <i>Co</i>"));
    EXPECT_EQ(Child<QLabel>(pane, "lblGroup")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(Child<QPlainTextEdit>(pane, "txtMessage")->toPlainText().contains(QStringLiteral("<img src=x>")));
    EXPECT_EQ(Child<QTableWidget>(*panel, "grdAddress")->item(0, uscContacts::ColName)->text(),
              QStringLiteral("<b>Bold</b> & <i>Co</i>"));
}

// An address that is not a plain address is refused with a message before
// any mail program is asked.
TEST_F(frmContactTest, AnAddressWithAQueryIsRefusedBeforeTheMailSeam)
{
    AddContact(friends, QStringLiteral("Ann"), QStringLiteral("ann@example.org?attach=/etc/passwd&cc=x@y.z"));
    Show();
    Pick(1);
    // Installed before the tool is triggered, so a message that got past the address check would
    // land in its list.
    RecordingMailer mailer;
    // As the main window answers the panel.
    QObject::connect(panel.get(), &uscContacts::EmailSelected, [](bool, const QString& address) {
        // ComposeMail is reached after a successful logon, so the refusal tested here belongs to
        // ComposeMail and not to the panel, which passes the stored address on as it is.
        if (modGeneral::LogonToMail())
            modGeneral::ComposeMail(address, QString(), QString(), QString(), QString(), QString());
    });
    testsupport::ScriptedPrompter boxes;
    // Just the start of the message is compared; its wording after "cannot be used" is left open.
    boxes.ExpectPrefix(
        QStringLiteral("Compose Mail Error"),
        QStringLiteral("The e-mail address 'ann@example.org?attach=/etc/passwd&cc=x@y.z' cannot be used"));
    Child<QAction>(*panel, "btnEmail")->trigger();
    EXPECT_TRUE(mailer.sent.isEmpty());
    EXPECT_TRUE(boxes.AllShown());
}

TEST_F(frmContactTest, FailuresAreReportedAndTheLoadingMarkIsClearedAfterThem)
{
    // Her ID is kept because the row is deleted by SQL below, with the grid still showing her.
    const qint32 ann = AddContact(friends, QStringLiteral("Ann"));
    AddContact(friends, QStringLiteral("Bob"));
    Show();
    // The contact is gone from under the grid: picking its row fails.
    Cn().Execute(QStringLiteral("DELETE FROM ContactDetails WHERE ID = ?"), {ann});
    {
        // The inner block ends this runner before the next one is made.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmError"),
                      ErrorWindow(QStringLiteral("CONTACTS"), QStringLiteral("Pick Contact")));
        Pick(1);
        EXPECT_EQ(runner.Shown(), 1);
    }
    EXPECT_FALSE(Session::Current().LoadingMark);
    // The next pick works.
    Pick(2);
    EXPECT_EQ(Child<QLabel>(*Child<uscMessages>(*panel, "uscMessages1"), "lblName")->text(),
              QStringLiteral("Name : Bob"));

    // Without the report library the report fails into the error window.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmError"),
                      ErrorWindow(QStringLiteral("CONTACTS"), QStringLiteral("Report Display")));
        Child<QAction>(*panel, "btnReports")->trigger();
        EXPECT_EQ(runner.Shown(), 1);
    }

    // A save the database refuses is reported and the dialog stays open.
    Cn().Execute(QStringLiteral("CREATE TRIGGER fail_insert BEFORE INSERT ON ContactDetails "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    // Declared before its step and captured by reference, because the step queues another window
    // on the same runner.
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmContactDetails"), [&](QDialog& d) {
        frmContactDetails& dialog = Dialog(d);
        Child<QLineEdit>(dialog, "txtName")->setText(QStringLiteral("Cath"));
        Child<QComboBox>(dialog, "cmbGroups")->setCurrentText(QStringLiteral("Friends"));
        // The save fails while the contact dialog is open, so the error window opens on top of it.
        // Its step is queued from inside the running one, and the runner counts two windows in the
        // end.
        runner.Expect(QStringLiteral("frmError"),
                      ErrorWindow(QStringLiteral("frmContactDetails"), QStringLiteral("cmdSave_Click")));
        Child<QPushButton>(dialog, "cmdSave")->click();
        EXPECT_TRUE(dialog.isVisible());
        // The refused save left the dialog open, so it has to be closed here for the trigger below
        // to return.
        Child<QPushButton>(dialog, "cmdCancel")->click();
    });
    Child<QAction>(*panel, "btnNew")->trigger();
    EXPECT_EQ(runner.Shown(), 2);
    // Ann is no longer in the table, so her name in the grid also shows that a cancelled dialog
    // causes no reload.
    EXPECT_EQ(Column(*panel, uscContacts::ColName), (QStringList{"Ann", "Bob"}));  // cancelled: as it was
}

}  // namespace
