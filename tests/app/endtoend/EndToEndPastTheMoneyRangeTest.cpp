// Items whose valuation or cost entry holds an amount past the money range,
// or a text that is no number, as a catalogue restored or brought in from
// elsewhere holds one, chosen in the item list with the mouse: each item
// opens, every window that shows its amounts (the item form's Information
// panel, the valuation history and the valuation dialog, the schedule of
// costs and the cost entry) says that the amount is out of range or not an
// amount, a save that gives it no amount leaves the stored value as it was,
// and the valuation or cost entry is given a valid amount or removed. The database's own tool reads the rows back. An
// item that cannot be read leaves the list marking the item the form shows.
#include "ProgramRoad.h"

#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CCostSchedule.h"
#include "data/CItem.h"
#include "data/CValuation.h"
#include "data/HeldMoney.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/html/Browser.h"
#include "platform/html/Dom.h"
#include "platform/html/PageView.h"
#include "platform/ui/ToolBands.h"
#include "session/frmError.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"
#include "valuations/frmCostSchedule.h"
#include "valuations/frmPennetCostSchedule.h"
#include "valuations/frmValuation.h"
#include "valuations/frmValuationHistory.h"
#include "valuations/modValuations.h"
#include "valuations/uscCostSchedule.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::Child;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

using endtoend::kWait;
using platform::Currency;

QString Money(double amount) { return modValuations::Money(Currency::FromDouble(amount)); }

class EndToEndPastTheMoneyRange : public endtoend::ProgramRoad {
protected:
    // A click on the item's block in the item list, on its title, where the
    // collector sees it; then the item is the one shown and marked.
    static void ChooseInList(frmMain& main, qint64 id)
    {
        platform::html::PageView& view = *Child<uscHTMLScroller>(main, "uscHTMLScroller1")->View();
        view.WaitUntilShown(kWait);
        const QVariantList xy = testsupport::detail::CentreOf(
            view, QString(),
            QStringLiteral("document.querySelector(\"#T%1 div[onmousedown]\")").arg(id, 6, 10, QLatin1Char('0')),
            kWait);
        ASSERT_EQ(xy.size(), 2) << "no block of item " << id;
        testsupport::Click(view.focusProxy() ? view.focusProxy() : &view, testsupport::detail::PointOf(xy));
    }
    static bool Shown(frmMain& main, qint64 id)
    {
        return main.CurrentItem() && main.CurrentItem()->ID() == id &&
               Child<uscHTMLScroller>(main, "uscHTMLScroller1")->ChosenItemID() == id &&
               Child<uscItemForm>(main, "uscItemForm1")->BoundItem() == main.CurrentItem();
    }
    static QString TitleRow(frmMain& main)
    {
        return Child<uscItemForm>(main, "uscItemForm1")
            ->ItemWB()
            .DocumentAt(QStringLiteral("1.0"))
            ->ElementById(QStringLiteral("rowtitle"))
            ->InnerText()
            .trimmed();
    }
    static QString Panel(frmMain& main, const QString& id)
    {
        return Child<uscItemForm>(main, "uscItemForm1")->DetailDocument()->ElementById(id)->InnerText().trimmed();
    }
    // A link of the item form followed with the mouse; the windows it opens
    // are the runner's.
    static void FollowFormLink(frmMain& main, const QString& href, ScriptedModalRunner& runner, int windows)
    {
        ClickLink(*Child<uscItemForm>(main, "uscItemForm1")->ItemView(), QStringLiteral("0"), href);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == windows; }, kWait))
            << href.toStdString() << ": " << runner.Shown() << " of " << windows << " windows";
    }
    static void TypeAmount(QLineEdit* box, const QString& text)
    {
        testsupport::Focus(box);
        box->selectAll();
        testsupport::Type(text);
        testsupport::Key(Qt::Key_Tab);
    }
    // The column as the database's own tool reads it: its storage class and value.
    QString Stored(const QString& table, const QString& column, qint32 id)
    {
        return Tool(QStringLiteral("SELECT 'v:' || typeof(%2) || ':' || quote(%2) FROM %1 WHERE ID = %3")
                        .arg(table, column)
                        .arg(id));
    }
};

// One item with one amount past the range: where it is stored, which box of
// its dialog and which text of its list show it, and whether it is then
// removed or given an amount.
struct Case {
    const char* title;
    bool valuation;  // a valuation (else a cost entry)
    const char* column;
    const char* stored;  // the value written in its place, as SQL writes it
    bool range;  // the valuation is a range from the amount to 100
    const char* box;
    QString words;  // what the windows show in its place
    QString listed;
    bool remove;
};

