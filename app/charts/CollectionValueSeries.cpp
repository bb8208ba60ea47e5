#include "charts/CollectionValueSeries.h"

#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

using platform::Currency;

namespace {

// Sums of ten-thousandths are carried wider than an amount, so that a sum
// past the money range is known as such rather than wrapping round.
using WideRaw = __int128;

// Each amount is added by the engine in two parts, whole hundred-millionths
// of it and the rest, so that no sum of whole numbers can overflow in the
// engine however many items a collection holds; the parts are joined here.
constexpr qint64 kSplit = 100000000;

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

// A statement's rows with the value worked out once each: the engine would
// otherwise work it out again for each sum that names it (OFFSET keeps the
// inner statement whole).
QString Valued(const QString& columns, const QString& from)
{
    return QStringLiteral("(SELECT %1 FROM %2 LIMIT -1 OFFSET 0)").arg(columns, from);
}

// The engine's exact sum of `expression` (ten-thousandths) as two columns.
QString ExactSum(const QString& expression, const QString& name)
{
    return QStringLiteral("SUM((%1) / %3) AS %2_h, SUM((%1) % %3) AS %2_l").arg(expression, name).arg(kSplit);
}

WideRaw ReadExactSum(const platform::db::Recordset& rs, const QString& name)
{
    const auto part = [&](const char* suffix) {
        return static_cast<WideRaw>(platform::NullToZero(rs.Field(name + QLatin1String(suffix))).toLongLong());
    };
    return part("_h") * kSplit + part("_l");
}

HeldMoney AsHeld(WideRaw raw, bool past)
{
    if (past || raw > std::numeric_limits<qint64>::max())
        return HeldMoney::PastTheRange(1);
    if (raw < std::numeric_limits<qint64>::min())
        return HeldMoney::PastTheRange(-1);
    return Currency::FromRaw(static_cast<qint64>(raw));
}

// A stored date with eight digits ("YYYYMMDD"); the others have no place on
// a time axis.
QString DatedTest(const QString& column)
{
    return QStringLiteral("(length(trim(%1)) = 8 AND trim(%1) NOT GLOB '*[^0-9]*')").arg(column);
}

// A stored date, as text or as its eight digits read as a number.
QDate DateOf(const QVariant& stored) { return platform::FromStoredDate(stored.toString()); }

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

QString CollectionValueSeries::ItemsWhere() const
{
    QString where = QStringLiteral("Items.CollectionID = %1").arg(m_items.collectionId);
    const QString clause = m_items.filterClause.trimmed();
    if (clause.startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive))
        where += QStringLiteral(" AND (") + clause.mid(6) + QLatin1Char(')');
    return where;
}

QString CollectionValueSeries::ItemsTest() const
{
    return QStringLiteral("SELECT Items.ID FROM Items WHERE ") + ItemsWhere();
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
    const QString items = ItemsTest();
    // The valuations in date order (the later entry of an item on the same
    // date last), gone through once keeping each item's value in force: each
    // valuation adds its value and takes away the one it replaces, and the
    // running sum at the end of a date is the collection's value on it. The
    // rows are read as they lie and put in order here, which costs less than
    // the engine's sorting of whole rows.
    const QString valuations =
        QStringLiteral("SELECT CASE WHEN %2 THEN CAST(trim(ValuationDate) AS INTEGER) END, PennetID, ID, "
                       "chart_value(Amount, AmountUpper), Amount IS NULL FROM ValuationHistory WHERE PennetID IN (%1)")
            .arg(items, DatedTest(QStringLiteral("ValuationDate")));
    struct Valuation {
        qint64 date;
        qint64 item;
        qint64 id;
        qint64 raw;
        // Past the range; Null in the engine, as is no amount at all, which
        // counts nothing.
        bool past;
    };
    std::vector<Valuation> dated;
    m_cn.ForEachRow(valuations, m_items.filterParams, [&](const platform::db::Connection::RowView& row) {
        const QVariant date = row.Field(0);
        if (date.isNull()) {
            ++result.undated;
            return;
        }
        const QVariant raw = row.Field(3);
        dated.push_back({date.toLongLong(), row.Field(1).toLongLong(), row.Field(2).toLongLong(), raw.toLongLong(),
                         raw.isNull() && !row.Field(4).toBool()});
    });
    std::sort(dated.begin(), dated.end(), [](const Valuation& a, const Valuation& b) {
        return std::tie(a.date, a.item, a.id) < std::tie(b.date, b.item, b.id);
    });
    struct InForce {
        qint64 raw = 0;
        bool past = false;
    };
    QHash<qint64, InForce> inForce;
    WideRaw value = 0;
    qint64 pastItems = 0;
    for (auto v = dated.cbegin(); v != dated.cend();) {
        // Eight digits that are no day of the calendar have no place on the
        // axis either, nor in the sums.
        const QDate day = DateOf(v->date);
        const auto dayEnd = std::find_if(v, dated.cend(), [&](const Valuation& n) { return n.date != v->date; });
        if (!day.isValid()) {
            result.undated += std::distance(v, dayEnd);
            v = dayEnd;
            continue;
        }
        for (; v != dayEnd; ++v) {
            InForce& held = inForce[v->item];
            value += static_cast<WideRaw>(v->raw) - held.raw;
            pastItems += static_cast<int>(v->past) - static_cast<int>(held.past);
            held = {v->raw, v->past};
        }
        result.value.append({day, AsHeld(value, pastItems > 0)});
    }

    const QString costs = QStringLiteral("SELECT d, %1, COUNT(x) - COUNT(a) AS past, COUNT(*) AS n FROM %2 GROUP BY "
                                         "d ORDER BY d")
                              .arg(ExactSum(QStringLiteral("a"), QStringLiteral("a")),
                                   Valued(QStringLiteral("CASE WHEN %1 THEN trim(CreatedDate) END AS d, Actual AS x, "
                                                         "chart_value(Actual, NULL) AS a")
                                              .arg(DatedTest(QStringLiteral("CreatedDate"))),
                                          QStringLiteral("CostSchedule WHERE PennetID IN (%1)").arg(items)));
    WideRaw cost = 0;
    bool costPast = false;
    for (auto rs = m_cn.Query(costs, m_items.filterParams); !rs.Eof(); rs.MoveNext()) {
        const QDate date = DateOf(rs.Field(QStringLiteral("d")));
        if (!date.isValid()) {
            result.undated += rs.Field(QStringLiteral("n")).toLongLong();
            continue;
        }
        cost += ReadExactSum(rs, QStringLiteral("a"));
        // A cost past the range leaves every later sum without a figure.
        costPast = costPast || rs.Field(QStringLiteral("past")).toLongLong() > 0;
        result.cost.append({date, AsHeld(cost, costPast)});
    }
    return result;
}

