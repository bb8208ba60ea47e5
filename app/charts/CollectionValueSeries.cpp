#include "charts/CollectionValueSeries.h"

#include "charts/CoveredItems.h"

#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

using platform::Currency;

namespace {

// Sums of ten-thousandths are carried wider than an amount, so that a sum
// past the money range is known as such rather than wrapping round.
using WideRaw = __int128;

// The value over time orders its valuations by one number: a date's eight
// digits (27 bits) above the valuation's place in the order of entry.
constexpr int kEntryBits = 36;

const QString kOther = QStringLiteral("Other");
const QString kNone = QStringLiteral("(none)");

// A stored number as the money reading reads it. Most stored amounts are
// the double nearest to a figure of at most four decimals: below 1e11, where
// doubles lie closer together than a ten-thousandth, that figure is the one
// the reading finds, and it is taken here without writing the number out.
HeldMoney ReadNumber(double stored)
{
    constexpr double kExactBelow = 1e11;
    if (std::abs(stored) < kExactBelow) {
        const double tenThousandths = std::nearbyint(stored * 10000.0);
        if (tenThousandths / 10000.0 == stored)
            return Currency::FromRaw(static_cast<qint64>(tenThousandths));
    }
    return HeldMoney::Read(QVariant(stored));
}

// A stored money value as the money reading reads it; nothing for Null and
// for a text that is no number.
std::optional<HeldMoney> ReadStored(const platform::db::SqlCipherApi& api, sqlite3_value* v)
{
    switch (api.value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return HeldMoney::Read(QVariant(static_cast<qlonglong>(api.value_int64(v))));
    case SQLITE_FLOAT:
        return ReadNumber(api.value_double(v));
    default: {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(api.value_text(v)), api.value_bytes(v)).trimmed();
        if (auto amount = Currency::FromString(text))
            return HeldMoney(*amount);
        return std::nullopt;
    }
    }
}

// chart_value(amount, upper): the valuation's value in ten-thousandths; 0
// for a text that is no amount (it counts nothing, as in the reports); Null
// for Null and for a value past the range, so that COUNT(amount) -
// COUNT(chart_value(...)) counts the values past the range.
void ChartValueFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto& api = platform::db::Api();
    if (api.value_type(argv[0]) == SQLITE_NULL) {
        api.result_null(ctx);
        return;
    }
    const std::optional<HeldMoney> amount = ReadStored(api, argv[0]);
    if (!amount) {
        api.result_int64(ctx, 0);
        return;
    }
    const HeldMoney value =
        CollectionValueSeries::ValuationValue(*amount, ReadStored(api, argv[1]).value_or(HeldMoney()));
    if (!value.IsAmount())
        api.result_null(ctx);
    else
        api.result_int64(ctx, value.Amount().Raw());
}

HeldMoney AsHeld(WideRaw raw, bool past)
{
    if (past || raw > std::numeric_limits<qint64>::max())
        return HeldMoney::PastTheRange(1);
    if (raw < std::numeric_limits<qint64>::min())
        return HeldMoney::PastTheRange(-1);
    return Currency::FromRaw(static_cast<qint64>(raw));
}

// An exact sum of amounts in ten-thousandths, carried wider than an amount.
struct ExactSum {
    WideRaw raw = 0;
    bool past = false;
    // `value`: chart_value's result, Null for an amount past the range and
    // for no amount at all (`none`), which counts nothing.
    void Add(const QVariant& value, bool none)
    {
        raw += value.toLongLong();
        past = past || (value.isNull() && !none);
    }
    HeldMoney Held() const { return AsHeld(raw, past); }
};

