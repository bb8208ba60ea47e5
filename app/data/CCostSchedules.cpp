/*
 * Lists the cost entries of one item in two ways. Load fetches the IDs and lets each entry read
 * its own row, while Load2 copies the fields of a single query into entries through their setters.
 * Both file an entry under the key made from its ID.
 */
#include "data/CCostSchedules.h"

#include "data/ChildRecordSupport.h"
#include "data/HeldMoney.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"

#include <memory>

namespace {
const QString kTable = QStringLiteral("CostSchedule");

QString MemberKey(const CCostSchedule& entry) { return QStringLiteral("K%1").arg(entry.ID()); }

// A stored date as the user reads it; Null gives the empty text.
QString DisplayDate(const QVariant& stored)
{
    return platform::IsNull(stored) ? QString() : platform::FormatStoredDate(stored.toString());
}
}  // namespace

qint32 CCostSchedules::Count2(qint32 PennetID) const { return ChildRecords::CountForPennet(kTable, PennetID); }

void CCostSchedules::Load(qint32 PennetID)
{
    // MemberKey is passed in because KeyFor of this class returns an empty key.
    LoadIds(
        ChildRecords::IdsForPennet(kTable), {PennetID}, [](CCostSchedule& entry, qint32 id) { entry.Load(id); },
        MemberKey);
}

void CCostSchedules::Load2(qint32 PennetID)
{
    // An amount past the money range is listed as such, not a failure.
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    auto rs = Db().Query(QStringLiteral("SELECT * FROM CostSchedule WHERE PennetID = ?"), {PennetID});
    // An item without entries is at Eof from the start and adds nothing. The query has no ORDER
    // BY, so no order of the rows may be relied on.
    for (; !rs.Eof(); rs.MoveNext()) {
        const auto text = [&](const char* column) {
            return platform::NullToEmpty(rs.Field(QLatin1String(column))).toString();
        };
        const auto money = [&](const char* column) {
            // A Null amount is turned into zero before it is read as money.
            return HeldMoney::Read(platform::NullToZero(rs.Field(QLatin1String(column))));
        };
        auto entry = std::make_shared<CCostSchedule>();
        // The setters write only during an edit, so it has to be open before the first of them.
        entry->BeginEdit();
        entry->SetID(ChildRecords::Required(rs, QStringLiteral("ID")).toInt());
        entry->SetPennetID(ChildRecords::Required(rs, QStringLiteral("PennetID")).toInt());
        entry->SetActual(money("Actual"));
        entry->SetBudget(money("Budget"));
        entry->SetDetails(text("Details"));
        entry->SetAdditionalNotes(text("AdditionalNotes"));
        entry->SetFollowUpDate(DisplayDate(rs.Field(QStringLiteral("FollowUpDate"))));
        entry->SetFollowUpDetails(text("FollowUpDetails"));
        entry->SetCreatedDate(DisplayDate(rs.Field(QStringLiteral("CreatedDate"))));
        // The key is built from the ID set above, so that must come first: ID 12 goes under "K12".
        AddUnder(entry, MemberKey(*entry));
    }
}
