/*
 * Builds the ID and count queries for an item's child rows, with the table name as text and the
 * item's ID as a bound parameter.
 */
#include "data/ChildRecordSupport.h"

#include "data/EntityRecord.h"
#include "data/RecordColumns.h"
#include "platform/core/ComError.h"
#include "platform/core/Values.h"

namespace ChildRecords {

// With width 15, a 10-character text gains five blanks and a 20-character one loses its last five.
QString FixedWidth(const QString& text, int width) { return text.left(width).leftJustified(width, QLatin1Char(' ')); }

QVariant Required(const platform::db::Recordset& rs, const QString& column)
{
    return ColumnRead::Required(rs.Field(column));
}

qint32 CountOf(const QString& sql, const QVariantList& params)
{
    const QVariant count = Db().Scalar(sql, params);
    return platform::IsNull(count) ? 0 : count.toInt();
}

qint32 CountForPennet(const QString& table, qint32 pennetId)
{
    return CountOf(QStringLiteral("SELECT Count(ID) as CountOfID FROM %1 WHERE PennetID = ?").arg(table), {pennetId});
}

QString IdsForPennet(const QString& table, const QString& tail)
{
    // The tail is joined on without a separator, so it must begin with a blank.
    return QStringLiteral("SELECT ID FROM %1 WHERE PennetID = ?").arg(table) + tail;
}

}  // namespace ChildRecords
