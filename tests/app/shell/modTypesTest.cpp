/*
 * Runs the four functions that open an editor for a lookup table, against two kinds of editor.
 * With a factory installed they get a RecordingList, which logs its calls so that tests can
 * compare their order and make one of them fail. Without a factory they open the library's own
 * windows, which scripted clicks drive on the shared database. The current collection, the
 * no-collection mark and the caption set are read from the global Session, so the fixture resets
 * it around each test, and the kEditors table lets one test body cover the four functions.
 */
#include "../data/RecordTestSupport.h"

#include "data/CCaptionSet.h"
#include "lister/CList.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "shell/modTypes.h"

#include "platform/core/ComError.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Stands in for the list editor: writes down every call it gets, in order.
class RecordingList : public RailkeepLister::_CList {
public:
    // The log is held by reference and belongs to the test fixture, so it can still be read after
    // the editor has been destroyed. It must outlive this object, whose destructor writes to it.
    RecordingList(QStringList& calls, qint32 retrieveId, QString failIn)
        : m_calls(calls), m_retrieveId(retrieveId), m_failIn(std::move(failIn))
    { }
    // Logging from the destructor puts the release in the same sequence as the calls, so a test
    // can see that it came last, even after an exception.
    ~RecordingList() override { m_calls << QStringLiteral("released"); }

    void AddItem(const QString& k, const QString& i) override { Call(QStringLiteral("AddItem(%1,%2)").arg(k, i)); }
    void SetApplicationObject(QObject*) override { Call(QStringLiteral("ApplicationObject")); }
    void CloseDB() override { Call(QStringLiteral("CloseDB")); }
    void SetCollectionID(qint32 id) override { Call(QStringLiteral("CollectionID(%1)").arg(id)); }
    void DisableAddOperation() override { Call(QStringLiteral("DisableAddOperation")); }
    void DisableEditOperation() override { Call(QStringLiteral("DisableEditOperation")); }
    void DisableRemoveOperation() override { Call(QStringLiteral("DisableRemoveOperation")); }
    void SetFormColor(const QString& c) override { Call(QStringLiteral("FormColor(%1)").arg(c)); }
    void MethodCallback(const QString&, QString&) override { Call(QStringLiteral("MethodCallback")); }
    void SetNewItemDefaultValue(const QString& v) override { Call(QStringLiteral("NewItemDefaultValue(%1)").arg(v)); }
    void PopulateExistingItems() override { Call(QStringLiteral("PopulateExistingItems")); }
    // The equals sign tells setting the value from reading it, which is logged as plain
    // RetrieveID.
    void SetRetrieveID(qint32 id) override { Call(QStringLiteral("RetrieveID=%1").arg(id)); }
    qint32 RetrieveID() const override
    {
        // The interface makes this getter const, but the read has to be logged too. Record creates
        // the object as non-const, so casting the const away is well defined.
        const_cast<RecordingList*>(this)->Call(QStringLiteral("RetrieveID"));
        return m_retrieveId;
    }
    void SetDBInformation(const QString& t, const QString& i, const QString& v) override
    {
        Call(QStringLiteral("SetDBInformation(%1,%2,%3)").arg(t, i, v));
    }
    void SetMainTableInfo(const QString& t, const QString& f) override
    {
        Call(QStringLiteral("SetMainTableInfo(%1,%2)").arg(t, f));
    }
    void SetNewItemCaption(const QString& c) override { Call(QStringLiteral("SetNewItemCaption(%1)").arg(c)); }
    void SetupWindow(const QString& r, const QString& l) override
    {
        Call(QStringLiteral("SetupWindow(%1,%2)").arg(r, l));
    }
    void Show() override { Call(QStringLiteral("Show")); }
    void SetUseConnection(const QString&) override { Call(QStringLiteral("UseConnection")); }
    void SetUseSQLConnection(platform::db::Connection* c) override
    {
        // Compares pointers, so another connection to the same database would be logged as
        // "other".
        Call(c == modDatabase::SharedConnection() ? QStringLiteral("UseSQLConnection(shared)")
                                                  : QStringLiteral("UseSQLConnection(other)"));
    }

private:
    void Call(const QString& call)
    {
        // Logged before the failure check, so the failing call itself still appears in the list.
        m_calls << call;
        // A prefix is enough, so a test can name a call without its arguments. An empty prefix
        // would match each call, which is why Record defaults to a control character that no
        // logged call begins with.
        if (call.startsWith(m_failIn))
            throw platform::ComError(static_cast<qint32>(0x80004005u), QStringLiteral("SQLCipher"),
                                     QStringLiteral("no such table: Category"));
    }
    QStringList& m_calls;
    qint32 m_retrieveId;
    QString m_failIn;
};

