/*
 * Builds the library block without a picture, using helpers and coordinates of its own, and
 * completes each block when the detail section fires Format. The handler first rewrites the two
 * dates in their fields, then sets the tick boxes by whether those fields ended up empty. It finds
 * the controls by the names given in the constructor, so the two have to agree.
 */
#include "reports/rptLibraryNoPics.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

constexpr int kWidth = 9638;

const Font kCaption(QStringLiteral("Tahoma"), 8.5, true);
const Font kText(QStringLiteral("Tahoma"), 8.5);
const Font kSmall(QStringLiteral("Arial"), 8);

// The default width ends a caption at 142 + 1900 = 2042, just short of the values that start at
// 2126.
Field& Caption(ControlCollection& c, const char* name, const char* text, int left, int top, int width = 1900)
{
    Field& f = c.AddField(QLatin1String(name), left, top, width, 260);
    f.SetText(QLatin1String(text));
    f.SetFont(kCaption);
    return f;
}

// Does not touch growth, so a field whose text may run over several lines has to ask for it at the
// call, as the web site and the two long texts do.
Field& Value(ControlCollection& c, const char* name, const char* column, int left, int top, int width, int height,
             const Font& font)
{
    Field& f = c.AddField(QLatin1String(name), left, top, width, height);
    f.SetDataField(QLatin1String(column));
    f.SetFont(font);
    return f;
}

// Starts at 4961, the right edge of the date field beside it (2126 + 2835).
CheckBox& NotApplicable(ControlCollection& c, const char* name, int top)
{
    CheckBox& box = c.AddCheckBox(QLatin1String(name), 4961, top, 1800, 260);
    box.SetCaption(QStringLiteral("Not Applicable"));
    box.SetFont(kSmall);
    return box;
}

}  // namespace

rptLibraryNoPics::rptLibraryNoPics() : ReportLayout(QStringLiteral("rptLibraryNoPics"), kWidth)
{
    Section& header = AddTitleHeader(510, 0);
    // The title is centred over the block rather than the full report width: 9496 is the right
    // edge of the band below, 142 + 9354.
    header.Controls().Item(QStringLiteral("lblReportTitle")).SetWidth(9496);

    Section& detail = AddDetail(5325);
    ControlCollection& c = detail.Controls();
    Shape& band = c.AddShape(QStringLiteral("Shape1"), 142, 142, 9354, 440);
    band.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    band.SetLineColor(QColor());
    Value(c, "txtTitle", "Name", 283, 172, 9100, 380, Font(QStringLiteral("Trebuchet MS"), 14.5, true));

    Caption(c, "lblDOB", "Date of Birth:", 142, 709);
    Value(c, "txtDOB", "DOB", 2126, 709, 2835, 260, kText);
    NotApplicable(c, "chkDOBApp", 709);
    Caption(c, "lblDOD", "Date of Death:", 142, 992);
    Value(c, "txtDOD", "DOD", 2126, 992, 2835, 260, kText);
    NotApplicable(c, "chkDODApp", 992);
    Caption(c, "lblWebSite", "Related Web Sites:", 142, 1417);
    Value(c, "Field1", "RelatedWebSite", 2126, 1417, 4535, 260, kText).SetCanGrow(true);

    Caption(c, "lblNotes", "Description:", 142, 1843, 4535);
    Caption(c, "lblHistory", "Other Works:", 4819, 1843, 4677);
    c.AddLine(QStringLiteral("Line1"), 142, 2126, 4677, 2126);
    c.AddLine(QStringLiteral("Line2"), 4819, 2126, 9496, 2126);
    Value(c, "txtDescription", "Description", 142, 2268, 4535, 2551, kSmall).SetCanGrow(true);
    Value(c, "txtOtherWorks", "OtherWorks", 4819, 2268, 4677, 2551, kSmall).SetCanGrow(true);
    // Follows directly on the two text areas, 2268 + 2551 = 4819.
    c.AddField(QStringLiteral("txtBlank"), 142, 4819, 3000, 260).SetFont(kSmall);

    AddPageFooter();

    connect(&detail, &Section::Format, this, &rptLibraryNoPics::FormatDetail);
}

void rptLibraryNoPics::FormatDetail()
{
    // Each date gets a guard of its own, so the two are handled apart. Both must be done before
    // the boxes below read the fields.
    for (const char* name : {"txtDOD", "txtDOB"}) {
        Guarded([this, name] {
            Field& date = Get<Field>(QLatin1String(name));
            date.SetText(StoredDateText(date.Text()));
        });
    }
    // Empty text ticks the box and any other text clears it, so the state is set afresh for every
    // block.
    Guarded([this] {
        Get<CheckBox>(QStringLiteral("chkDOBApp")).SetValue(Get<Field>(QStringLiteral("txtDOB")).Text().isEmpty());
    });
    Guarded([this] {
        Get<CheckBox>(QStringLiteral("chkDODApp")).SetValue(Get<Field>(QStringLiteral("txtDOD")).Text().isEmpty());
    });
}

RAILKEEP_REPORT_LAYOUT(rptLibraryNoPics)

}  // namespace RailkeepReportorium
