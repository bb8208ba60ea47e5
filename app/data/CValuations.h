#pragma once

#include "data/CValuation.h"
#include "data/EntityList.h"

// The valuations of one item, without keys. Each load replaces the list.
class CValuations : public EntityList<CValuation> {
public:
    using EntityList::RemoveAll;

    // The item's whole history, newest first.
    void LoadForPennet(qint32 PennetID);
    // The item's valuations marked present.
    void LoadPresent(qint32 PennetID);

protected:
    QString KeyFor(const CValuation&) const override { return QString(); }

private:
    void LoadReplacing(const QString& tail, qint32 PennetID);
};
