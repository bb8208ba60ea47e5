// The schedule of costs: rows, totals and the balance's colour, and the cost
// entry dialog's adding, editing, amounts and dates.
#include "ValuationsFixture.h"

#include "data/CCostSchedule.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "valuations/frmCostSchedule.h"
#include "valuations/frmPennetCostSchedule.h"
#include "valuations/uscCostSchedule.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <limits>
#include <utility>

using testsupport::Child;

namespace {

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

// Checks the cost schedule at two levels: the list with its totals inside frmPennetCostSchedule,
// and the frmCostSchedule dialog that edits one entry. Entries are written to the CostSchedule
// table first, then Open makes the window, which reads and totals them when it is given the item's
// ID. Dialogs raised by a click run inside that click, so their steps are queued on a
// ScriptedModalRunner beforehand. Amounts are fixed-point with four decimals, so a raw value of
// 10000 is one unit of currency, and results are compared both as shown text and as raw values.
class frmCostScheduleTest : public testsupport::ValuationsFixture {
protected:
    // Stores an entry for the fixture's item, past the dialog, and returns the value the tests use
    // as its ID. Every entry made here has the same created date and details, so tests tell them
    // apart by amounts or follow-up.
    qint64 Entry(double budget, double actual, const QString& followUpDetails = QString(),
                 const QString& followUpDate = QString())
    {
        auto row = Db().NewRow(QStringLiteral("CostSchedule"));
        row.Set(QStringLiteral("PennetID"), itemId);
        row.Set(QStringLiteral("CreatedDate"), QStringLiteral("20260201"));
        row.Set(QStringLiteral("Details"), QStringLiteral("Repaint"));
        row.Set(QStringLiteral("Budget"), budget);
        row.Set(QStringLiteral("Actual"), actual);
        row.Set(QStringLiteral("FollowUpDetails"), followUpDetails);
        row.Set(QStringLiteral("FollowUpDate"), followUpDate);
        return row.Update();
    }
    // The list is filled during this call, so entries must be stored before it, and any error the
    // filling raises must already be expected by a runner.
    std::unique_ptr<frmPennetCostSchedule> Open()
    {
        auto window = std::make_unique<frmPennetCostSchedule>();
        window->SetPennetID(static_cast<qint32>(itemId));
        window->SetPennetTitle(QStringLiteral("Mallard"));
        return window;
    }
    // Counts in the table and not in the list, so a test can tell a row that was really written or
    // deleted from one that only appears or disappears on screen.
    int Entries() { return Count(QStringLiteral("SELECT Count(*) FROM CostSchedule WHERE PennetID = ?"), {itemId}); }
};

TEST_F(frmCostScheduleTest, TheBalanceIsBlackAboveZeroAndRedOtherwise)
{
    struct Case {
        double actual;
        double balance;
        QColor colour;
    };
    // The balance is budget less actual, with a budget of 100 each time: 100 - 40 = 60 is black,
    // while 100 - 100 = 0 and 100 - 130 = -30 are red. Zero belongs to the red side.
    for (const Case& c : {Case{40, 60, Qt::black}, Case{100, 0, Qt::red}, Case{130, -30, Qt::red}}) {
        SCOPED_TRACE(c.balance);
        // Clears the previous case's entry, which would otherwise be added to this one's totals.
        Db().Execute(QStringLiteral("DELETE FROM CostSchedule"));
        Entry(100, c.actual);
        auto window = Open();
        uscCostSchedule* list = Child<uscCostSchedule>(*window, "uscCostSchedule1");
        EXPECT_EQ(Child<QLabel>(*list, "lblTotBudget")->text(), Money(100));
        EXPECT_EQ(Child<QLabel>(*list, "lblTotActual")->text(), Money(c.actual));
        EXPECT_EQ(Child<QLabel>(*list, "lblBalance")->text(), Money(c.balance));
        EXPECT_EQ(Child<QLabel>(*list, "lblBalance")->palette().color(QPalette::WindowText), c.colour);
    }
}

// Totals whose exact value ends in a half cent show it rounded up, at any
// size of amount: they are added as fixed-point amounts and shown from them.
TEST_F(frmCostScheduleTest, TotalsEndingInAHalfCentAreShownExactly)
{
    // Takes the default locale when it is constructed and puts it back when the test ends, even if
    // the test leaves early. It must therefore be declared before setDefault is called.
    struct LocaleRestored {
        QLocale previous;
        ~LocaleRestored() { QLocale::setDefault(previous); }
    } restored;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The third row's balance is 1236685.515 - 0.01 = 1236685.505, shown as $1,236,685.51.
    // Subtracting from the rounded budget would give the same here, but the first row separates
    // the methods: rounding 0.5025 twice before adding gives 1.00, not 1.01. In the second row a
    // double near 10^14 moves in steps of 1/64, too coarse to hold the added 0.005.
    const struct {
        double budgets[2];
        double actual;
        const char* budget;
        const char* balance;
    } cases[] = {
        {{0.5025, 0.5025}, 0, "$1.01", "$1.01"},
        {{99999999999999, 0.005}, 0, "$99,999,999,999,999.01", "$99,999,999,999,999.01"},
        {{1000000, 236685.515}, 0.01, "$1,236,685.52", "$1,236,685.51"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        Db().Execute(QStringLiteral("DELETE FROM CostSchedule"));
        // The whole actual cost goes on the first entry, so the balance of a case is both budgets
        // less this one amount.
        Entry(c.budgets[0], c.actual);
        Entry(c.budgets[1], 0);
        auto window = Open();
        uscCostSchedule* list = Child<uscCostSchedule>(*window, "uscCostSchedule1");
        EXPECT_EQ(Child<QLabel>(*list, "lblTotBudget")->text(), QLatin1String(c.budget));
        EXPECT_EQ(Child<QLabel>(*list, "lblBalance")->text(), QLatin1String(c.balance));
    }
}

// A money amount is a 64-bit count of ten-thousandths, so its largest value is
// 922,337,203,685,477.5807. Nine entries of 99,999,999,999,999 come to 899,999,999,999,991 and
// fit, while ten come to 999,999,999,999,990 and do not.
TEST_F(frmCostScheduleTest, ATotalPastTheMoneyRangeIsReportedAndNeverShown)
{
    // Nine of the largest amounts a cost entry takes still make a total, shown whole.
    for (int i = 0; i < 9; ++i)
        Entry(99999999999999.0, 0);
    {
        auto window = Open();
        uscCostSchedule* list = Child<uscCostSchedule>(*window, "uscCostSchedule1");
        auto* budget = Child<QLabel>(*list, "lblTotBudget");
        EXPECT_EQ(budget->text(), Money(899999999999991.0));
        // The label shows a formatted text, so the total itself is checked as well, down to its
        // last unit.
        EXPECT_EQ(list->TotalBudget().ToString(), QStringLiteral("899999999999991"));
        // Every total label is wide enough for the widest amount of the money
        // range, and no caption runs into its total or into the buttons.
        const QFontMetrics metrics(budget->font());
        // Both ends of the range are measured because the lowest amount also carries a minus sign,
        // and how that is written depends on the locale.
        const int widest =
            std::max(metrics.horizontalAdvance(
                         modValuations::Money(platform::Currency::FromRaw(std::numeric_limits<qint64>::min()))),
                     metrics.horizontalAdvance(
                         modValuations::Money(platform::Currency::FromRaw(std::numeric_limits<qint64>::max()))));
        // geometry() is relative to a widget's parent, so comparing this edge with the labels'
        // edges counts on them sharing one parent.
        const int buttonsEnd = Child<QPushButton>(*list, "cmdEdit")->geometry().right();
        for (const auto& [caption, total] : {std::pair{"Label1", "lblTotBudget"}, std::pair{"Label2", "lblTotActual"},
                                             std::pair{"Label3", "lblBalance"}}) {
            SCOPED_TRACE(total);
            const QRect c = Child<QLabel>(*list, caption)->geometry();
            const QRect t = Child<QLabel>(*list, total)->geometry();
            EXPECT_GE(t.width(), widest);
            EXPECT_LE(t.right(), list->width());
            EXPECT_LT(c.right(), t.left());
            EXPECT_GT(c.left(), buttonsEnd);
            // The caption needs its full size hint, or its text would be cut even though the
            // rectangles don't touch.
            EXPECT_GE(c.width(), Child<QLabel>(*list, caption)->sizeHint().width());
        }
    }

    // Eleven pass the range, stored as the cost entry dialog stores them: the
    // window reports it and shows no total, but lists every entry.
    qint32 eleventh = 0;
    // Two entries on top of the nine already stored. The loop leaves the ID of the last one in
    // eleventh, and its details read "Crane 11" because i + 10 is 11 on the second round.
    for (int i = 0; i < 2; ++i) {
        CCostSchedule entry;
        entry.BeginEdit();
        entry.SetPennetID(static_cast<qint32>(itemId));
        entry.SetCreatedDate(QStringLiteral("20260301"));
        entry.SetDetails(QStringLiteral("Crane %1").arg(i + 10));
        // The raw value is 99,999,999,999,999 times 10,000, the same amount as in the nine entries
        // before it.
        entry.SetBudget(platform::Currency::FromRaw(999999999999990000));
        entry.ApplyEdit();
        eleventh = entry.ID();
    }
    // Queues one error window and checks the module, procedure and text it reports. Hiding the
    // dialog ends its run, so the code that raised it can go on.
    const auto expectOverflow = [](ScriptedModalRunner& runner) {
        runner.Expect(QStringLiteral("frmError"), [](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "txtModule")->text(), QStringLiteral("uscCostSchedule"));
            EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), QStringLiteral("PopulateCostSchedule"));
            EXPECT_EQ(Child<QPlainTextEdit>(d, "txtDescription")->toPlainText(), QStringLiteral("Overflow"));
            d.hide();
        });
    };
    std::unique_ptr<frmPennetCostSchedule> window;
    {
        // The runner must be in place before Open, because the overflow is met while the window is
        // being filled.
        ScriptedModalRunner runner;
        expectOverflow(runner);
        window = Open();
        EXPECT_EQ(runner.Shown(), 1);
    }
    window->show();
    uscCostSchedule* list = Child<uscCostSchedule>(*window, "uscCostSchedule1");
    // An empty label is expected here, not a zero: zero would look like a real total.
    for (const char* total : {"lblTotBudget", "lblTotActual", "lblBalance"})
        EXPECT_EQ(Child<QLabel>(*list, total)->text(), QString()) << total;
    EXPECT_EQ(list->TotalBudget().Raw(), 0);
    auto* rows = Child<QTreeWidget>(*list, "lstCosts");
    ASSERT_EQ(rows->topLevelItemCount(), 11);
    QTreeWidgetItem* last = rows->topLevelItem(10);
    // Each row carries its entry's ID as "K" plus the number in the first column's user data.
    // Matching it ties the last row to the entry stored last.
    EXPECT_EQ(last->data(0, Qt::UserRole).toString(), QStringLiteral("K%1").arg(eleventh));
    EXPECT_EQ(last->text(1), QStringLiteral("Crane 11"));
    EXPECT_TRUE(Child<QPushButton>(*list, "cmdEdit")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(*list, "cmdRemove")->isEnabled());

    // The eleventh is picked in the list and removed; ten still pass the range.
    rows->scrollToItem(last);
    // The row was scrolled into view first, since a click at the position of a row outside the
    // viewport would miss it. The next line makes sure the right row is current before anything is
    // removed.
    testsupport::Click(rows->viewport(), rows->visualItemRect(last).center());
    ASSERT_EQ(rows->currentItem(), last);
    {
        // One click raises two things: the question, and then the error window, because the list
        // is totalled again and 999,999,999,999,990 is still out of range. Both must be scripted
        // before the click.
        ScriptedModalRunner runner;
        expectOverflow(runner);
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Confirmation"),
                       QStringLiteral("Are you sure you want to remove this cost entry?"), QStringLiteral("Yes"));
        testsupport::Click(Child<QPushButton>(*list, "cmdRemove"));
        EXPECT_EQ(runner.Shown(), 1);
    }
    // The table has lost exactly one row, and the next line confirms that it was the chosen one.
    // The list follows even though the totals failed again.
    EXPECT_EQ(Entries(), 10);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM CostSchedule WHERE ID = ?"), {eleventh}), 0);
    EXPECT_EQ(rows->topLevelItemCount(), 10);
}

