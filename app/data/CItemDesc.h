#pragma once

#include <QString>

// One listed item: its ID and its short description.
class CItemDesc {
public:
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
