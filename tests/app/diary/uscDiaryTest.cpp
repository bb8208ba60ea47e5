/*
 * Drives the diary panel through its public calls, its child widgets and simulated mouse and
 * keyboard input, then checks both what it shows and what the Reminders table holds. A test
 * typically inserts rows, picks a date so that the panel fills its day lists, acts, and reads the
 * result back through the fixture's helpers. The rows must be in the table before the date is set,
 * because that call is what the tests rely on to show them. Where an action may queue further
 * work, the event loop is run before the outcome is read.
 */
#include "../data/RecordTestSupport.h"

#include "data/CReminder.h"
#include "diary/DiaryCalendar.h"
#include "diary/uscDiary.h"
#include "platform/core/Dates.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// Day slots run from 0 for Sunday to 6 for Saturday, so a slot number is also an offset from the
// Sunday of the shown week. The widget helpers look a child up by object name on each call and
// give null when there is no such child.
class uscDiaryTest : public recordtest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        panel = std::make_unique<uscDiary>();
        // The panel is really shown and activated because the tests ask for isVisible() and for
        // the focus widget. A child of a hidden parent is never visible.
        panel->resize(900, 600);
        panel->show();
        testsupport::ActivateWindow(panel.get());
    }
    void TearDown() override
    {
        // The panel goes first, so that it does not outlive what the base class takes down.
        panel.reset();
        DatabaseTest::TearDown();
    }
    // Dates are stored as text in year, month, day order: 15 March 2023 is "20230315". The
    // returned id is the highest one in the table, which is taken to be the row just inserted.
    qint32 AddRow(const QString& date, const QString& text, bool actioned = false)
    {
        Cn().Execute(QStringLiteral("INSERT INTO Reminders (ReminderDate, Reminder, Actioned) VALUES (?, ?, ?)"),
                     {date, text, actioned});
        return MaxId(QStringLiteral("Reminders"));
    }
    QTreeWidget* List(int slot) { return panel->findChild<QTreeWidget*>(QStringLiteral("lstDay%1").arg(slot)); }
    QLabel* Heading(int slot) { return panel->findChild<QLabel*>(QStringLiteral("lblDay%1").arg(slot)); }
    QPlainTextEdit* Editor() { return panel->findChild<QPlainTextEdit*>(QStringLiteral("txtEdit")); }
    QComboBox* Unactioned() { return panel->findChild<QComboBox*>(QStringLiteral("cmbUnactioned")); }
    DiaryCalendar* Calendar() { return panel->findChild<DiaryCalendar*>(QStringLiteral("cal1")); }
    QAction* Tool(const char* name) { return panel->findChild<QAction*>(QString::fromLatin1(name)); }
    bool Bold(const QDate& date) { return Calendar()->DayBold(date); }
    QStringList RowTexts(int slot)
    {
        QStringList rows;
        for (int i = 0; i < List(slot)->topLevelItemCount(); ++i)
            rows.append(List(slot)->topLevelItem(i)->text(0));
        return rows;
    }
    QStringList DropDown()
    {
        QStringList entries;
        for (int i = 0; i < Unactioned()->count(); ++i)
            entries.append(Unactioned()->itemText(i));
        return entries;
    }
    // A column name cannot be bound as a parameter, so it is put into the SQL text and must be a
    // literal column name from the test. Only the id is bound.
    QString Stored(qint32 id, const char* column)
    {
        return Cn()
            .Scalar(QStringLiteral("SELECT %1 FROM Reminders WHERE ID = ?").arg(QLatin1String(column)), {id})
            .toString();
    }
    bool Actioned(qint32 id)
    {
        return Cn().Scalar(QStringLiteral("SELECT Actioned FROM Reminders WHERE ID = ?"), {id}).toBool();
    }
    // Typing into the open editor, which holds the focus.
    void Type(const QString& text)
    {
        testsupport::ActivateWindow(panel.get());
        // The keys go to whatever holds the focus, so a wrong focus is reported here rather than
        // only showing up later as missing text.
        EXPECT_EQ(QApplication::focusWidget(), Editor());
        testsupport::Type(text);
    }

    // The week around this date runs from Sunday 12 to Saturday 18 March 2023, and the date itself
    // falls in slot 3.
    const QDate wednesday{2023, 3, 15};
    std::unique_ptr<uscDiary> panel;
};

