#pragma once

// Layouts, sightings and spotted items for the link summaries' tests: rows
// written straight into a CollectionFixture's database, the summary
// statement over Report_Summary, and the printed pages read one by one.

#include "ReportoriumFixture.h"

#include "platform/report/Report.h"

#include <QList>
#include <QStringList>

namespace reportoriumtest {

inline qint64 AddCollection(CollectionFixture& fx, const QString& name, int type)
{
    fx.Db().Execute(QStringLiteral("INSERT INTO Collections (CollectionName, CollectionType) VALUES (?, ?)"),
                    {name, type});
    return fx.Db().Scalar(QStringLiteral("SELECT MAX(ID) FROM Collections")).toLongLong();
}

// An item of the fixture's look-ups, moved into `collection`.
inline qint64 AddItemTo(CollectionFixture& fx, qint64 collection, const QString& title, const QString& originalDate,
                        const QString& units = QStringLiteral("C"))
{
    const qint64 id = fx.AddItem(title, originalDate, units, QStringLiteral("No. ") + title.left(3));
    fx.Db().Execute(QStringLiteral("UPDATE Items SET CollectionID = ? WHERE ID = ?"), {collection, id});
    return id;
}

inline void PlaceOnLayout(CollectionFixture& fx, qint64 layout, qint64 item)
{
    fx.Db().Execute(QStringLiteral("INSERT INTO LayoutItems (LayoutID, ItemID) VALUES (?, ?)"), {layout, item});
}

inline void Spot(CollectionFixture& fx, qint64 sighting, qint64 item, const QString& time, const QString& notes)
{
    fx.Db().Execute(
        QStringLiteral("INSERT INTO SpottingItems (SpottingID, ItemID, SpotTime, Notes) VALUES (?, ?, ?, ?)"),
        {sighting, item, time, notes});
}

// The summary statement over one collection, in the given order.
inline QString SummaryOf(qint64 collection, const QString& order = QStringLiteral("Title"))
{
    return QStringLiteral("SELECT * FROM Report_Summary WHERE CollectionID = %1 ORDER BY %2")
        .arg(collection)
        .arg(order);
}

// The text of each printed page.
inline QStringList PageTexts(const platform::report::Report& report, const QString& pdfPath)
{
    QStringList pages = PdfTextOf(report, pdfPath).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// How many items of the kind each page holds.
inline QList<int> CountPerPage(const platform::report::Report& report, platform::report::PageItem::Kind kind)
{
    QList<int> counts;
    for (const auto& page : report.Pages()) {
        int n = 0;
        for (const auto& item : page.Items())
            n += item.kind == kind ? 1 : 0;
        counts << n;
    }
    return counts;
}

}  // namespace reportoriumtest

namespace reportoriumtest {

// The text cut into one block per record: each block runs from its marker (a
// text printed once per record, in record order) to the next record's.
inline QStringList Blocks(const QString& text, const QStringList& markers)
{
    QStringList blocks;
    qsizetype from = 0;
    QList<qsizetype> starts;
    for (const QString& marker : markers) {
        const qsizetype at = text.indexOf(marker, from);
        if (at < 0)
            return blocks;
        starts << at;
        from = at + marker.size();
    }
    starts << text.size();
    for (int i = 0; i + 1 < starts.size(); ++i)
        blocks << text.mid(starts[i], starts[i + 1] - starts[i]);
    return blocks;
}

inline int Total(const QList<int>& counts)
{
    int total = 0;
    for (int n : counts)
        total += n;
    return total;
}

}  // namespace reportoriumtest
