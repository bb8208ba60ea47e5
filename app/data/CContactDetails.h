#pragma once

#include "data/CContactDetail.h"
#include "data/EntityList.h"

// Contacts in name order (letter case ignored, as the database compares),
// without keys. Each load replaces the list; the list never deletes rows.
class CContactDetails : public EntityList<CContactDetail> {
public:
    // Group ID that stands for every contact.
    static constexpr qint32 kAllGroupID = 5;

    void Load();
    // The contacts filed under the group; every contact for group 5.
    void LoadForGroup(qint32 GroupID);
    void LoadForId(qint32 ID);
    // The contacts whose name contains the text; the database's wildcards in
    // the text keep their meaning.
    void LoadSearch(const QString& SearchString);

protected:
    QString KeyFor(const CContactDetail&) const override { return QString(); }

private:
    void Fill(const QString& sql, const QVariantList& params = {});
};
