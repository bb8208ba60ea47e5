// Amounts stored past the money range, and texts that are no number, as a
// catalogue restored or brought in from elsewhere holds them (written here
// with the database wrapper or the stock tool, as the program's own records
// cannot write them): each money column of the valuation and cost records,
// and the item that holds them, still loads; the value reads as no amount,
// never as a figure; a save that does not give it an amount leaves the stored
// value as it was, and one that does stores the amount.
#include "RecordTestSupport.h"

#include "data/CCostSchedule.h"
#include "data/CCostSchedules.h"
#include "data/CItem.h"
#include "data/CValuation.h"
#include "data/CValuations.h"
#include "platform/core/Currency.h"
#include "support/RunTool.h"
#include "support/TempProgramFolder.h"

#include <functional>
#include <limits>
#include <optional>

using platform::Currency;
using recordtest::ErrorOf;

namespace {

constexpr qint32 kItem = 7;

class HeldMoneyTest : public recordtest::DatabaseTest {
protected:
    // The column as stored: its storage class and its value as SQL quotes it.
    QString Stored(const QString& table, const QString& column, qint32 id)
    {
        return Cn()
            .Scalar(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM %2 WHERE ID = ?").arg(column, table),
                    {id})
            .toString();
    }
    // The same, as the database's own tool reads it from the file.
    QString StoredByTool(const QString& table, const QString& column, qint32 id)
    {
        const QString script =
            QStringLiteral("PRAGMA key = '%1';\nSELECT 'v:' || typeof(%2) || ':' || quote(%2) FROM %3 WHERE ID = %4;\n")
                .arg(QString(testsupport::TempProgramFolder::Password())
                         .replace(QLatin1Char('\''), QStringLiteral("''")),
                     column, table)
                .arg(id);
        const auto [code, out] = testsupport::RunTool(
            QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), DatabasePath()}, QString(), script.toUtf8());
        EXPECT_EQ(code, 0) << out.toStdString();
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("v:")))
                return line.mid(2);
        return QStringLiteral("<nothing> ") + out;
    }
    qint32 AddItem()
    {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(1);
        item.SetTitle(QStringLiteral("Heirloom"));
        item.ApplyEdit();
        return item.ID();
    }
};

// One money column of a record, and how the record is opened, saved and
// given an amount.
struct MoneyColumn {
    const char* table;
    const char* column;
    std::function<qint32(qint32 item)> add;
    std::function<HeldMoney(qint32 id)> held;
    std::function<void(qint32 id)> saveOther;  // another field changed and saved
    std::function<void(qint32 id, Currency)> give;
};

std::vector<MoneyColumn> Columns()
{
    const auto addValuation = [](qint32 item, bool range) {
        CValuation v;
        v.BeginEdit();
        v.SetPennetID(item);
        v.SetValuationDate(QStringLiteral("20240101"));
        v.SetValuationPresent(true);
        v.SetIsRange(range);
        v.SetAmount(Currency::FromRaw(100000));
        v.SetAmountUpper(Currency::FromRaw(200000));
        v.ApplyEdit();
        return v.ID();
    };
    const auto valuation = [](qint32 id, const std::function<void(CValuation&)>& change) {
        CValuation v;
        v.Load(id);
        v.BeginEdit();
        change(v);
        v.ApplyEdit();
    };
    const auto addCost = [](qint32 item) {
        CCostSchedule c;
        c.BeginEdit();
        c.SetPennetID(item);
        c.SetCreatedDate(QStringLiteral("20240101"));
        c.SetBudget(Currency::FromRaw(600000));
        c.SetActual(Currency::FromRaw(450000));
        c.ApplyEdit();
        return c.ID();
    };
    const auto cost = [](qint32 id, const std::function<void(CCostSchedule&)>& change) {
        CCostSchedule c;
        c.Load(id);
        c.BeginEdit();
        change(c);
        c.ApplyEdit();
    };
    return {
        {"ValuationHistory", "Amount", [=](qint32 item) { return addValuation(item, false); },
         [](qint32 id) {
             CValuation v;
             v.Load(id);
             return v.AmountHeld();
         },
         [=](qint32 id) { valuation(id, [](CValuation& v) { v.SetValuationNotes(QStringLiteral("seen")); }); },
         [=](qint32 id, Currency c) { valuation(id, [c](CValuation& v) { v.SetAmount(c); }); }},
        {"ValuationHistory", "AmountUpper", [=](qint32 item) { return addValuation(item, true); },
         [](qint32 id) {
             CValuation v;
             v.Load(id);
             return v.AmountUpperHeld();
         },
         [=](qint32 id) { valuation(id, [](CValuation& v) { v.SetValuationPresent(false); }); },
         [=](qint32 id, Currency c) { valuation(id, [c](CValuation& v) { v.SetAmountUpper(c); }); }},
        {"CostSchedule", "Budget", addCost,
         [](qint32 id) {
             CCostSchedule c;
             c.Load(id);
             return c.BudgetHeld();
         },
         [=](qint32 id) { cost(id, [](CCostSchedule& c) { c.SetDetails(QStringLiteral("Repaint")); }); },
         [=](qint32 id, Currency a) { cost(id, [a](CCostSchedule& c) { c.SetBudget(a); }); }},
        {"CostSchedule", "Actual", addCost,
         [](qint32 id) {
             CCostSchedule c;
             c.Load(id);
             return c.ActualHeld();
         },
         [=](qint32 id) { cost(id, [](CCostSchedule& c) { c.SetFollowUpDate(QStringLiteral("20250101")); }); },
         [=](qint32 id, Currency a) { cost(id, [a](CCostSchedule& c) { c.SetActual(a); }); }},
    };
}

