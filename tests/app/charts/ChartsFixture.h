#pragma once

// A collection whose items, valuations and costs are stored through the
// program's own records, for the charts' tests.
#include "app/data/RecordTestSupport.h"

#include "data/CCostSchedule.h"
#include "data/CItem.h"
#include "data/CValuation.h"
#include "data/HeldMoney.h"
#include "platform/core/Currency.h"

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLocale>
#include <QtCharts/QChart>
#include <functional>

namespace chartstest {

inline HeldMoney Amount(const QString& text) { return *platform::Currency::FromString(text); }

// The texts the chart has drawn (titles, axis labels, the legend's), each
// with where it stands in the chart's scene, as a reader sees them: those
// hidden are left out.
struct DrawnText {
    QString text;
    QRectF place;
    bool inLegend = false;
};
inline QList<DrawnText> DrawnTexts(QChart* chart)
{
    QList<DrawnText> texts;
    if (!chart || !chart->scene())
        return texts;
    for (QGraphicsItem* item : chart->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && text->isVisible() && !text->toPlainText().isEmpty())
            texts.append({text->toPlainText(), text->sceneBoundingRect(), chart->legend()->isAncestorOf(text)});
    }
    return texts;
}
// The drawn texts left of the plot area (the value axis's labels, from the
// bottom up) or under it (the date or year axis's, from the left), the
// legend's left out.
inline QStringList ValueAxisLabels(QChart* chart)
{
    QList<DrawnText> left;
    for (const DrawnText& t : DrawnTexts(chart))
        if (!t.inLegend && t.place.right() <= chart->plotArea().left() + 1 &&
            t.place.bottom() > chart->plotArea().top() - 2)
            left.append(t);
    std::sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.place.y() > b.place.y(); });
    QStringList labels;
    for (const DrawnText& t : left)
        labels << t.text;
    return labels;
}
inline QList<DrawnText> LabelsUnder(QChart* chart)
{
    QList<DrawnText> below;
    for (const DrawnText& t : DrawnTexts(chart))
        if (!t.inLegend && t.place.top() >= chart->plotArea().bottom() - 1)
            below.append(t);
    std::sort(below.begin(), below.end(), [](const auto& a, const auto& b) { return a.place.x() < b.place.x(); });
    return below;
}

class ChartsFixture : public recordtest::DatabaseTest {
public:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        auto row = Db().NewRow(QStringLiteral("Collections"));
        row.Set(QStringLiteral("CollectionName"), QStringLiteral("Engines"));
        row.Set(QStringLiteral("DateAdded"), QStringLiteral("20260101"));
        row.Set(QStringLiteral("CollectionType"), 1);
        collection = row.Update();
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        DatabaseTest::TearDown();
    }

    platform::db::Connection& Db() { return Cn(); }

    qint32 Item(const QString& title, qint32 category = 0) { return ItemOf(collection, title, category); }
    qint32 ItemOf(qint64 inCollection, const QString& title, qint32 category = 0)
    {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(static_cast<qint32>(inCollection));
        item.SetTitle(title);
        item.SetCategory(category);
        item.ApplyEdit();
        return item.ID();
    }
    // A fixed amount, or a range up to `upper`.
    qint32 Valuation(qint32 item, const QString& date, const char* amount, const char* upper = nullptr,
                     bool present = false)
    {
        CValuation valuation;
        valuation.BeginEdit();
        valuation.SetPennetID(item);
        valuation.SetValuationDate(date);
        valuation.SetValuationPresent(present);
        valuation.SetAmount(Amount(QLatin1String(amount)));
        if (upper) {
            valuation.SetIsRange(true);
            valuation.SetAmountUpper(Amount(QLatin1String(upper)));
        }
        valuation.ApplyEdit();
        return valuation.ID();
    }
    qint32 Cost(qint32 item, const QString& date, const char* actual, const char* budget)
    {
        CCostSchedule entry;
        entry.BeginEdit();
        entry.SetPennetID(item);
        entry.SetCreatedDate(date);
        entry.SetDetails(QStringLiteral("Overhaul"));
        entry.SetActual(Amount(QLatin1String(actual)));
        entry.SetBudget(Amount(QLatin1String(budget)));
        entry.ApplyEdit();
        return entry.ID();
    }
    // A valuation holding a number no record writes (past the money range,
    // more than four decimals), as a catalogue brought in from elsewhere may
    // hold it: the record is stored as any other, and the number written
    // over its amount.
    qint32 ValuationStoredAs(qint32 item, const QString& date, const char* number)
    {
        const qint32 id = Valuation(item, date, "0");
        Db().Execute(QStringLiteral("UPDATE ValuationHistory SET Amount = %1 WHERE ID = ?").arg(QLatin1String(number)),
                     {id});
        return id;
    }
    // Another collection, whose items no chart of this one covers.
    qint64 OtherCollection()
    {
        auto row = Db().NewRow(QStringLiteral("Collections"));
        row.Set(QStringLiteral("CollectionName"), QStringLiteral("Wagons"));
        row.Set(QStringLiteral("DateAdded"), QStringLiteral("20260101"));
        row.Set(QStringLiteral("CollectionType"), 1);
        return row.Update();
    }
    // An entry of a look-up list of the collection.
    qint32 LookUp(const char* table, const char* name)
    {
        auto row = Db().NewRow(QLatin1String(table));
        row.Set(QLatin1String(table), QLatin1String(name));
        row.Set(QStringLiteral("CollectionID"), collection);
        return static_cast<qint32>(row.Update());
    }

    // Two items in two categories, a range and a half cent among their
    // valuations, and costs in two years.
    qint32 FillSmallCollection()
    {
        const qint32 steam = LookUp("Category", "Steam");
        const qint32 diesel = LookUp("Category", "Diesel");
        const qint32 mallard = Item(QStringLiteral("Mallard"), steam);
        Valuation(mallard, QStringLiteral("20200101"), "1000", "1469.04", true);
        Valuation(Item(QStringLiteral("Class 37"), diesel), QStringLiteral("20210601"), "0.0050", nullptr, true);
        Cost(mallard, QStringLiteral("20191231"), "1234.515", "1500");
        Cost(mallard, QStringLiteral("20210101"), "100", "0");
        return mallard;
    }

    qint64 collection = 0;

private:
    QLocale m_locale;
};

}  // namespace chartstest
