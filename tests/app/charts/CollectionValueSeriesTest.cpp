// The charts' figures read back and compared with sums worked out here,
// independently and plainly, from the catalogue's rows: every item's latest
// valuation on or before each date, added one by one as exact amounts. The
// fixtures are stored through the program's records, except a number past
// the money range, which no record writes and a catalogue brought in from
// elsewhere may hold.
#include "ChartsFixture.h"

#include "charts/CollectionValueSeries.h"
#include "charts/CoveredItems.h"
#include "platform/db/Connection.h"

#include "platform/core/Values.h"

#include <QLocale>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

using platform::Currency;

namespace {

using chartstest::Amount;
using chartstest::ChartsFixture;

// A sum that leaves the money range has no figure.
std::optional<Currency> Add(std::optional<Currency> a, const HeldMoney& b)
{
    // Once a sum has no figure it never gets one back: an empty `a` returns empty whatever `b`
    // holds. A running total that has left the range therefore stays out for the dates after it.
    if (!a || b.IsPastTheRange())
        return std::nullopt;
    return Currency::Sum(*a, b.Amount());
}

// Turns an empty sum back into the form the series report, so the two can be compared with ==. An
// empty sum no longer knows which way it left the range, so the same marker stands for both
// directions.
HeldMoney Held(std::optional<Currency> sum) { return sum ? HeldMoney(*sum) : HeldMoney::PastTheRange(1); }

// One valuation with a usable date. The date stays as yyyyMMdd text, which sorts as the calendar
// does, and the ID settles which of two entries of one day came later.
struct Row {
    qint64 item;
    QString date;
    qint64 id;
    HeldMoney value;
};

// The collection's value at each valuation date, item by item.
QList<DatedAmount> ValueByHand(platform::db::Connection& cn, qint64 collection)
{
    // A named local lives to the end of the function, so it spans the query and each field read
    // below. As an unnamed temporary it would be gone before the query ran.
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    std::vector<Row> rows;
    // The upper amount is taken only where IsRange is set and is 0 otherwise, so an upper amount
    // left behind in a fixed valuation's row cannot turn it into a range. The join keeps out items
    // of other collections.
    auto rs =
        cn.Query(QStringLiteral("SELECT v.PennetID, v.ValuationDate, v.ID, v.Amount, CASE WHEN v.IsRange <> 0 THEN "
                                "v.AmountUpper ELSE 0 END FROM "
                                "ValuationHistory AS v INNER JOIN Items ON Items.ID = v.PennetID WHERE "
                                "Items.CollectionID = ?"),
                 {collection});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString date = rs.Field(1).toString().trimmed();
        // Leaves out empty and short dates as well as eight digits that name no day, such as
        // 20231399 with its month 13.
        if (date.size() != 8 || !QDate::fromString(date, QStringLiteral("yyyyMMdd")).isValid())
            continue;
        const HeldMoney amount = HeldMoney::Read(rs.Field(3));
        // A range row with no upper amount stored reads as 0 here, which the test below takes for
        // no range.
        const HeldMoney upper = HeldMoney::Read(platform::NullToZero(rs.Field(4)));
        // A range whose upper end is a whole amount counts at its midpoint.
        const bool range = upper.IsPastTheRange() || std::abs(upper.Amount().Raw()) > 5000;
        // Raw amounts count ten-thousandths, so 5000 is half a unit: an upper end of 0.4 is 4000
        // and the lower amount stands alone, while 100 to 201 becomes 150.50. If either end is
        // past the range, so is the value, since no midpoint can be formed.
        HeldMoney value = amount;
        if (range && !amount.IsPastTheRange())
            value = upper.IsPastTheRange() ? upper : HeldMoney(Currency::Midpoint(amount.Amount(), upper.Amount()));
        rows.push_back({rs.Field(0).toLongLong(), date, rs.Field(2).toLongLong(), value});
    }
    // The set drops repeated dates and keeps the rest in calendar order, which gives one point per
    // day, in order.
    std::set<QString> dates;
    for (const Row& r : rows)
        dates.insert(r.date);
    QList<DatedAmount> result;
    for (const QString& date : dates) {
        // Built afresh for each date rather than carried forward: slow, but with no state that
        // could go wrong between dates. The pointers stay valid because `rows` no longer grows.
        std::map<qint64, const Row*> latest;
        for (const Row& r : rows) {
            if (r.date > date)
                continue;
            // A reference into the map, so assigning to `held` below replaces the item's entry. An
            // item met for the first time starts as null and takes the row at once; later a row
            // wins by date, then by the higher ID.
            const Row*& held = latest[r.item];
            if (!held || std::pair(r.date, r.id) > std::pair(held->date, held->id))
                held = &r;
        }
        // Added wider than an amount: only the total has to lie in the range.
        __int128 sum = 0;
        bool past = false;
        for (const auto& [item, row] : latest) {
            // One item past the range leaves the whole day without a figure. The flag starts again
            // at the next date, so the line returns once that item has a later valuation within
            // the range.
            past = past || row->value.IsPastTheRange();
            sum += past ? 0 : row->value.Amount().Raw();
        }
        past = past || sum > std::numeric_limits<qint64>::max() || sum < std::numeric_limits<qint64>::min();
        result.append({QDate::fromString(date, QStringLiteral("yyyyMMdd")),
                       past ? HeldMoney::PastTheRange(1) : HeldMoney(Currency::FromRaw(static_cast<qint64>(sum)))});
    }
    return result;
}

