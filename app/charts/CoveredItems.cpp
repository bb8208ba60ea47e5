/*
 * Looks up items by ID through an index built once, after all of them are added. Add appends to
 * two parallel vectors, Index maps each ID to its position in them, and Find follows that map to
 * the ItemHeld. Until Index has run, Find gives null for every ID.
 */
#include "charts/CoveredItems.h"

#include <algorithm>

namespace {

// A table of places costs four bytes an ID between the lowest and the
// highest; past this many for each item, hashing costs less memory.
constexpr qint64 kPlacesPerItem = 8;

}  // namespace

void CoveredItems::Reserve(qint64 count)
{
    m_ids.reserve(static_cast<size_t>(count));
    m_items.reserve(static_cast<size_t>(count));
}

void CoveredItems::Add(qint64 id, qint64 entry)
{
    m_ids.push_back(id);
    m_items.push_back(ItemHeld{entry});
}

void CoveredItems::Index()
{
    m_places.clear();
    m_hashed.clear();
    if (m_ids.empty())
        return;
    const auto [low, high] = std::minmax_element(m_ids.cbegin(), m_ids.cend());
    const qint64 span = *high - *low + 1;
    const auto count = static_cast<qint64>(m_ids.size());
    // IDs 5, 7 and 20 span 16, and 16 / 8 = 2 is within the count of 3, so they get a table; 5 and
    // 900 span 896, giving 112 against 2, and are hashed.
    if (span / kPlacesPerItem <= count) {
        m_first = *low;
        m_places.assign(static_cast<size_t>(span), -1);
        for (qint64 i = 0; i < count; ++i)
            m_places[static_cast<size_t>(m_ids[static_cast<size_t>(i)] - m_first)] = static_cast<qint32>(i);
    } else {
        m_hashed.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            m_hashed.insert(m_ids[static_cast<size_t>(i)], static_cast<qint32>(i));
    }
}

ItemHeld* CoveredItems::Find(qint64 id)
{
    qint32 place = -1;
    if (!m_places.empty()) {
        if (id >= m_first && id - m_first < static_cast<qint64>(m_places.size()))
            place = m_places[static_cast<size_t>(id - m_first)];
    } else {
        place = m_hashed.value(id, -1);
    }
    return place < 0 ? nullptr : &m_items[static_cast<size_t>(place)];
}