// The table name doubles as the name of the text column in that table and of the linking column in
// Items. The field is the key under which the caption is looked up.
struct Editor {
    const char* name;
    qint32 (*run)();
    const char* table;
    const char* field;
};
const Editor kEditors[] = {
    {"SetupCategories", &modTypes::SetupCategories, "Category", "Category"},
    {"SetupMedium", &modTypes::SetupMedium, "Medium", "Medium"},
    {"SetupSubCategories", &modTypes::SetupSubCategories, "SubCategory", "SubCategory"},
    {"SetupLocations", &modTypes::SetupLocations, "Location", "Location"},
};

class modTypesTest : public recordtest::DatabaseTest {
protected:
    // Must not be 0, which the editor functions take to mean that no collection is open.
    static constexpr qint32 kCollection = 61;

    void SetUp() override
    {
        recordtest::DatabaseTest::SetUp();
        // Starts from a blank session, whatever an earlier test left there. The collection number
        // and the mark both have to be set, as either one alone can stop the editors from opening.
        Session::Current() = Session{};
        Session::Current().CurrentCollectionID = kCollection;
        Session::Current().NoCollectionMark = false;
    }
    void TearDown() override
    {
        // The factory made by Record holds a pointer to this fixture, so it must be gone before
        // the fixture is. With null set, the functions use the library's own editor again, which
        // the later tests rely on.
        modTypes::SetListEditorFactory(nullptr);
        Session::Current() = Session{};
        recordtest::DatabaseTest::TearDown();
    }
    // Editors make a recording list that answers RetrieveID with `id` and
    // fails in the first call that begins with `failIn`.
    void Record(qint32 id, const QString& failIn = QStringLiteral("\x01"))
    {
        // The ID and the failure prefix are copied into the lambda because it runs after Record
        // has returned; the log is reached through the fixture.
        modTypes::SetListEditorFactory(
            [this, id, failIn] { return std::make_unique<RecordingList>(calls, id, failIn); });
    }
    // The rows go in before the set is loaded for the collection, and the session gets the
    // finished set last. A field left out of the list has no caption, which the test of empty
    // titles makes use of.
    void UseCaptions(const QList<QPair<QString, QString>>& fieldCaptions)
    {
        for (const auto& [field, caption] : fieldCaptions)
            Cn().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES (?, ?, ?)"),
                         {field, caption, kCollection});
        auto set = std::make_shared<CCaptionSet>();
        set->LoadForCollection(kCollection);
        Session::Current().CaptionSet = set;
    }
    QString FormColour()
    {
        return modGeneral::SwapColourOrder(
            Cn().Scalar(QStringLiteral("SELECT FormColor FROM [System] WHERE CollectionID = 0")).toString());
    }

    QStringList calls;
};

