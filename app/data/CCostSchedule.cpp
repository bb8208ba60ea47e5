#include "data/CCostSchedule.h"

#include "data/RecordColumns.h"

namespace {

const QString kTable = QStringLiteral("CostSchedule");

// The CostSchedule columns in the order the row is written; the long texts
// are stored as Null when empty, so that clearing them is saved too.
const ColumnTable<CostScheduleState>& Columns()
{
    using namespace ColumnRead;
    using ColumnWrite::NullWhenEmpty;
    using S = CostScheduleState;
    static const ColumnTable<CostScheduleState> table{
        ReadOnlyColumn("ID", &S::ID, RequiredNumber),
        Column("PennetID", &S::PennetID, RequiredNumber),
        Column("Details", &S::Details, Text, NullWhenEmpty),
        Column("FollowUpDetails", &S::FollowUpDetails, Text, NullWhenEmpty),
        Column("Budget", &S::Budget, Money),
        Column("Actual", &S::Actual, Money),
        Column("AdditionalNotes", &S::AdditionalNotes, TrimmedText, NullWhenEmpty),
        Column("CreatedDate", &S::CreatedDate, Text),
        Column("FollowUpDate", &S::FollowUpDate, Text),
    };
    return table;
}

}  // namespace

void CCostSchedule::Load(qint32 CostScheduleID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM CostSchedule WHERE ID = ?"), {CostScheduleID});
        // Read into a copy first, so that a failure leaves the record as it was.
        CostScheduleState read = m_state;
        LoadColumns(Columns(), rs, read);
        m_state = read;
    });
}

void CCostSchedule::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    m_state.ID = static_cast<qint32>(row.Update());
}

void CCostSchedule::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM CostSchedule WHERE ID = ?"), {m_state.ID});
}
