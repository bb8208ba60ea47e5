#pragma once

// The items a chart covers, found by their IDs once per row of the
// valuations or costs read, with what the chart keeps of each.
//
// A catalogue's item IDs are given out one after another, so they lie close
// together: they are found by their place in a table from the lowest ID, a
// step with no hashing and, as rows come in ID order, mostly in memory the
// processor holds. IDs far apart (a few items of a large catalogue) are
// hashed instead.
//
//   CoveredItems covered;
//   covered.Add(12, 0);  ...
//   covered.Index();
//   if (ItemHeld* item = covered.Find(row's item)) ...

#include <QHash>
#include <QtGlobal>
#include <vector>

// What a chart keeps of one covered item: its entry of a look-up list, and
// one valuation of it (the one in force, or its present one).
struct ItemHeld {
    qint64 entry = 0;
    qint64 valuation = 0;  // the valuation's ID; 0 for none
    qint64 raw = 0;  // its value in ten-thousandths
    bool past = false;  // its value lies past the money range
};

class CoveredItems {
public:
    // Room for `count` items, before they are added.
    void Reserve(qint64 count);
    // Before Index: each item once.
    void Add(qint64 id, qint64 entry);
    // Makes the items found by Find; none is added after.
    void Index();
    // The item of that ID, or none when it is not covered.
    ItemHeld* Find(qint64 id);

    qsizetype Size() const { return static_cast<qsizetype>(m_items.size()); }
    const std::vector<ItemHeld>& Items() const { return m_items; }

private:
    std::vector<qint64> m_ids;
    std::vector<ItemHeld> m_items;
    // The place of each item in m_items by its ID less m_first, -1 for
    // none; or, for IDs far apart, by its ID.
    qint64 m_first = 0;
    std::vector<qint32> m_places;
    QHash<qint64, qint32> m_hashed;
};