TEST_F(modTypesTest, EachEditorMakesTheCallsOfTheContractInOrderAndReturnsRetrieveId)
{
    // The captions differ from the table names, so a mix-up would show: for Medium the window must
    // say Gauge while the database calls say Medium.
    UseCaptions({{QStringLiteral("Category"), QStringLiteral("Type")},
                 {QStringLiteral("Medium"), QStringLiteral("Gauge")},
                 {QStringLiteral("SubCategory"), QStringLiteral("Railway")},
                 {QStringLiteral("Location"), QStringLiteral("Shelf")}});
    const QString colour = FormColour();
    // SwapColourOrder answers text of the wrong length with an empty string. Without this check an
    // empty colour could match an empty one in the log.
    ASSERT_EQ(colour.size(), 6);
    for (const Editor& e : kEditors) {
        SCOPED_TRACE(e.name);
        calls.clear();
        Record(1234);
        // The number is the recorder's answer to RetrieveID and has to come back unchanged.
        EXPECT_EQ(e.run(), 1234);
        const QString caption = Session::Current().CaptionSet->Caption(QLatin1String(e.field));
        const QString table = QLatin1String(e.table);
        // The whole list is compared, so a missing, extra or misplaced call fails. For
        // SetupCategories it holds SetupWindow(Type,Type) and
        // SetDBInformation(Category,ID,Category). The connection is handed over before
        // PopulateExistingItems, and RetrieveID is read after Show but before the editor is
        // released.
        EXPECT_EQ(calls, (QStringList{
                             QStringLiteral("FormColor(%1)").arg(colour),
                             QStringLiteral("SetupWindow(%1,%1)").arg(caption),
                             QStringLiteral("CollectionID(%1)").arg(kCollection),
                             QStringLiteral("SetDBInformation(%1,ID,%1)").arg(table),
                             QStringLiteral("SetMainTableInfo(Items,%1)").arg(table),
                             QStringLiteral("UseSQLConnection(shared)"),
                             QStringLiteral("PopulateExistingItems"),
                             QStringLiteral("SetNewItemCaption(Enter a new %1 description:)").arg(caption),
                             QStringLiteral("Show"),
                             QStringLiteral("RetrieveID"),
                             QStringLiteral("released"),
                         }));
    }
}

TEST_F(modTypesTest, NoCollectionOpenEditsNothing)
{
    int made = 0;
    // The factory only counts how often it is asked. Its null result is never used as long as the
    // count stays 0.
    modTypes::SetListEditorFactory([&made]() -> std::unique_ptr<RailkeepLister::_CList> {
        ++made;
        return nullptr;
    });
    for (const auto& e : kEditors) {
        // The two conditions are tried one at a time, with the other in its normal state, so each
        // must give 0 on its own. Both are put back for the next editor.
        Session::Current().NoCollectionMark = true;
        EXPECT_EQ((*e.run)(), 0) << e.name;
        Session::Current().NoCollectionMark = false;
        Session::Current().CurrentCollectionID = 0;
        EXPECT_EQ((*e.run)(), 0) << e.name;
        Session::Current().CurrentCollectionID = kCollection;
    }
    EXPECT_EQ(made, 0);
}

TEST_F(modTypesTest, WithoutACaptionTheTitlesAreEmptyAndClosingEmptyGives99999)
{
    // Only Medium gets a caption. The one for Category is then empty, which leaves SetupWindow
    // with two empty arguments and two blanks in a row in the new-item text.
    UseCaptions({{QStringLiteral("Medium"), QStringLiteral("Gauge")}});
    Record(99999);
    // The value comes from the recorder and is passed on like any other ID.
    EXPECT_EQ(modTypes::SetupCategories(), 99999);
    EXPECT_TRUE(calls.contains(QStringLiteral("SetupWindow(,)")));
    EXPECT_TRUE(calls.contains(QStringLiteral("SetNewItemCaption(Enter a new  description:)")));
}

TEST_F(modTypesTest, AFailureIsReportedAndTheEditorReleased)
{
    // One failure comes while the list is being filled and one when the window is shown. Both must
    // give 0, not the 55 that the recorder holds.
    for (const auto& [failIn, expected] :
         QList<QPair<QString, qint32>>{{QStringLiteral("PopulateExistingItems"), 0}, {QStringLiteral("Show"), 0}}) {
        SCOPED_TRACE(failIn.toStdString());
        calls.clear();
        Record(55, failIn);
        ScriptedModalRunner windows;
        windows.Expect(QStringLiteral("frmError"), [](QDialog& w) {
            EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtModule"))->text(), QStringLiteral("modTypes"));
            EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtProcedure"))->text(),
                      QStringLiteral("SetupLocations"));
            // The recorder throws the same text for any failure, so it names Category even though
            // SetupLocations is running.
            EXPECT_EQ(w.findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"))->toPlainText(),
                      QStringLiteral("no such table: Category"));
            w.hide();
        });
        EXPECT_EQ(modTypes::SetupLocations(), expected);
        // The editor is released on the error path as well, and its result is not read after a
        // failure.
        EXPECT_EQ(calls.last(), QStringLiteral("released"));
        EXPECT_FALSE(calls.contains(QStringLiteral("RetrieveID")));
    }
}

