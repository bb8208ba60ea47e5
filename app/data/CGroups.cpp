/*
 * Fills the list of groups and answers questions about a group name straight from the database,
 * without looking at the loaded members.
 */
#include "data/CGroups.h"

namespace {
const QString kIdsByName = QStringLiteral("SELECT ID FROM ContactGroups WHERE Name = ? ORDER BY Name");
}

void CGroups::Load() { Fill(QStringLiteral("SELECT ID FROM ContactGroups ORDER BY Name")); }

void CGroups::LoadForName(const QString& sName) { Fill(kIdsByName, {sName}); }

void CGroups::Delete(qint32 ID) { Db().Execute(QStringLiteral("DELETE FROM ContactGroups WHERE ID = ?"), {ID}); }

qint32 CGroups::GetGroupID(const QString& sName)
{
    auto rs = Db().Query(kIdsByName, {sName});
    // With several groups of one name the first row's ID is returned; without a row the answer is
    // 0.
    const qint32 id = rs.Eof() ? 0 : rs.Field(0).toInt();
    rs.Close();
    return id;
}

bool CGroups::GroupExists(const QString& sName)
{
    auto rs = Db().Query(kIdsByName, {sName});
    const bool found = !rs.Eof();
    rs.Close();
    return found;
}

bool CGroups::GroupAllocated(const QString& sName)
{
    // Contacts store the group's number, not its name, so the name is resolved first. When groups
    // share a name, only the contacts of the first one count.
    const qint32 id = GetGroupID(sName);
    auto rs = Db().Query(QStringLiteral("SELECT ID FROM ContactDetails WHERE GroupID = ?"), {id});
    const bool found = !rs.Eof();
    rs.Close();
    return found;
}

void CGroups::Fill(const QString& sql, const QVariantList& params) { FillFromIds(sql, params); }
