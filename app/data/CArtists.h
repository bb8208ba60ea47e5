#pragma once

#include "data/CArtist.h"
#include "data/EntityList.h"

// The artists of one collection, in name order, without keys.
class CArtists : public EntityList<CArtist> {
public:
    // Adds the artists of the collection.
    void Load(qint32 collectionID);

protected:
    QString KeyFor(const CArtist&) const override { return QString(); }
};