TEST_F(uscDiaryTest, WeekOfWednesdayShowsHeadingsColoursAndEachDaysReminders)
{
    AddRow(QStringLiteral("20230312"), QStringLiteral("sunday note"));
    AddRow(QStringLiteral("20230318"), QStringLiteral("saturday note"), true);
    // 19 March is the Sunday after the shown week: it belongs in none of the lists, yet the
    // calendar must still show it bold.
    AddRow(QStringLiteral("20230319"), QStringLiteral("next week"));
    panel->SetCurrentDate(wednesday);

    // The trailing blank is part of each prefix, so cutting off its length leaves just the date:
    // "Sunday " takes 7 characters.
    const char* names[] = {"Sunday ", "Monday ", "Tuesday ", "Wednesday ", "Thursday ", "Friday ", "Saturday "};
    for (int i = 0; i < 7; ++i) {
        const QString text = Heading(i)->text();
        ASSERT_TRUE(text.startsWith(QLatin1String(names[i]))) << text.toStdString();
        // What the heading shows reads back to the same day.
        EXPECT_EQ(platform::ParseShortDate(text.mid(static_cast<int>(strlen(names[i])))), QDate(2023, 3, 12 + i));
        const QColor back = Heading(i)->palette().color(QPalette::Window);
        // Slot 3 is the selected Wednesday and has a colour of its own; the other six share one.
        EXPECT_EQ(back, i == 3 ? QColor(0, 64, 64) : QColor(231, 233, 216)) << i;
    }
    EXPECT_EQ(RowTexts(0), QStringList{"sunday note"});
    EXPECT_EQ(RowTexts(6), QStringList{"saturday note"});
    EXPECT_EQ(List(6)->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(RowTexts(3).isEmpty());
    EXPECT_TRUE(Bold(QDate(2023, 3, 12)));
    EXPECT_TRUE(Bold(QDate(2023, 3, 19)));
    EXPECT_FALSE(Bold(QDate(2023, 3, 13)));
    EXPECT_FALSE(Tool("btnEdit")->isEnabled());
}

TEST_F(uscDiaryTest, AddEditTickAndDeleteAReminder)
{
    panel->SetCurrentDate(wednesday);
    panel->AddReminder();
    ASSERT_TRUE(Editor()->isVisible());
    Type(QStringLiteral("service the loco"));
    testsupport::Key(Qt::Key_Return);
    EXPECT_FALSE(Editor()->isVisible());
    const qint32 id = MaxId(QStringLiteral("Reminders"));
    EXPECT_EQ(Stored(id, "ReminderDate"), QStringLiteral("20230315"));
    EXPECT_EQ(Stored(id, "Reminder"), QStringLiteral("service the loco"));  // Enter added no line break
    EXPECT_FALSE(Actioned(id));
    EXPECT_EQ(RowTexts(3), QStringList{"service the loco"});
    EXPECT_TRUE(Bold(wednesday));
    // The new reminder is not actioned, so its date appears in the drop-down.
    EXPECT_EQ(DropDown(), QStringList{platform::FormatShortDate(wednesday)});

    // Editing and clearing the text keeps the stored text.
    List(3)->setCurrentItem(List(3)->topLevelItem(0));
    panel->EditSelectedReminder();
    ASSERT_TRUE(Editor()->isVisible());
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("service the loco"));
    Editor()->clear();
    panel->SetEditInProgress(false);
    EXPECT_EQ(Stored(id, "Reminder"), QStringLiteral("service the loco"));

    // Ticking the row marks it actioned and takes it out of the drop-down.
    List(3)->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Work queued by the tick gets its turn before the table and the drop-down are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Actioned(id));
    EXPECT_TRUE(DropDown().isEmpty());
    // An actioned reminder still keeps its day bold; only the deletion below clears it.
    EXPECT_TRUE(Bold(wednesday));

    // Delete asks nothing (a box would fail the scripted prompter).
    testsupport::ScriptedPrompter prompter;
    // RemoveReminder takes no argument and works from the selection, so the row is made current
    // first.
    List(3)->setCurrentItem(List(3)->topLevelItem(0));
    panel->RemoveReminder();
    EXPECT_EQ(Rows(QStringLiteral("Reminders")), 0);
    EXPECT_TRUE(RowTexts(3).isEmpty());
    EXPECT_FALSE(Bold(wednesday));
}