// A new row of the column's record, the column then set to a value as SQL
// writes it, as a catalogue from elsewhere holds it (the program's records
// cannot write it).
qint32 AddHolding(platform::db::Connection& cn, const MoneyColumn& c, qint32 item, const char* literal)
{
    const qint32 id = c.add(item);
    cn.Execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE ID = ?")
                   .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(literal)),
               {id});
    return id;
}

// Each stored case in each money column: a new row holding the case's
// literal is checked, then the column's rows are taken away for the next.
template <typename Case, std::size_t N, typename Check>
void EachHolding(platform::db::Connection& cn, qint32 item, const Case (&stored)[N], Check check)
{
    for (const MoneyColumn& c : Columns())
        for (const Case& s : stored) {
            SCOPED_TRACE(std::string(c.table) + "." + c.column + " = " + s.literal);
            check(c, s, AddHolding(cn, c, item, s.literal));
            cn.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
        }
}

TEST_F(HeldMoneyTest, AnAmountPastTheRangeLoadsAsSuchAndASaveKeepsItAsStored)
{
    // How a catalogue from elsewhere may hold it: a real number either side,
    // and a whole number past the range.
    const struct {
        const char* literal;
        int past;
    } stored[] = {{"1e20", 1}, {"-1e20", -1}, {"10000000000000000", 1}};
    EachHolding(Cn(), AddItem(), stored, [&](const MoneyColumn& c, const auto& s, qint32 id) {
        const QString table = QLatin1String(c.table);
        const QString column = QLatin1String(c.column);
        const QString before = Stored(table, column, id);

        const HeldMoney held = c.held(id);
        EXPECT_TRUE(held.IsPastTheRange());
        EXPECT_EQ(held.Past(), s.past);
        EXPECT_EQ(ErrorOf([&] { held.Amount(); }), platform::errors::Overflow);

        c.saveOther(id);
        EXPECT_EQ(Stored(table, column, id), before);

        c.give(id, Currency::FromRaw(2500000));
        EXPECT_EQ(c.held(id), HeldMoney(Currency::FromRaw(2500000)));
    });
}

// What the columns of a catalogue brought in from another program may hold as
// text: a number with a grouping mark, a word, nothing. Each stays as stored
// through a load and a save, as the stock tool reads the file, until the
// collector gives an amount. Text that is a number is that amount; the
// range's ends written as text the column keeps as the nearest double (its
// numeric affinity), which lies past the range, and is kept as such.
TEST_F(HeldMoneyTest, ATextThatIsNoNumberLoadsAsNoAmountAndASaveKeepsItAsStored)
{
    const struct {
        const char* literal;  // as SQL writes it
        std::optional<qint64> raw;  // the amount it reads as
        int past;  // else the side of the range it lies past, or 0: no amount
    } stored[] = {
        {"'1,234.50'", std::nullopt, 0},
        {"'abc'", std::nullopt, 0},
        {"''", std::nullopt, 0},
        {"'1234.50'", 12345000, 0},
        {"'1e3'", 10000000, 0},
        {"'922337203685477.5807'", std::nullopt, 1},
        {"'-922337203685477.5808'", std::nullopt, -1},
    };
    EachHolding(Cn(), AddItem(), stored, [&](const MoneyColumn& c, const auto& s, qint32 id) {
        const QString table = QLatin1String(c.table);
        const QString column = QLatin1String(c.column);
        const HeldMoney held = c.held(id);
        if (s.raw) {
            EXPECT_EQ(held, HeldMoney(Currency::FromRaw(*s.raw)));
            return;
        }
        const QString before = StoredByTool(table, column, id);
        EXPECT_FALSE(held.IsAmount());
        EXPECT_EQ(held.Past(), s.past);
        if (s.past == 0) {
            ASSERT_TRUE(before.startsWith(QLatin1String("text:"))) << before.toStdString();
            EXPECT_EQ(held.Words(), QStringLiteral("Not an amount"));
            EXPECT_EQ(ErrorOf([&] { held.Amount(); }), platform::errors::TypeMismatch);
        }

        c.saveOther(id);
        EXPECT_EQ(StoredByTool(table, column, id), before);

        // The collector mends it.
        c.give(id, Currency::FromRaw(12345000));
        EXPECT_EQ(c.held(id), HeldMoney(Currency::FromRaw(12345000)));
        EXPECT_EQ(Stored(table, column, id), QStringLiteral("real:1234.5"));
    });
}

