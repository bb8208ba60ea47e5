#pragma once

// One table of columns per record, used by both its Load and its SaveRecord.
//
// Each entry names a column of the record's table, the field of the record's
// state it fills, how a value read from the row becomes the field, and how the
// field is written back. The table lists the columns in the order the row is
// written (the order of the statement's columns); Load reads them in the same
// order. A column that is only read (the row's ID, a joined name) has no write
// step. What a record reads or writes in a way of its own (a value taken from
// the call, a computed column) stays explicit beside the table.
//
//   const ColumnTable<ThingState>& Columns()
//   {
//       static const ColumnTable<ThingState> table{
//           ReadOnlyColumn("ID", &ThingState::ID, ColumnRead::RequiredNumber),
//           Column("Name", &ThingState::Name, ColumnRead::Text, ColumnWrite::Trimmed),
//       };
//       return table;
//   }
//   ...in Load:        LoadColumns(Columns(), rs, read);
//   ...in SaveRecord:  SaveColumns(Columns(), m_state, row);

#include "data/ChildRecordSupport.h"
#include "data/HeldMoney.h"
#include "platform/core/ComError.h"
#include "platform/core/Currency.h"
#include "platform/core/Values.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowWriter.h"

#include <QLatin1String>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// How a column's value becomes a field.
namespace ColumnRead {

// The value of a column that the record reads without a Null rule: a Null
// there is the platform's "Invalid use of Null" (error 94).
inline QVariant Required(const QVariant& v)
{
    if (platform::IsNull(v))
        throw platform::ComError(94, QStringLiteral("RailkeepApp"), QStringLiteral("Invalid use of Null"));
    return v;
}

// Null reads as the empty text, 0 or False.
inline QString Text(const QVariant& v) { return platform::NullToEmpty(v).toString(); }
inline QString TrimmedText(const QVariant& v) { return platform::StoredText(v); }
inline qint32 Number(const QVariant& v) { return platform::NullToZero(v).toInt(); }
inline double Real(const QVariant& v) { return platform::NullToZero(v).toDouble(); }
inline bool Flag(const QVariant& v) { return platform::ToBool(v); }
inline platform::Currency Money(const QVariant& v) { return platform::ToCurrency(platform::NullToZero(v)); }

// Null raises error 94.
inline QString RequiredText(const QVariant& v) { return Required(v).toString(); }
inline qint32 RequiredNumber(const QVariant& v) { return Required(v).toInt(); }
inline bool RequiredFlag(const QVariant& v) { return platform::ToBool(Required(v)); }
inline platform::Currency RequiredMoney(const QVariant& v) { return platform::ToCurrency(Required(v)); }

// Money that may lie past the range (read while platform::db::
// MoneyPastTheRangeAsNumber lives): Null as 0, or error 94.
inline HeldMoney MoneyHeld(const QVariant& v) { return HeldMoney::Read(platform::NullToZero(v)); }
inline HeldMoney RequiredMoneyHeld(const QVariant& v) { return HeldMoney::Read(Required(v)); }

// A text held at the column's width, filled with blanks (ChildRecords::FixedWidth).
inline std::function<QString(const QVariant&)> FixedText(int width)
{
    return [width](const QVariant& v) { return ChildRecords::FixedWidth(Text(v), width); };
}
inline std::function<QString(const QVariant&)> RequiredFixedText(int width)
{
    return [width](const QVariant& v) { return ChildRecords::FixedWidth(RequiredText(v), width); };
}

}  // namespace ColumnRead

// How a field is written to its column.
namespace ColumnWrite {

// The field as it is; money keeps its own type.
template <typename T>
QVariant AsIs(const T& value)
{
    if constexpr (std::is_same_v<T, platform::Currency>)
        return QVariant::fromValue(value);
    else
        return QVariant(value);
}
inline QVariant Trimmed(const QString& value) { return value.trimmed(); }
// An empty long text is stored as Null, so that clearing it is saved too.
inline QVariant NullWhenEmpty(const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); }

}  // namespace ColumnWrite

template <typename State>
struct RecordColumn {
    QString name;
    // Takes the column's value into the state.
    std::function<void(State&, const QVariant&)> read;
    // The value to write; empty for a column that is only read, nothing for
    // a column that keeps its stored value this time.
    std::function<std::optional<QVariant>(const State&)> write;
};

template <typename State>
using ColumnTable = std::vector<RecordColumn<State>>;

// A column read into `field` with `read` and written back with `write`.
template <typename State, typename T>
RecordColumn<State> Column(const char* name, T State::*field,
                           std::type_identity_t<std::function<T(const QVariant&)>> read,
                           std::type_identity_t<std::function<QVariant(const T&)>> write = ColumnWrite::AsIs<T>)
{
    return {QLatin1String(name),
            [field, read = std::move(read)](State& state, const QVariant& v) { state.*field = read(v); },
            [field, write = std::move(write)](const State& state) -> std::optional<QVariant> {
                return write(state.*field);
            }};
}

// A column that is read but never written.
template <typename State, typename T>
RecordColumn<State> ReadOnlyColumn(const char* name, T State::*field,
                                   std::type_identity_t<std::function<T(const QVariant&)>> read)
{
    return {QLatin1String(name),
            [field, read = std::move(read)](State& state, const QVariant& v) { state.*field = read(v); },
            {}};
}

// A Null in the column leaves the field as it was.
template <typename State>
RecordColumn<State> KeptWhenNull(RecordColumn<State> column)
{
    column.read = [read = std::move(column.read)](State& state, const QVariant& v) {
        if (!platform::IsNull(v))
            read(state, v);
    };
    return column;
}

// The column is written only when `when` holds for the state; otherwise the
// row keeps the value it has.
template <typename State>
RecordColumn<State> WrittenWhen(RecordColumn<State> column,
                                std::type_identity_t<std::function<bool(const State&)>> when)
{
    column.write = [inner = std::move(column.write), when = std::move(when)](const State& state) {
        return when(state) ? inner(state) : std::optional<QVariant>();
    };
    return column;
}

// A money column held as HeldMoney: an amount is written as money; what the
// record read that is no amount (a number past the range, a text) is not written, so the row keeps it
// until the collector gives an amount.
template <typename State>
RecordColumn<State> HeldMoneyColumn(const char* name, HeldMoney State::*field,
                                    std::type_identity_t<std::function<HeldMoney(const QVariant&)>> read)
{
    RecordColumn<State> column =
        Column(name, field, std::move(read), [](const HeldMoney& held) { return QVariant::fromValue(held.Amount()); });
    return WrittenWhen(std::move(column), [field](const State& state) { return (state.*field).IsAmount(); });
}

// Reads every column of the table from the current row, in the table's order.
template <typename State>
void LoadColumns(const ColumnTable<State>& table, const platform::db::Recordset& rs, State& state)
{
    for (const auto& column : table)
        column.read(state, rs.Field(column.name));
}

// Sets every written column of the table on the row, in the table's order.
template <typename State>
void SaveColumns(const ColumnTable<State>& table, const State& state, platform::db::RowWriter& row)
{
    for (const auto& column : table) {
        if (!column.write)
            continue;
        if (const std::optional<QVariant> value = column.write(state))
            row.Set(column.name, *value);
    }
}
