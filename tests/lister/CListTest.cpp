/*
 * Drives the windows of RailkeepLister::CList from scripts and checks what they list, what reaches
 * the table and which id comes back. The scripts for windows and message boxes are queued before
 * Show(), because Show() runs the one for frmMain, and a click inside it can open the next window
 * with its own script. Three rules decide RetrieveID(): closing with no entry selected gives
 * 99999, closing with one selected leaves the value alone, and a removal sets 0. Many scripts
 * therefore select an entry just before cmdClose, to keep the value under test from being
 * overwritten.
 */
#include "ListerTestSupport.h"

#include "platform/core/ComError.h"
#include "support/PassedOverTrace.h"
#include "support/RealInput.h"

#include <QHeaderView>
#include <QTest>

using listertest::AcknowledgeWarning;
using listertest::Click;
using listertest::Entry;
using listertest::List;
using listertest::Select;
using listertest::Texts;
using listertest::Type;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

class CListTest : public listertest::ListerTest { };

// The filled list must follow the order of the texts, and each entry must carry its row's id,
// since texts can be renamed while the id stays. The blank at the end of "Steam " is part of the
// stored text and is shown untrimmed.
TEST_F(CListTest, ListsTheCollectionsRowsInValueOrderKeyedById)
{
    RailkeepLister::CList& l = MakeList();
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        EXPECT_EQ(Texts(w),
                  (QStringList{QStringLiteral("Diesel"), QStringLiteral("Electric"), QStringLiteral("Steam ")}));
        // The key is the letter K followed by the row's id, so a row with id 12 has the key "K12".
        EXPECT_EQ(Entry(w, QStringLiteral("Diesel"))->data(0, Qt::UserRole).toString(),
                  QStringLiteral("K%1").arg(IdOf(QStringLiteral("Diesel"))));
        EXPECT_EQ(List(w)->headerItem()->text(0), QStringLiteral("Category"));
        EXPECT_EQ(List(w)->selectedItems().size(), 0);
        Click(w, "cmdClose");
    });
    // Filling a list that already holds the rows fails at the first key present.
    try {
        // MakeList() has filled the list already, so this second fill meets keys that are present
        // and must raise instead of listing the rows twice.
        l.PopulateExistingItems();
        ADD_FAILURE() << "a second fill raised nothing";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), 35602);
    }
    l.Show();
    // Closed with no entry selected.
    EXPECT_EQ(l.RetrieveID(), 99999);
}

// Settings made before Show() belong to one window only. The two scripts for frmMain are used in
// order, one for each Show(): the first sees the Add button disabled, the second sees it enabled
// again.
TEST_F(CListTest, WindowSetUpLastsUntilItCloses)
{
    RailkeepLister::CList l;
    l.SetupWindow(QStringLiteral("Medium"));
    l.DisableAddOperation();
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        // With no SetDBInformation call there is no column name to show, so the heading falls back
        // to "Items" and the list stays empty.
        EXPECT_EQ(List(w)->headerItem()->text(0), QStringLiteral("Items"));
        EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->isEnabled());
        EXPECT_TRUE(Texts(w).isEmpty());
        Click(w, "cmdClose");
    });
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        // A fresh window: what was set before has gone with the old one.
        EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->isEnabled());
        testsupport::Click(w.findChild<QLabel*>(QStringLiteral("imgClose")));
    });
    l.Show();
    EXPECT_EQ(l.RetrieveID(), 99999);
    // A value set beforehand does not survive a close with nothing selected: 5 goes in and 99999
    // comes out.
    l.SetRetrieveID(5);
    l.Show();
    EXPECT_EQ(l.RetrieveID(), 99999);
}

