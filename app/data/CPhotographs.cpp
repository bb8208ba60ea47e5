/*
 * Fills the list with one item's photographs in title order, choosing each one's key from its
 * title as it is added.
 */
#include "data/CPhotographs.h"

#include "data/ChildRecordSupport.h"

namespace {
const QString kTable = QStringLiteral("Photographs");
}

QString CPhotographs::KeyFor(const CPhotograph& child) const { return QStringLiteral("P") + child.Title(); }

qint32 CPhotographs::Count2(qint32 PennetID) const { return ChildRecords::CountForPennet(kTable, PennetID); }

void CPhotographs::Load(qint32 PennetID)
{
    LoadIds(
        ChildRecords::IdsForPennet(kTable, QStringLiteral(" ORDER BY Title")), {PennetID},
        [](CPhotograph& photo, qint32 id) { photo.Load(id); },
        [this](const CPhotograph& photo) {
            const QString key = KeyFor(photo);
            // A different photograph holding the key costs this one its key; the same photograph
            // keeps it, so that loading it twice still collides.
            const auto holder = Item(key);
            return holder && holder->ID() != photo.ID() ? QString() : key;
        });
}