SpendingPerYear CollectionValueSeries::Spending()
{
    SpendingPerYear result;
    // One pass over the costs, added by year here: a handful of years needs
    // no sorting of the rows.
    const QString sql = QStringLiteral("SELECT CASE WHEN %2 THEN CAST(trim(CreatedDate) AS INTEGER) END, "
                                       "chart_value(Actual, NULL), Actual IS NULL, chart_value(Budget, NULL), Budget "
                                       "IS NULL FROM CostSchedule WHERE PennetID IN (%1)")
                            .arg(ItemsTest(), DatedTest(QStringLiteral("CreatedDate")));
    struct Sum {
        WideRaw raw = 0;
        bool past = false;
        // Null: past the range, or no amount at all, which counts nothing.
        void Add(const QVariant& value, bool none)
        {
            raw += value.toLongLong();
            past = past || (value.isNull() && !none);
        }
    };
    std::map<int, std::pair<Sum, Sum>> years;
    m_cn.ForEachRow(sql, m_items.filterParams, [&](const platform::db::Connection::RowView& row) {
        // Eight digits that are no day of the calendar count in no year,
        // as they stand on no date of the value line.
        const QVariant date = row.Field(0);
        const qint64 digits = date.toLongLong();
        const int year = static_cast<int>(digits / 10000);
        if (date.isNull() ||
            !QDate::isValid(year, static_cast<int>(digits / 100 % 100), static_cast<int>(digits % 100))) {
            ++result.undated;
            return;
        }
        auto& [actual, budget] = years[year];
        actual.Add(row.Field(1), row.Field(2).toBool());
        budget.Add(row.Field(3), row.Field(4).toBool());
    });
    for (const auto& [year, sums] : years)
        result.years.append({year, AsHeld(sums.first.raw, sums.first.past), AsHeld(sums.second.raw, sums.second.past)});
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

    const QString sql =
        QStringLiteral("SELECT k, COUNT(*) AS n, %1, COUNT(x) - COUNT(a) AS past FROM %2 GROUP BY k")
            .arg(ExactSum(QStringLiteral("a"), QStringLiteral("v")),
                 Valued(QStringLiteral("Items.[%1] AS k, p.Amount AS x, chart_value(p.Amount, p.AmountUpper) AS a")
                            .arg(QLatin1String(list.field)),
                        QStringLiteral("Items LEFT JOIN Report_Present_Valuations AS p ON p.PennetID = Items.ID "
                                       "WHERE ") +
                            ItemsWhere()));
    // Items that name no entry of the list, or one no longer in it, are
    // counted together.
    struct Sum {
        qint64 items = 0;
        WideRaw value = 0;
        bool past = false;
    };
    QHash<QString, Sum> sums;
    QStringList order;
    for (auto rs = m_cn.Query(sql, m_items.filterParams); !rs.Eof(); rs.MoveNext()) {
        const QString name = names.value(rs.Field(QStringLiteral("k")).toLongLong(), kNone);
        if (!sums.contains(name))
            order.append(name);
        Sum& sum = sums[name];
        sum.items += rs.Field(QStringLiteral("n")).toLongLong();
        sum.value += ReadExactSum(rs, QStringLiteral("v"));
        sum.past = sum.past || rs.Field(QStringLiteral("past")).toLongLong() > 0;
    }
    QList<GroupFigure> groups;
    groups.reserve(order.size());
    for (const QString& name : order) {
        const Sum& sum = sums[name];
        groups.append({name, sum.items, AsHeld(sum.value, sum.past), false});
    }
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
    auto rs = cn.Query(QStringLiteral("SELECT trim(ValuationDate) AS d, Amount, AmountUpper FROM ValuationHistory "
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
