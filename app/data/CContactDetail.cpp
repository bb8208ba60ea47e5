#include "data/CContactDetail.h"

#include "data/ChildRecordSupport.h"
#include "platform/core/Values.h"

using ChildRecords::Required;

namespace {

const QString kTable = QStringLiteral("ContactDetails");

// A text column: Null reads as the empty text.
QString Text(const platform::db::Recordset& rs, const QString& column)
{
    const QVariant value = rs.Field(column);
    return platform::IsNull(value) ? QString() : value.toString();
}

}  // namespace

void CContactDetail::Load(qint32 ID)
{
    LoadRecord([&] {
        auto rs = Db().Query(QStringLiteral("SELECT ContactDetails.*, ContactGroups.Name As GroupName FROM CONTACTDETAILS "
                                            "LEFT JOIN ContactGroups ON ContactDetails.GroupID = ContactGroups.ID "
                                            "WHERE ContactDetails.ID = ?"),
                             {ID});
        ContactDetailState read = m_state;
        read.GroupID = Required(rs, QStringLiteral("GroupID")).toInt();
        read.GroupName = Text(rs, QStringLiteral("GroupName"));
        read.ID = Required(rs, QStringLiteral("ID")).toInt();
        read.Name = Text(rs, QStringLiteral("Name"));
        read.Address = Text(rs, QStringLiteral("Address"));
        read.TelHome = Text(rs, QStringLiteral("TelHome"));
        read.Mobile = Text(rs, QStringLiteral("Mobile"));
        read.Email = Text(rs, QStringLiteral("Email"));
        read.WebSite = Text(rs, QStringLiteral("WebSite"));
        read.Fixed = platform::ToBool(Required(rs, QStringLiteral("Fixed")));
        read.Notes = Text(rs, QStringLiteral("Notes"));
        m_state = read;
    });
}

void CContactDetail::SaveRecord()
{
    auto row = IsNew() ? Db().NewRow(kTable) : Db().OpenRow(kTable, m_state.ID);
    row.Set(QStringLiteral("GroupID"), m_state.GroupID);
    row.Set(QStringLiteral("Name"), m_state.Name);
    row.Set(QStringLiteral("Address"), m_state.Address);
    row.Set(QStringLiteral("TelHome"), m_state.TelHome);
    row.Set(QStringLiteral("Mobile"), m_state.Mobile);
    row.Set(QStringLiteral("Email"), m_state.Email);
    row.Set(QStringLiteral("WebSite"), m_state.WebSite);
    row.Set(QStringLiteral("Fixed"), m_state.Fixed);
    row.Set(QStringLiteral("Notes"), m_state.Notes);
    const qint64 id = row.Update();
    if (IsNew())
        m_state.ID = static_cast<qint32>(id);
}

void CContactDetail::DeleteObject()
{
    Db().Execute(QStringLiteral("DELETE FROM ContactDetails WHERE ID = ?"), {m_state.ID});
}
