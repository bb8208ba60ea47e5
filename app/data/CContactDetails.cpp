/*
 * Picks contacts by group, ID or part of the name, each load being a query for IDs in name order
 * that Fill passes on to the base list.
 */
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
    // Searching for "ann" binds "%ann%", so the text may stand anywhere in the name.
    Fill(QStringLiteral("SELECT ID FROM ContactDetails WHERE Name LIKE ? ORDER BY Name"),
         {QStringLiteral("%") + SearchString + QStringLiteral("%")});
}

void CContactDetails::Fill(const QString& sql, const QVariantList& params) { FillFromIds(sql, params); }
