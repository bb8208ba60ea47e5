#pragma once

#include "data/CGroup.h"
#include "data/EntityList.h"

// Contact groups in name order, without keys, and the look-ups by name that
// the contact dialog makes. Names are compared as the database compares text
// (letter case ignored), exactly as passed: callers trim them first.
class CGroups : public EntityList<CGroup> {
public:
    void Load();
    void LoadForName(const QString& sName);
    // Deletes the group's row at once; the list and the contacts are untouched.
    void Delete(qint32 ID);
    // The ID of the first group of that name in name order; 0 when none.
    qint32 GetGroupID(const QString& sName);
    bool GroupExists(const QString& sName);
    // True when a contact is filed under GetGroupID(sName).
    bool GroupAllocated(const QString& sName);

protected:
    QString KeyFor(const CGroup&) const override { return QString(); }

private:
    void Fill(const QString& sql, const QVariantList& params = {});
};
