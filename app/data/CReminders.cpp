/*
 * Fills the list from one of four queries, which select only IDs and differ in their filter. They
 * all pass through Fill, and errors reach the caller except in LoadNotActioned.
 */
#include "data/CReminders.h"

#include "platform/core/ComError.h"
#include "platform/ui/Prompt.h"

#include <exception>

// Dates stored as YYYYMMDD sort by time even as text: "20240131" comes before "20240201".
void CReminders::Load() { Fill(QStringLiteral("SELECT ID FROM Reminders ORDER BY ReminderDate")); }

void CReminders::LoadForDate(const QString& sDate)
{
    Fill(QStringLiteral("SELECT ID FROM Reminders WHERE ReminderDate = ? ORDER BY ReminderDate"), {sDate});
}

void CReminders::LoadNotActioned()
{
    try {
        Fill(QStringLiteral("SELECT ID FROM Reminders WHERE ACTIONED = FALSE ORDER BY ReminderDate"));
    } catch (const platform::ComError& e) {
        // ComError has its own handler so that the box shows its Description rather than the text
        // of what().
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation,
                                    QStringLiteral("Error Loading Unactioned Reminders"), e.Description());
    } catch (const std::exception& e) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation,
                                    QStringLiteral("Error Loading Unactioned Reminders"),
                                    QString::fromLocal8Bit(e.what()));
    }
}

void CReminders::LoadActioned()
{
    Fill(QStringLiteral("SELECT ID FROM Reminders WHERE ACTIONED = TRUE ORDER BY ReminderDate"));
}

void CReminders::Fill(const QString& sql, const QVariantList& params) { FillFromIds(sql, params); }