TEST_F(EndToEndPastTheMoneyRange, EveryWindowOfTheItemSaysSoAndTheAmountCanBeMendedOrRemoved)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        GTEST_SKIP() << "the database's own tool (sqlcipher) is not installed";
    const QString past = HeldMoney::PastTheRange(1).Words();
    const QString none = HeldMoney::NotANumber(QString()).Words();
    const Case cases[] = {
        {"Heirloom", true, "Amount", "1e20", false, "txtAmount", past, past, false},
        {"Tender", true, "Amount", "-1e20", true, "txtLower", past, past + QStringLiteral(" - ") + Money(100), true},
        {"Crane", false, "Budget", "1e20", false, "txtBudget", past, past, false},
        {"Wagon", false, "Actual", "10000000000000000", false, "txtActual", past, past, true},
        {"Tank engine", true, "Amount", "'1,234.50'", false, "txtAmount", none, none, false},
        {"Guards van", true, "Amount", "'abc'", true, "txtLower", none, none + QStringLiteral(" - ") + Money(100),
         true},
        {"Tipper", false, "Budget", "''", false, "txtBudget", none, none, false},
        {"Hopper", false, "Actual", "'n/a'", false, "txtActual", none, none, true},
    };
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Brought in"));
    // The items through the new-item dialog, their valuations and cost
    // entries through the program's records; the amount past the range
    // written in place of one of them with the database wrapper.
    std::vector<std::pair<qint64, qint32>> rows;
    for (const Case& c : cases) {
        AddItem(main, QLatin1String(c.title));
        const qint64 item = LastItemID();
        qint32 id = 0;
        if (c.valuation) {
            CValuation v;
            v.BeginEdit();
            v.SetPennetID(static_cast<qint32>(item));
            v.SetValuationDate(QStringLiteral("20240101"));
            v.SetValuationPresent(true);
            v.SetIsRange(c.range);
            v.SetAmount(Currency::FromRaw(100000));
            v.SetAmountUpper(Currency::FromRaw(1000000));
            v.ApplyEdit();
            id = v.ID();
        } else {
            CCostSchedule e;
            e.BeginEdit();
            e.SetPennetID(static_cast<qint32>(item));
            e.SetCreatedDate(QStringLiteral("20240101"));
            e.SetDetails(QStringLiteral("Overhaul"));
            e.SetBudget(Currency::FromRaw(600000));
            e.SetActual(Currency::FromRaw(450000));
            e.ApplyEdit();
            id = e.ID();
        }
        modDatabase::SharedConnection()->Execute(
            QStringLiteral("UPDATE %1 SET %2 = %3 WHERE ID = ?")
                .arg(c.valuation ? QStringLiteral("ValuationHistory") : QStringLiteral("CostSchedule"),
                     QLatin1String(c.column), QLatin1String(c.stored)),
            {id});
        rows.emplace_back(item, id);
    }

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        const auto [item, id] = rows[i];
        const QString table = c.valuation ? QStringLiteral("ValuationHistory") : QStringLiteral("CostSchedule");
        const QString column = QLatin1String(c.column);
        const QString before = Stored(table, column, id);
        ASSERT_TRUE(before.startsWith(QLatin1String("real:")) || before.startsWith(QLatin1String("integer:")) ||
                    before.startsWith(QLatin1String("text:")))
            << before.toStdString();
        const QString& words = c.words;

        // Chosen in the list: it opens, and the list and the form show it.
        {
            ScriptedModalRunner noWindow;
            ScriptedPrompter noBox;
            ChooseInList(main, item);
            ASSERT_TRUE(testsupport::WaitUntil([&] { return Shown(main, item); }, kWait)) << "the item did not open";
            EXPECT_EQ(TitleRow(main), QLatin1String(c.title));
            if (c.valuation) {
                EXPECT_TRUE(Panel(main, QStringLiteral("i_valuation")).startsWith(words))
                    << Panel(main, QStringLiteral("i_valuation")).toStdString();
            }
        }

        // Its window lists it as out of range; its dialog shows an empty box
        // that says so, and a save of another change keeps the stored number.
        const auto openDialog = [&](ScriptedModalRunner& runner, const ScriptedModalRunner::Step& inDialog) {
            if (c.valuation) {
                runner.Expect(QStringLiteral("frmValuationHistory"), [&](QDialog& d) {
                    auto* history = Child<QTreeWidget>(d, "lstHistory");
                    ASSERT_EQ(history->topLevelItemCount(), 1);
                    EXPECT_EQ(history->topLevelItem(0)->text(3), c.listed);
                    ASSERT_EQ(Child<QTreeWidget>(d, "lstPresent")->topLevelItemCount(), 1);
                    EXPECT_EQ(Child<QTreeWidget>(d, "lstPresent")->topLevelItem(0)->text(3), words);
                    testsupport::Click(Child<QPushButton>(d, "cmdEdit"));
                    testsupport::Click(Child<QPushButton>(d, "cmdClose"));
                });
                runner.Expect(QStringLiteral("frmValuation"), inDialog);
                FollowFormLink(main, QStringLiteral("#val"), runner, 2);
            } else {
                runner.Expect(QStringLiteral("frmPennetCostSchedule"), [&](QDialog& d) {
                    auto& list = *Child<uscCostSchedule>(d, "uscCostSchedule1");
                    auto* costs = Child<QTreeWidget>(list, "lstCosts");
                    ASSERT_EQ(costs->topLevelItemCount(), 1);
                    EXPECT_EQ(costs->topLevelItem(0)->text(QLatin1String(c.column) == QLatin1String("Budget") ? 2 : 3),
                              c.listed);
                    const bool budget = QLatin1String(c.column) == QLatin1String("Budget");
                    EXPECT_EQ(Child<QLabel>(list, "lblTotBudget")->text(), budget ? words : Money(60));
                    EXPECT_EQ(Child<QLabel>(list, "lblTotActual")->text(), budget ? Money(45) : words);
                    EXPECT_EQ(Child<QLabel>(list, "lblBalance")->text(), words);
                    testsupport::Click(Child<QPushButton>(list, "cmdEdit"));
                    testsupport::Click(Child<QPushButton>(d, "cmdOK"));
                });
                runner.Expect(QStringLiteral("frmCostSchedule"), inDialog);
                FollowFormLink(main, QStringLiteral("#cos"), runner, 2);
            }
        };
        {
            ScriptedModalRunner runner;
            ScriptedPrompter noBox;
            openDialog(runner, [&](QDialog& d) {
                auto* box = Child<QLineEdit>(d, c.box);
                EXPECT_EQ(box->text(), QString());
                EXPECT_EQ(box->placeholderText(), words);
                if (c.range) {
                    EXPECT_TRUE(Child<QRadioButton>(d, "optRange")->isChecked());
                }
                // Another change saved, the box visited and left as it was.
                testsupport::Focus(box);
                if (c.valuation) {
                    testsupport::Focus(Child<QPlainTextEdit>(d, "txtNotes"));
                    testsupport::Type(QStringLiteral("As brought in"));
                } else {
                    testsupport::Focus(Child<QPlainTextEdit>(d, "txtFollowUpDetails"));
                    testsupport::Type(QStringLiteral("Repaint"));
                }
                testsupport::Click(Child<QPushButton>(d, "cmdApply"));
                EXPECT_FALSE(d.isVisible()) << "the save was refused";
            });
        }
        EXPECT_EQ(Stored(table, column, id), before);
        EXPECT_EQ(
            Tool(QStringLiteral("SELECT 'v:' || %1 FROM %2 WHERE ID = %3")
                     .arg(c.valuation ? QStringLiteral("ValuationNotes") : QStringLiteral("FollowUpDetails"), table)
                     .arg(id)),
            c.valuation ? QStringLiteral("As brought in") : QStringLiteral("Repaint"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Shown(main, item); }, kWait));

        if (c.remove) {
            ScriptedModalRunner runner;
            ScriptedPrompter prompts;
            if (c.valuation) {
                prompts.Expect(QStringLiteral("Confirmation"),
                               QStringLiteral("Are you sure you wish to remove this valuation?"),
                               QStringLiteral("Yes"));
                runner.Expect(QStringLiteral("frmValuationHistory"), [](QDialog& d) {
                    testsupport::Click(Child<QPushButton>(d, "cmdValuationRemove"));
                    EXPECT_EQ(Child<QTreeWidget>(d, "lstHistory")->topLevelItemCount(), 0);
                    testsupport::Click(Child<QPushButton>(d, "cmdClose"));
                });
                FollowFormLink(main, QStringLiteral("#val"), runner, 1);
            } else {
                prompts.Expect(QStringLiteral("Confirmation"),
                               QStringLiteral("Are you sure you want to remove this cost entry?"),
                               QStringLiteral("Yes"));
                runner.Expect(QStringLiteral("frmPennetCostSchedule"), [&](QDialog& d) {
                    auto& list = *Child<uscCostSchedule>(d, "uscCostSchedule1");
                    testsupport::Click(Child<QPushButton>(list, "cmdRemove"));
                    EXPECT_EQ(Child<QTreeWidget>(list, "lstCosts")->topLevelItemCount(), 0);
                    EXPECT_EQ(Child<QLabel>(list, "lblTotBudget")->text(), Money(0));
                    testsupport::Click(Child<QPushButton>(d, "cmdOK"));
                });
                FollowFormLink(main, QStringLiteral("#cos"), runner, 1);
            }
            EXPECT_TRUE(prompts.AllShown());
            EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || Count(*) FROM %1 WHERE ID = %2").arg(table).arg(id)),
                      QStringLiteral("0"));
        } else {
            ScriptedModalRunner runner;
            ScriptedPrompter noBox;
            openDialog(runner, [&](QDialog& d) {
                TypeAmount(Child<QLineEdit>(d, c.box), QStringLiteral("250"));
                EXPECT_EQ(Child<QLineEdit>(d, c.box)->text(), Money(250));
                testsupport::Click(Child<QPushButton>(d, "cmdApply"));
            });
            EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || %1 FROM %2 WHERE ID = %3").arg(column, table).arg(id)),
                      QStringLiteral("250"));
            if (c.valuation) {
                ASSERT_TRUE(testsupport::WaitUntil([&] { return Shown(main, item); }, kWait));
                EXPECT_EQ(Panel(main, QStringLiteral("i_valuation")), Money(250));
            }
        }
    }
    CloseProgram(main);
}