// A stored date with eight digits ("YYYYMMDD", spaces either side, as the
// engine's trim() takes them off) as one number; none for any other: such a
// date has no place on a time axis.
std::optional<qint32> EightDigits(const platform::db::Connection::RowView& row, int index)
{
    QByteArrayView bytes;
    QByteArray held;
    if (!row.TextBytes(index, &bytes)) {
        const QVariant stored = row.Field(index);
        if (stored.isNull())
            return std::nullopt;
        held = stored.toString().toUtf8();
        bytes = held;
    }
    while (!bytes.isEmpty() && bytes.front() == ' ')
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && bytes.back() == ' ')
        bytes.chop(1);
    constexpr qsizetype kDigits = 8;
    if (bytes.size() != kDigits)
        return std::nullopt;
    qint32 number = 0;
    for (const char c : bytes) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

// A stored date, as text or as its eight digits read as a number.
QDate DateOf(const QVariant& stored) { return platform::FromStoredDate(stored.toString()); }

// The day of a date's eight digits; none when they are no day of the calendar.
QDate DayOf(qint32 digits) { return QDate(digits / 10000, digits / 100 % 100, digits % 100); }

// The test of Items that chooses the covered items (the filter's parameters
// bound in order).
QString ItemsWhere(const ChartItems& items)
{
    QString where = QStringLiteral("Items.CollectionID = %1").arg(items.collectionId);
    const QString clause = items.filterClause.trimmed();
    if (clause.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive))
        where += QStringLiteral(" AND (") + clause.mid(6) + QLatin1Char(')');
    return where;
}

// The covered items by their IDs, each with its entry of the look-up list
// `field` when one is named.
CoveredItems ReadCoveredItems(platform::db::Connection& cn, const ChartItems& items, const char* field)
{
    CoveredItems covered;
    // Room for every item of the catalogue at once (room never written to
    // takes no memory), so that the lists are not copied as they grow.
    covered.Reserve(cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toLongLong());
    const QString sql =
        QStringLiteral("SELECT Items.ID%1 FROM Items WHERE %2")
            .arg(field ? QStringLiteral(", Items.[%1]").arg(QLatin1String(field)) : QString(), ItemsWhere(items));
    cn.ForEachRow(sql, items.filterParams, [&](const platform::db::Connection::RowView& row) {
        covered.Add(row.Field(0).toLongLong(), field ? row.Field(1).toLongLong() : 0);
    });
    covered.Index();
    return covered;
}

// Hands `use` each row of `sql` (whose first column is the row's item) that
// belongs to a covered item, with what is kept of that item. The table is
// read once as it lies, the rows of other items left out here: the engine
// would look each item up for each row, and its grouping would sort every
// row before adding.
void ForEachRowOfCovered(platform::db::Connection& cn, CoveredItems& covered, const QString& sql,
                         const std::function<void(const platform::db::Connection::RowView&, ItemHeld&)>& use)
{
    cn.ForEachRow(sql, {}, [&](const platform::db::Connection::RowView& row) {
        if (ItemHeld* item = covered.Find(row.Field(0).toLongLong()))
            use(row, *item);
    });
}

struct LookupList {
    const char* field;
    const char* table;
    const char* column;
};

const LookupList& ListOf(LookupField field)
{
    static const LookupList lists[] = {
        {"Category", "Category", "Category"}, {"SubCategory", "SubCategory", "SubCategory"},
        {"Medium", "Medium", "Medium"},       {"Location", "Location", "Location"},
        {"Artist", "Artists", "Name"},
    };
    return lists[static_cast<int>(field)];
}

// Larger first: past the range above all amounts, then by amount; equal ones
// by name.
bool LargerValue(const GroupFigure& a, const GroupFigure& b)
{
    if (a.value.Past() != b.value.Past())
        return a.value.Past() > b.value.Past();
    if (a.value.IsAmount() && a.value.Amount() != b.value.Amount())
        return a.value.Amount() > b.value.Amount();
    return a.name.localeAwareCompare(b.name) < 0;
}

bool MoreItems(const GroupFigure& a, const GroupFigure& b)
{
    if (a.items != b.items)
        return a.items > b.items;
    return a.name.localeAwareCompare(b.name) < 0;
}

}  // namespace

