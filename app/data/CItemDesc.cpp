/*
 * Turns stored abbreviations into proper case and answers list positions with item descriptions.
 * Append fills two stores, an ID for each item and a run for each stretch of equal abbreviations;
 * operator[] reads page ends from the runs and other items through the abbreviator.
 */
#include "data/CItemDesc.h"

#include <algorithm>

QString CItemDesc::ItemAbbr() const
{
    QString result = m_abbr;
    bool wordStart = true;
    for (QChar& c : result) {
        // A null character separates words as a blank does, but a hyphen doesn't: "CO-OP VAN"
        // becomes "Co-op Van".
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c.unicode() == 0) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return result;
}

CItemDescList::Position CItemDescList::operator[](qsizetype position) const
{
    if (position < 1 || position > Count())
        return Position();
    const qsizetype index = position - 1;
    const qint32 id = m_ids[static_cast<size_t>(index)];
    // A last item added without its abbreviation must go to the abbreviator, since the runs would
    // give it an earlier item's text. Other page ends rely on having been added with theirs.
    if (!EndsAPage(position) || (position == Count() && !m_lastAbbreviated))
        return Position(CItemDesc(id, m_abbreviator ? m_abbreviator(id) : QString()));
    // The last run that starts at or before the item.
    const auto run =
        std::upper_bound(m_runs.cbegin(), m_runs.cend(), index, [](qsizetype i, const Run& r) { return i < r.first; });
    // With runs starting at 0 and 5, index 7 finds the end and steps back to the run at 5.
    return Position(CItemDesc(id, run == m_runs.cbegin() ? QString() : std::prev(run)->abbr));
}

bool CItemDescList::EndsAPage(qsizetype position) const
{
    if (position == Count())
        return true;
    if (m_pageSize < 1)
        return position == 1;
    // Pages of 10 give positions 1, 10, 11, 20 and so on.
    return (position - 1) % m_pageSize == 0 || position % m_pageSize == 0;
}

void CItemDescList::Append(qint32 itemId)
{
    m_ids.push_back(itemId);
    m_lastAbbreviated = false;
}

void CItemDescList::Append(qint32 itemId, const QString& abbr)
{
    // Equal abbreviations of an ordered list stand side by side, and mostly
    // share one string already.
    const bool same =
        !m_runs.empty() &&
        ((m_runs.back().abbr.constData() == abbr.constData() && m_runs.back().abbr.size() == abbr.size()) ||
         m_runs.back().abbr == abbr);
    // The run must be added before the ID, while the size of m_ids is still the new item's index.
    if (!same)
        m_runs.push_back({static_cast<qsizetype>(m_ids.size()), abbr});
    m_ids.push_back(itemId);
    m_lastAbbreviated = true;
}

void CItemDescList::Squeeze()
{
    // Shrinking copies the whole vector, so spare room of up to an eighth is left alone.
    if (m_ids.capacity() > m_ids.size() + m_ids.size() / 8)
        m_ids.shrink_to_fit();
    if (m_runs.capacity() > m_runs.size() + m_runs.size() / 8)
        m_runs.shrink_to_fit();
}