// Clicks a list entry as the collector does.
void ClickEntry(QDialog& w, const QString& text)
{
    auto* list = w.findChild<QTreeWidget*>(QStringLiteral("lstView1"));
    const auto found = list->findItems(text, Qt::MatchExactly);
    // More than one match would leave it open which entry gets the click. The ASSERTs leave only
    // this helper, so the calling step still goes on after a failure.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
    // the list widget, whose header would shift the position.
    testsupport::Click(list->viewport(), list->visualItemRect(found.first()).center());
    // Confirms that the click selected the entry, because the button pressed next acts on the
    // selection.
    ASSERT_EQ(list->currentItem(), found.first());
}

void ClickButton(QDialog& w, const char* name) { testsupport::Click(w.findChild<QPushButton*>(QLatin1String(name))); }

// The new-item box's step: the text typed into the box, then OK.
ScriptedModalRunner::Step TypeNew(const QString& text)
{
    // The text is captured by value, since the step runs when the box opens, long after TypeNew
    // has returned.
    return [text](QDialog& box) {
        // Typed keys go to the widget with the focus, so the box must have it before Type is
        // called.
        ASSERT_TRUE(testsupport::Focus(box.findChild<QLineEdit*>(QStringLiteral("txtNewItem"))));
        testsupport::Type(text);
        ClickButton(box, "cmdOK");
    };
}

// The count goes in as it is, with no special wording: 0 gives "Currently, 0 items will be
// affected".
QString Question(int count)
{
    return QStringLiteral("Currently, %1 items will be affected by deleting this item.\r\n\r\n"
                          "Are you sure you wish to proceed?")
        .arg(count);
}

// The library's own editor on the shared connection.
TEST_F(modTypesTest, TheLibrarysEditorWorksOnTheSharedConnectionAndLeavesItOpen)
{
    UseCaptions({{QStringLiteral("Category"), QStringLiteral("Type")}});
    // Stored in lower case and with a trailing blank. Typing "Steam" must still be refused as a
    // duplicate, so the comparison has to overlook both differences.
    Cn().Execute(QStringLiteral("INSERT INTO Category (Category, CollectionID) VALUES ('steam ', ?)"), {kCollection});
    Cn().Execute(QStringLiteral("INSERT INTO Category (Category, CollectionID) VALUES ('Diesel', ?)"), {kCollection});
    ScriptedPrompter boxes;
    // No item uses "Diesel": the question counts none, and Yes removes it.
    boxes.Expect(QStringLiteral("Railkeep"), Question(0), QStringLiteral("Yes"));
    ScriptedModalRunner windows;
    // The clicks in this step open the boxes queued after it while this window is still open, so
    // the queue follows the order in which windows open, not the order in which they close.
    windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
        auto* list = w.findChild<QTreeWidget*>(QStringLiteral("lstView1"));
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Type"));
        ClickButton(w, "cmdAdd");  // "Steam" is refused
        ClickButton(w, "cmdAdd");  // "Tender" is stored
        ClickEntry(w, QStringLiteral("Diesel"));
        ClickButton(w, "cmdRemove");
        // Puts the selection on a different entry before the last add. The ID returned at the end
        // can then be Pullman's only if adding it moved the selection.
        ClickEntry(w, QStringLiteral("Tender"));
        ClickButton(w, "cmdAdd");  // "Pullman" is stored, and selected when the window closes
        ClickButton(w, "cmdClose");
    });
    windows.Expect(QStringLiteral("frmNewItem"), [&](QDialog& box) {
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblNewItem"))->text(),
                  QStringLiteral("Enter a new Type description:"));
        // TypeNew returns a step, which is called at once here so that the label can be checked
        // before the box is closed.
        TypeNew(QStringLiteral("Steam"))(box);
    });
    windows.Expect(QStringLiteral("frmWarning"), [&](QDialog& box) {
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  QStringLiteral("The item you entered already exists, please enter a unique item."));
        ClickButton(box, "cmdOK");
    });
    windows.Expect(QStringLiteral("frmNewItem"), TypeNew(QStringLiteral("Tender")));
    windows.Expect(QStringLiteral("frmNewItem"), TypeNew(QStringLiteral("Pullman")));
    const qint32 id = modTypes::SetupCategories();
    // An ASSERT, since the queries that follow would be pointless on a closed connection.
    ASSERT_TRUE(modDatabase::SharedConnection()->IsOpen());
    EXPECT_TRUE(boxes.AllShown());
    EXPECT_EQ(id, Cn().Scalar(QStringLiteral("SELECT ID FROM Category WHERE Category = 'Pullman'")).toInt());
    // Two rows at the start plus two added, less the removed Diesel, leaves three; the refused
    // Steam adds none.
    EXPECT_EQ(Rows(QStringLiteral("Category"), QStringLiteral("CollectionID = %1").arg(kCollection)), 3);
    EXPECT_EQ(Rows(QStringLiteral("Category"), QStringLiteral("Category = 'Diesel'")), 0);
}

