#include "data/CCollection.h"

#include "data/RecordColumns.h"
#include "platform/core/Values.h"

namespace {

// The Collections columns in the order the row is written. A Null in a flag
// or number leaves the field as it was; an emptied path leaves the stored one
// in place.
const ColumnTable<CollectionState>& Columns()
{
    using namespace ColumnRead;
    const auto type = [](const QVariant& v) { return static_cast<qint16>(v.toInt()); };
    static const ColumnTable<CollectionState> table{
        Column("CollectionName", &CollectionState::CollectionName, Text),
        KeptWhenNull(Column("Default", &CollectionState::Default, Flag)),
        Column("Description", &CollectionState::Description, Text),
        Column("DateAdded", &CollectionState::DateAdded, Text),
        WrittenWhen(Column("ThumbPath", &CollectionState::ThumbPath, Text),
                    [](const CollectionState& s) { return !s.ThumbPath.isEmpty(); }),
        KeptWhenNull(Column("CollectionType", &CollectionState::CollectionType, type)),
    };
    return table;
}

}  // namespace

qint32 CCollection::CountItems() const
{
    const QVariant count =
        Db().Scalar(QStringLiteral("SELECT Count(ID) as CountOfID FROM Items WHERE CollectionID=?"), {m_state.ID});
    return platform::IsNull(count) ? 0 : count.toInt();
}

void CCollection::Load(qint32 id)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM Collections WHERE [ID] = ?"), {id});
        m_state.ID = id;
        if (rs.Eof())
            return;
        // Each column is copied on its own, straight into the state.
        LoadColumns(Columns(), rs, m_state);
    });
}

void CCollection::SaveRecord()
{
    auto row =
        IsNew() ? Db().NewRow(QStringLiteral("Collections")) : Db().OpenRow(QStringLiteral("Collections"), m_state.ID);
    SaveColumns(Columns(), m_state, row);
    // The new row's own AutoNumber.
    m_state.ID = static_cast<qint32>(row.Update());
}

void CCollection::DeleteObject()
{
    auto& db = Db();
    db.Execute(QStringLiteral("DELETE FROM Collections WHERE ID = ?"), {m_state.ID});
    db.Execute(QStringLiteral("DELETE FROM HTMLFields WHERE CollectionID = ?"), {m_state.ID});
    db.Execute(QStringLiteral("DELETE FROM Captions WHERE CollectionID = ?"), {m_state.ID});
}
