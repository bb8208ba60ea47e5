#pragma once

#include <QString>

class QComboBox;

// The tool bar's order combo: the fields the open collection's type shows,
// each entry keeping its order code, and the collector's choice taken into
// the item filter. The session's order-list-ready mark is off while the
// combo is filled, so that a fill is never taken for a choice.
class OrderByList {
public:
    // The fields of the open collection, the current order selected.
    static void Fill(QComboBox* combo);
    // Selects the current order by its code, whichever fill made the list.
    static void SelectCurrent(QComboBox* combo);
    // Empties the combo: no collection, no orders to offer.
    static void Clear(QComboBox* combo);
    // The combo's choice as the item filter's order; the items are organised again.
    static void TakeChoice(QComboBox* combo);

    // The position of an order code in the list for a collection type.
    static int PositionForType(int collectionType, int orderCode);
    // The order code of a field name (upper case compared); 14 for any other name.
    static int CodeForField(const QString& fieldName);
};