// The actual costs added up to each cost date, and each year's actual costs
// and budgets.
QList<DatedAmount> CostByHand(platform::db::Connection& cn, qint64 collection, QList<YearSpending>* years)
{
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    std::map<QString, std::pair<HeldMoney, HeldMoney>> byDate;
    // An empty optional means a sum that left the range, not a sum still at nothing. Each year
    // keeps its actual costs and its budgets apart, so one can be lost without the other.
    std::map<int, std::pair<std::optional<Currency>, std::optional<Currency>>> byYear;
    auto rs = cn.Query(QStringLiteral("SELECT c.CreatedDate, c.Actual, c.Budget FROM CostSchedule AS c INNER JOIN "
                                      "Items ON Items.ID = c.PennetID WHERE Items.CollectionID = ?"),
                       {collection});
    std::vector<std::tuple<QString, HeldMoney, HeldMoney>> costs;
    for (; !rs.Eof(); rs.MoveNext())
        costs.emplace_back(rs.Field(0).toString().trimmed(), HeldMoney::Read(platform::NullToZero(rs.Field(1))),
                           HeldMoney::Read(platform::NullToZero(rs.Field(2))));
    // Only the date is compared. Costs of one day may come in any order among themselves, as they
    // share a single point.
    std::sort(costs.begin(), costs.end(), [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    QList<DatedAmount> result;
    // Starts at an amount of zero, not as an empty optional, which Add would take for a sum
    // already lost.
    std::optional<Currency> running = Currency();
    for (const auto& [date, actual, budget] : costs) {
        if (date.size() != 8 || !QDate::fromString(date, QStringLiteral("yyyyMMdd")).isValid())
            continue;
        running = Add(running, actual);
        const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
        // A further cost on the same day overwrites that day's point with the new running total,
        // so each day has one point holding the total at its end.
        if (!result.isEmpty() && result.last().date == day)
            result.last().amount = Held(running);
        else
            result.append({day, Held(running)});
        // try_emplace puts in two zero sums only when the year is new and otherwise hands back the
        // sums so far. Plain indexing would create empty optionals, and the year would never have
        // a figure. The names refer to the map's own entry, so the additions below are kept.
        auto& [yearActual, yearBudget] = byYear.try_emplace(day.year(), Currency(), Currency()).first->second;
        yearActual = Add(yearActual, actual);
        yearBudget = Add(yearBudget, budget);
    }
    // The map yields the years in ascending order. They are appended, so the caller has to pass an
    // empty list.
    for (const auto& [year, sums] : byYear)
        years->append({year, Held(sums.first), Held(sums.second)});
    return result;
}

// One filling of the catalogue with the figures expected from it. An empty list expects a line
// with no points, not an unchecked one.
struct SeriesCase {
    const char* name;
    std::function<void(ChartsFixture&)> fill;
    // The figures of the value line, by hand, in en_US.
    QStringList values;
    QStringList costs;
};

// googletest finds this by its name and prints the case's name in its messages instead of the
// struct's bytes.
void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

// Writes each point as its ISO date and its amount as money, or the amount's words where it has no
// figure. The locale is fixed, so the expected texts hold whatever the default locale is.
QStringList Texts(const QList<DatedAmount>& points)
{
    QStringList texts;
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    for (const DatedAmount& p : points)
        texts << p.date.toString(Qt::ISODate) + QLatin1Char(' ') +
                     (!p.amount.IsAmount() ? p.amount.Words() : p.amount.Amount().ToCurrencyText(en));
    return texts;
}

const SeriesCase kCases[] = {
    {"a range counts at its midpoint",
     [](ChartsFixture& f) {
         // The midpoint of 100 and 201 is 150.50. It is still in force when the second item's 10
         // arrives a year later, hence 160.50.
         f.Valuation(f.Item("Mallard"), "20200101", "100", "201");
         f.Valuation(f.Item("Flying Scotsman"), "20210101", "10");
     },
     {"2020-01-01 $150.50", "2021-01-01 $160.50"},
     {}},
    {"a later valuation replaces an earlier one",
     [](ChartsFixture& f) {
         // Traced by date: 100, then 100 + 30 = 130, then 50 + 30 = 80, and last 8 + 30 = 38,
         // where the 7 entered before the 8 has no effect.
         const qint32 a = f.Item("Mallard");
         f.Valuation(a, "20200101", "100");
         f.Valuation(f.Item("Tornado"), "20210101", "30");
         f.Valuation(a, "20220101", "50");
         // The later entry of the same date is the one in force.
         f.Valuation(a, "20230101", "7");
         f.Valuation(a, "20230101", "8");
     },
     {"2020-01-01 $100.00", "2021-01-01 $130.00", "2022-01-01 $80.00", "2023-01-01 $38.00"},
     {}},
    {"of many entries on one day the last entered is in force",
     [](ChartsFixture& f) {
         // Entered alternately, so that the entries of a day lie apart and
         // enough of them that only the order of entry puts them in order.
         const qint32 a = f.Item("Mallard");
         const qint32 b = f.Item("Tornado");
         // Tornado's amounts rise to 30 while Mallard's fall to 1, so taking the largest, the
         // smallest or the first entry would fail for one of them. The last entries give 30, then
         // 30 + 1 = 31.
         for (int i = 1; i <= 30; ++i) {
             f.Valuation(b, "20220101", QByteArray::number(i).constData());
             f.Valuation(a, "20230101", QByteArray::number(31 - i).constData());
         }
     },
     {"2022-01-01 $30.00", "2023-01-01 $31.00"},
     {}},
    {"items with no valuation count nothing",
     [](ChartsFixture& f) {
         f.Item("Unvalued");
         f.Valuation(f.Item("Mallard"), "20200101", "40");
         // An upper end below half a unit makes no range.
         f.Valuation(f.Item("Evening Star"), "20200102", "2", "0.4");
     },
     {"2020-01-01 $40.00", "2020-01-02 $42.00"},
     {}},
    {"amounts ending in a half cent",
     [](ChartsFixture& f) {
         // The midpoint of 1,000,000.00 and 1,473,371.03 is 1,236,685.515.
         f.Valuation(f.Item("Mallard"), "20200101", "1000000", "1473371.03");
         // The exact total is 1,236,685.515 + 0.005 = 1,236,685.52. Rounding each amount to cents
         // before adding would give 1,236,685.53.
         f.Valuation(f.Item("Tornado"), "20200101", "0.0050");
         f.Cost(f.Item("Duchess"), "20200101", "0.0050", "0");
         // Running costs of 0.005 and 0.015 are shown as $0.01 and $0.02; rounding happens only
         // when the text is written.
         f.Cost(f.Item("Princess"), "20200102", "0.0100", "0");
     },
     {"2020-01-01 $1,236,685.52"},
     {"2020-01-01 $0.01", "2020-01-02 $0.02"}},
    {"costs across years",
     [](ChartsFixture& f) {
         const qint32 a = f.Item("Mallard");
         // The cost line runs on over the turn of the year: 10.005, then 15.005, then 16.0051.
         // Only the spending per year starts anew.
         f.Cost(a, "20191231", "10.005", "12");
         f.Cost(f.Item("Tornado"), "20200101", "5", "0");
         f.Cost(a, "20201231", "1.0001", "3.5");
         f.Cost(a, "", "99", "99");  // no date: left out, and counted
     },
     {},
     {"2019-12-31 $10.01", "2020-01-01 $15.01", "2020-12-31 $16.01"}},
    {"an amount past the money range is told, not drawn",
     [](ChartsFixture& f) {
         const qint32 a = f.Item("Mallard");
         f.Valuation(f.Item("Tornado"), "20200101", "5");
         f.ValuationStoredAs(a, "20210101", "1e20");
         // Replaces Mallard's number past the range, so the total has a figure again: 5 + 6 = 11.
         f.Valuation(a, "20220101", "6");
     },
     {"2020-01-01 $5.00", "2021-01-01 Out of range", "2022-01-01 $11.00"},
     {}},
    {"a stored number with more decimals reads as money reads it",
     [](ChartsFixture& f) {
         // Both numbers have five decimals, one more than an amount holds. The text shows cents
         // only, so here the fourth decimal is checked by the comparison with ValueByHand.
         f.ValuationStoredAs(f.Item("Mallard"), "20200101", "1.23455");
         f.ValuationStoredAs(f.Item("Tornado"), "20200101", "99999999999.00015");
     },
     {"2020-01-01 $100,000,000,000.23"},
     {}},
    {"a date that is no day of the calendar is left out of every sum",
     [](ChartsFixture& f) {
         const qint32 a = f.Item("Mallard");
         const qint32 b = f.Item("Tornado");
         f.Valuation(a, "20200101", "10");
         f.Valuation(b, "20200101", "5");
         // Were this row counted, the total for 2024 would be 12 + 100 = 112 instead of 12 + 5 =
         // 17.
         f.Valuation(b, "20231399", "100");
         f.Valuation(a, "20240101", "12");
         f.Cost(a, "20200101", "3", "0");
         f.Cost(b, "20231399", "50", "50");
     },
     {"2020-01-01 $15.00", "2024-01-01 $17.00"},
     {"2020-01-01 $3.00"}},
    {"the items of another collection count nothing",
     [](ChartsFixture& f) {
         // The other collection's items are entered before Mallard and between Mallard and
         // Tornado, so one comes ahead of the covered items and the other in their midst.
         const qint64 wagons = f.OtherCollection();
         const qint32 before = f.ItemOf(wagons, QStringLiteral("Brake van"));
         f.Valuation(f.Item("Mallard"), "20200101", "40");
         const qint32 after = f.ItemOf(wagons, QStringLiteral("Tank wagon"));
         for (const qint32 other : {before, after}) {
             f.Valuation(other, "20200101", "1000");
             f.Valuation(other, "20210101", "2000");
             f.Cost(other, "20200101", "500", "500");
         }
         f.Cost(f.Item("Tornado"), "20200102", "7", "0");
     },
     {"2020-01-01 $40.00"},
     {"2020-01-02 $7.00"}},
    {"a sum past the money range is told, not drawn",
     [](ChartsFixture& f) {
         // Nine of the largest amounts add up within the range, ten do not.
         for (int i = 0; i < 10; ++i)
             f.Valuation(f.Item(QStringLiteral("Engine %1").arg(i)), i < 9 ? "20200101" : "20210101", "99999999999999");
         // Ten of the largest amounts less one leave nine, which fit again. The total must be
         // judged by its end result: a sum that gave up on passing the range midway would miss
         // this point.
         f.Valuation(f.Item("Tornado"), "20220101", "-99999999999999");
     },
     {"2020-01-01 $899,999,999,999,991.00", "2021-01-01 Out of range", "2022-01-01 $899,999,999,999,991.00"},
     {}},
};

class ValueOverTimeSeries : public ChartsFixture, public ::testing::WithParamInterface<SeriesCase> { };

// Checks each figure in two ways. The written texts catch a mistake that the series and the sums
// by hand might share, and the comparison of the lists catches differences smaller than a cent,
// which the texts round away.
TEST_P(ValueOverTimeSeries, MatchesTheCatalogueWorkedOutByHand)
{
    GetParam().fill(*this);
    CollectionValueSeries series(Db(), ChartItems::Collection(collection));
    const ValueOverTime figures = series.ValueAndCost();
    EXPECT_EQ(Texts(figures.value), GetParam().values);
    EXPECT_EQ(Texts(figures.cost), GetParam().costs);
    EXPECT_EQ(figures.value, ValueByHand(Db(), collection));
    QList<YearSpending> years;
    EXPECT_EQ(figures.cost, CostByHand(Db(), collection, &years));
    EXPECT_EQ(series.Spending().years, years);
}

// The case names contain spaces, which googletest does not accept in test names, so the tests keep
// their default numbers and PrintTo supplies the name.
INSTANTIATE_TEST_SUITE_P(Cases, ValueOverTimeSeries, ::testing::ValuesIn(kCases));

TEST_F(ChartsFixture, SpendingPerYearAddsActualCostsAndBudgetsByYear)
{
    const qint32 a = Item("Mallard");
    Cost(a, "20191231", "10.005", "12");
    Cost(Item("Tornado"), "20200101", "5", "0");
    Cost(a, "20201231", "1.0001", "3.5");
    // Has no date and so belongs to no year, but both series still report it in `undated`.
    Cost(a, "", "99", "99");
    CollectionValueSeries series(Db(), ChartItems::Collection(collection));
    const SpendingPerYear spending = series.Spending();
    ASSERT_EQ(spending.years.size(), 2);
    EXPECT_EQ(spending.years[0], (YearSpending{2019, Amount("10.005"), Amount("12")}));
    // 5 + 1.0001 and 0 + 3.5, compared exactly and not as rounded text.
    EXPECT_EQ(spending.years[1], (YearSpending{2020, Amount("6.0001"), Amount("3.5")}));
    EXPECT_EQ(spending.undated, 1);
    EXPECT_EQ(series.ValueAndCost().undated, 1);
}

TEST_F(ChartsFixture, GroupsCountItemsAndAddTheirPresentValuesLargestFirst)
{
    const qint32 steam = LookUp("Category", "Steam");
    const qint32 diesel = LookUp("Category", "Diesel");
    const qint32 a = Item("Mallard", steam);
    // Only this one is marked present. Going by the latest date instead would bring Steam to
    // 915.005 and put it ahead of Diesel.
    Valuation(a, "20200101", "100", nullptr, true);
    // The present valuation counts, not the latest one.
    Valuation(a, "20240101", "900", nullptr, false);
    // Counts at its midpoint, 15.005, which makes Steam's total 115.005.
    Valuation(Item("Tornado", steam), "20200101", "10", "20.01", true);
    Valuation(Item("Class 37", diesel), "20200101", "200", nullptr, true);
    // Two items without a valuation: they raise Diesel's count to 3 and leave its value at 200.
    Item("Class 47", diesel);
    Item("Class 08", diesel);
    // Stored with category 0, which comes out as the group "(none)" with a value of zero rather
    // than being dropped.
    Item("Unsorted");
    // Another collection's item counts in no group, though it names one.
    Valuation(ItemOf(OtherCollection(), QStringLiteral("Brake van"), diesel), "20200101", "5000", nullptr, true);
    CollectionValueSeries series(Db(), ChartItems::Collection(collection));

    const QList<GroupFigure> byValue = series.ByField(LookupField::Category, GroupMeasure::Value);
    const QList<GroupFigure> expectedByValue = {
        {"Diesel", 3, Amount("200"), false}, {"Steam", 2, Amount("115.005"), false}, {"(none)", 1, Amount("0"), false}};
    EXPECT_EQ(byValue, expectedByValue);
    const QList<GroupFigure> byCount = series.ByField(LookupField::Category, GroupMeasure::Items);
    const QList<std::pair<QString, qint64>> expectedByCount = {{"Diesel", 3}, {"Steam", 2}, {"(none)", 1}};
    QList<std::pair<QString, qint64>> counted;
    for (const GroupFigure& g : byCount)
        counted.append({g.name, g.items});
    EXPECT_EQ(counted, expectedByCount);

    // The filter's items alone.
    ChartItems filtered = ChartItems::Collection(collection);
    // The clause carries its own WHERE, and its placeholder is filled from filterParams. The three
    // matching titles are all Diesel's, so the other groups disappear instead of showing zeros.
    filtered.filterClause = QStringLiteral("WHERE Title LIKE ?");
    filtered.filterParams = {QStringLiteral("%Class%")};
    const QList<GroupFigure> shown =
        CollectionValueSeries(Db(), filtered).ByField(LookupField::Category, GroupMeasure::Value);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), (GroupFigure{"Diesel", 3, Amount("200"), false}));
}

