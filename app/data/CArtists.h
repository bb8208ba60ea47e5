#pragma once

#include "data/CArtist.h"
#include "data/EntityList.h"

// The artists of the current collection, in name order, without keys.
class CArtists : public EntityList<CArtist> {
public:
    // Adds the artists of the program-wide current collection.
    void Load();

protected:
    QString KeyFor(const CArtist&) const override { return QString(); }
};