TEST_F(frmCostScheduleTest, RowsShowTheEntriesAndAnEmptyScheduleHasNothingToEdit)
{
    {
        auto window = Open();
        uscCostSchedule* list = Child<uscCostSchedule>(*window, "uscCostSchedule1");
        EXPECT_EQ(Child<QLabel>(*window, "lblPennet")->text(), QStringLiteral("Mallard"));
        EXPECT_EQ(Child<QTreeWidget>(*list, "lstCosts")->topLevelItemCount(), 0);
        EXPECT_EQ(Child<QLabel>(*list, "lblBalance")->text(), Money(0));
        // An empty schedule balances to zero, which takes the red colour like any other balance
        // that is not above zero.
        EXPECT_EQ(Child<QLabel>(*list, "lblBalance")->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_FALSE(Child<QPushButton>(*list, "cmdEdit")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(*list, "cmdRemove")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(*list, "cmdAdd")->isEnabled());
    }
    // The two entries differ in their follow-up: the first has details but no date, the second a
    // date but no details.
    Entry(100, 40, QStringLiteral("Ask the painter"));
    Entry(20, 0, QString(), QStringLiteral("20260401"));
    auto window = Open();
    uscCostSchedule* list = Child<uscCostSchedule>(*window, "uscCostSchedule1");
    // The columns run created date, details, budget, actual, follow-up details, so index 4 further
    // down is the follow-up cell.
    EXPECT_EQ(Row(Child<QTreeWidget>(*list, "lstCosts"), 0),
              (QStringList{Short(2026, 2, 1), QStringLiteral("Repaint"), Money(100), Money(40),
                           QStringLiteral("Ask the painter")}));
    // Only a follow-up date: the follow-up cell stays empty.
    EXPECT_EQ(Row(Child<QTreeWidget>(*list, "lstCosts"), 1).value(4), QString());
    EXPECT_EQ(Child<QLabel>(*list, "lblTotBudget")->text(), Money(120));
    EXPECT_TRUE(Child<QPushButton>(*list, "cmdEdit")->isEnabled());
}

TEST_F(frmCostScheduleTest, AddingSavesOrCancelsAndEditingAlwaysRefills)
{
    auto window = Open();
    uscCostSchedule* list = Child<uscCostSchedule>(*window, "uscCostSchedule1");
    {
        ScriptedModalRunner runner;
        // This step runs while the click on cmdAdd below is still in progress. The cast is sound
        // because the runner is told to expect frmCostSchedule, and that class is the one created
        // for the name.
        runner.Expect(QStringLiteral("frmCostSchedule"), [this](QDialog& d) {
            auto& dialog = static_cast<frmCostSchedule&>(d);
            EXPECT_EQ(Child<QTabWidget>(dialog, "SSTab1")->currentIndex(), 0);
            EXPECT_EQ(Child<QLineEdit>(dialog, "dtCreated")->text(), Short(2026, 3, 10));
            EXPECT_EQ(Child<QLineEdit>(dialog, "txtBudget")->text(), Money(0));
            EXPECT_TRUE(Child<QPushButton>(dialog, "cmdApply")->isEnabled());
            // Cancelling a new entry sets Cancelled(), and the count after the click shows that no
            // row was left behind.
            Child<QPushButton>(dialog, "cmdCancel")->click();
            EXPECT_TRUE(dialog.Cancelled());
        });
        Child<QPushButton>(*list, "cmdAdd")->click();
    }
    EXPECT_EQ(Entries(), 0);
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmCostSchedule"), [](QDialog& d) {
            auto& dialog = static_cast<frmCostSchedule&>(d);
            Child<QPlainTextEdit>(dialog, "txtDetails")->setPlainText(QStringLiteral("New tender"));
            // The budget is entered through the Enter helper and not by setText alone, as the
            // amount is read when the box is left.
            Enter(Child<QLineEdit>(dialog, "txtBudget"), QStringLiteral("75"));
            Child<QPushButton>(dialog, "cmdApply")->click();
            EXPECT_FALSE(dialog.Cancelled());
            // Once saved, the entry exists and there is nothing left to cancel, so the button's
            // caption becomes "Close".
            EXPECT_EQ(Child<QPushButton>(dialog, "cmdCancel")->text(), QStringLiteral("Close"));
        });
        Child<QPushButton>(*list, "cmdAdd")->click();
    }
    ASSERT_EQ(Entries(), 1);
    EXPECT_EQ(Column(Child<QTreeWidget>(*list, "lstCosts"), 1), QStringList{QStringLiteral("New tender")});
    EXPECT_EQ(Child<QLabel>(*list, "lblTotBudget")->text(), Money(75));
    // The table holds a single row at this point, so the highest ID is that of the entry just
    // added.
    const qint64 id = Db().Scalar(QStringLiteral("SELECT Max(ID) FROM CostSchedule")).toLongLong();
    EXPECT_EQ(Stored(QStringLiteral("CostSchedule"), QStringLiteral("CreatedDate"), id).toString(),
              QStringLiteral("20260310"));

    // Editing and closing without saving: nothing written, the list filled again.
    Db().Execute(QStringLiteral("UPDATE CostSchedule SET Details = 'Changed elsewhere'"));
    {
        // The details were changed directly in the table beforehand. The new text can reach the
        // list only if the rows are read again after the dialog closes.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmCostSchedule"), [](QDialog& d) {
            auto& dialog = static_cast<frmCostSchedule&>(d);
            EXPECT_EQ(Child<QPushButton>(dialog, "cmdCancel")->text(), QStringLiteral("Close"));
            Child<QPlainTextEdit>(dialog, "txtFollowUpDetails")->setPlainText(QStringLiteral("not kept"));
            Child<QPushButton>(dialog, "cmdCancel")->click();
            // The same button leaves Cancelled() false here, unlike on a new entry: closing an
            // edit is not a cancelled addition.
            EXPECT_FALSE(dialog.Cancelled());
        });
        Child<QPushButton>(*list, "cmdEdit")->click();
    }
    EXPECT_EQ(Column(Child<QTreeWidget>(*list, "lstCosts"), 1), QStringList{QStringLiteral("Changed elsewhere")});
    EXPECT_EQ(Stored(QStringLiteral("CostSchedule"), QStringLiteral("FollowUpDetails"), id).toString(), QString());

    // Remove asks first.
    ScriptedPrompter prompts;
    prompts.Expect(QStringLiteral("Confirmation"), QStringLiteral("Are you sure you want to remove this cost entry?"),
                   QStringLiteral("Yes"));
    Child<QPushButton>(*list, "cmdRemove")->click();
    EXPECT_EQ(Entries(), 0);
    EXPECT_EQ(Child<QTreeWidget>(*list, "lstCosts")->topLevelItemCount(), 0);
}

