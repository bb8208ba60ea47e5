/*
 * Places one block per library row at fixed positions, binds its fields to columns, and completes
 * each block when the detail section fires Format. The handler finds the controls by name, so a
 * name changed in the constructor has to change there too. It loads the picture, rewrites the
 * stored dates for print and ticks a box for each date that comes out empty. The dates are
 * converted before the boxes are set, because the boxes go by the converted text.
 */
#include "reports/rptLibrary.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

const Font kCaption(QStringLiteral("Tahoma"), 8.5, true);
const Font kValue(QStringLiteral("Tahoma"), 8.5);
const Font kSmall(QStringLiteral("Arial"), 8);

// Fields grow with their text unless the caller says otherwise. Caption and Value build on this
// and offer no such choice, so a field of theirs that must keep its height has growth switched off
// afterwards, as txtTitle does.
Field& Text(ControlCollection& c, const char* name, int left, int top, int width, int height, const Font& font,
            Alignment alignment = Alignment::Left, bool grows = true)
{
    Field& f = c.AddField(QLatin1String(name), left, top, width, height);
    f.SetFont(font);
    f.SetAlignment(alignment);
    f.SetCanGrow(grows);
    return f;
}

Field& Caption(ControlCollection& c, const char* name, const char* text, int left, int top, int width, int height)
{
    Field& f = Text(c, name, left, top, width, height, kCaption);
    f.SetText(QLatin1String(text));
    return f;
}

Field& Value(ControlCollection& c, const char* name, const char* column, int left, int top, int width, int height,
             const Font& font = kValue)
{
    Field& f = Text(c, name, left, top, width, height, font);
    f.SetDataField(QLatin1String(column));
    return f;
}

// The left edge 4961 is where the date fields end (2126 + 2835), so moving or widening those means
// moving the boxes too.
void NotApplicable(ControlCollection& c, const char* name, int top, int height)
{
    CheckBox& box = c.AddCheckBox(QLatin1String(name), 4961, top, 1700, height);
    box.SetCaption(QStringLiteral("Not Applicable"));
    box.SetFont(kSmall);
}

}  // namespace

rptLibrary::rptLibrary() : ReportLayout(QStringLiteral("rptLibrary"), 9750)
{
    ControlCollection& header = AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 495).Controls();
    Text(header, "lblReportTitle", 0, 0, 9496, 425, Font(QStringLiteral("Verdana"), 14.5, true), Alignment::Center,
         false)
        .SetText(QStringLiteral("Title"));

    Section& detail = AddDetail(9210);
    ControlCollection& c = detail.Controls();
    Shape& band = c.AddShape(QStringLiteral("Shape1"), 142, 142, 9354, 425);
    band.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    band.SetLineColor(Qt::black);
    // The title has the band's own top and height, 142 and 425. It must not grow, or a long name
    // would run out below the grey.
    Value(c, "txtTitle", "Name", 283, 142, 9071, 425, Font(QStringLiteral("Trebuchet MS"), 14.5, true))
        .SetCanGrow(false);
    c.AddPicture(QStringLiteral("Image1"), 1843, 709, 5527, 3685);

    Caption(c, "lblDOB", "Date of Birth:", 142, 4677, 1984, 284);
    Value(c, "txtDOB", "DOB", 2126, 4677, 2835, 284);
    NotApplicable(c, "chkDOBApp", 4677, 284);
    Caption(c, "lblDOD", "Date of Death:", 142, 4961, 1984, 283);
    Value(c, "txtDOD", "DOD", 2126, 4961, 2835, 283);
    NotApplicable(c, "chkDODApp", 4961, 283);
    Caption(c, "lblWebSite", "Related Web Sites:", 142, 5386, 1984, 283);
    Value(c, "Field1", "RelatedWebSite", 2126, 5386, 4535, 283);

    Caption(c, "lblNotes", "Description:", 142, 5811, 4535, 283);
    Caption(c, "lblHistory", "Other Works:", 4819, 5811, 4677, 283);
    c.AddLine(QStringLiteral("Line1"), 142, 6094, 4677, 6094);
    c.AddLine(QStringLiteral("Line2"), 4819, 6094, 9496, 6094);
    // Both text columns may shrink as well as grow, so a short text need not hold the full 2551.
    Value(c, "txtDescription", "Description", 142, 6236, 4535, 2551, kSmall).SetCanShrink(true);
    Value(c, "txtOtherWorks", "OtherWorks", 4819, 6236, 4677, 2551, kSmall).SetCanShrink(true);
    // An unbound field that starts exactly where the two text columns end, 6236 + 2551 = 8787.
    Text(c, "txtBlank", 283, 8787, 1843, 426, kSmall);

    ControlCollection& footer = AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 360).Controls();
    Text(footer, "txtPageNumber", 7937, 0, 567, 283, kValue, Alignment::Right).SetSummary(PageSummary::PageNumber);
    Label& of = footer.AddLabel(QStringLiteral("Label2"), 8504, 0, 283, 283);
    of.SetCaption(QStringLiteral("of"));
    of.SetFont(kValue);
    of.SetAlignment(Alignment::Center);
    Text(footer, "txtPageCount", 8787, 0, 567, 283, kValue).SetSummary(PageSummary::PageCount);

    connect(&detail, &Section::Format, this, &rptLibrary::FormatDetail);
}

// Reads the field's own text and writes the converted text back over it, so it counts on the field
// still holding the stored value when Format fires.
void rptLibrary::ShowDate(const char* field)
{
    Field& date = Get<Field>(QLatin1String(field));
    date.SetText(StoredDateText(date.Text()));
}

void rptLibrary::FormatDetail()
{
    Guarded([this] { ShowPicture(Get<Picture>(QStringLiteral("Image1")), FieldValue(QStringLiteral("Image"))); });
    Guarded([this] { ShowDate("txtDOD"); });
    Guarded([this] { ShowDate("txtDOB"); });
    // Has to follow ShowDate. The value is set either way, so a tick from one block does not carry
    // over to the next.
    Guarded([this] {
        Get<CheckBox>(QStringLiteral("chkDOBApp")).SetValue(Get<Field>(QStringLiteral("txtDOB")).Text().isEmpty());
    });
    Guarded([this] {
        Get<CheckBox>(QStringLiteral("chkDODApp")).SetValue(Get<Field>(QStringLiteral("txtDOD")).Text().isEmpty());
    });
}

RAILKEEP_REPORT_LAYOUT(rptLibrary)

}  // namespace RailkeepReportorium
