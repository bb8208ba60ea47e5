#include "data/CContactDetails.h"

void CContactDetails::Load() { Fill(QStringLiteral("SELECT ID FROM ContactDetails ORDER BY Name")); }

void CContactDetails::LoadForGroup(qint32 GroupID)
{
    if (GroupID == kAllGroupID)
        Load();
    else
        Fill(QStringLiteral("SELECT ID FROM ContactDetails WHERE GROUPID = ? ORDER BY Name"), {GroupID});
}

void CContactDetails::LoadForId(qint32 ID)
{
    Fill(QStringLiteral("SELECT ID FROM ContactDetails WHERE ID = ? ORDER BY Name"), {ID});
}

void CContactDetails::LoadSearch(const QString& SearchString)
{
    Fill(QStringLiteral("SELECT ID FROM ContactDetails WHERE Name LIKE ? ORDER BY Name"),
         {QStringLiteral("%") + SearchString + QStringLiteral("%")});
}

void CContactDetails::Fill(const QString& sql, const QVariantList& params)
{
    // The statement runs first, so that a failing one leaves the list as it
    // was; a member that fails to load leaves the members read before it.
    auto ids = Db().Query(sql, params);
    QList<qint32> found;
    for (; !ids.Eof(); ids.MoveNext())
        found.append(ids.Field(0).toInt());
    ids.Close();
    while (Count() > 0)
        Remove(1);
    for (qint32 id : found) {
        auto record = std::make_shared<CContactDetail>();
        record->Load(id);
        Add(record);
    }
}
