#include "data/CValuation.h"

#include "data/ChildRecordSupport.h"
#include "platform/core/Values.h"

using ChildRecords::FixedWidth;
using ChildRecords::Required;

namespace {
const QString kTable = QStringLiteral("ValuationHistory");
}

void CValuation::Load(qint32 ValuationID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM ValuationHistory WHERE ID = ?"), {ValuationID});
        // Read into a copy first, so that a failure leaves the record as it was.
        ValuationState read = m_state;
        const auto whole = [&](const char* column) { return Required(rs, QLatin1String(column)).toInt(); };
        const auto flag = [&](const char* column) { return platform::ToBool(Required(rs, QLatin1String(column))); };
        read.ID = whole("ID");
        read.PennetID = whole("PennetID");
        read.VarianceReference = whole("VarianceReference");
        read.ValuationDate = FixedWidth(Required(rs, QStringLiteral("ValuationDate")).toString(), kDateWidth);
        read.ValuationType = whole("ValuationType");
        read.ValuationPresent = flag("ValuationPresent");
        read.ValuationNotes = platform::NullToEmpty(rs.Field(QStringLiteral("ValuationNotes"))).toString();
        read.Amount = platform::ToCurrency(Required(rs, QStringLiteral("Amount")));
        read.AmountUpper = platform::ToCurrency(platform::NullToZero(rs.Field(QStringLiteral("AmountUpper"))));
        read.IsRange = flag("IsRange");
        read.Percentage = flag("Percentage");
        read.Variance = whole("Variance");
        m_state = read;
    });
}

void CValuation::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    row.Set(QStringLiteral("PennetID"), m_state.PennetID);
    row.Set(QStringLiteral("VarianceReference"), m_state.VarianceReference);
    row.Set(QStringLiteral("ValuationDate"), m_state.ValuationDate);
    row.Set(QStringLiteral("ValuationType"), m_state.ValuationType);
    row.Set(QStringLiteral("ValuationPresent"), m_state.ValuationPresent);
    row.Set(QStringLiteral("ValuationNotes"), m_state.ValuationNotes.trimmed());
    row.Set(QStringLiteral("Amount"), QVariant::fromValue(m_state.Amount));
    row.Set(QStringLiteral("AmountUpper"), QVariant::fromValue(m_state.AmountUpper));
    row.Set(QStringLiteral("IsRange"), m_state.IsRange);
    row.Set(QStringLiteral("Percentage"), m_state.Percentage);
    row.Set(QStringLiteral("Variance"), m_state.Variance);
    // A new valuation takes its row's ID like every other record, so that a
    // later save updates that row and a delete removes it.
    m_state.ID = static_cast<qint32>(row.Update());
}

void CValuation::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM ValuationHistory WHERE ID = ?"), {m_state.ID});
}