// Adding runs two nested scripts: the click on cmdAdd in frmMain opens frmNewItem, whose script
// types the text, and the checks after the click run once that box has gone.
TEST_F(CListTest, AddStoresTheRowSelectsItAndReturnsItsId)
{
    RailkeepLister::CList& l = MakeList();
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        Click(w, "cmdAdd");
        // The new entry goes to the end and is not sorted in. By value "Narrow gauge" would stand
        // between "Electric" and "Steam ", yet it is last here.
        EXPECT_EQ(Texts(w).last(), QStringLiteral("Narrow gauge"));
        ASSERT_EQ(List(w)->selectedItems().size(), 1);
        EXPECT_EQ(List(w)->selectedItems().first()->text(0), QStringLiteral("Narrow gauge"));
        Click(w, "cmdClose");
    });
    windows.Expect(QStringLiteral("frmNewItem"), [&](QDialog& box) {
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblNewItem"))->text(),
                  QStringLiteral("Enter a new Category description:"));
        Type(QStringLiteral("Narrow gauge"))(box);
    });
    l.Show();
    const qint32 id = IdOf(QStringLiteral("Narrow gauge"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(l.RetrieveID(), id);
}

// Both sides are trimmed and compared without regard to case, so "  STEAM  " matches the listed
// "Steam ". "Steamer" differs even so, and " " matches no listed text.
TEST_F(CListTest, TextEqualToAListedOneAfterTrimmingAndIgnoringCaseIsRefused)
{
    // "Steam " is listed; a text of one blank is new and stored as it is.
    struct Case {
        const char* typed;
        bool refused;
    };
    for (const Case c : {Case{"Steam", true}, Case{"steam", true}, Case{"  STEAM  ", true}, Case{"diesel", true},
                         Case{"Steamer", false}, Case{" ", false}}) {
        SCOPED_TRACE(c.typed);
        // Read again in each pass, because an accepted text stays in the table: once "Steamer" is
        // stored, the pass for " " starts with one row more.
        const QStringList before = Stored();
        RailkeepLister::CList& l = MakeList();
        ScriptedModalRunner windows;
        windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
            Click(w, "cmdAdd");
            Click(w, "cmdClose");
        });
        windows.Expect(QStringLiteral("frmNewItem"), Type(QLatin1String(c.typed)));
        // Only a duplicate brings up the warning, so it is scripted for the refused texts alone.
        if (c.refused)
            windows.Expect(QStringLiteral("frmWarning"), AcknowledgeWarning);
        l.Show();
        if (c.refused) {
            EXPECT_EQ(Stored(), before);
            // A refused text leaves no entry selected, so the close that follows gives 99999. An
            // accepted one is selected and its id is the result.
            EXPECT_EQ(l.RetrieveID(), 99999);
        } else {
            EXPECT_EQ(Stored().size(), before.size() + 1);
            EXPECT_EQ(l.RetrieveID(), IdOf(QLatin1String(c.typed)));
        }
    }
}

// Two Adds are given up, one by the close image and one by cmdCancel, and neither may store a row.
TEST_F(CListTest, NewItemBoxDropsApostrophesAndItsCloseIsCancel)
{
    RailkeepLister::CList& l = MakeList();
    l.SetRetrieveID(42);
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        Click(w, "cmdAdd");
        Click(w, "cmdAdd");
        // An entry has to be selected at the close, or the 42 set above would be replaced by
        // 99999.
        Select(w, QStringLiteral("Diesel"));
        Click(w, "cmdClose");
    });
    windows.Expect(QStringLiteral("frmNewItem"), [](QDialog& box) {
        auto* text = box.findChild<QLineEdit*>(QStringLiteral("txtNewItem"));
        testsupport::Focus(text);
        // Nine characters are typed and the two apostrophes are dropped, which leaves the seven of
        // "OBriens".
        testsupport::Type(QStringLiteral("O'Brien's"));
        EXPECT_EQ(text->text(), QStringLiteral("OBriens"));
        // Typed past its fifty characters, the box keeps fifty.
        testsupport::Type(QString(50, QLatin1Char('x')));
        // Seven characters are there already, so only 43 of the fifty typed fit into the limit of
        // 50.
        EXPECT_EQ(text->text(), QStringLiteral("OBriens") + QString(43, QLatin1Char('x')));
        testsupport::Click(box.findChild<QLabel*>(QStringLiteral("imgClose")));
    });
    windows.Expect(QStringLiteral("frmNewItem"), [](QDialog& box) {
        // The box was only hidden, and its field is emptied for each Add.
        EXPECT_TRUE(box.findChild<QLineEdit*>(QStringLiteral("txtNewItem"))->text().isEmpty());
        Click(box, "cmdCancel");
    });
    const QStringList before = Stored();
    l.Show();
    EXPECT_EQ(Stored(), before);
    // Closed with an entry selected: the result stays as it was.
    EXPECT_EQ(l.RetrieveID(), 42);
}

