#pragma once

#include <QString>
#include <QVariantList>

// The criteria and sort order of the open collection's item list. An ID
// criterion is 0 for all items, -1 for items without a row of that table, or
// the row's ID.
class CFilter {
public:
    void SetArtist(qint32 lngArtist) { m_artist = lngArtist; }
    qint32 Artist() const { return m_artist; }
    // True when any criterion is set; the sort settings do not count.
    bool FilterActive() const;
    // Empties the criteria; OrderBy and MostRecentFirst stay.
    void ClearFilter();
    void SetSubCategory(qint32 lngSubCategory) { m_subCategory = lngSubCategory; }
    qint32 SubCategory() const { return m_subCategory; }
    // "WHERE " and the tests joined by " AND ", or the empty text. The title
    // and inventory-number tests take statement parameters: bind
    // GetFilterParameters() when running the statement.
    QString GetFilterClause() const;
    QVariantList GetFilterParameters() const;
    void SetInventoryNumber(const QString& strInventoryNumber) { m_inventoryNumber = strInventoryNumber; }
    QString InventoryNumber() const { return m_inventoryNumber; }
    void SetLocation(qint32 lngLocation) { m_location = lngLocation; }
    qint32 Location() const { return m_location; }
    void SetMedium(qint32 lngMedium) { m_medium = lngMedium; }
    qint32 Medium() const { return m_medium; }
    void SetMostRecentFirst(bool blnMostRecentFirst) { m_mostRecentFirst = blnMostRecentFirst; }
    bool MostRecentFirst() const { return m_mostRecentFirst; }
    void SetCategory(qint32 lngCategory) { m_category = lngCategory; }
    qint32 Category() const { return m_category; }
    void SetTitle(const QString& strTitle) { m_title = strTitle; }
    QString Title() const { return m_title; }
    // Sort-order code of the item list: 0 entry order ... 14 title.
    void SetOrderBy(qint32 OrderNo) { m_orderBy = OrderNo; }
    qint32 OrderBy() const { return m_orderBy; }

private:
    QString m_title;
    QString m_inventoryNumber;
    qint32 m_category = 0;
    qint32 m_subCategory = 0;
    qint32 m_location = 0;
    qint32 m_artist = 0;
    qint32 m_medium = 0;
    qint32 m_orderBy = 14;
    bool m_mostRecentFirst = false;
};
