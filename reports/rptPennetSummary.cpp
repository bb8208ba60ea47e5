/*
 * Builds the item summary in two variants from one set of coordinates: with the photograph, or
 * without it and with the rows below moved up by a constant. The constructor places the controls
 * and holds the valuation subreport; FormatDetail then completes each item's block. It points the
 * subreport at the item's ID, loads the picture where the variant has one, and rewrites the date
 * and the units. The subreport must be held before the first Format, since the handler reaches
 * into its data control.
 */
#include "reports/rptPennetSummary.h"

#include "reports/LayoutRegistry.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

const Font kCaption(QStringLiteral("Tahoma"), 8.5, true);
const Font kValue(QStringLiteral("Tahoma"), 8.5);
const Font kSmall(QStringLiteral("Arial"), 8);
constexpr int kWidth = 9638;
// How much higher the rows below the picture stand without it.
constexpr int kPictureRows = 4393;

Field& Caption(ControlCollection& c, const char* name, const char* text, int left, int top, int width,
               Alignment alignment = Alignment::Left)
{
    Field& f = c.AddField(QLatin1String(name), left, top, width, 240);
    f.SetText(QLatin1String(text));
    f.SetFont(kCaption);
    f.SetAlignment(alignment);
    return f;
}

// A null column leaves the field unbound, for text that FormatDetail writes itself.
Field& Value(ControlCollection& c, const char* name, const char* column, int left, int top, int width,
             const Font& font = kValue)
{
    Field& f = c.AddField(QLatin1String(name), left, top, width, 240);
    if (column)
        f.SetDataField(QLatin1String(column));
    f.SetFont(font);
    return f;
}

// The height of 2100 fits between the headings: the notes run from 7320 to 9420, above the next
// heading at 9550, and the details from 9870 to 11970, above the history at 12150.
Field& TextArea(ControlCollection& c, const char* name, const char* column, int left, int top)
{
    Field& f = c.AddField(QLatin1String(name), left, top, 4500, 2100);
    f.SetDataField(QLatin1String(column));
    f.SetFont(kSmall);
    f.SetCanGrow(true);
    return f;
}

}  // namespace

rptPennetSummary::rptPennetSummary() : rptPennetSummary(QStringLiteral("rptPennetSummary"), true) { }

rptPennetSummary::rptPennetSummary(const QString& name, bool withPicture) : ReportLayout(name, kWidth)
{
    // Kept for FormatDetail, which has to know which controls Build added.
    m_withPicture = withPicture;
    Build(withPicture);
    // Comes after Build, which adds the SubReport1 control and the Detail section that these two
    // lines look up by name.
    HoldSubReport(QStringLiteral("SubReport1"), QStringLiteral("rptPennetValuations"), SubReportLife::ReleasedAtEnd);
    connect(&GetSection(QStringLiteral("Detail")), &Section::Format, this, &rptPennetSummary::FormatDetail);
}

