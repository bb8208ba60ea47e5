/*
 * Prints reminders, one per row, from a statement supplied by the caller. The constructor binds
 * three controls to the columns of that statement, and FormatDetail() then rewrites the date of
 * each row for display.
 */
#include "reports/rptDiary.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

using namespace platform::report;

rptDiary::rptDiary() : ReportLayout(QStringLiteral("rptDiary"), 9690)
{
    Section& header = AddTitleHeader(510, 0);
    // The title field is made by AddTitleHeader(), so it can be fetched only after that call.
    Field& title = header.Get<Field>(QStringLiteral("lblReportTitle"));
    title.SetGeometry(0, 0, 9496, 283);
    title.SetFont(Font(QStringLiteral("Verdana"), 12, true));

    // No stored source: the caller always hands the statement over.
    Section& detail = AddDetail(345);
    auto& c = detail.Controls();
    Field& date = c.AddField(QStringLiteral("txtReminderDate"), 142, 0, 1559, 283);
    date.SetDataField(QStringLiteral("ReminderDate"));
    date.SetFont(Font(QStringLiteral("Tahoma"), 9, true));
    date.SetCanGrow(true);
    CheckBox& actioned = c.AddCheckBox(QStringLiteral("CheckBox1"), 1984, 0, 1134, 283);
    actioned.SetDataField(QStringLiteral("Actioned"));
    actioned.SetCaption(QStringLiteral("Actioned"));
    actioned.SetFont(Font(QStringLiteral("Arial"), 8));
    // The text ends at 3402 + 6094 = 9496, the same right edge as the title.
    Field& reminder = c.AddField(QStringLiteral("Field4"), 3402, 0, 6094, 283);
    reminder.SetDataField(QStringLiteral("Reminder"));
    reminder.SetFont(Font(QStringLiteral("Tahoma"), 8.5));
    reminder.SetCanGrow(true);

    AddPageFooter(360);

    connect(&detail, &Section::Format, this, &rptDiary::FormatDetail);
}

// Works on the text bound to the current row and replaces it in place, so it must run just once
// per row.
void rptDiary::FormatDetail()
{
    // The stored date ("YYYYMMDD") in the date format the caller asked for.
    Field& date = Get<Field>(QStringLiteral("txtReminderDate"));
    date.SetText(StoredDateText(date.Text()));
}

RAILKEEP_REPORT_LAYOUT(rptDiary)

}  // namespace RailkeepReportorium
