#include "data/CCollection.h"

#include "platform/core/Values.h"

qint32 CCollection::CountItems() const
{
    const QVariant count = Db().Scalar(QStringLiteral("SELECT Count(ID) as CountOfID FROM Items WHERE CollectionID=?"),
                                       {m_state.ID});
    return platform::IsNull(count) ? 0 : count.toInt();
}

void CCollection::Load(qint32 id)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM Collections WHERE [ID] = ?"), {id});
        m_state.ID = id;
        if (rs.Eof())
            return;
        // Each column is copied on its own: a Null in a flag or number leaves the field as it was.
        const QVariant isDefault = rs.Field(QStringLiteral("Default"));
        if (!platform::IsNull(isDefault))
            m_state.Default = platform::ToBool(isDefault);
        m_state.Description = platform::NullToEmpty(rs.Field(QStringLiteral("Description"))).toString();
        m_state.CollectionName = platform::NullToEmpty(rs.Field(QStringLiteral("CollectionName"))).toString();
        m_state.DateAdded = platform::NullToEmpty(rs.Field(QStringLiteral("DateAdded"))).toString();
        m_state.ThumbPath = platform::NullToEmpty(rs.Field(QStringLiteral("ThumbPath"))).toString();
        const QVariant type = rs.Field(QStringLiteral("CollectionType"));
        if (!platform::IsNull(type))
            m_state.CollectionType = static_cast<qint16>(type.toInt());
    });
}

void CCollection::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(QStringLiteral("Collections")) : Db().OpenRow(QStringLiteral("Collections"), m_state.ID);
    row.Set(QStringLiteral("CollectionName"), m_state.CollectionName);
    row.Set(QStringLiteral("Default"), m_state.Default);
    row.Set(QStringLiteral("Description"), m_state.Description);
    row.Set(QStringLiteral("DateAdded"), m_state.DateAdded);
    // An emptied path leaves the stored one in place.
    if (!m_state.ThumbPath.isEmpty())
        row.Set(QStringLiteral("ThumbPath"), m_state.ThumbPath);
    row.Set(QStringLiteral("CollectionType"), m_state.CollectionType);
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