// A rename is checked against the other entries only, and a refused one puts the previous text
// back. An apostrophe is kept as a backtick here, whereas the box for a new item drops it.
TEST_F(CListTest, RenameInPlaceStoresTheTextWithBackticksAndRefusesBlanksAndDuplicates)
{
    RailkeepLister::CList& l = MakeList();
    const qint32 dieselId = IdOf(QStringLiteral("Diesel"));
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        Select(w, QStringLiteral("Diesel"));
        QTreeWidgetItem* entry = Entry(w, QStringLiteral("Diesel"));
        // Setting an entry's text makes the tree widget report a changed item, as an edit in place
        // does, so the list's own handling of a rename runs before the next line reads the text.
        entry->setText(0, QStringLiteral("Dad's diesel"));
        EXPECT_EQ(entry->text(0), QStringLiteral("Dad`s diesel"));
        entry->setText(0, QStringLiteral("   "));
        EXPECT_EQ(entry->text(0), QStringLiteral("Dad`s diesel"));
        entry->setText(0, QStringLiteral("ELECTRIC "));  // refused with the warning
        EXPECT_EQ(entry->text(0), QStringLiteral("Dad`s diesel"));
        entry->setText(0, QStringLiteral("DAD`S DIESEL "));  // its own name in other letters is no duplicate
        EXPECT_EQ(entry->text(0), QStringLiteral("DAD`S DIESEL "));
        Click(w, "cmdClose");
    });
    // Scripted once, for "ELECTRIC ", which equals "Electric" after trimming and ignoring case.
    // The text of blanks is turned back without a warning.
    windows.Expect(QStringLiteral("frmWarning"), AcknowledgeWarning);
    l.SetRetrieveID(7);
    l.Show();
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT Category FROM Category WHERE ID = ?"), {dieselId}).toString(),
              QStringLiteral("DAD`S DIESEL "));
    EXPECT_EQ(l.RetrieveID(), 7);
}

// No main table is named here, so the removal goes ahead without a question. The host is told
// once, with the text of the removed item and the name of its table.
TEST_F(CListTest, RemoveDeletesAtOnceReloadsAndLogsToTheHost)
{
    RailkeepLister::CList& l = MakeList();
    listertest::RecordingHost host;
    l.SetApplicationObject(&host);
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        Click(w, "cmdRemove");  // nothing selected: nothing happens
        EXPECT_EQ(Texts(w).size(), 3);
        Select(w, QStringLiteral("Diesel"));
        Click(w, "cmdRemove");
        EXPECT_EQ(Texts(w), (QStringList{QStringLiteral("Electric"), QStringLiteral("Steam ")}));
        // Selected so that the close keeps the 0 left by the removal. With nothing selected the
        // result would be 99999.
        Select(w, QStringLiteral("Electric"));
        Click(w, "cmdClose");
    });
    l.SetRetrieveID(9);
    l.Show();
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("Electric"), QStringLiteral("Steam ")}));
    EXPECT_EQ(l.RetrieveID(), 0);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("1|Item [Diesel] removed from the Category table.")});
}

