/*
 * Exercises a reminder record and its list class against the Reminders table of the fixture's
 * database. A record is filled between BeginEdit and ApplyEdit, then checked through a second
 * record loaded by ID or by SQL on the same connection, so that a value right in memory but wrong
 * in the table shows up. List tests load through CReminders and compare the note texts in order.
 * ErrorOf turns a raised error into its number, with 0 for a call that raised nothing.
 */
#include "RecordTestSupport.h"

#include "data/CReminder.h"
#include "data/CReminders.h"
#include "support/ScriptedPrompter.h"

using recordtest::ErrorOf;

namespace {

class CReminderTest : public recordtest::DatabaseTest {
protected:
    // The setters are refused outside an edit, so the filling sits between BeginEdit and
    // ApplyEdit. The ID is read last because a new record gets its row's ID from the save.
    qint32 AddReminder(const QString& date, const QString& text, bool actioned = false)
    {
        CReminder reminder;
        reminder.BeginEdit();
        reminder.SetReminderDate(date);
        reminder.SetReminder(text);
        reminder.SetActioned(actioned);
        reminder.ApplyEdit();
        return reminder.ID();
    }
    // Keeps the enumeration order, so one comparison with a QStringList checks members, order and
    // count together.
    static QStringList Notes(const CReminders& list)
    {
        QStringList notes;
        for (const auto& reminder : list.NewEnum())
            notes.append(reminder->Reminder());
        return notes;
    }
};

TEST_F(CReminderTest, StateRulesRaise445)
{
    CReminder reminder;
    EXPECT_EQ(ErrorOf([&] { reminder.SetReminder(QStringLiteral("x")); }), 445);
    EXPECT_EQ(ErrorOf([&] { reminder.ApplyEdit(); }), 445);
    reminder.BeginEdit();
    EXPECT_TRUE(reminder.EditingReminder().toBool());
    EXPECT_EQ(ErrorOf([&] { reminder.BeginEdit(); }), 445);
    // An open edit blocks Load even on a record that was never stored.
    EXPECT_EQ(ErrorOf([&] { reminder.Load(1); }), 445);
    reminder.CancelEdit();
    EXPECT_FALSE(reminder.EditingReminder().toBool());

    const qint32 id = AddReminder(QStringLiteral("20230315"), QStringLiteral("note"));
    CReminder loaded;
    loaded.Load(id);
    // A record loads once. Reading a row again takes a new object, which is why the later tests
    // declare a second record.
    EXPECT_EQ(ErrorOf([&] { loaded.Load(id); }), 445);
}

TEST_F(CReminderTest, NewReminderTakesLargestIdAndReadsBack)
{
    AddReminder(QStringLiteral("20230101"), QStringLiteral("first"));
    // A new record with no property set is still written.
    CReminder blank;
    blank.BeginEdit();
    blank.ApplyEdit();
    // Equality with the largest ID shows both that a row was inserted and that the record took
    // over its ID.
    EXPECT_EQ(blank.ID(), MaxId(QStringLiteral("Reminders")));

    const qint32 id = AddReminder(QStringLiteral("20230315"), QStringLiteral("  oil the loco  "), true);
    EXPECT_EQ(id, MaxId(QStringLiteral("Reminders")));
    CReminder again;
    again.Load(id);
    EXPECT_EQ(again.ReminderDate(), QStringLiteral("20230315"));
    // The outer blanks are dropped on the way through the table, the inner ones stay.
    EXPECT_EQ(again.Reminder(), QStringLiteral("oil the loco"));
    EXPECT_TRUE(again.Actioned());
    EXPECT_FALSE(again.IsNew());

    // Editing updates the same row; an edit without writes writes nothing.
    again.BeginEdit();
    again.SetActioned(false);
    again.ApplyEdit();
    EXPECT_EQ(Rows(QStringLiteral("Reminders"), QStringLiteral("ID = %1 AND Actioned = FALSE").arg(id)), 1);
    // Changes the row behind the record's back. If the empty edit below wrote its held values,
    // 'oil the loco' would replace this text.
    Cn().Execute(QStringLiteral("UPDATE Reminders SET Reminder = 'changed elsewhere' WHERE ID = ?"), {id});
    again.BeginEdit();
    again.ApplyEdit();
    EXPECT_EQ(Cn().Scalar(QStringLiteral("SELECT Reminder FROM Reminders WHERE ID = ?"), {id}).toString(),
              QStringLiteral("changed elsewhere"));
}

TEST_F(CReminderTest, DeleteRemovesTheRowAndANewDeletedRecordWritesNothing)
{
    const qint32 id = AddReminder(QStringLiteral("20230315"), QStringLiteral("gone"));
    CReminder reminder;
    reminder.Load(id);
    reminder.BeginEdit();
    reminder.Delete();
    reminder.ApplyEdit();
    EXPECT_EQ(Rows(QStringLiteral("Reminders")), 0);
    // With its row gone the record counts as new again, so a further save would insert.
    EXPECT_TRUE(reminder.IsNew());

    CReminder fresh;
    fresh.BeginEdit();
    fresh.SetReminder(QStringLiteral("never stored"));
    fresh.Delete();
    fresh.ApplyEdit();
    EXPECT_EQ(Rows(QStringLiteral("Reminders")), 0);
    // ApplyEdit clears the deletion mark although there was no row to delete.
    EXPECT_FALSE(fresh.IsDeleted());
}

TEST_F(CReminderTest, LoadFailuresLeaveTheRecordNew)
{
    CReminder missing;
    EXPECT_NE(ErrorOf([&] { missing.Load(999); }), 0);
    EXPECT_TRUE(missing.IsNew());

    // Columns that refuse Null in our schema: stand for a damaged row with a view.
    const qint32 id = AddReminder(QStringLiteral("20230315"), QStringLiteral("x"));
    Cn().Execute(QStringLiteral("DROP TABLE Reminders"));
    Cn().Execute(QStringLiteral("CREATE TABLE Reminders (ID INTEGER PRIMARY KEY, ReminderDate TEXT, Reminder TEXT, "
                                "Actioned BOOLEAN)"));
    Cn().Execute(QStringLiteral("INSERT INTO Reminders VALUES (?, '20230315', NULL, 0)"), {id});
    CReminder nullNote;
    // The row is found but its note is Null, which raises 94. The record must still count as new,
    // not as half loaded.
    EXPECT_EQ(ErrorOf([&] { nullNote.Load(id); }), 94);
    EXPECT_TRUE(nullNote.IsNew());
}

TEST_F(CReminderTest, ListsComeInDateOrderAndFilter)
{
    // The rows go in out of date order, so insertion order cannot pass for sorting. The two notes
    // of 20230315 are expected in the order they were added.
    AddReminder(QStringLiteral("20230320"), QStringLiteral("later"));
    AddReminder(QStringLiteral("20230315"), QStringLiteral("one"), true);
    AddReminder(QStringLiteral("20230315"), QStringLiteral("two"));
    AddReminder(QStringLiteral("20221231"), QStringLiteral("earlier"));

    CReminders list;
    list.Load();
    EXPECT_EQ(Notes(list), (QStringList{"earlier", "one", "two", "later"}));
    list.LoadForDate(QStringLiteral("20230315"));
    EXPECT_EQ(Notes(list), (QStringList{"one", "two"}));
    // The apostrophe would end a string literal if the date were pasted into the SQL. Here it has
    // to match no row and raise nothing.
    list.LoadForDate(QStringLiteral("2023'0315"));
    EXPECT_EQ(list.Count(), 0);
    list.LoadNotActioned();
    EXPECT_EQ(Notes(list), (QStringList{"earlier", "two", "later"}));
    list.LoadActioned();
    EXPECT_EQ(Notes(list), (QStringList{"one"}));

    // Positions start at 1. With one member, both 0 and 2 lie outside the list and give nullptr.
    EXPECT_EQ(list.Item(0), nullptr);
    EXPECT_EQ(list.Item(2), nullptr);
    list.Remove(5);
    EXPECT_EQ(list.Count(), 1);
    list.Remove(1);
    EXPECT_EQ(list.Count(), 0);
    // Remove takes a member off the list only; the four rows stay in the table.
    EXPECT_EQ(Rows(QStringLiteral("Reminders")), 4);
}

TEST_F(CReminderTest, FailingStatementsKeepTheList)
{
    AddReminder(QStringLiteral("20230315"), QStringLiteral("kept"));
    CReminders list;
    list.Load();
    // Renaming the table makes the queries fail without losing the row. Load passes the error to
    // its caller, while LoadNotActioned reports it through the prompter and returns. Both must
    // leave the earlier members in place.
    Cn().Execute(QStringLiteral("ALTER TABLE Reminders RENAME TO RemindersAway"));
    EXPECT_NE(ErrorOf([&] { list.Load(); }), 0);
    EXPECT_EQ(Notes(list), (QStringList{"kept"}));

    testsupport::ScriptedPrompter prompter;
    prompter.ExpectPrefix(QStringLiteral("Error Loading Unactioned Reminders"), QString());
    list.LoadNotActioned();
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_EQ(Notes(list), (QStringList{"kept"}));
}

}  // namespace
