#include "data/CCostSchedule.h"

#include "data/ChildRecordSupport.h"
#include "platform/core/Values.h"

using ChildRecords::Required;

namespace {
const QString kTable = QStringLiteral("CostSchedule");

// An empty long text is stored as Null, so that clearing it is saved too.
QVariant LongText(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
}  // namespace

void CCostSchedule::Load(qint32 CostScheduleID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM CostSchedule WHERE ID = ?"), {CostScheduleID});
        // Read into a copy first, so that a failure leaves the record as it was.
        CostScheduleState read = m_state;
        const auto text = [&](const char* column) {
            return platform::NullToEmpty(rs.Field(QLatin1String(column))).toString();
        };
        const auto money = [&](const char* column) {
            return platform::ToCurrency(platform::NullToZero(rs.Field(QLatin1String(column))));
        };
        read.ID = Required(rs, QStringLiteral("ID")).toInt();
        read.PennetID = Required(rs, QStringLiteral("PennetID")).toInt();
        read.Details = text("Details");
        read.Actual = money("Actual");
        read.Budget = money("Budget");
        read.FollowUpDetails = text("FollowUpDetails");
        read.AdditionalNotes = text("AdditionalNotes").trimmed();
        read.FollowUpDate = text("FollowUpDate");
        read.CreatedDate = text("CreatedDate");
        m_state = read;
    });
}

void CCostSchedule::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    row.Set(QStringLiteral("PennetID"), m_state.PennetID);
    row.Set(QStringLiteral("Details"), LongText(m_state.Details));
    row.Set(QStringLiteral("FollowUpDetails"), LongText(m_state.FollowUpDetails));
    row.Set(QStringLiteral("Budget"), QVariant::fromValue(m_state.Budget));
    row.Set(QStringLiteral("Actual"), QVariant::fromValue(m_state.Actual));
    row.Set(QStringLiteral("AdditionalNotes"), LongText(m_state.AdditionalNotes));
    row.Set(QStringLiteral("CreatedDate"), m_state.CreatedDate);
    row.Set(QStringLiteral("FollowUpDate"), m_state.FollowUpDate);
    m_state.ID = static_cast<qint32>(row.Update());
}

void CCostSchedule::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM CostSchedule WHERE ID = ?"), {m_state.ID});
}