CollectionValueSeries::CollectionValueSeries(platform::db::Connection& cn, ChartItems items)
    : m_cn(cn), m_items(std::move(items))
{
    RegisterFunctions();
}

void CollectionValueSeries::RegisterFunctions()
{
    const auto& api = platform::db::Api();
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = api.create_function_v2(m_cn.Handle(), "chart_value", 2, flags, nullptr, ChartValueFunction, nullptr,
                                    nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw platform::ComError(platform::db::errors::kEngine, QStringLiteral("CollectionValueSeries"),
                                 QString::fromUtf8(api.errmsg(m_cn.Handle())));
}

bool CollectionValueSeries::IsRangeUpper(const HeldMoney& upper)
{
    // Rounded to a whole number, halves to even, an amount is 0 up to 0.5
    // either side of it: such an upper end makes no range.
    constexpr qint64 kHalf = 5000;
    return !upper.IsAmount() || upper.Amount().Raw() > kHalf || upper.Amount().Raw() < -kHalf;
}

HeldMoney CollectionValueSeries::ValuationValue(const HeldMoney& amount, const HeldMoney& upper)
{
    if (!amount.IsAmount() || !IsRangeUpper(upper))
        return amount;
    if (!upper.IsAmount())
        return upper;
    return Currency::Midpoint(amount.Amount(), upper.Amount());
}

ValueOverTime CollectionValueSeries::ValueAndCost()
{
    ValueOverTime result;
    CoveredItems covered = ReadCoveredItems(m_cn, m_items, nullptr);
    // The valuations, read once in the order they were entered and put in
    // date order here (the later entry on the same date last), which costs
    // less than the engine's sorting of whole rows. Gone through once, each
    // item keeping its value in force: each valuation adds its value and
    // takes away the one it replaces, and the running sum at the end of a
    // date is the collection's value on it.
    struct Valuation {
        // The date's eight digits above the valuation's place in the order
        // of entry.
        quint64 order;
        qint64 raw;
        ItemHeld* item;
        qint32 Date() const { return static_cast<qint32>(order >> kEntryBits); }
        size_t Entry() const { return static_cast<size_t>(order & ((quint64(1) << kEntryBits) - 1)); }
    };
    std::vector<Valuation> dated;
    // Each valuation's value past the range, by its place in the order of
    // entry: Null in the engine, as is no amount at all, which counts nothing.
    std::vector<bool> pastAt;
    // Room for every valuation at once: grown step by step, the list was
    // copied, and its fresh memory faulted in, at every step. Room never
    // written to takes no memory.
    dated.reserve(m_cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM ValuationHistory")).toULongLong());
    ForEachRowOfCovered(
        m_cn, covered,
        QStringLiteral("SELECT PennetID, ValuationDate, chart_value(Amount, CASE WHEN IsRange <> 0 THEN AmountUpper "
                       "END), Amount IS "
                       "NULL FROM ValuationHistory ORDER BY ID"),
        [&](const platform::db::Connection::RowView& row, ItemHeld& item) {
            const std::optional<qint32> date = EightDigits(row, 1);
            if (!date) {
                ++result.undated;
                return;
            }
            const QVariant raw = row.Field(2);
            const quint64 entry = dated.size();
            dated.push_back({static_cast<quint64>(*date) << kEntryBits | entry, raw.toLongLong(), &item});
            pastAt.push_back(raw.isNull() && !row.Field(3).toBool());
        });
    std::sort(dated.begin(), dated.end(), [](const Valuation& a, const Valuation& b) { return a.order < b.order; });
    WideRaw value = 0;
    qint64 pastItems = 0;
    for (auto v = dated.cbegin(); v != dated.cend();) {
        // Eight digits that are no day of the calendar have no place on the
        // axis either, nor in the sums.
        const qint32 date = v->Date();
        const QDate day = DayOf(date);
        const auto dayEnd = std::find_if(v, dated.cend(), [&](const Valuation& n) { return n.Date() != date; });
        if (!day.isValid()) {
            result.undated += std::distance(v, dayEnd);
            v = dayEnd;
            continue;
        }
        for (; v != dayEnd; ++v) {
            ItemHeld& held = *v->item;
            const bool past = pastAt[v->Entry()];
            value += static_cast<WideRaw>(v->raw) - held.raw;
            pastItems += static_cast<int>(past) - static_cast<int>(held.past);
            held.raw = v->raw;
            held.past = past;
        }
        result.value.append({day, AsHeld(value, pastItems > 0)});
    }

    // The actual costs added by date in one pass, then up to each date.
    struct DaysCosts {
        ExactSum actual;
        qint64 count = 0;
    };
    QHash<qint32, DaysCosts> byDate;
    ForEachRowOfCovered(
        m_cn, covered,
        QStringLiteral("SELECT PennetID, CreatedDate, chart_value(Actual, NULL), Actual IS NULL FROM CostSchedule"),
        [&](const platform::db::Connection::RowView& row, ItemHeld&) {
            const std::optional<qint32> date = EightDigits(row, 1);
            if (!date) {
                ++result.undated;
                return;
            }
            DaysCosts& day = byDate[*date];
            day.actual.Add(row.Field(2), row.Field(3).toBool());
            ++day.count;
        });
    QList<qint32> dates = byDate.keys();
    std::sort(dates.begin(), dates.end());
    ExactSum cost;
    for (const qint32 date : dates) {
        const DaysCosts& costs = byDate[date];
        const QDate day = DayOf(date);
        if (!day.isValid()) {
            result.undated += costs.count;
            continue;
        }
        // A cost past the range leaves every later sum without a figure.
        cost.raw += costs.actual.raw;
        cost.past = cost.past || costs.actual.past;
        result.cost.append({day, cost.Held()});
    }
    return result;
}

SpendingPerYear CollectionValueSeries::Spending()
{
    SpendingPerYear result;
    CoveredItems covered = ReadCoveredItems(m_cn, m_items, nullptr);
    // One pass over the costs, added by year here.
    std::map<int, std::pair<ExactSum, ExactSum>> years;
    ForEachRowOfCovered(m_cn, covered,
                        QStringLiteral("SELECT PennetID, CreatedDate, chart_value(Actual, NULL), Actual IS NULL, "
                                       "chart_value(Budget, NULL), Budget IS NULL FROM CostSchedule"),
                        [&](const platform::db::Connection::RowView& row, ItemHeld&) {
                            // Eight digits that are no day of the calendar
                            // count in no year, as they stand on no date of
                            // the value line.
                            const std::optional<qint32> date = EightDigits(row, 1);
                            if (!date || !DayOf(*date).isValid()) {
                                ++result.undated;
                                return;
                            }
                            auto& [actual, budget] = years[*date / 10000];
                            actual.Add(row.Field(2), row.Field(3).toBool());
                            budget.Add(row.Field(4), row.Field(5).toBool());
                        });
    for (const auto& [year, sums] : years)
        result.years.append({year, sums.first.Held(), sums.second.Held()});
    return result;
}

QList<GroupFigure> CollectionValueSeries::ByField(LookupField field, GroupMeasure measure)
{
    const LookupList& list = ListOf(field);
    QHash<qint64, QString> names;
    const QString namesSql = QStringLiteral("SELECT ID, [%1] AS Name FROM [%2] WHERE CollectionID = ?")
                                 .arg(QLatin1String(list.column), QLatin1String(list.table));
    for (auto rs = m_cn.Query(namesSql, {m_items.collectionId}); !rs.Eof(); rs.MoveNext())
        names.insert(rs.Field(0).toLongLong(), rs.Field(1).toString());

    CoveredItems covered = ReadCoveredItems(m_cn, m_items, list.field);
    // Each item's present valuation, as the reports take it: the latest
    // entry marked present. Counting items needs none.
    if (measure == GroupMeasure::Value)
        ForEachRowOfCovered(m_cn, covered,
                            QStringLiteral("SELECT PennetID, ID, chart_value(Amount, CASE WHEN IsRange <> 0 THEN "
                                           "AmountUpper END), Amount IS NULL FROM ValuationHistory "
                                           "WHERE ValuationPresent <> 0"),
                            [](const platform::db::Connection::RowView& row, ItemHeld& item) {
                                const qint64 id = row.Field(1).toLongLong();
                                if (item.valuation != 0 && id < item.valuation)
                                    return;
                                const QVariant raw = row.Field(2);
                                item.valuation = id;
                                item.raw = raw.toLongLong();
                                item.past = raw.isNull() && !row.Field(3).toBool();
                            });
    // Items that name no entry of the list, or one no longer in it, are
    // counted together.
    struct Sum {
        qint64 items = 0;
        WideRaw value = 0;
        bool past = false;
    };
    QHash<qint64, Sum> byEntry;
    for (const ItemHeld& item : covered.Items()) {
        Sum& sum = byEntry[item.entry];
        ++sum.items;
        sum.value += item.raw;
        sum.past = sum.past || item.past;
    }
    QHash<QString, Sum> sums;
    for (auto entry = byEntry.cbegin(); entry != byEntry.cend(); ++entry) {
        Sum& sum = sums[names.value(entry.key(), kNone)];
        sum.items += entry->items;
        sum.value += entry->value;
        sum.past = sum.past || entry->past;
    }
    QList<GroupFigure> groups;
    groups.reserve(sums.size());
    for (auto sum = sums.cbegin(); sum != sums.cend(); ++sum)
        groups.append({sum.key(), sum->items, AsHeld(sum->value, sum->past), false});
    std::stable_sort(groups.begin(), groups.end(), measure == GroupMeasure::Value ? LargerValue : MoreItems);
    return groups;
}

QList<GroupFigure> CollectionValueSeries::GatherSmallest(const QList<GroupFigure>& sorted, int keep)
{
    if (keep < 2 || sorted.size() <= keep)
        return sorted;
    QList<GroupFigure> kept = sorted.mid(0, keep - 1);
    GroupFigure other{kOther, 0, HeldMoney(), true};
    WideRaw value = 0;
    bool past = false;
    for (qsizetype i = keep - 1; i < sorted.size(); ++i) {
        other.items += sorted[i].items;
        past = past || !sorted[i].value.IsAmount();
        if (sorted[i].value.IsAmount())
            value += sorted[i].value.Amount().Raw();
    }
    other.value = AsHeld(value, past);
    kept.append(other);
    return kept;
}

ItemValuations CollectionValueSeries::ForItem(platform::db::Connection& cn, qint32 itemId)
{
    ItemValuations result;
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    // A valuation that is no range has no upper amount, whatever its row
    // kept from when it was one.
    auto rs = cn.Query(QStringLiteral("SELECT trim(ValuationDate) AS d, Amount, CASE WHEN IsRange <> 0 THEN "
                                      "AmountUpper ELSE 0 END AS AmountUpper FROM ValuationHistory "
                                      "WHERE PennetID = ? ORDER BY trim(ValuationDate), ID"),
                       {itemId});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDate date = DateOf(rs.Field(QStringLiteral("d")));
        if (!date.isValid() || rs.Field(QStringLiteral("d")).toString().size() != 8) {
            ++result.undated;
            continue;
        }
        ValuationPoint point;
        point.date = date;
        point.amount = HeldMoney::Read(platform::NullToZero(rs.Field(QStringLiteral("Amount"))));
        point.upper = HeldMoney::Read(platform::NullToZero(rs.Field(QStringLiteral("AmountUpper"))));
        point.isRange = point.amount.IsAmount() && IsRangeUpper(point.upper);
        if (!point.isRange)
            point.upper = HeldMoney();
        point.value = ValuationValue(point.amount, point.upper);
        result.points.append(point);
    }
    return result;
}

QString CollectionValueSeries::FieldName(LookupField field) { return QLatin1String(ListOf(field).field); }