// Once a main table and its column are named, a removal first counts the rows that refer to the
// item and asks. The answers come in order: No keeps the row, Yes deletes it.
TEST_F(CListTest, WithMainTableInformationTheDeleteAsksWithTheCount)
{
    RailkeepLister::CList& l = MakeList();
    l.SetMainTableInfo(QStringLiteral("Items"), QStringLiteral("Category"));
    const qint32 dieselId = IdOf(QStringLiteral("Diesel"));
    // Three rows in Items point at the Diesel id, which is where the 3 in the expected question
    // comes from.
    for (int i = 0; i < 3; ++i)
        Db().Execute(QStringLiteral("INSERT INTO Items (Title, Category) VALUES (?, ?)"),
                     {QStringLiteral("Loco %1").arg(i), dieselId});
    const QString question = QStringLiteral(
        "Currently, 3 items will be affected by deleting this item.\r\n\r\nAre you sure you wish to proceed?");
    ScriptedPrompter boxes;
    boxes.Expect(QStringLiteral("Railkeep"), question, QStringLiteral("No"))
        .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
    boxes.Expect(QStringLiteral("Railkeep"), question, QStringLiteral("Yes"));
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        Select(w, QStringLiteral("Diesel"));
        Click(w, "cmdRemove");
        EXPECT_EQ(Texts(w).size(), 3);
        // The result is 0 even after No: the 3 set before Show() is gone although no row was
        // deleted.
        EXPECT_EQ(l.RetrieveID(), 0);
        EXPECT_EQ(Stored().size(), 3);
        Select(w, QStringLiteral("Diesel"));
        Click(w, "cmdRemove");
        EXPECT_EQ(Texts(w).size(), 2);
        Click(w, "cmdClose");
    });
    l.SetRetrieveID(3);
    l.Show();
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(Stored().size(), 2);
    // The rows that referred to it are left as they were.
    EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE Category = ?"), {dieselId}).toInt(), 3);
}

// A delete question that could not be shown deletes nothing, as No does,
// and the failure is in the trace.
TEST_F(CListTest, ADeleteQuestionThatCannotBeShownKeepsTheRowAndLeavesATrace)
{
    // Stands in for the message boxes and fails whenever it is asked. It installs itself on
    // construction and clears the prompter when destroyed, so a copy going out of scope would
    // clear it too early; that is why copying is ruled out.
    class FailingPrompter : public platform::ui::Prompter {
    public:
        FailingPrompter() { platform::ui::SetPrompter(this); }
        ~FailingPrompter() override { platform::ui::SetPrompter(nullptr); }
        FailingPrompter(const FailingPrompter&) = delete;
        FailingPrompter& operator=(const FailingPrompter&) = delete;
        QString Ask(const platform::ui::PromptRequest& request) override
        {
            // Noted before the throw, so that the test can tell a question that failed from one
            // that was never put.
            asked << request.text;
            throw platform::ComError(429, QStringLiteral("Prompt"),
                                     QStringLiteral("ActiveX component can't create object"));
        }
        QStringList asked;
    };
    RailkeepLister::CList& l = MakeList();
    l.SetMainTableInfo(QStringLiteral("Items"), QStringLiteral("Category"));
    testsupport::PassedOverTrace trace;
    FailingPrompter boxes;
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        Select(w, QStringLiteral("Diesel"));
        Click(w, "cmdRemove");
        EXPECT_EQ(Texts(w).size(), 3);
        Click(w, "cmdClose");
    });
    l.Show();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked.first().endsWith(QStringLiteral("Are you sure you wish to proceed?")))
        << boxes.asked.first().toStdString();
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("Diesel"), QStringLiteral("Electric"), QStringLiteral("Steam ")}));
    // The error must not leave the window. It ends up as one trace line with the place, the
    // number, the source and the description.
    EXPECT_EQ(trace.LinesWith(QStringLiteral("CList::ConfirmDelete")).join(QLatin1Char('\n')).toStdString(),
              "CList::ConfirmDelete passed over: Error 429 (Prompt): ActiveX component can't create object")
        << trace.Lines().join(QLatin1Char('\n')).toStdString();
}

