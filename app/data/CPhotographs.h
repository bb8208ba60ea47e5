#pragma once

#include "data/CPhotograph.h"
#include "data/EntityList.h"

// The photographs of one item, in title order, keyed "P" followed by the title.
class CPhotographs : public EntityList<CPhotograph> {
public:
    // The number of the item's photographs in the database.
    qint32 Count2(qint32 PennetID) const;

    using EntityList::RemoveAll;

    // Adds the item's photographs to the list. A photograph whose title differs
    // from an earlier member's only in letter case is added without a key;
    // loading a photograph the list already holds raises error 457.
    void Load(qint32 PennetID);

protected:
    QString KeyFor(const CPhotograph& child) const override;
};
