#pragma once

// The item page's five look-up drop-downs (category, sub-category, medium,
// location, artist): the table and column each lists, the ids of its list
// and of the page's box that holds it, and the item's property it sets.
#include <QString>

#include <vector>

class CItem;

struct ItemLookup {
    const char* member;
    QString table;
    QString column;
    QString select;
    QString container;
    QString field;  // the item list's field name, for its refresh rule
    qint32 (CItem::*get)() const;
    void (CItem::*set)(qint32);
    QString OptionId(qint32 id) const { return select + QLatin1Char('_') + QString::number(id); }

    enum Index { kCategory, kSubCategory, kMedium, kLocation, kArtist };
    // The five, in the order of their indexes.
    static const std::vector<ItemLookup>& All();
    static const ItemLookup& At(Index index) { return All()[index]; }
    // The look-up whose list has the id; nullptr for another element.
    static const ItemLookup* ForSelect(const QString& id);

    // What an item shows for a look-up row that its collection's table does not hold.
    static inline const QString kNonSelected = QStringLiteral("(non selected)");
    // The value column of the current collection's row of the table with the
    // ID: kNonSelected when it has none, empty for a negative ID (and when
    // the catalogue cannot be read, which is told).
    static QString NameOf(qint32 id, const QString& table, const QString& idColumn, const QString& valueColumn);
};
