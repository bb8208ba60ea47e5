/*
 * Turns the criteria that are set into a WHERE clause and the list of values to bind to it. The
 * two text criteria become placeholders and the ID criteria are written into the clause as
 * numbers. Clause and values come from separate calls, so the criteria must not change between
 * them.
 */
#include "data/CFilter.h"

#include <QStringList>

bool CFilter::FilterActive() const
{
    // An ID criterion of -1 counts as set, since only 0 means all items.
    return !m_title.isEmpty() || !m_inventoryNumber.isEmpty() || m_category != 0 || m_subCategory != 0 ||
           m_location != 0 || m_artist != 0 || m_medium != 0;
}

void CFilter::ClearFilter()
{
    m_title.clear();
    m_inventoryNumber.clear();
    m_category = m_subCategory = m_location = m_artist = m_medium = 0;
}

QString CFilter::GetFilterClause() const
{
    // -1 asks for the items without a row: their column holds 0.
    const auto criterion = [](qint32 id) { return QString::number(id == -1 ? 0 : id); };
    // A title "sea" with location -1 gives "WHERE Title LIKE ? AND Items.Location = 0" and the one
    // value "%sea%".
    QStringList tests;
    if (!m_title.isEmpty())
        tests << QStringLiteral("Title LIKE ?");
    if (!m_inventoryNumber.isEmpty())
        tests << QStringLiteral("InventoryNumber LIKE ?");
    if (m_category != 0)
        tests << QStringLiteral("Items.Category= ") + criterion(m_category);
    if (m_subCategory != 0)
        tests << QStringLiteral("Items.SubCategory= ") + criterion(m_subCategory);
    if (m_location != 0)
        tests << QStringLiteral("Items.Location = ") + criterion(m_location);
    if (m_artist != 0)
        tests << QStringLiteral("Items.Artist = ") + criterion(m_artist);
    if (m_medium != 0)
        tests << QStringLiteral("Items.Medium = ") + criterion(m_medium);
    return tests.isEmpty() ? QString() : QStringLiteral("WHERE ") + tests.join(QStringLiteral(" AND "));
}

QVariantList CFilter::GetFilterParameters() const
{
    // Values are bound by position, so the conditions and their order must match those of
    // GetFilterClause: title first, then inventory number.
    QVariantList params;
    if (!m_title.isEmpty())
        params << QStringLiteral("%") + m_title + QStringLiteral("%");
    if (!m_inventoryNumber.isEmpty())
        params << QStringLiteral("%") + m_inventoryNumber + QStringLiteral("%");
    return params;
}
