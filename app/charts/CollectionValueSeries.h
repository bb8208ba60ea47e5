#pragma once

// The figures the collection's charts draw, worked out from the catalogue
// once per chart, with no widget in sight.
//
// The engine reads each stored amount as the money reading reads it, in
// exact ten-thousandths; the program adds them as whole numbers wider than
// an amount, in one pass over each table and never in binary floating point.
// A chart converts an amount to a double only to place it on an axis. An
// item's value is worked out as the reports work it out: the amount, or the
// midpoint of a range when the upper end is one. An amount the money range
// cannot hold, or a sum that passes the range, is kept as past the range
// (HeldMoney), so that a chart leaves it out and says so rather
// than drawing a figure that is none.
//
//   CollectionValueSeries series(cn, ChartItems::Collection(7));
//   const ValueOverTime v = series.ValueAndCost();
//   for (const DatedAmount& p : v.value) ...p.date, p.amount...

#include "data/HeldMoney.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace platform::db {
class Connection;
}

// The items a chart covers: a collection's, or those of it the item list's
// filter shows.
struct ChartItems {
    qint64 collectionId = 0;
    // The filter's clause ("WHERE ..." over Items, or empty) and its
    // parameters, as the item list runs them.
    QString filterClause;
    QVariantList filterParams;

    static ChartItems Collection(qint64 id) { return ChartItems{id, {}, {}}; }
};

// An amount on a date.
struct DatedAmount {
    QDate date;
    HeldMoney amount;
    friend bool operator==(const DatedAmount&, const DatedAmount&) = default;
};

// The collection's value at each date a valuation was made, and what it cost
// up to each date a cost was entered.
struct ValueOverTime {
    QList<DatedAmount> value;
    QList<DatedAmount> cost;
    // Valuations and costs with no date they could stand at: left out.
    qint64 undated = 0;
    bool IsEmpty() const { return value.isEmpty() && cost.isEmpty(); }
};

// What was spent in a year, and what was budgeted.
struct YearSpending {
    int year = 0;
    HeldMoney actual;
    HeldMoney budget;
    friend bool operator==(const YearSpending&, const YearSpending&) = default;
};

struct SpendingPerYear {
    QList<YearSpending> years;
    qint64 undated = 0;
    bool IsEmpty() const { return years.isEmpty(); }
};

// The look-up lists items can be counted by.
enum class LookupField { Category, SubCategory, Medium, Location, Artist };

// One entry of a look-up list: how many of the items name it, and their
// present value.
struct GroupFigure {
    QString name;
    qint64 items = 0;
    HeldMoney value;
    bool isOther = false;
    friend bool operator==(const GroupFigure&, const GroupFigure&) = default;
};

enum class GroupMeasure { Items, Value };

// One valuation of one item: a fixed amount, or a range with its midpoint.
struct ValuationPoint {
    QDate date;
    HeldMoney amount;  // the fixed amount, or the range's lower end
    bool isRange = false;
    HeldMoney upper;  // the range's upper end
    HeldMoney value;  // the amount, or the range's midpoint
    friend bool operator==(const ValuationPoint&, const ValuationPoint&) = default;
};

struct ItemValuations {
    QList<ValuationPoint> points;
    qint64 undated = 0;
    bool IsEmpty() const { return points.isEmpty(); }
};

class CollectionValueSeries {
public:
    CollectionValueSeries(platform::db::Connection& cn, ChartItems items);

    // At each valuation date, the sum over the items of each one's latest
    // valuation on or before it (the later entry on the same date); beside
    // it the actual costs added up to each cost's date. A sum past the money
    // range is kept as past the range at its date.
    ValueOverTime ValueAndCost();
    // Actual costs and budgets by the year of the cost's date.
    SpendingPerYear Spending();
    // The number of items by each entry of a look-up list (items naming
    // none under "(none)"), largest first by `measure`; by Value, with their
    // present value (by Items, that is left at 0).
    QList<GroupFigure> ByField(LookupField field, GroupMeasure measure);

    // The first `keep` - 1 groups as they are, and the rest gathered as
    // "Other" when there are more than `keep`.
    static QList<GroupFigure> GatherSmallest(const QList<GroupFigure>& sorted, int keep);
    // One item's valuations in date order.
    static ItemValuations ForItem(platform::db::Connection& cn, qint32 itemId);

    // The look-up list's field name, as the captions name it.
    static QString FieldName(LookupField field);
    // An item's value as the reports work it out from a valuation's amount
    // and upper end.
    static HeldMoney ValuationValue(const HeldMoney& amount, const HeldMoney& upper);
    static bool IsRangeUpper(const HeldMoney& upper);

private:
    // Makes the engine's money functions known to the connection.
    void RegisterFunctions();

    platform::db::Connection& m_cn;
    ChartItems m_items;
};