// When the database refuses a write, the window must fall back to what is stored: no entry for the
// failed insert, and the old text after the failed rename.
TEST_F(CListTest, FailedInsertOrRenameLeavesTheListAsStored)
{
    RailkeepLister::CList& l = MakeList();
    // Temporary triggers act only on the connection that made them, so this relies on the list
    // working through Db(). They block inserts and updates but not deletes, which lets the removal
    // further down succeed.
    Db().Execute(QStringLiteral("CREATE TEMP TRIGGER no_insert BEFORE INSERT ON Category BEGIN SELECT RAISE(ABORT, "
                                "'database is locked'); END"));
    Db().Execute(QStringLiteral("CREATE TEMP TRIGGER no_update BEFORE UPDATE ON Category BEGIN SELECT RAISE(ABORT, "
                                "'database is locked'); END"));
    ScriptedPrompter boxes;
    // One box for the insert and one for the rename. Only the beginning of the text is compared.
    boxes.ExpectPrefix(QStringLiteral("RailkeepLister"), QStringLiteral("The item could not be saved."));
    boxes.ExpectPrefix(QStringLiteral("RailkeepLister"), QStringLiteral("The item could not be saved."));
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        Click(w, "cmdAdd");
        EXPECT_EQ(Texts(w).size(), 3);
        Select(w, QStringLiteral("Electric"));
        Entry(w, QStringLiteral("Electric"))->setText(0, QStringLiteral("Electric multiple unit"));
        EXPECT_EQ(Texts(w),
                  (QStringList{QStringLiteral("Diesel"), QStringLiteral("Electric"), QStringLiteral("Steam ")}));
        // The window goes on working.
        Click(w, "cmdRemove");
        // "Electric" was still selected after the failed rename, so it is the row that goes.
        EXPECT_EQ(Texts(w).size(), 2);
        Click(w, "cmdClose");
    });
    windows.Expect(QStringLiteral("frmNewItem"), Type(QStringLiteral("Narrow gauge")));
    l.Show();
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("Diesel"), QStringLiteral("Steam ")}));
    // The removal had set 0, but the list shown afterwards has no selection, so the close turns it
    // into 99999.
    EXPECT_EQ(l.RetrieveID(), 99999);
}

// A connection handed in by the caller is left open when the list object is destroyed; only an
// explicit CloseDB() closes it. After that a fill raises error 91, as there is no connection to
// read from.
TEST_F(CListTest, TheCallersConnectionOutlivesTheObjectUnlessCloseDbIsCalled)
{
    {
        RailkeepLister::CList& l = MakeList();
        ScriptedModalRunner windows;
        windows.Expect(QStringLiteral("frmMain"), [](QDialog& w) { Click(w, "cmdClose"); });
        l.Show();
        // Destroys the object that l refers to, so l must not be used past this point.
        list.reset();
    }
    ASSERT_TRUE(Db().IsOpen());
    EXPECT_EQ(Stored().size(), 3);

    RailkeepLister::CList& l = MakeList();
    l.CloseDB();
    EXPECT_FALSE(Db().IsOpen());
    try {
        l.PopulateExistingItems();
        ADD_FAILURE() << "no connection raised nothing";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), 91);
    }
}

