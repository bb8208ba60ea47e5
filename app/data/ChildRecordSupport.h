#pragma once

// Helpers shared by the records of an item's child rows (photographs, clips,
// documents, valuations, cost entries) and of the link tables.

#include "data/EntityRecord.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

namespace ChildRecords {

// A text as a column of fixed width holds it: cut to `width` characters, or
// filled with blanks on the right up to it.
QString FixedWidth(const QString& text, int width);

// The value of a column that the record reads without a Null rule: a Null
// there is the platform's "Invalid use of Null" (error 94).
QVariant Required(const platform::db::Recordset& rs, const QString& column);

// The number of rows of `table` that belong to the item (its PennetID).
qint32 CountForPennet(const QString& table, qint32 pennetId);

// The number the first column of `sql` gives, 0 when there is no row or Null.
qint32 CountOf(const QString& sql, const QVariantList& params);

// The query of the IDs of an item's rows in `table`, with `tail` (a further
// condition or an ordering) after the condition on the item.
QString IdsForPennet(const QString& table, const QString& tail = QString());

}  // namespace ChildRecords

// A record whose short texts are held at their column widths, filled with
// blanks on the right, as a fixed-width field holds them.
template <typename State>
class FixedWidthRecord : public EntityRecord<State> {
protected:
    // Writes a fixed-width text: a value longer than the limit is refused
    // with the limit's error; an accepted one is held filled to the limit.
    void WriteFixed(QString& field, const QString& value, const LengthLimit& limit)
    {
        this->WriteText(field, value, limit);
        field = ChildRecords::FixedWidth(field, limit.maxLength);
    }
};
