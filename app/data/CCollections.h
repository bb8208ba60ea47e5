#pragma once

#include "data/CCollection.h"
#include "data/EntityList.h"

// The collections of one collection type, keyed "C" followed by the ID.
class CCollections : public EntityList<CCollection> {
public:
    using EntityList::RemoveAll;

    // Adds the one collection with that ID under "P" followed by its name
    // (or under "C" and its ID when another member already holds that name).
    void Load(qint32 collectionId);
    // 1 the layout collections, 2 the spotting groups; 0 or above 2 the
    // collections of that type and every type above 2; in name order.
    void LoadAll(qint16 collectionType);

protected:
    QString KeyFor(const CCollection& child) const override;
};