// The limit of 10 includes the gathered group: of twelve groups the first nine stay as they are
// and the last three become "Other", with 3 + 2 + 1 = 6 items. The groups are handed over largest
// first.
TEST_F(ChartsFixture, TheSmallestGroupsAreGatheredAsOther)
{
    QList<GroupFigure> groups;
    for (int i = 12; i >= 1; --i)
        groups.append({QStringLiteral("Shed %1").arg(i), i, Amount(QByteArray::number(i) + ".005"), false});
    const QList<GroupFigure> gathered = CollectionValueSeries::GatherSmallest(groups, 10);
    ASSERT_EQ(gathered.size(), 10);
    EXPECT_EQ(gathered[8].name, QStringLiteral("Shed 4"));
    // 3.005 + 2.005 + 1.005
    EXPECT_EQ(gathered[9], (GroupFigure{"Other", 6, Amount("6.015"), true}));
    // The last of the gathered groups. One value past the range is enough to leave "Other" without
    // a figure.
    groups[11].value = HeldMoney::PastTheRange(1);
    EXPECT_TRUE(CollectionValueSeries::GatherSmallest(groups, 10).last().value.IsPastTheRange());
}

// Items are found by their IDs from a table when the IDs lie close
// together and by hashing when they lie far apart; both find every covered
// item, the lowest and the highest among them, and no other.
TEST(CoveredItemsTest, FindsEveryCoveredItemAndNoOtherWhereverTheIDsLie)
{
    // In turn: a single ID, IDs close together, IDs out of order, IDs too far apart for a table
    // and beyond 32 bits, and IDs around zero.
    const QList<QList<qint64>> cases = {{7}, {3, 4, 6, 10}, {12, 5, 9}, {1, 1000000, 2000000000000}, {-5, 0, 5}};
    for (const QList<qint64>& ids : cases) {
        CoveredItems covered;
        covered.Reserve(ids.size());
        for (const qint64 id : ids)
            covered.Add(id, id * 2);
        // Comes after the last Add and before the first Find.
        covered.Index();
        const qint64 low = *std::min_element(ids.begin(), ids.end());
        const qint64 high = *std::max_element(ids.begin(), ids.end());
        // Probes both ends and their neighbours on either side. 0 is covered in the last case
        // alone, and 8 falls into a gap between the IDs of the second and third.
        for (qint64 probe : {low - 1, low, low + 1, high - 1, high, high + 1, qint64(0), qint64(8)}) {
            ItemHeld* item = covered.Find(probe);
            EXPECT_EQ(item != nullptr, ids.contains(probe)) << "ID " << probe;
            if (item) {
                // Each entry was stored as twice its ID, so finding the wrong item shows up as
                // well as finding none.
                EXPECT_EQ(item->entry, probe * 2) << "ID " << probe;
            }
        }
    }
    CoveredItems none;
    // With nothing added there is no lowest or highest ID to index by, and Find must still answer
    // null.
    none.Index();
    EXPECT_EQ(none.Find(1), nullptr);
}

