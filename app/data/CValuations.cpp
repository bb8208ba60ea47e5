/*
 * Both loads run the same ID query for one item and differ in its tail, an ordering or a further
 * condition.
 */
#include "data/CValuations.h"

#include "data/ChildRecordSupport.h"

void CValuations::LoadForPennet(qint32 PennetID)
{
    LoadReplacing(QStringLiteral(" ORDER BY ValuationDate DESC"), PennetID);
}

void CValuations::LoadPresent(qint32 PennetID)
{
    LoadReplacing(QStringLiteral(" AND ValuationPresent = TRUE "), PennetID);
}

void CValuations::LoadReplacing(const QString& tail, qint32 PennetID)
{
    // LoadIds appends, so the old members go before the query runs: if it fails, the list stays
    // empty.
    while (Count() > 0)
        Remove(1);
    LoadIds(ChildRecords::IdsForPennet(QStringLiteral("ValuationHistory"), tail), {PennetID},
            [](CValuation& valuation, qint32 id) { valuation.Load(id); });
}
