#pragma once

#include "data/CCostSchedule.h"
#include "data/EntityList.h"

// The cost entries of one item. The loads key each member "K" followed by its
// ID; Add adds without a key. There is no RemoveAll.
class CCostSchedules : public EntityList<CCostSchedule> {
public:
    // The number of the item's entries in the database.
    qint32 Count2(qint32 PennetID) const;

    // Adds the item's entries, each loaded by its ID.
    void Load(qint32 PennetID);
    // Adds the item's entries as display copies built from one query: each
    // stays in its edit, new and changed, with its dates as short dates. Such
    // a member is read, never applied.
    void Load2(qint32 PennetID);

protected:
    QString KeyFor(const CCostSchedule&) const override { return QString(); }
};
