#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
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
// used). A collection may list hundreds of thousands of items while their
// abbreviations come in runs of equal ones, so the list keeps the IDs alone
// and each run's abbreviation once with the place it starts at: 4 bytes an
// item rather than a description each.
class CItemDescList {
public:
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
    // Adds the next position. An abbreviation equal to the last one added
    // continues its run.
    void Append(qint32 itemId, const QString& abbr);
    // Gives back what reserving or growing took beyond the items held.
    void Squeeze();

private:
    struct Run {
        qsizetype first;  // the index of the run's first item
        QString abbr;
    };
    std::vector<qint32> m_ids;
    std::vector<Run> m_runs;
};
