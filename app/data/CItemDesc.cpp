#include "data/CItemDesc.h"

QString CItemDesc::ItemAbbr() const
{
    QString result = m_abbr;
    bool wordStart = true;
    for (QChar& c : result) {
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
    const Entry& e = m_items[static_cast<size_t>(position - 1)];
    return Position(CItemDesc(e.id, m_abbrs[static_cast<qsizetype>(e.abbr)]));
}

void CItemDescList::Append(qint32 itemId, const QString& abbr)
{
    // Equal abbreviations of an ordered list stand side by side, and mostly
    // share one string already.
    const bool same =
        !m_abbrs.isEmpty() &&
        ((m_abbrs.constLast().constData() == abbr.constData() && m_abbrs.constLast().size() == abbr.size()) ||
         m_abbrs.constLast() == abbr);
    if (!same)
        m_abbrs.append(abbr);
    m_items.push_back({itemId, static_cast<quint32>(m_abbrs.size() - 1)});
}

void CItemDescList::Squeeze()
{
    if (m_items.capacity() > m_items.size() + m_items.size() / 8)
        m_items.shrink_to_fit();
    m_abbrs.squeeze();
}
