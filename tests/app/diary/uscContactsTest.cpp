/*
 * Tests the contact and group records first, straight against a test database, and then the
 * contacts panel built on them. The record tests store rows, load them back through fresh objects
 * and compare names, IDs and error numbers. The panel tests add contacts, call Show to go through
 * the loading steps of a visit, and then pick rows, click headers or choose groups while watching
 * the grid, the tools and the details pane. Rows and highlights count from 1, with 0 for none,
 * whereas the table widget's own rows count from 0.
 */
#include "ContactsTestSupport.h"

#include "data/CContactDetail.h"
#include "data/CContactDetails.h"
#include "data/CGroup.h"
#include "data/CGroups.h"
#include "diary/uscMessages.h"
#include "platform/db/Connection.h"
#include "session/Session.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

using testsupport::Child;

using contactstest::Column;
using recordtest::ErrorOf;

namespace {

// Keeps the order of the collection, so the comparisons below check the sorting too.
QStringList Names(const CContactDetails& list)
{
    QStringList names;
    for (const auto& contact : list.NewEnum())
        names << contact->Name();
    return names;
}

class uscContactsTest : public contactstest::ContactsDatabaseTest {
protected:
    void SetUp() override
    {
        ContactsDatabaseTest::SetUp();
        friends = GroupId(QStringLiteral("Friends"));
        dealers = GroupId(QStringLiteral("Dealers"));
    }
    void TearDown() override
    {
        // The panel goes before the base class tears down its database; as a member it would
        // otherwise be destroyed later.
        panel.reset();
        ContactsDatabaseTest::TearDown();
    }
    // Builds the panel on first use, so the record tests run without one. Later calls return the
    // same panel, and its picks and sort order carry over between calls in one test.
    uscContacts& Panel()
    {
        if (!panel) {
            panel = std::make_unique<uscContacts>();
            panel->resize(900, 600);
            panel->show();
        }
        return *panel;
    }
    // The steps of one visit in order: clear the pane, fill the drop-down, fill the grid for the
    // group, set the widths. Calling it again in a test stands for coming back to the panel.
    void Show(qint32 group = 0)
    {
        Panel().SetMessage();
        Panel().LoadGroups();
        Panel().LoadNames(group);
        Panel().SetGridColumnWidth();
    }
    void Choose(const QString& entry)
    {
        Child<QComboBox>(Panel(), "cmbGroups")->setCurrentText(entry);
        // Qt emits activated for a choice made by the user and not for setCurrentText, so the
        // signal is sent by hand to reach the panel's handler.
        emit Child<QComboBox>(Panel(), "cmbGroups")->activated(Child<QComboBox>(Panel(), "cmbGroups")->currentIndex());
    }
    void Pick(int row) { contactstest::PickRow(Panel(), row); }
    void ClickHeader(int column) { contactstest::ClickHeader(Panel(), column); }