// The limit the README names: amounts are stored as doubles, exact within
// fifteen figures, the nearest double's amount beyond them.
TEST_F(HeldMoneyTest, AmountsComeBackExactWithinFifteenFigures)
{
    const struct {
        const char* given;
        const char* back;
    } amounts[] = {
        {"9999999999999.99", "9999999999999.99"},
        {"99999999999.9999", "99999999999.9999"},
        {"-9999999999999.99", "-9999999999999.99"},
        {"99999999999999.99", "99999999999999.98"},
    };
    const qint32 item = AddItem();
    const std::vector<MoneyColumn> columns = Columns();
    const MoneyColumn& amount = columns.front();
    for (const auto& a : amounts) {
        SCOPED_TRACE(a.given);
        const qint32 id = amount.add(item);
        amount.give(id, *Currency::FromString(QLatin1String(a.given)));
        EXPECT_EQ(amount.held(id), HeldMoney(*Currency::FromString(QLatin1String(a.back))));
    }
}

TEST_F(HeldMoneyTest, TheItemWithSuchAValuationOpensAndItsCostsAreListed)
{
    const qint32 item = AddItem();
    CValuation fixed;
    fixed.BeginEdit();
    fixed.SetPennetID(item);
    fixed.SetValuationDate(QStringLiteral("20240101"));
    fixed.SetValuationPresent(true);
    // The largest amount of money: as stored, it reads back past the range.
    fixed.SetAmount(Currency::FromRaw(std::numeric_limits<qint64>::max()));
    fixed.ApplyEdit();
    CCostSchedule entry;
    entry.BeginEdit();
    entry.SetPennetID(item);
    entry.SetCreatedDate(QStringLiteral("20240101"));
    entry.SetActual(Currency::FromRaw(400000));
    entry.ApplyEdit();
    Cn().Execute(QStringLiteral("UPDATE CostSchedule SET Budget = 1e20 WHERE ID = ?"), {entry.ID()});

    CItem loaded;
    loaded.Load(item, true, true);
    ASSERT_EQ(loaded.Valuations().Count(), 1);
    EXPECT_TRUE(loaded.Valuations().Item(1)->AmountHeld().IsPastTheRange());
    CValuations present;
    present.LoadPresent(item);
    ASSERT_EQ(present.Count(), 1);
    EXPECT_TRUE(present.Item(1)->AmountHeld().IsPastTheRange());

    CCostSchedules listed;
    listed.Load2(item);
    ASSERT_EQ(listed.Count(), 1);
    EXPECT_TRUE(listed.Item(1)->BudgetHeld().IsPastTheRange());
    EXPECT_EQ(listed.Item(1)->ActualHeld(), HeldMoney(Currency::FromRaw(400000)));
}

TEST_F(HeldMoneyTest, ANewRowIsNeverStoredWithoutItsAmount)
{
    // Only an amount read from a row can be past the range; a record given
    // one for a new row says so rather than storing a default in its place.
    CCostSchedule entry;
    entry.BeginEdit();
    entry.SetPennetID(kItem);
    entry.SetBudget(HeldMoney::PastTheRange(1));
    EXPECT_EQ(ErrorOf([&] { entry.ApplyEdit(); }), platform::errors::Overflow);
    CValuation valuation;
    valuation.BeginEdit();
    valuation.SetPennetID(kItem);
    valuation.SetIsRange(true);
    valuation.SetAmountUpper(HeldMoney::PastTheRange(-1));
    EXPECT_EQ(ErrorOf([&] { valuation.ApplyEdit(); }), platform::errors::Overflow);
    EXPECT_EQ(Rows(QStringLiteral("CostSchedule")) + Rows(QStringLiteral("ValuationHistory")), 0);
}

}  // namespace
