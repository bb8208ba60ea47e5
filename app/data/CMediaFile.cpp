#include "data/CMediaFile.h"

using ChildRecords::FixedWidth;
using ChildRecords::Required;

void CMediaFile::Load(qint32 id)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(m_table), {id});
        // Read into a copy first, so that a failure leaves the record as it was.
        MediaFileState read = m_state;
        read.ID = Required(rs, QStringLiteral("ID")).toInt();
        read.PennetID = Required(rs, QStringLiteral("PennetID")).toInt();
        read.Title = FixedWidth(Required(rs, QStringLiteral("Title")).toString(), kTitleWidth);
        read.Description = FixedWidth(Required(rs, QStringLiteral("Description")).toString(), kTextWidth);
        read.Path = FixedWidth(Required(rs, QStringLiteral("Path")).toString(), kTextWidth);
        read.Type = TypeFromRow(rs);
        m_state = read;
    });
}

void CMediaFile::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(m_table) : Db().OpenRow(m_table, m_state.ID);
    row.Set(QStringLiteral("PennetID"), m_state.PennetID);
    row.Set(QStringLiteral("Title"), m_state.Title.trimmed());
    row.Set(QStringLiteral("Description"), m_state.Description);
    row.Set(QStringLiteral("Path"), m_state.Path.trimmed());
    const QString previousType = m_state.Type;
    row.Set(QStringLiteral("Type"), TypeToSave());
    try {
        m_state.ID = static_cast<qint32>(row.Update());
    } catch (...) {
        // A failed save leaves the record as it was.
        m_state.Type = previousType;
        throw;
    }
}

void CMediaFile::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(m_table), {m_state.ID});
}