// An item that cannot be read (a table of the catalogue gone from under the
// program, as a damaged catalogue may have it): the error is shown, and the
// list marks the item the form still shows; when it is the first item of a
// collection being opened, the form shows none and the list marks none.
TEST_F(EndToEndPastTheMoneyRange, AnItemThatCannotBeReadLeavesTheListMarkingTheItemShown)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Damaged"));
    AddItem(main, QStringLiteral("Coach"));
    const qint64 coach = LastItemID();
    AddItem(main, QStringLiteral("Brake van"));
    const qint64 van = LastItemID();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Shown(main, van); }, kWait));
    uscHTMLScroller& scroller = *Child<uscHTMLScroller>(main, "uscHTMLScroller1");
    const auto border = [&](qint64 id) {
        return scroller.Document()
            ->ElementById(QStringLiteral("T%1").arg(id, 6, 10, QLatin1Char('0')))
            ->Style(QStringLiteral("borderColor"));
    };
    modDatabase::SharedConnection()->Execute(QStringLiteral("ALTER TABLE Documents RENAME TO DocumentsAway"));

    const auto expectError = [](ScriptedModalRunner& runner) {
        runner.Expect(QStringLiteral("frmError"), [](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), QStringLiteral("uscHTMLScroller1_ItemClicked"));
            Child<QPushButton>(d, "cmdClose")->click();
        });
    };
    {
        ScriptedModalRunner runner;
        expectError(runner);
        ChooseInList(main, coach);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait));
    }
    EXPECT_TRUE(Shown(main, van));
    EXPECT_EQ(TitleRow(main), QStringLiteral("Brake van"));
    EXPECT_EQ(border(van), QStringLiteral("red"));
    EXPECT_NE(border(coach), QStringLiteral("red"));

    // Opened again: its first item cannot be read either.
    {
        ScriptedModalRunner runner;
        expectError(runner);
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnCollections"));
        uscCollections& browser = *Child<uscCollections>(main, "uscCollections1");
        ASSERT_TRUE(testsupport::WaitUntil([&] { return browser.isVisible(); }, kWait));
        ClickLink(browser, QStringLiteral("2"),
                  QStringLiteral("C%1").arg(
                      modDatabase::SharedConnection()
                          ->Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = 'Damaged'"))
                          .toInt(),
                      6, 10, QLatin1Char('0')));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait));
    }
    EXPECT_EQ(main.CurrentItem(), nullptr);
    EXPECT_EQ(Child<uscItemForm>(main, "uscItemForm1")->BoundItem(), nullptr);
    EXPECT_EQ(scroller.ChosenItemID(), 0);
    EXPECT_NE(border(coach), QStringLiteral("red"));
    EXPECT_NE(border(van), QStringLiteral("red"));

    modDatabase::SharedConnection()->Execute(QStringLiteral("ALTER TABLE DocumentsAway RENAME TO Documents"));
    CloseProgram(main);
}

}  // namespace