TEST_F(frmCostScheduleTest, TheEntryDialogKeepsAmountsAndRefusesBadDates)
{
    const qint64 id = Entry(100, 40);
    // The entry is shared between the test and the dialog, so what a box writes into it can be
    // read here without saving. It is loaded and put into editing before the dialog receives it.
    auto entry = std::make_shared<CCostSchedule>();
    entry->Load(static_cast<qint32>(id));
    entry->BeginEdit();
    frmCostSchedule dialog;
    // An edit opened from the list has this caption. The dialog is made directly here, so the test
    // sets it.
    Child<QPushButton>(dialog, "cmdCancel")->setText(QStringLiteral("Close"));
    dialog.SetCostSchedule(entry);

    // Not a number: the entry keeps its budget and the box shows it.
    Enter(Child<QLineEdit>(dialog, "txtBudget"), QStringLiteral("abc"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtBudget")->text(), Money(100));
    EXPECT_EQ(entry->Budget(), platform::Currency::FromDouble(100));
    // The box's own currency text reads back.
    Enter(Child<QLineEdit>(dialog, "txtActual"), Money(1234.5));
    // The typed text carries whatever symbol and separators Money puts in, and 1234.5 must come
    // out of it unchanged.
    EXPECT_EQ(entry->Actual(), platform::Currency::FromDouble(1234.5));

    struct Case {
        QString created;
        QString followUp;
        QString notice;
    };
    // Each case has one bad date, so just one notice is due. The second case gives a valid created
    // date so that the fault lies in the follow-up date alone.
    const QList<Case> cases = {
        {QStringLiteral("31/02/2026x"), QString(), QStringLiteral("Created Date - Invalid date format.")},
        {Short(2026, 2, 1), QStringLiteral("31.02.2026"), QStringLiteral("Follow Up Date - Invalid date format.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        Child<QLineEdit>(dialog, "dtCreated")->setText(c.created);
        Child<QLineEdit>(dialog, "dtFollowUp")->setText(c.followUp);
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Input Error"), c.notice);
        // A refused Apply leaves the dialog usable: the same dialog goes through the second case
        // and then saves.
        Child<QPushButton>(dialog, "cmdApply")->click();
        EXPECT_TRUE(prompts.AllShown());
    }
    // An emptied follow-up date is stored empty.
    Child<QLineEdit>(dialog, "dtCreated")->setText(Short(2026, 2, 1));
    // A real date is put in before clearing, so the box passes from a date to empty and is not
    // simply left as it was.
    Child<QLineEdit>(dialog, "dtFollowUp")->setText(Short(2026, 5, 1));
    Child<QLineEdit>(dialog, "dtFollowUp")->clear();
    Child<QPushButton>(dialog, "cmdApply")->click();
    EXPECT_EQ(Stored(QStringLiteral("CostSchedule"), QStringLiteral("FollowUpDate"), id).toString(), QString());
    // This Apply also stores the actual typed earlier, 1234.5, while the budget is still the 100
    // that "abc" failed to replace.
    EXPECT_DOUBLE_EQ(StoredMoney(QStringLiteral("CostSchedule"), QStringLiteral("Actual"), id), 1234.5);
    EXPECT_DOUBLE_EQ(StoredMoney(QStringLiteral("CostSchedule"), QStringLiteral("Budget"), id), 100);
}

// Budgeted and actual costs typed and left as the collector writes them, and
// saved; text that is no amount (a thousands separator out of its place
// among it) keeps the entry's amount, as "abc" does. After Save each box
// shows what was stored.
TEST_F(frmCostScheduleTest, CostsAreTypedInTheCollectorsNumberFormat)
{
    // Pairs a locale and a typed text with the raw amount expected from it: "10,40" in German is
    // 10.40, so raw 104000.
    struct Case {
        const char* locale;
        const char* typed;
        qint64 raw;
    };
    // None of the accepted amounts in the table equals this one, so a refused text can't be
    // mistaken for one that was read.
    constexpr qint64 kept = 1000000;  // the entry's 100
    // The separator's place decides. In German "10.40" can't be thousands, as only two digits
    // follow the point, so it is read as a decimal point, while "1,234.50" has a point after the
    // decimal comma and is refused. In English "10,40" is refused for its two digits after the
    // comma, but "1,234.50" is grouped properly and gives 12345000.
    const Case cases[] = {
        {"de_DE", "10,40", 104000},
        {"de_DE", "10.40", 104000},
        {"de_DE", "1.234,50", 12345000},
        {"de_DE", "75,5", 755000},
        {"de_DE", "-1.234,50 €", -12345000},
        {"de_DE", "1,234.50", kept},
        {"en_GB", "10.40", 104000},
        {"en_GB", "1,234.50", 12345000},
        {"en_GB", "10,40", kept},
        {"en_US", "75.5", 755000},
        {"en_US", "1,234.50", 12345000},
        {"en_US", "75,5", kept},
        {"en_US", "abc", kept},
        {"C", "75.5", 755000},
        {"C", "1,234.5", 12345000},
        {"C", "75,5", kept},
        {"C", "210,75", kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.typed + "'");
        // Set before the dialog is made, so the boxes and the expected texts from Money both
        // follow the same locale.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Both amounts start at 100, so one expected value serves both boxes, also when the typed
        // text is refused.
        const qint64 id = Entry(100, 100);
        auto entry = std::make_shared<CCostSchedule>();
        entry->Load(static_cast<qint32>(id));
        entry->BeginEdit();
        frmCostSchedule dialog;
        dialog.SetCostSchedule(entry);
        dialog.show();
        for (const char* name : {"txtBudget", "txtActual"}) {
            auto* box = Child<QLineEdit>(dialog, name);
            testsupport::Focus(box);
            // Selecting everything first makes the typing replace the old amount instead of adding
            // to it.
            testsupport::Key(Qt::Key_A, Qt::ControlModifier);
            // The table's texts are UTF-8 and one contains a euro sign, which reading them as
            // Latin-1 would garble.
            testsupport::Type(QString::fromUtf8(c.typed));
            // Tab takes the focus away, and leaving the box is what reads the text and writes it
            // back in currency form.
            testsupport::Key(Qt::Key_Tab);
            EXPECT_EQ(box->text(), Money(platform::Currency::FromRaw(c.raw).ToDouble())) << name;
        }
        EXPECT_EQ(entry->Budget().Raw(), c.raw);
        EXPECT_EQ(entry->Actual().Raw(), c.raw);
        testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        EXPECT_FALSE(dialog.isVisible());
        // Compared as raw values, so a difference in the third or fourth decimal would be seen
        // although the boxes show two.
        for (const char* column : {"Budget", "Actual"})
            EXPECT_EQ(platform::ToCurrency(Stored(QStringLiteral("CostSchedule"), QLatin1String(column), id)).Raw(),
                      c.raw)
                << column;
        // Shown again, each box shows what was stored.
        frmCostSchedule again;
        // A fresh object loaded from the table, so the second dialog can't be showing amounts left
        // over in the first entry.
        auto stored = std::make_shared<CCostSchedule>();
        stored->Load(static_cast<qint32>(id));
        stored->BeginEdit();
        again.SetCostSchedule(stored);
        for (const char* name : {"txtBudget", "txtActual"})
            EXPECT_EQ(Child<QLineEdit>(again, name)->text(), Money(platform::Currency::FromRaw(c.raw).ToDouble()))
                << name;
    }
}

// An amount of four decimals shows rounded to the currency's two; a click
// into the box and out again changes nothing the collector typed, so Save
// writes the amount back as it was stored.
TEST_F(frmCostScheduleTest, AnAmountBoxMerelyClickedWritesNothingBack)
{
    // Runs with a comma and with a point as the decimal separator, since the text in the boxes
    // differs between the two.
    for (const char* locale : {"de_DE", "en_US"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        CCostSchedule stored;
        stored.BeginEdit();
        stored.SetPennetID(static_cast<qint32>(itemId));
        stored.SetCreatedDate(QStringLiteral("20260201"));
        // Set as a raw value to fix all four decimals: 27182 is 2.7182 and shows as 2.72, and
        // 12346 is 1.2346 and shows as 1.23. Reading the boxes back would store 27200 and 12300
        // instead.
        stored.SetBudget(platform::Currency::FromRaw(27182));
        stored.SetActual(platform::Currency::FromRaw(12346));
        stored.ApplyEdit();
        const qint64 id = stored.ID();
        auto entry = std::make_shared<CCostSchedule>();
        entry->Load(static_cast<qint32>(id));
        entry->BeginEdit();
        frmCostSchedule dialog;
        dialog.SetCostSchedule(entry);
        dialog.show();
        // The clicks below are aimed at positions on the screen, so the dialog has to be visible
        // there first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(Child<QLineEdit>(dialog, "txtActual")->text(), Money(1.23));
        // Each click takes the focus from the box before it. The one on txtDetails is needed so
        // that txtBudget is left as well before saving.
        testsupport::Click(Child<QLineEdit>(dialog, "txtActual"));
        testsupport::Click(Child<QLineEdit>(dialog, "txtBudget"));
        testsupport::Click(Child<QPlainTextEdit>(dialog, "txtDetails"));
        testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(platform::ToCurrency(Stored(QStringLiteral("CostSchedule"), QStringLiteral("Actual"), id)).Raw(),
                  12346);
        EXPECT_EQ(platform::ToCurrency(Stored(QStringLiteral("CostSchedule"), QStringLiteral("Budget"), id)).Raw(),
                  27182);
    }
}

TEST_F(frmCostScheduleTest, TheReportButtonWithoutTheReportStudioEndsInTheErrorWindow)
{
    auto window = Open();
    ScriptedModalRunner runner;
    // Expected before the click, since the error window opens while the handler is running. It
    // must name cmdPrint_Click as the procedure, and the count below shows that it came up once.
    ExpectError(runner, QStringLiteral("frmPennetCostSchedule"), QStringLiteral("cmdPrint_Click"));
    Child<QPushButton>(*window, "cmdPrint")->click();
    EXPECT_EQ(runner.Shown(), 1);
}

}  // namespace