// One click must not unlink every item that uses a value: each editor asks
// first with the number of items, and No keeps the row, its ID and the items'
// links; Yes removes it.
TEST_F(modTypesTest, RemovingAValueItemsUseAsksFirstAndNoKeepsTheRowAndTheLinks)
{
    for (const Editor& e : kEditors) {
        SCOPED_TRACE(e.name);
        const QString table = QLatin1String(e.table);
        // One value is stored in the editor's own table, and three items then link to its ID
        // through the column of the same name. The question must therefore count 3.
        auto row = Cn().NewRow(table);
        row.Set(table, QStringLiteral("Gauge O"));
        row.Set(QStringLiteral("CollectionID"), kCollection);
        const qint64 used = row.Update();
        for (const char* title : {"Mallard", "Flying Scotsman", "Evening Star"}) {
            auto item = Cn().NewRow(QStringLiteral("Items"));
            item.Set(QStringLiteral("Title"), QLatin1String(title));
            item.Set(QStringLiteral("CollectionID"), kCollection);
            item.Set(table, used);
            item.Update();
        }
        // A condition for the items that still link to the value: for Medium with ID 7 it reads
        // "Medium = 7".
        const QString linked = QStringLiteral("%1 = %2").arg(table).arg(used);

        ScriptedPrompter boxes;
        // The two answers are used in order by the two clicks on cmdRemove in the step below.
        boxes.Expect(QStringLiteral("Railkeep"), Question(3), QStringLiteral("No"))
            .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
        boxes.Expect(QStringLiteral("Railkeep"), Question(3), QStringLiteral("Yes"));
        ScriptedModalRunner windows;
        windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
            ClickEntry(w, QStringLiteral("Gauge O"));
            ClickButton(w, "cmdRemove");
            // No: the row is listed and stored as it was, and every item still points to it.
            auto* list = w.findChild<QTreeWidget*>(QStringLiteral("lstView1"));
            EXPECT_EQ(list->findItems(QStringLiteral("Gauge O"), Qt::MatchExactly).size(), 1);
            // The stored row is looked up by its ID, so a row that was deleted and added again
            // under a new ID would not pass.
            EXPECT_EQ(Rows(table, QStringLiteral("ID = %1").arg(used)), 1);
            EXPECT_EQ(Rows(QStringLiteral("Items"), linked), 3);
            // Yes removes the row.
            ClickEntry(w, QStringLiteral("Gauge O"));
            ClickButton(w, "cmdRemove");
            EXPECT_TRUE(list->findItems(QStringLiteral("Gauge O"), Qt::MatchExactly).isEmpty());
            ClickButton(w, "cmdClose");
        });
        e.run();
        EXPECT_TRUE(boxes.AllShown());
        EXPECT_EQ(windows.Shown(), 1);
        EXPECT_EQ(Rows(table, QStringLiteral("ID = %1").arg(used)), 0);
        // Clears this round's three items, so the next editor starts with none.
        Cn().Execute(QStringLiteral("DELETE FROM Items"));
    }
}

}  // namespace