// Given a text instead of a connection, the list opens one itself, and CloseDB() then closes that
// one while Db() stays open.
TEST_F(CListTest, UseConnectionOpensAConnectionOfItsOwn)
{
    RailkeepLister::CList l;
    // A text that carries the password is refused, the right one too: the
    // key is the catalogue's password setting, never read out of a text.
    for (const QString& password : {QStringLiteral("wrong"), testsupport::TempProgramFolder::Password()}) {
        try {
            l.SetUseConnection(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + Db().FilePath() +
                               QStringLiteral(";Jet OLEDB:Database Password=") + password);
            ADD_FAILURE() << "a connection text with a password was taken apart";
        } catch (const platform::ComError& e) {
            // The message may be shown or logged, so it must not repeat the password it refuses.
            EXPECT_FALSE(e.Description().contains(password));
        }
    }
    l.SetUseConnection(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + Db().FilePath());
    l.SetCollectionID(kCollection);
    l.SetDBInformation(QStringLiteral("Category"), QStringLiteral("ID"), QStringLiteral("Category"));
    l.PopulateExistingItems();
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [](QDialog& w) {
        EXPECT_EQ(Texts(w).size(), 3);
        Click(w, "cmdClose");
    });
    l.Show();
    l.CloseDB();
    EXPECT_TRUE(Db().IsOpen());
    // The first CloseDB() has let the connection go, so a second one has nothing to close and
    // raises.
    EXPECT_THROW(l.CloseDB(), platform::ComError);
    // The file alone, as the program's own connection names it.
    l.SetUseConnection(Db().FilePath());
    EXPECT_NO_THROW(l.PopulateExistingItems());
    l.CloseDB();
}

// A delete that goes wrong is never passed over in silence: a count that
// cannot be read is not given as 0, and a row that could not be removed is
// told once the list shows the rows again.
TEST_F(CListTest, ADeleteThatFailsSaysSo)
{
    RailkeepLister::CList& l = MakeList();
    // A main table that the count cannot read.
    l.SetMainTableInfo(QStringLiteral("NoSuchTable"), QStringLiteral("Category"));
    Db().Execute(QStringLiteral("CREATE TEMP TRIGGER no_delete BEFORE DELETE ON Category BEGIN SELECT RAISE(ABORT, "
                                "'database is locked'); END"));
    ScriptedPrompter boxes;
    // The failed count still leads to a question, and Yes is answered so that the removal goes on
    // to the delete, which the trigger stops.
    boxes.ExpectPrefix(QStringLiteral("Railkeep"),
                       QStringLiteral("The items affected by deleting this item could not be counted ("),
                       QStringLiteral("Yes"));
    boxes.Expect(QStringLiteral("RailkeepLister"),
                 QStringLiteral("The item could not be removed.\r\n\r\ndatabase is locked"));
    ScriptedModalRunner windows;
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        Select(w, QStringLiteral("Diesel"));
        Click(w, "cmdRemove");
        EXPECT_EQ(Texts(w).size(), 3);
        Click(w, "cmdClose");
    });
    l.Show();
    EXPECT_TRUE(boxes.AllShown());
    ASSERT_FALSE(boxes.Shown().isEmpty());
    // A count of 0 would tell the user that nothing refers to the item, which is not known here.
    EXPECT_FALSE(boxes.Shown().constFirst().text.contains(QStringLiteral("Currently, 0")));
    EXPECT_EQ(Stored().size(), 3);
}

// The names are put into the statement as text, since SQL has no parameters for table or column
// names, so they are checked before use.
TEST_F(CListTest, NamesThatCouldChangeAStatementAreRefused)
{
    RailkeepLister::CList l;
    l.SetUseSQLConnection(&Db());
    for (const char* table : {"Category] WHERE 1=1; --", "", "Cate\ngory"}) {
        // Setting the names raises nothing; the refusal comes with the fill, the first step that
        // needs them.
        l.SetDBInformation(QLatin1String(table), QStringLiteral("ID"), QStringLiteral("Category"));
        EXPECT_THROW(l.PopulateExistingItems(), platform::ComError) << table;
    }
    // A well-formed name passes the check but finds no table, and that failure too must arrive as
    // a ComError.
    l.SetDBInformation(QStringLiteral("NoSuchTable"), QStringLiteral("ID"), QStringLiteral("Category"));
    EXPECT_THROW(l.PopulateExistingItems(), platform::ComError);
}

}  // namespace
