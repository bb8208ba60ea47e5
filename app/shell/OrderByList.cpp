/*
 * Fills the tool bar's order combo from the open collection's captions and turns a pick in it into
 * the item filter's order. Filling stores an order code with each entry, and the current order is
 * found again by that code. Changes made here run with the session's ready mark off, because the
 * combo's change signal leads back to TakeChoice.
 */
#include "shell/OrderByList.h"

#include "data/CCaptionSet.h"
#include "data/CFilter.h"
#include "data/CollectionType.h"
#include "data/ItemListQueries.h"
#include "data/modDatabase.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "shell/modItemList.h"

#include <QComboBox>

int OrderByList::CodeForField(const QString& fieldName) { return ItemListQueries::OrderCodeForField(fieldName); }

// Closes the gaps left by fields that a collection type does not list. For Layouts, code 14 gives
// 13; for SpottingGroup, 3 gives 2, 8 gives 4 and 12 gives 7. Any other code comes back unchanged.
int OrderByList::PositionForType(int collectionType, int orderCode)
{
    if (collectionType == CollectionType::Layouts)
        return (orderCode == 13 || orderCode == 14) ? orderCode - 1 : orderCode;
    if (collectionType == CollectionType::SpottingGroup) {
        if (orderCode >= 2 && orderCode <= 4)
            return orderCode - 1;
        if (orderCode == 8)
            return 4;
        if (orderCode >= 10 && orderCode <= 14)
            return orderCode - 5;
    }
    return orderCode;
}

void OrderByList::Fill(QComboBox* combo)
{
    // Read before the combo is touched, so a failed read leaves the old list and the mark as they
    // were.
    platform::db::Recordset rs =
        ItemListQueries::CaptionsByField(*modDatabase::SharedConnection(), Session::Current().CurrentCollectionID);
    Session::Current().OrderListReadyMark = false;
    combo->clear();
    combo->addItem(QStringLiteral("(order of entry)"));
    const int type = Session::Current().CurrentCollectionType;
    // Noted before the loop, which runs the records to their end.
    const bool any = !rs.Eof();
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString field = rs.Field(QStringLiteral("FieldName")).toString();
        // Code 14 is shared by Title and all unknown names, so the name itself decides which one
        // stays.
        if (CodeForField(field) == 14 && field.compare(QLatin1String("Title"), Qt::CaseInsensitive) != 0)
            continue;
        static const QStringList hiddenInSpotting = {QStringLiteral("AlarmCode"), QStringLiteral("DimensionsDepth"),
                                                     QStringLiteral("DimensionsHeight"),
                                                     QStringLiteral("DimensionsWidth"), QStringLiteral("Location")};
        if (type == CollectionType::SpottingGroup && hiddenInSpotting.contains(field))
            continue;
        if (type == CollectionType::Layouts && field == QLatin1String("OriginalDateApprox"))
            continue;
        combo->addItem(rs.Field(QStringLiteral("Caption")).toString(), CodeForField(field));
    }
    // Gives the first entry code 0, so that findData(0) can select it.
    combo->setItemData(0, 0);
    // As the shell's fill: without captions nothing is shown as chosen.
    combo->setCurrentIndex(any ? combo->findData(Session::Current().ItemFilter->OrderBy()) : -1);
    Session::Current().OrderListReadyMark = true;
}

void OrderByList::SelectCurrent(QComboBox* combo)
{
    Session::Current().OrderListReadyMark = false;
    // Each entry keeps its order code, whichever fill made the list.
    combo->setCurrentIndex(combo->findData(Session::Current().ItemFilter->OrderBy()));
    Session::Current().OrderListReadyMark = true;
}

void OrderByList::Clear(QComboBox* combo)
{
    // The mark is put back as found: clearing a list that was not ready does not make it ready.
    const bool listReady = Session::Current().OrderListReadyMark;
    Session::Current().OrderListReadyMark = false;
    if (combo)
        combo->clear();
    Session::Current().OrderListReadyMark = listReady;
}

void OrderByList::TakeChoice(QComboBox* combo)
{
    if (!Session::Current().OrderListReadyMark)
        return;
    int code = 0;
    // The first entry stands for code 0 and needs no look-up; for others the caption leads to the
    // field name, and that to the code.
    if (combo->currentIndex() != 0) {
        CCaptionSet captions;
        code = CodeForField(captions.FieldNameForCaption(static_cast<qint32>(Session::Current().CurrentCollectionID),
                                                         combo->currentText()));
    }
    Session::Current().ItemFilter->SetOrderBy(code);
    modGeneral::OrganiseItems(true);
}