// Filling a list sets check marks from code, which must not be taken for the user ticking a row.
// One actioned and one open reminder are used, so a wrong write in either direction is caught.
TEST_F(uscDiaryTest, ReloadingTheListsNeverChangesActioned)
{
    const qint32 done = AddRow(QStringLiteral("20230315"), QStringLiteral("done"), true);
    const qint32 open = AddRow(QStringLiteral("20230316"), QStringLiteral("open"));
    for (int i = 0; i < 3; ++i) {
        // The passes select 15, 16 and 17 March, all in one week, and switch the view each time,
        // so the same two reminders are loaded again and again.
        panel->SetCurrentDate(wednesday.addDays(i));
        panel->Setview();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(Actioned(done));
    EXPECT_FALSE(Actioned(open));
}

TEST_F(uscDiaryTest, EveryWayOutOfTheEditorSavesNonBlankText)
{
    panel->SetCurrentDate(wednesday);
    // The routes run in order on one panel, each starting from the date and view the one before
    // left behind. The check therefore counts rows and does not look at a particular day.
    const std::vector<std::pair<const char*, std::function<void()>>> routes = {
        {"calendar date", [&] { panel->SetCurrentDate(wednesday.addDays(1)); }},
        {"view switch", [&] { panel->Setview(); }},
        {"close request", [&] { panel->SetEditInProgress(false); }},
        {"tool",
         [&] {
             // A disabled action may ignore trigger(), so the tool is enabled first to be sure
             // that its handler runs.
             Tool("btnWeek")->setEnabled(true);
             Tool("btnWeek")->trigger();
         }},
    };
    int saved = 0;
    for (const auto& [route, leave] : routes) {
        panel->AddReminder();
        Type(QStringLiteral("via ") + QLatin1String(route));
        leave();
        ++saved;
        // The count must grow by exactly one per route, from 1 to 4, which catches a text saved
        // twice as well as one lost.
        EXPECT_EQ(Rows(QStringLiteral("Reminders")), saved) << route;
        EXPECT_FALSE(Editor()->isVisible()) << route;
    }
    // Blank or only blanks: nothing is stored.
    panel->AddReminder();
    Type(QStringLiteral("   "));
    panel->SetEditInProgress(false);
    EXPECT_EQ(Rows(QStringLiteral("Reminders")), saved);
}

// The window shows another view and hides the panel while a reminder is
// typed: the reminder is saved, and the panel, no longer on show, leaves the
// keyboard focus in the window's other controls.
TEST_F(uscDiaryTest, HidingThePanelSavesTheOpenEditAndLeavesTheFocusAlone)
{
    // This test needs the panel inside a larger window, so the fixture's own is dropped. The
    // helpers that go through it cannot be used from here on, hence the direct findChild calls.
    // The window owns the new panel and deletes it.
    panel.reset();
    AddRow(QStringLiteral("20230315"), QStringLiteral("oil the points"));
    QWidget window;
    auto* diary = new uscDiary(&window);
    diary->resize(900, 600);
    auto* other = new QLineEdit(&window);
    // The line edit sits below the 600 pixel high panel, so it stays visible as a place for the
    // focus once the panel is hidden.
    other->move(0, 610);
    window.resize(900, 640);
    window.show();
    testsupport::ActivateWindow(&window);
    diary->SetCurrentDate(wednesday);
    auto* list = diary->findChild<QTreeWidget*>(QStringLiteral("lstDay3"));
    testsupport::Click(list->viewport(), list->visualItemRect(list->topLevelItem(0)).center());
    QCoreApplication::processEvents();
    diary->AddReminder();
    ASSERT_EQ(QApplication::focusWidget(), diary->findChild<QPlainTextEdit*>(QStringLiteral("txtEdit")));
    testsupport::Type(QStringLiteral("Grease points"));

    // Nothing closes the editor explicitly, so the save checked next has to come from the hiding
    // itself.
    diary->hide();
    EXPECT_EQ(Stored(MaxId(QStringLiteral("Reminders")), "Reminder"), QStringLiteral("Grease points"));
    EXPECT_FALSE(diary->EditInProgress());
    QWidget* focus = QApplication::focusWidget();
    // The message reads the widget's name only when the check fails, and it can fail only with a
    // widget that is not null.
    EXPECT_TRUE(focus == nullptr || focus->isVisible()) << focus->objectName().toStdString();
}

TEST_F(uscDiaryTest, UnactionedDropDownListsADatePerReminderAndEmptiesAfterAChoice)
{
    // Three reminders on one date must give three equal entries, at indexes 0 to 2, which puts 1
    // April at index 3. The actioned one of 1 March would come first by date if it were wrongly
    // listed.
    for (int i = 0; i < 3; ++i)
        AddRow(QStringLiteral("20230320"), QStringLiteral("three %1").arg(i));
    AddRow(QStringLiteral("20230401"), QStringLiteral("later"));
    AddRow(QStringLiteral("20230301"), QStringLiteral("done"), true);
    panel->SetCurrentDate(wednesday);
    const QString first = platform::FormatShortDate(QDate(2023, 3, 20));
    EXPECT_EQ(DropDown(), (QStringList{first, first, first, platform::FormatShortDate(QDate(2023, 4, 1))}));

    Unactioned()->setCurrentIndex(3);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit Unactioned()->activated(3);
    EXPECT_EQ(panel->CurrentDate(), QDate(2023, 4, 1));
    EXPECT_EQ(Unactioned()->currentText(), QString());
    EXPECT_EQ(Calendar()->SelectedDate(), QDate(2023, 4, 1));
}

// A double-click as the mouse makes it (press, release, double-click,
// release): the editor opens and stays open for typing, on an empty day of
// another weekday and on a reminder's row.
TEST_F(uscDiaryTest, RealDoubleClickOpensTheEditorOnAnEmptyDayAndOnARow)
{
    const qint32 monday = AddRow(QStringLiteral("20230313"), QStringLiteral("oil the points"));
    // The editor must open with the text in shown; typed is then added, and the row must read as
    // the two joined.
    struct Case {
        const char* name;
        int slot;
        bool onRow;
        QString shown;
        QString typed;
        QDate date;
    };
    const Case cases[] = {
        {"empty Friday", 5, false, QString(), QStringLiteral("friday job"), QDate(2023, 3, 17)},
        {"Monday's row", 1, true, QStringLiteral("oil the points"), QStringLiteral(" and the crossing"),
         QDate(2023, 3, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from Wednesday, so the move to 17 or 13 March can only come from
        // the double-click.
        panel->SetCurrentDate(wednesday);
        QTreeWidget* list = List(c.slot);
        // Item rectangles are in viewport coordinates, which is why the double-click is sent to
        // the viewport. In an empty list the point (10, 10) lies on no row.
        const QPoint at = c.onRow ? list->visualItemRect(list->topLevelItem(0)).center() : QPoint(10, 10);
        testsupport::DoubleClick(list->viewport(), at);
        // What the double-click set going (the day chosen, the editor opened) has run.
        ASSERT_TRUE(testsupport::WaitUntilIdle());
        EXPECT_EQ(panel->CurrentDate(), c.date);
        ASSERT_TRUE(Editor()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Editor());
        EXPECT_EQ(Editor()->toPlainText(), c.shown);
        if (c.onRow) {
            EXPECT_FALSE(Tool("btnEdit")->isEnabled());
            EXPECT_FALSE(Tool("btnRemove")->isEnabled());
            // The cursor is moved to the end so that the typed text follows the stored text
            // instead of landing before it or replacing it.
            testsupport::Key(Qt::Key_End, Qt::ControlModifier);
        }
        testsupport::Type(c.typed);
        // Key_Enter is the keypad's key; the add test uses Key_Return, so both are covered.
        testsupport::Key(Qt::Key_Enter);
        EXPECT_FALSE(Editor()->isVisible());
        EXPECT_EQ(RowTexts(c.slot), QStringList{c.shown + c.typed});
    }
    EXPECT_EQ(Stored(monday, "Reminder"), QStringLiteral("oil the points and the crossing"));
    // Monday's row was changed in place, so the highest id still belongs to the reminder added on
    // Friday.
    EXPECT_EQ(Stored(MaxId(QStringLiteral("Reminders")), "ReminderDate"), QStringLiteral("20230317"));
}

// Visibility is checked twice, since a new date in day view must also swap the visible list, here
// from slot 3 to slot 5.
TEST_F(uscDiaryTest, DayViewShowsOnlyTheSelectedDay)
{
    panel->SetCurrentDate(wednesday);
    panel->Setview();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(List(i)->isVisible(), i == 3) << i;
    panel->SetCurrentDate(QDate(2023, 3, 17));
    EXPECT_TRUE(List(5)->isVisible());
    EXPECT_FALSE(List(3)->isVisible());
}

}  // namespace

// A reminder removed since its list was filled is not edited, and the
// failure to load it leaves its trace.
TEST_F(uscDiaryTest, AReminderGoneSinceTheListWasFilledLeavesATrace)
{
    // The message handler is a plain function pointer, so the lambda can capture nothing and needs
    // a static list. That list outlives the test and is cleared for a repeated run in the same
    // process.
    static QStringList traces;
    traces.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (QLatin1String(context.category) == QLatin1String("railkeep.passedover"))
                traces << message;
        });
    const qint32 id = AddRow(QStringLiteral("20230315"), QStringLiteral("order the coaches"));
    panel->SetCurrentDate(wednesday);
    // The row is deleted behind the panel's back, so its list still shows an item whose reminder
    // no longer exists.
    Cn().Execute(QStringLiteral("DELETE FROM Reminders WHERE ID = ?"), {id});
    QTreeWidget* list = List(3);
    testsupport::DoubleClick(list->viewport(), list->visualItemRect(list->topLevelItem(0)).center());
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    // The earlier handler is put back before the checks, so later messages take their usual way
    // again.
    qInstallMessageHandler(previous);
    EXPECT_FALSE(Editor()->isVisible());
    // Exactly one trace is expected, and the test stops here otherwise, because the next check
    // reads the first entry.
    ASSERT_EQ(traces.size(), 1) << traces.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(traces[0].startsWith(QStringLiteral("uscDiary::ListDoubleClicked passed over:")))
        << traces[0].toStdString();
}
