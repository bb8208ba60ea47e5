#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

// One listed item: its ID and its short description.
class CItemDesc {
public:
    CItemDesc() = default;
    CItemDesc(qint32 itemId, const QString& abbr) : m_itemId(itemId), m_abbr(abbr) { }
    void SetItemAbbr(const QString& strAbbr) { m_abbr = strAbbr; }
    // The stored text in proper case: each word's first letter upper case,
    // the rest lower case.
    QString ItemAbbr() const;
    void SetItemID(qint32 lngItemID) { m_itemId = lngItemID; }
    qint32 ItemID() const { return m_itemId; }

private:
    qint32 m_itemId = 0;
    QString m_abbr;
};

// The ordered items of a list, positions 1 to Count() (position 0 is never
// used), in pages of a given size. A collection may list hundreds of
// thousands of items, and only the first and the last item of each page are
// ever named (in the captions of the Pages menu): the list keeps the IDs
// alone, and the abbreviations of the pages' ends in runs of equal ones, each
// run once with the place it starts at: 4 bytes an item rather than a
// description each. An item within a page has its abbreviation read when its
// position is asked for.
class CItemDescList {
public:
    // Pages of `pageSize` items; below 1, one page of every item.
    explicit CItemDescList(int pageSize = 1) : m_pageSize(pageSize) { }

    // A position as read: a description of its own (it stays as it was when
    // the list is made anew), or nothing for position 0 and beyond the end.
    class Position {
    public:
        Position() = default;
        explicit Position(CItemDesc desc) : m_desc(std::move(desc)), m_valid(true) { }
        explicit operator bool() const { return m_valid; }
        const CItemDesc* operator->() const { return &m_desc; }
        const CItemDesc& operator*() const { return m_desc; }

    private:
        CItemDesc m_desc;
        bool m_valid = false;
    };

    // The number of items.
    int Count() const { return static_cast<int>(m_ids.size()); }
    // The positions with the unused position 0: Count() + 1.
    qsizetype size() const { return static_cast<qsizetype>(m_ids.size()) + 1; }
    Position operator[](qsizetype position) const;
    // The ID at a position from 1 to Count(), without its description.
    qint32 ItemID(qsizetype position) const { return m_ids[static_cast<size_t>(position - 1)]; }

    void Reserve(int count) { m_ids.reserve(static_cast<size_t>(std::max(count, 0))); }
    // Whether the item at `position` begins or ends a page; the last one
    // does.
    bool EndsAPage(qsizetype position) const;
    // Adds the next position with its abbreviation. One equal to the last
    // one added continues its run.
    void Append(qint32 itemId, const QString& abbr);
    // Adds the next position without an abbreviation: an item within a
    // page, or the last one when the list is not yet known to end with it.
    void Append(qint32 itemId);
    // Reads the abbreviation of an item added without one, when its
    // position is asked for.
    using Abbreviator = std::function<QString(qint32 itemId)>;
    void SetAbbreviator(Abbreviator abbreviator) { m_abbreviator = std::move(abbreviator); }
    // Gives back what reserving or growing took beyond the items held.
    void Squeeze();

private:
    struct Run {
        qsizetype first;  // the index of the run's first item
        QString abbr;
    };
    int m_pageSize;
    std::vector<qint32> m_ids;
    std::vector<Run> m_runs;
    bool m_lastAbbreviated = false;  // whether the last item came with its abbreviation
    Abbreviator m_abbreviator;
};