void rptPennetSummary::Build(bool withPicture)
{
    if (withPicture)
        AddTitleHeader(570, 142);
    else
        AddTitleHeader(495, 0);

    Section& detail = AddDetail(withPicture ? 17610 : 13260,
                                withPicture ? QStringLiteral("SELECT * FROM Report_Summary\n\n") : QString());
    ControlCollection& c = detail.Controls();

    Shape& band = c.AddShape(QStringLiteral("Shape1"), 0, 0, kWidth, 420);
    band.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    band.SetLineColor(QColor());
    Field& title =
        Value(c, "txtTitle", "Title", 85, 30, kWidth - 170, Font(QStringLiteral("Trebuchet MS"), 14.5, true));
    // Value makes fields 240 high, too low for this larger type. With 380 the title ends at 30 +
    // 380 = 410, still inside the band's 420.
    title.SetHeight(380);

    Value(c, "txtOriginalDate", "OriginalDate", 0, 460, 4500, kCaption);
    // Starts at 9638 - 4500 = 5138, the left edge that the right-hand text areas use too.
    Value(c, "txtInventoryNumber", "InventoryNumber", kWidth - 4500, 460, 4500, kCaption)
        .SetAlignment(Alignment::Right);

    if (withPicture) {
        c.AddPicture(QStringLiteral("Image1"), 2126, 992, 5528, 3685);
        Shape& frame = c.AddShape(QStringLiteral("Shape3"), 2126, 992, 5528, 3685);
        frame.SetVisible(false);
        Value(c, "txtPhotoDescription", "PhotographTitle", 2126, 4720, 5528).SetAlignment(Alignment::Center);
    }

    // All positions from here on are written as they stand with the picture, and top() moves them
    // up when there is none. The first row at 5100 then lands at 5100 - 4393 = 707, just below the
    // date line, which ends at 460 + 240 = 700. A control added below without top() would stay
    // behind.
    const int shift = withPicture ? 0 : kPictureRows;
    auto top = [shift](int designed) { return designed - shift; };

    const struct {
        const char* caption;
        const char* captionText;
        const char* value;
        const char* column;
    } left[] = {{"lblCategory", "Category:", "txtWorkType", "Category"},
                {"lblSubCategory", "Sub Category:", "txtSubCategory", "SubCategory"},
                {"lblLocation", "Location:", "txtLocation", "Location"},
                {"lblAlarmCode", "Alarm Code:", "txtAlarmCode", "AlarmCode"},
                {"lblArtist", "Artist:", "txtName", "Name"},
                {"lblMedium", "Medium:", "Field3", "Medium"}};
    // The six rows, 300 apart, start at 5100 and end at 6600 + 240 = 6840, above the notes at
    // 7000. A seventh would end at 7140 and run into them.
    int row = 5100;
    for (const auto& l : left) {
        Caption(c, l.caption, l.captionText, 0, top(row), 1600);
        Value(c, l.value, l.column, 1700, top(row), 3300);
        row += 300;
    }
    // The units field has no column because FormatDetail fills it from DimensionsUnits.
    const struct {
        const char* caption;
        const char* captionText;
        const char* value;
        const char* column;
    } right[] = {{"lblDimensions", "Dimensions:", "txtUnits", nullptr},
                 {"lblDimensionsHeight", "Height:", "txtDimensionsHeight", "DimensionsHeight"},
                 {"lblDimensionsWidth", "Width:", "txtDimensionsWidth", "DimensionsWidth"},
                 {"lblDimensionsDepth", "Depth", "txtDimensionsDepth", "DimensionsDepth"}};
    // Back to the first row, so that the right-hand column lines up with the left.
    row = 5100;
    for (const auto& r : right) {
        Caption(c, r.caption, r.captionText, 5100, top(row), 1900, Alignment::Right);
        Value(c, r.value, r.column, 7100, top(row), 2500, kSmall);
        row += 300;
    }

    const int notesTop = 7000;
    Caption(c, "lblNotes", "Notes:", 0, top(notesTop), 4500);
    c.AddLine(QStringLiteral("Line1"), 0, top(notesTop + 260), 4500, top(notesTop + 260));
    Caption(c, "lblHistory", "History", 5138, top(notesTop), 4500);
    c.AddLine(QStringLiteral("Line2"), 5138, top(notesTop + 260), kWidth, top(notesTop + 260));
    TextArea(c, "txtNotes", "GeneralNotes", 0, top(notesTop + 320));
    TextArea(c, "txtHistory", "HistoryNotes", 5138, top(notesTop + 320));

    const int detailsTop = 9550;
    Caption(c, "lblDimensionDetails", "Dimension Details", 0, top(detailsTop), 4500);
    c.AddLine(QStringLiteral("Line5"), 0, top(detailsTop + 260), 4500, top(detailsTop + 260));
    Caption(c, "lblSaleDetails", "Sale Details", 5138, top(detailsTop), 4500);
    c.AddLine(QStringLiteral("Line4"), 5138, top(detailsTop + 260), kWidth, top(detailsTop + 260));
    TextArea(c, "Field1", "DimensionsDetails", 0, top(detailsTop + 320));
    TextArea(c, "Field2", "SaleDetails", 5138, top(detailsTop + 320));

    // The valuation history: heading, rule, column labels over the subreport's columns.
    const int historyTop = 12150;
    Label& heading = c.AddLabel(QStringLiteral("lblValuationHistory"), 0, top(historyTop), 4000, 240);
    heading.SetCaption(QStringLiteral("Valuation History"));
    heading.SetFont(kCaption);
    const int labelsTop = historyTop + 330;
    // The labels follow the columns of rptPennetValuations, shifted by the 142 at which the
    // subreport starts: Date is 142 + 142 = 284 and Type 1984 + 142 = 2126. Amount matches on the
    // right edge, 5386 + 2976 + 142 = 8504 = 6504 + 2000, and Current on the middle of its tick
    // box, 9071. Moving a column there means moving its label here.
    const struct {
        const char* name;
        const char* caption;
        int left;
        int width;
        Alignment alignment;
    } columns[] = {{"lblVHDate", "Date", 284, 1500, Alignment::Left},
                   {"lblVHType", "Type", 2126, 2000, Alignment::Left},
                   {"lblVHAmount", "Amount", 6504, 2000, Alignment::Right},
                   {"lblVHCurrent", "Current", 8571, 1000, Alignment::Center}};
    for (const auto& col : columns) {
        Label& label = c.AddLabel(QLatin1String(col.name), col.left, top(labelsTop), col.width, 240);
        label.SetCaption(QLatin1String(col.caption));
        label.SetFont(kValue);
        label.SetAlignment(col.alignment);
    }
    c.AddLine(QStringLiteral("lineVH"), 0, top(labelsTop + 270), kWidth, top(labelsTop + 270));
    // With the picture it runs from 12810 to 15787 in a section of 17610; without it, from 8417 to
    // 11535 in one of 13260.
    SubReport& history = c.AddSubReport(QStringLiteral("SubReport1"), 142, top(labelsTop + 330), kWidth - 142,
                                        withPicture ? 2977 : 3118);
    history.SetCanGrow(true);
    // A short history gives its room back, so that an item's block fits the
    // page it starts on.
    history.SetCanShrink(true);

    AddPageFooter();
}

