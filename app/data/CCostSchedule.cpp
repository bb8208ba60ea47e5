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
        HeldMoneyColumn("Budget", &S::Budget, MoneyHeld),
        HeldMoneyColumn("Actual", &S::Actual, MoneyHeld),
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
        const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
        auto rs = Db().Query(QStringLiteral("SELECT * FROM CostSchedule WHERE ID = ?"), {CostScheduleID});
        // Read into a copy first, so that a failure leaves the record as it was.
        CostScheduleState read = m_state;
        LoadColumns(Columns(), rs, read);
        m_state = read;
    });
}

void CCostSchedule::SaveRecord()
{
    // A new row is given every amount: one past the range has no number to
    // write, and Overflow says so rather than storing a default in its place.
    if (IsNew()) {
        m_state.Budget.Amount();
        m_state.Actual.Amount();
    }
    // The row is read before it is written: a number it holds past the range
    // is read as such, and stays as it is.
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    m_state.ID = static_cast<qint32>(row.Update());
}

void CCostSchedule::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM CostSchedule WHERE ID = ?"), {m_state.ID});
}
