#include "data/CValuation.h"

#include "data/RecordColumns.h"

namespace {

const QString kTable = QStringLiteral("ValuationHistory");

// The ValuationHistory columns in the order the row is written.
const ColumnTable<ValuationState>& Columns()
{
    using namespace ColumnRead;
    using S = ValuationState;
    static const ColumnTable<ValuationState> table{
        ReadOnlyColumn("ID", &S::ID, RequiredNumber),
        Column("PennetID", &S::PennetID, RequiredNumber),
        Column("VarianceReference", &S::VarianceReference, RequiredNumber),
        Column("ValuationDate", &S::ValuationDate, RequiredFixedText(CValuation::kDateWidth)),
        Column("ValuationType", &S::ValuationType, RequiredNumber),
        Column("ValuationPresent", &S::ValuationPresent, RequiredFlag),
        Column("ValuationNotes", &S::ValuationNotes, Text, ColumnWrite::Trimmed),
        HeldMoneyColumn("Amount", &S::Amount, RequiredMoneyHeld),
        HeldMoneyColumn("AmountUpper", &S::AmountUpper, MoneyHeld),
        Column("IsRange", &S::IsRange, RequiredFlag),
        Column("Percentage", &S::Percentage, RequiredFlag),
        Column("Variance", &S::Variance, RequiredNumber),
    };
    return table;
}

}  // namespace

void CValuation::Load(qint32 ValuationID)
{
    LoadRecord([&] {
        const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
        auto rs = Db().Query(QStringLiteral("SELECT * FROM ValuationHistory WHERE ID = ?"), {ValuationID});
        // Read into a copy first, so that a failure leaves the record as it was.
        ValuationState read = m_state;
        LoadColumns(Columns(), rs, read);
        m_state = read;
    });
}

void CValuation::SaveRecord()
{
    // A fixed figure has no upper amount: one kept from when the row was a
    // range would read as a range wherever the upper amount is looked at.
    if (!m_state.IsRange)
        m_state.AmountUpper = platform::Currency();
    // A new row is given every amount: one past the range has no number to
    // write, and Overflow says so rather than storing a default in its place.
    if (IsNew()) {
        m_state.Amount.Amount();
        m_state.AmountUpper.Amount();
    }
    // The row is read before it is written: a number it holds past the range
    // is read as such, and stays as it is.
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    SaveColumns(Columns(), m_state, row);
    // A new valuation takes its row's ID like every other record, so that a
    // later save updates that row and a delete removes it.
    m_state.ID = static_cast<qint32>(row.Update());
}

void CValuation::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM ValuationHistory WHERE ID = ?"), {m_state.ID});
}