void rptPennetSummary::FormatDetail()
{
    // Not guarded: a subreport that cannot take its source ends the run.
    const qlonglong id = FieldValue(QStringLiteral("ID")).toLongLong();
    // The ID is joined in as the digits of a whole number, so it needs no quotes; one that does
    // not convert becomes 0. The statement is replaced for each item, which keeps the list to that
    // item's valuations.
    Get<SubReport>(QStringLiteral("SubReport1"))
        .Report()
        ->Get<DataControl>(QStringLiteral("DataControl1"))
        .SetSource(QStringLiteral("SELECT * FROM Report_Valuations WHERE ID = ") + QString::number(id) +
                   QStringLiteral(" Order By ValuationDate DESC"));
    // Only the variant with pictures has an Image1 to look up.
    if (m_withPicture)
        Guarded([this] { ShowPicture(Get<Picture>(QStringLiteral("Image1")), FieldValue(QStringLiteral("Path"))); });
    // The date is rewritten in place, from the text that the binding put into the field.
    Guarded([this] {
        Field& date = Get<Field>(QStringLiteral("txtOriginalDate"));
        date.SetText(StoredDateText(date.Text()));
    });
    Guarded([this] {
        Get<Field>(QStringLiteral("txtUnits")).SetText(UnitsText(FieldValue(QStringLiteral("DimensionsUnits"))));
    });
}

RAILKEEP_REPORT_LAYOUT(rptPennetSummary)

}  // namespace RailkeepReportorium
