#pragma once

#include "data/CReminder.h"
#include "data/EntityList.h"

// Reminders in date order, without keys. Each load replaces the list; the
// list never deletes rows.
class CReminders : public EntityList<CReminder> {
public:
    void Load();
    // The reminders of one stored date.
    void LoadForDate(const QString& sDate);
    // The reminders not yet actioned. Errors are shown in a box here
    // ("Error Loading Unactioned Reminders") and the list keeps what it read.
    void LoadNotActioned();
    void LoadActioned();

protected:
    QString KeyFor(const CReminder&) const override { return QString(); }

private:
    void Fill(const QString& sql, const QVariantList& params = {});
};