TEST_F(ChartsFixture, AnItemsValuationsComeInDateOrderWithTheirRanges)
{
    const qint32 a = Item("Mallard");
    // Entered before the earlier valuation, so the points come out in date order only if they are
    // sorted. Its value is the midpoint of 150 and 250.01, 200.005.
    Valuation(a, "20220101", "150", "250.01");
    Valuation(a, "20200101", "100");
    // A number below the money range counts as past it just as one above does, and its point is
    // kept.
    ValuationStoredAs(a, "20230101", "-1e20");
    Valuation(a, "", "5");
    const ItemValuations figures = CollectionValueSeries::ForItem(Db(), a);
    EXPECT_EQ(figures.undated, 1);
    ASSERT_EQ(figures.points.size(), 3);
    EXPECT_EQ(figures.points[0], (ValuationPoint{QDate(2020, 1, 1), Amount("100"), false, {}, Amount("100")}));
    EXPECT_EQ(figures.points[1],
              (ValuationPoint{QDate(2022, 1, 1), Amount("150"), true, Amount("250.01"), Amount("200.005")}));
    EXPECT_TRUE(figures.points[2].value.IsPastTheRange());
}

// A range of 500 to 600 saved as a fixed 700 by an earlier version kept its
// upper amount in the row: the charts go by IsRange and count 700.
TEST_F(ChartsFixture, AFixedFigureCountsAsItselfWhateverUpperAmountItsRowKept)
{
    const qint32 a = Item("Mallard");
    const qint32 id = Valuation(a, "20240101", "700");
    // Writes the row directly to bring about that state. Taken as a range it would count 650, the
    // midpoint of 700 and 600.
    Db().Execute(QStringLiteral("UPDATE ValuationHistory SET AmountUpper = 600, IsRange = 0, ValuationPresent = -1 "
                                "WHERE ID = ?"),
                 {id});
    const ItemValuations figures = CollectionValueSeries::ForItem(Db(), a);
    ASSERT_EQ(figures.points.size(), 1);
    EXPECT_EQ(figures.points[0], (ValuationPoint{QDate(2024, 1, 1), Amount("700"), false, {}, Amount("700")}));
    CollectionValueSeries series(Db(), ChartItems::Collection(collection));
    const ValueOverTime over = series.ValueAndCost();
    // Stops the test here if there are no points, since constLast must not be called on an empty
    // list.
    ASSERT_FALSE(over.value.isEmpty());
    EXPECT_EQ(over.value.constLast().amount, HeldMoney(Amount("700")));
    EXPECT_EQ(over.value, ValueByHand(Db(), collection));
}

}  // namespace