    qint32 friends = 0;
    qint32 dealers = 0;
    std::unique_ptr<uscContacts> panel;
};

// --- the records ------------------------------------------------------------

TEST_F(uscContactsTest, GroupFiveListsEveryContactOtherGroupsOnlyTheirOwnInNameOrderIgnoringCase)
{
    // The lower-case b matters: a sort that minded letter case would put bob after Carol.
    AddContact(friends, QStringLiteral("bob"));
    AddContact(dealers, QStringLiteral("Alice"));
    // A group that is deleted while a contact still carries its number. CGroups::Delete does not
    // stop this; the check for groups in use is made elsewhere.
    const qint32 gone = AddGroup(QStringLiteral("Closed down"));
    const qint32 orphan = AddContact(gone, QStringLiteral("Carol"));
    CGroups().Delete(gone);

    CContactDetails list;
    // Carol is listed although her group is gone, so listing everyone must not depend on finding a
    // matching group row.
    list.LoadForGroup(CContactDetails::kAllGroupID);
    EXPECT_EQ(Names(list), (QStringList{"Alice", "bob", "Carol"}));
    list.Load();
    EXPECT_EQ(Names(list), (QStringList{"Alice", "bob", "Carol"}));
    list.LoadForGroup(friends);
    EXPECT_EQ(Names(list), QStringList{"bob"});
    list.LoadForGroup(GroupId(QStringLiteral("Auction houses")));
    EXPECT_EQ(list.Count(), 0);

    // A contact whose group is gone keeps its number and reads no group name.
    CContactDetail contact;
    contact.Load(orphan);
    EXPECT_EQ(contact.GroupID(), gone);
    EXPECT_EQ(contact.GroupName(), QString());
}

TEST_F(uscContactsTest, ApostrophesAndWildcardsInNamesAndSearchesNeverChangeTheStatement)
{
    const qint32 group = AddGroup(QStringLiteral("Dealer's row"));
    AddContact(group, QStringLiteral("O'Brien's Models"));
    AddContact(group, QStringLiteral("Obrien"));
    AddContact(friends, QStringLiteral("100% Trains"));

    CGroups groups;
    EXPECT_EQ(groups.GetGroupID(QStringLiteral("Dealer's row")), group);
    EXPECT_TRUE(groups.GroupExists(QStringLiteral("Dealer's row")));
    EXPECT_TRUE(groups.GroupAllocated(QStringLiteral("Dealer's row")));
    // The whole text is looked up as one name. Pasted into the statement, its OR would be true for
    // every row and the group would seem to exist.
    EXPECT_FALSE(groups.GroupExists(QStringLiteral("x' OR '1'='1")));

    CContactDetails list;
    // Finds O'Brien by a piece in other letter case, and not Obrien, which lacks the apostrophe.
    list.LoadSearch(QStringLiteral("o'b"));
    EXPECT_EQ(Names(list), QStringList{"O'Brien's Models"});
    // The database's wildcards keep their meaning inside the pattern.
    list.LoadSearch(QStringLiteral("O_rien"));
    // The underscore stands for exactly one character: the b of Obrien fits, while O'Brien has two
    // characters in that place.
    EXPECT_EQ(Names(list), QStringList{"Obrien"});
    list.LoadSearch(QStringLiteral("100%"));
    EXPECT_EQ(Names(list), QStringList{"100% Trains"});
}

TEST_F(uscContactsTest, GroupLookUpsIgnoreLetterCaseAndAnUnknownNameGivesZero)
{
    CGroups groups;
    EXPECT_TRUE(groups.GroupExists(QStringLiteral("FRIENDS")));
    EXPECT_EQ(groups.GetGroupID(QStringLiteral("friends")), friends);
    groups.LoadForName(QStringLiteral("dealers"));
    ASSERT_EQ(groups.Count(), 1);
    // Items count from 1. The name comes back as stored, not in the letter case it was searched
    // with.
    EXPECT_EQ(groups.Item(1)->Name(), QStringLiteral("Dealers"));

    EXPECT_EQ(groups.GetGroupID(QStringLiteral("Nobody")), 0);
    EXPECT_FALSE(groups.GroupExists(QStringLiteral("Nobody")));
    EXPECT_FALSE(groups.GroupAllocated(QStringLiteral("Nobody")));
    // An unknown name gives group 0, and a contact without a group carries 0 as well. One such
    // contact is therefore enough to make an unknown name count as allocated.
    AddContact(0, QStringLiteral("Unfiled"));
    EXPECT_TRUE(groups.GroupAllocated(QStringLiteral("Nobody")));

    groups.Load();
    QStringList names;
    for (const auto& g : groups.NewEnum())
        names << g->Name();
    EXPECT_EQ(names, (QStringList{"All", "Auction houses", "Clubs and societies", "Dealers", "Friends"}));
}

TEST_F(uscContactsTest, ContactRecordStoresTrimsAndDeletes)
{
    CContactDetail contact;
    // Setting a field before BeginEdit must fail with 445.
    EXPECT_EQ(ErrorOf([&] { contact.SetName(QStringLiteral("x")); }), 445);
    contact.BeginEdit();
    EXPECT_TRUE(contact.EditingDetail().toBool());
    contact.SetGroupID(friends);
    contact.SetName(QStringLiteral("  Ann  "));
    contact.SetEmail(QStringLiteral(" ann@example.org "));
    contact.SetNotes(QStringLiteral("  keep my spaces  "));
    contact.ApplyEdit();
    // After ApplyEdit the new record carries its own ID, the largest in the table, so it can be
    // loaded back without a search.
    EXPECT_EQ(contact.ID(), MaxId(QStringLiteral("ContactDetails")));
    EXPECT_FALSE(contact.Fixed());

    CContactDetail again;
    again.Load(contact.ID());
    // Read back through a second object, so the values come from the database. Name and e-mail are
    // trimmed; the notes keep their spaces.
    EXPECT_EQ(again.Name(), QStringLiteral("Ann"));
    EXPECT_EQ(again.Email(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(again.Notes(), QStringLiteral("  keep my spaces  "));
    EXPECT_EQ(again.GroupName(), QStringLiteral("Friends"));
    // A record that is already loaded refuses a second Load, so reading a row again takes a new
    // object.
    EXPECT_EQ(ErrorOf([&] { again.Load(contact.ID()); }), 445);

    // A missing row fails and leaves the record new.
    CContactDetail missing;
    EXPECT_NE(ErrorOf([&] { missing.Load(999999); }), 0);
    EXPECT_TRUE(missing.IsNew());

    // A new record marked deleted writes nothing.
    const qint64 before = Rows(QStringLiteral("ContactDetails"));
    // Delete just marks the record and ApplyEdit acts on the mark, so a record that never had a
    // row has nothing to insert or remove.
    CContactDetail never;
    never.BeginEdit();
    never.SetName(QStringLiteral("never stored"));
    never.Delete();
    never.ApplyEdit();
    EXPECT_EQ(Rows(QStringLiteral("ContactDetails")), before);

    // DeleteObject needs no edit, and a row already gone is no failure.
    again.DeleteObject();
    EXPECT_EQ(Rows(QStringLiteral("ContactDetails")), before - 1);
    // The object does not turn back into a new record when its row is deleted, and calling
    // DeleteObject again is harmless.
    EXPECT_FALSE(again.IsNew());
    EXPECT_EQ(ErrorOf([&] { again.DeleteObject(); }), 0);
    EXPECT_EQ(ErrorOf([&] { CGroups().Delete(999999); }), 0);

    // A group record too takes the largest ID.
    CGroup group;
    group.BeginEdit();
    group.SetName(QStringLiteral("  Swapmeets "));
    group.ApplyEdit();
    EXPECT_EQ(group.ID(), MaxId(QStringLiteral("ContactGroups")));
    CGroup read;
    read.Load(group.ID());
    EXPECT_EQ(read.Name(), QStringLiteral("Swapmeets"));
    EXPECT_FALSE(read.Fixed());
}

// --- the panel --------------------------------------------------------------

TEST_F(uscContactsTest, ContactsModeListsEveryoneAndTheDropDownChoosesAGroup)
{
    // Given out of name order and in mixed letter case, so the grid's order below comes from the
    // panel.
    AddContact(friends, QStringLiteral("Bob"), QString(), QString(), QStringLiteral("0123"));
    AddContact(dealers, QStringLiteral("alice"));
    Show();
    QStringList entries;
    for (int i = 0; i < Child<QComboBox>(Panel(), "cmbGroups")->count(); ++i)
        entries << Child<QComboBox>(Panel(), "cmbGroups")->itemText(i);
    // "(all)" is added by the panel ahead of the stored groups, which include a built-in one named
    // "All".
    EXPECT_EQ(entries, (QStringList{"(all)", "All", "Auction houses", "Clubs and societies", "Dealers", "Friends"}));
    EXPECT_EQ(Column(Panel(), uscContacts::ColName), (QStringList{"alice", "Bob"}));
    EXPECT_EQ(Column(Panel(), uscContacts::ColGroup), (QStringList{"Dealers", "Friends"}));
    // SortDown is the picture for ascending order, SortUp the one for descending.
    EXPECT_EQ(Panel().HeaderPicture(uscContacts::ColName), QStringLiteral("SortDown"));
    EXPECT_TRUE(Child<QAction>(Panel(), "btnReports")->isEnabled());
    // These four act on a picked contact, and nothing is picked yet. The report needs just a list
    // with contacts in it.
    for (QAction* tool : {Child<QAction>(Panel(), "btnEdit"), Child<QAction>(Panel(), "btnRemove"),
                          Child<QAction>(Panel(), "btnWebSite"), Child<QAction>(Panel(), "btnEmail")})
        EXPECT_FALSE(tool->isEnabled()) << tool->objectName().toStdString();

    Choose(QStringLiteral("Friends"));
    EXPECT_EQ(Column(Panel(), uscContacts::ColName), QStringList{"Bob"});
    EXPECT_EQ(Panel().CurrentGroup(), friends);
    // The entry already shown does not reload the grid.
    Child<QTableWidget>(Panel(), "grdAddress")->item(0, uscContacts::ColName)->setText(QStringLiteral("marker"));
    Choose(QStringLiteral("Friends"));
    EXPECT_EQ(Column(Panel(), uscContacts::ColName), QStringList{"marker"});
    // The built-in group "All" shows everyone, as "(all)" does.
    Choose(QStringLiteral("All"));
    EXPECT_EQ(Column(Panel(), uscContacts::ColName), (QStringList{"alice", "Bob"}));

    // A group without contacts: one empty row, no report, picking does nothing.
    Choose(QStringLiteral("Auction houses"));
    // The empty row belongs to the grid and stands for no contact, so picking it must leave the
    // highlight at 0 and the tools disabled.
    EXPECT_EQ(Column(Panel(), uscContacts::ColName), QStringList{QString()});
    EXPECT_FALSE(Child<QAction>(Panel(), "btnReports")->isEnabled());
    Pick(1);
    EXPECT_EQ(Panel().HighlightedRow(), 0);
    EXPECT_FALSE(Child<QAction>(Panel(), "btnEdit")->isEnabled());

    // Each visit resets the drop-down to "(all)".
    Show();
    EXPECT_EQ(Child<QComboBox>(Panel(), "cmbGroups")->currentText(), QStringLiteral("(all)"));
    EXPECT_EQ(Panel().CurrentGroup(), 0);
}

// Contacts or groups that cannot be read are told in the error window, not
// shown as an address book without them.
TEST_F(uscContactsTest, AnAddressBookThatCannotBeReadIsToldNotShownEmpty)
{
    AddContact(friends, QStringLiteral("Bob"));
    Show();
    ASSERT_EQ(Column(Panel(), uscContacts::ColName), QStringList{"Bob"});
    // The table to make unreadable, the procedure name the error window must show, and the call
    // that reads the table.
    const struct {
        const char* table;
        const char* procedure;
        std::function<void()> load;
    } cases[] = {
        {"ContactDetails", "LoadNames", [this] { Panel().LoadNames(0); }},
        {"ContactGroups", "LoadGroups", [this] { Panel().LoadGroups(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        // Renaming makes the panel's statement fail but keeps the rows, so the address book can be
        // shown again afterwards.
        Cn().Execute(QStringLiteral("ALTER TABLE %1 RENAME TO Unreadable").arg(table));
        testsupport::ScriptedModalRunner windows;
        // Filled in by the step while the window is open and compared after the load has returned.
        QString module;
        QString procedure;
        windows.Expect(QStringLiteral("frmError"), [&](QDialog& dialog) {
            module = Child<QLineEdit>(dialog, "txtModule")->text();
            procedure = Child<QLineEdit>(dialog, "txtProcedure")->text();
            dialog.reject();
        });
        c.load();
        EXPECT_EQ(windows.Shown(), 1);
        EXPECT_EQ(module, QStringLiteral("CONTACTS"));
        EXPECT_EQ(procedure, QString::fromLatin1(c.procedure));
        // Renamed back within the pass, so the next case fails on its own table alone and can use
        // the name Unreadable again.
        Cn().Execute(QStringLiteral("ALTER TABLE Unreadable RENAME TO %1").arg(table));
    }
    // Readable again, the address book shows again.
    Show();
    EXPECT_EQ(Column(Panel(), uscContacts::ColName), QStringList{"Bob"});
}

TEST_F(uscContactsTest, HeaderSortTogglesDirectionAndThePickedRowIsFoundAgain)
{
    // The telephone texts are 9, 10 and one that is no number. Sorted as plain text, 10 would come
    // before 9.
    AddContact(friends, QStringLiteral("Cath"), QString(), QString(), QStringLiteral("9"));
    const qint32 ann = AddContact(friends, QStringLiteral("ann"), QString(), QString(), QStringLiteral("10"));
    AddContact(friends, QStringLiteral("Bea"), QString(), QString(), QStringLiteral("x-directory"));
    Show();
    ASSERT_EQ(Column(Panel(), uscContacts::ColName), (QStringList{"ann", "Bea", "Cath"}));
    Pick(1);
    EXPECT_EQ(Panel().PickedContact(), ann);

    ClickHeader(uscContacts::ColName);
    EXPECT_EQ(Column(Panel(), uscContacts::ColName), (QStringList{"Cath", "Bea", "ann"}));
    EXPECT_EQ(Panel().HeaderPicture(uscContacts::ColName), QStringLiteral("SortUp"));
    // The picked contact is found again: highlighted and current.
    EXPECT_EQ(Panel().HighlightedRow(), 3);
    // The same row as the highlighted row 3, counted from 0 by the table widget.
    EXPECT_EQ(Child<QTableWidget>(Panel(), "grdAddress")->currentRow(), 2);
    EXPECT_EQ(Child<QTableWidget>(Panel(), "grdAddress")->item(2, uscContacts::ColName)->background().color(),
              QColor(0x00, 0x40, 0x40));
    EXPECT_EQ(Child<QTableWidget>(Panel(), "grdAddress")->item(0, uscContacts::ColName)->background().color(),
              QColor(Qt::white));

    // A second click on the same header turns the direction round again.
    ClickHeader(uscContacts::ColName);
    EXPECT_EQ(Column(Panel(), uscContacts::ColName), (QStringList{"ann", "Bea", "Cath"}));
    EXPECT_EQ(Panel().HeaderPicture(uscContacts::ColName), QStringLiteral("SortDown"));

    // Another header starts ascending, numbers as numbers, and clears the Name arrow.
    ClickHeader(uscContacts::ColTelephone);
    EXPECT_EQ(Column(Panel(), uscContacts::ColTelephone), (QStringList{"9", "10", "x-directory"}));
    EXPECT_EQ(Panel().HeaderPicture(uscContacts::ColTelephone), QStringLiteral("SortDown"));
    EXPECT_EQ(Panel().HeaderPicture(uscContacts::ColName), QString());
    // The pick follows the contact through the new order: ann has number 10, which now stands in
    // the second row.
    EXPECT_EQ(Panel().HighlightedRow(), 2);
    EXPECT_FALSE(Session::Current().LoadingMark);

    // A reload sorts ascending by the last sort column again.
    Panel().RefreshLists();
    // The last sort column outlives the reload, so a refresh does not fall back to sorting by
    // name.
    EXPECT_EQ(Column(Panel(), uscContacts::ColTelephone), (QStringList{"9", "10", "x-directory"}));
}

TEST_F(uscContactsTest, PickingARowSwitchesToolsByItsAddressesAndShowsItsDetails)
{
    // The texts after the name are e-mail, web site, telephone, address and notes. The web site is
    // made of spaces, which must count as having none.
    AddContact(friends, QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("   "),
               QStringLiteral("0123"), QStringLiteral("1 High St\r\nTruro"), QStringLiteral("Meets on Tuesdays"));
    AddContact(friends, QStringLiteral("Bob"), QString(), QStringLiteral("www.bob.example"));
    Show();
    Pick(1);
    EXPECT_TRUE(Child<QAction>(Panel(), "btnEdit")->isEnabled());
    EXPECT_TRUE(Child<QAction>(Panel(), "btnRemove")->isEnabled());
    EXPECT_TRUE(Child<QAction>(Panel(), "btnEmail")->isEnabled());
    EXPECT_FALSE(Child<QAction>(Panel(), "btnWebSite")->isEnabled());  // spaces only
    EXPECT_EQ(Panel().PickedEmailAddress(), QStringLiteral("ann@example.org"));
    const uscMessages& pane = *Child<uscMessages>(Panel(), "uscMessages1");
    EXPECT_EQ(Child<QLabel>(pane, "lblGroup")->text(), QStringLiteral("Group : Friends"));
    EXPECT_EQ(Child<QLabel>(pane, "lblName")->text(), QStringLiteral("Name : Ann"));
    // An address is shown without a caption. The spaces stored as web site are gone from the text,
    // and a missing mobile number leaves its caption with nothing after it.
    EXPECT_EQ(pane.DetailsText(),
              QStringLiteral("\r\n1 High St\r\nTruro\r\nTel : \t\t0123\r\nMobile : \t\r\nE-mail : \t"
                             "ann@example.org\r\nWeb-Site : \t\r\nNotes : \t\tMeets on Tuesdays"));
    EXPECT_TRUE(Child<QPlainTextEdit>(pane, "txtMessage")->isVisible());

    Pick(2);
    EXPECT_FALSE(Child<QAction>(Panel(), "btnEmail")->isEnabled());
    EXPECT_TRUE(Child<QAction>(Panel(), "btnWebSite")->isEnabled());
    // Bob has no address, and here the caption does appear in its place.
    EXPECT_TRUE(pane.DetailsText().startsWith(QStringLiteral("\r\nAddress : \r\nTel : \t\t")));
    // The slot writes to this local and the panel lives on until TearDown, so the web site tool
    // must not be triggered after the test body ends.
    QString shown;
    QObject::connect(&Panel(), &uscContacts::WebPage, [&](bool can, const QString& page) {
        EXPECT_TRUE(can);
        shown = page;
    });
    Child<QAction>(Panel(), "btnWebSite")->trigger();
    EXPECT_EQ(shown, QStringLiteral("www.bob.example"));
    // The highlight moves with the pick: the first row is back to white, and the second now has
    // the white text of a highlighted row.
    EXPECT_EQ(Child<QTableWidget>(Panel(), "grdAddress")->item(0, uscContacts::ColName)->background().color(),
              QColor(Qt::white));
    EXPECT_EQ(Child<QTableWidget>(Panel(), "grdAddress")->item(1, uscContacts::ColName)->foreground().color(),
              QColor(Qt::white));

    // A reload clears the pane.
    Panel().RefreshLists();
    // The pane shows either the contact's labels or the message label, and the reload switches it
    // to the message.
    EXPECT_FALSE(Child<QLabel>(pane, "lblName")->isVisible());
    EXPECT_TRUE(Child<QLabel>(pane, "lblMessage")->isVisible());
}

TEST_F(uscContactsTest, InsertTabsFollowsEveryLineBreak)
{
    // Two tabs go in after each \r\n, including one that ends the text, so two breaks in a row
    // give two pairs of tabs. A \n without \r is no line break here and stays as it is.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"one line", "one line"},
                 {"first\r\nsecond", "first\r\n\t\tsecond"},
                 {"ends with a break\r\n", "ends with a break\r\n\t\t"},
                 {"a\r\n\r\nb", "a\r\n\t\t\r\n\t\tb"},
                 {"lone\nfeed", "lone\nfeed"}};
    for (const auto& c : cases)
        EXPECT_EQ(uscContacts::InsertTabs(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
}

}  // namespace
