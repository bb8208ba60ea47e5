/*
 * Lays out a summary page for a layout, a spotting or a spotted item, with or without a picture,
 * and fills in its list of linked records. The constructor builds the controls from a table of
 * positions, attaches the list's subreport and connects the detail's Format signal. FormatDetail
 * then points the list at the current record's ID and sets the picture, date and units. Build and
 * FormatDetail find the same controls by name and test the same kind and picture flag, so a
 * control added or dropped in one has to be matched in the other.
 */
#include "reports/LinkSummaryLayout.h"

#include "platform/core/ComError.h"

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

const Font kCaption(QStringLiteral("Tahoma"), 8.5, true);
const Font kValue(QStringLiteral("Tahoma"), 8.5);
const Font kSmall(QStringLiteral("Arial"), 8);
const Font kBand(QStringLiteral("Trebuchet MS"), 14.5, true);
const Font kReportTitle(QStringLiteral("Verdana"), 14.5, true);
// How much higher the rows below the picture stand without it.
constexpr int kPictureRows = 4394;

Field& Text(ControlCollection& c, const char* name, int left, int top, int width, int height, const Font& font,
            Alignment alignment = Alignment::Left, bool grows = true)
{
    // Fields grow with their text unless the caller says otherwise; in this code only the report
    // title is kept at its fixed height.
    Field& f = c.AddField(QLatin1String(name), left, top, width, height);
    f.SetFont(font);
    f.SetAlignment(alignment);
    f.SetCanGrow(grows);
    return f;
}

Field& Caption(ControlCollection& c, const char* name, const char* text, int left, int top, int width, int height,
               Alignment alignment = Alignment::Left)
{
    Field& f = Text(c, name, left, top, width, height, kCaption, alignment);
    f.SetText(QLatin1String(text));
    return f;
}

Field& Value(ControlCollection& c, const char* name, const char* column, int left, int top, int width, int height,
             const Font& font = kValue, Alignment alignment = Alignment::Left)
{
    Field& f = Text(c, name, left, top, width, height, font, alignment);
    // A null column leaves the field unbound. The units row uses this, and FormatDetail writes its
    // text.
    if (column)
        f.SetDataField(QLatin1String(column));
    return f;
}

Field& NoteBox(ControlCollection& c, const char* name, const char* column, int left, int top, int width)
{
    // 2551 is only the starting height: the box grows through the default in Text() and may shrink
    // below it, which lets the detail close up under short notes.
    Field& f = Value(c, name, column, left, top, width, 2551, kSmall);
    f.SetCanShrink(true);
    return f;
}

void Band(ControlCollection& c, int left, int top, int width, int height)
{
    Shape& band = c.AddShape(QStringLiteral("Shape1"), left, top, width, height);
    band.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    band.SetLineColor(Qt::black);
}

void ReportTitle(ControlCollection& c, int left, int top, int width, int height)
{
    Field& title = Text(c, "lblReportTitle", left, top, width, height, kReportTitle, Alignment::Center, false);
    title.SetText(QStringLiteral("Title"));
}

// Where a summary puts its blocks, in twips, with the picture; the forms
// without it move every row below the picture up by kPictureRows.
struct Geometry {
    // GeometryOf fills these members by position from plain lists of 23 numbers, so adding,
    // removing or moving one means changing all six lists in step.
    int printWidth;
    int headerHeight;
    int detailHeight;
    // Look-up captions and values.
    int captionLeft;
    int captionWidth;
    int valueLeft;
    int valueWidth;
    // The two columns of note boxes: left edge and width, right edge and right end.
    int noteLeft;
    int noteWidth;
    int rightNoteLeft;
    int rightNoteEnd;
    // Each block of notes runs heading, rule, box. With the picture a layout has 7228, 7512 and
    // 7654, and the box ends at 7654 + 2551 = 10205, just above the next heading at 10346.
    int notesHeading, notesLine, notesBox;
    int detailsHeading, detailsLine, detailsBox;
    // The linked list: its heading, rule and subreport.
    int listLeft;
    int listWidth;
    // The list has to end inside the detail: for a layout with the picture 14031 + 2977 = 17008,
    // within a detail height of 17145.
    int itemsTop, itemsRule, listTop, listHeight;
};

Geometry GeometryOf(LinkSummaryKind kind, bool withPicture)
{
    // Works from its arguments alone, because the constructor calls it for the print width before
    // m_kind and m_withPicture are set.
    switch (kind) {
    case LinkSummaryKind::Layout:
        if (withPicture)
            return {9915, 540,  17145, 142,   1984,  2126, 4110, 142,   4535,  4819,  9496, 7228,
                    7512, 7654, 10346, 10630, 10772, 142,  9354, 13606, 13890, 14031, 2977};
        // Here listTop is written out as 9638; subtracting kPictureRows from 14031 would give
        // 9637, one twip less.
        return {10200,
                570,
                12795,
                142,
                1984,
                2126,
                4110,
                142,
                4535,
                4819,
                9496,
                7228 - kPictureRows,
                7512 - kPictureRows,
                7654 - kPictureRows,
                10346 - kPictureRows,
                10630 - kPictureRows,
                10772 - kPictureRows,
                142,
                9354,
                13606 - kPictureRows,
                13890 - kPictureRows,
                9638,
                2976};
    case LinkSummaryKind::Spotting:
        // The value column is 7370 wide instead of 4110 because a spotting has no dimensions
        // beside it: 2126 + 7370 = 9496, the right edge of the notes. In the other kinds the
        // values stop at 2126 + 4110 = 6236, where the dimension captions begin.
        if (withPicture)
            return {9915, 540,  16590, 142,   1984,  2126, 7370, 142,   4535,  4819,  9496, 6661,
                    6945, 7087, 9780,  10063, 10205, 142,  9354, 13039, 13323, 13465, 2976};
        return {9780,
                555,
                12195,
                283,
                1985,
                2268,
                7370,
                283,
                4536,
                4961,
                9638,
                6661 - kPictureRows,
                6945 - kPictureRows,
                7087 - kPictureRows,
                9780 - kPictureRows,
                10063 - kPictureRows,
                10205 - kPictureRows,
                283,
                9355,
                8646,
                8929,
                9071,
                2976};
    case LinkSummaryKind::Spotted:
        if (withPicture)
            return {9635, 570,  16905, 142,   1984,  2126, 4110, 142,   4535,  4819,  9496, 7228,
                    7512, 7654, 10346, 10630, 10772, 142,  9354, 13465, 13748, 13890, 2834};
        return {9635,
                570,
                12450,
                142,
                1984,
                2126,
                4110,
                142,
                4535,
                4819,
                9496,
                7228 - kPictureRows,
                7512 - kPictureRows,
                7654 - kPictureRows,
                10346 - kPictureRows,
                10630 - kPictureRows,
                10772 - kPictureRows,
                142,
                9354,
                9071,
                9354,
                9496,
                2835};
    }
    // Reached only for a value outside the three kinds; all positions are then zero.
    return {};
}

// The look-up rows stand 283 and 284 twips high in turn.
int RowHeight(int index) { return index % 2 == 0 ? 283 : 284; }

}  // namespace

QString LinkSummaryLayout::ItemListLayout(LinkSummaryKind kind)
{
    switch (kind) {
    case LinkSummaryKind::Layout:
        return QStringLiteral("rptLayoutItems");
    case LinkSummaryKind::Spotting:
        return QStringLiteral("rptSpottingItems");
    case LinkSummaryKind::Spotted:
        return QStringLiteral("rptSpottedItems");
    }
    return QString();
}

QString LinkSummaryLayout::ItemListSource(LinkSummaryKind kind, qint64 id)
{
    // The ID enters the statement as a formatted integer, so it needs no quoting. For a layout
    // with ID 12 the text ends "Where LayoutItems.LayoutID = 12 Order By Items.Title DESC".
    const QString n = QString::number(id);
    switch (kind) {
    case LinkSummaryKind::Layout:
        return QStringLiteral(
                   "SELECT Items.Title FROM Items INNER JOIN LayoutItems On LayoutItems.ItemID = Items.ID Where "
                   "LayoutItems.LayoutID = ") +
               n + QStringLiteral(" Order By Items.Title DESC");
    case LinkSummaryKind::Spotting:
        // The Where on SpottingItems drops items without a matching row, so the Left JOIN returns
        // what an inner join would. DESC applies to the title alone; the spot times run upwards.
        return QStringLiteral(
                   "SELECT Items.Title, SpottingItems.SpotTime, SpottingItems.Notes FROM Items Left JOIN SpottingItems "
                   "On SpottingItems.ItemID = Items.ID Where SpottingItems.SpottingID = ") +
               n + QStringLiteral(" Order By SpottingItems.SpotTime, Items.Title DESC");
    case LinkSummaryKind::Spotted:
        // The reverse of the spotting list: the ID is the item's, and the Items rows joined
        // through SpottingID are the spottings it appears in. That is why the list shows their
        // dates and not a title.
        return QStringLiteral(
                   "SELECT Items.OriginalDate, SpottingItems.SpotTime, SpottingItems.Notes FROM Items Left JOIN "
                   "SpottingItems On SpottingItems.SpottingID = Items.ID Where SpottingItems.ItemID = ") +
               n + QStringLiteral(" Order By Items.Originaldate, SpottingItems.SpotTime, Items.Title DESC");
    }
    return QString();
}

LinkSummaryLayout::LinkSummaryLayout(const QString& name, LinkSummaryKind kind, bool withPicture)
    : ReportLayout(name, GeometryOf(kind, withPicture).printWidth), m_kind(kind), m_withPicture(withPicture)
{
    // Has to come first: the two calls below refer to SubReport1 and the Detail section, which
    // Build() creates.
    Build();
    HoldSubReport(QStringLiteral("SubReport1"), ItemListLayout(kind), SubReportLife::ReleasedAtEnd);
    connect(&GetSection(QStringLiteral("Detail")), &Section::Format, this, &LinkSummaryLayout::FormatDetail);
}

void LinkSummaryLayout::Build()
{
    const Geometry g = GeometryOf(m_kind, m_withPicture);
    // The rows placed in this method move up by the same amount that GeometryOf takes off its own,
    // which keeps both sets aligned.
    const int shift = m_withPicture ? 0 : kPictureRows;

    // Page header: the grey band with the report title on it, or (the layout
    // summary with pictures) with the title of the record the page begins with.
    ControlCollection& header =
        AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), g.headerHeight).Controls();
    // A spotting's band runs from 283 to 283 + 9355 = 9638, the others' from 142 to 142 + 9354 =
    // 9496.
    const int bandLeft = m_kind == LinkSummaryKind::Spotting ? 283 : 142;
    const int bandWidth = m_kind == LinkSummaryKind::Spotting ? 9355 : 9354;
    Band(header, bandLeft, 0, bandWidth, 425);
    if (m_kind == LinkSummaryKind::Layout && m_withPicture)
        Value(header, "txtTitle", "Title", 283, 0, 9071, 425, kBand);
    else
        ReportTitle(header, bandLeft, 0, bandWidth, 425);

    // The block closes up below note boxes and lists that shrink, so that a
    // record with short notes takes one page rather than spilling its
    // designed height onto the next.
    Section& detail = AddDetail(g.detailHeight, QStringLiteral("SELECT * FROM Report_Summary\r\n\r\n"));
    detail.SetCanShrink(true);
    ControlCollection& c = detail.Controls();

    // The record's title, date and inventory number.
    switch (m_kind) {
    // The layout summary with pictures has its two titles the other way round: the record's title
    // is in the page header, so the detail takes the report title. In each form txtTitle and
    // lblReportTitle occur exactly once between header and detail.
    case LinkSummaryKind::Layout:
        if (m_withPicture)
            ReportTitle(c, 142, 142, 9354, 425);
        else
            Value(c, "txtTitle", "Title", 142, 0, 9354, 425, kBand);
        break;
    case LinkSummaryKind::Spotted:
        Value(c, "txtTitle", "Title", 142, 142, 9354, 425, kBand);
        break;
    case LinkSummaryKind::Spotting:
        break;
    }
    if (m_kind == LinkSummaryKind::Spotting) {
        // In a spotting the date is the headline in the large font, and the title follows below it
        // in the caption font, at 142 + 425 = 567.
        Value(c, "txtOriginalDate", "OriginalDate", 283, 142, 3119, 425,
              Font(QStringLiteral("Trebuchet MS"), 14, true));
        Value(c, "txtInventoryNumber", "InventoryNumber", 5244, 142, 4394, 283, kCaption, Alignment::Right);
        Value(c, "txtTitle", "Title", 283, 567, 9355, 283, kCaption);
    } else {
        Value(c, "txtOriginalDate", "OriginalDate", 142, 567, 4110, 283, kCaption);
        Value(c, "txtInventoryNumber", "InventoryNumber", 4252, 567, 5244, 283, kCaption, Alignment::Right);
    }

    if (m_withPicture) {
        // These two controls exist only in the forms with a picture, and FormatDetail checks the
        // same flag before it asks for Image1. The description starts where the picture ends, at
        // 992 + 3685 = 4677.
        c.AddPicture(QStringLiteral("Image1"), 2126, 992, 5528, 3685);
        Value(c, "txtPhotoDescription", "PhotographTitle", 2126, 4677, 5528, 284, kValue, Alignment::Center);
    }

    // Look-up values down the left.
    struct Row {
        const char* caption;
        const char* captionText;
        const char* value;
        const char* column;
    };
    const std::vector<Row> lookups =
        m_kind == LinkSummaryKind::Spotting
            ? std::vector<Row>{{"lblCategory", "Category:", "txtWorkType", "Category"},
                               {"lblSubCategory", "Sub Category:", "txtSubCategory", "SubCategory"},
                               {"lblArtist", "Artist:", "txtName", "Name"},
                               {"lblMedium", "Medium:", "Field3", "Medium"}}
            : std::vector<Row>{{"lblCategory", "Category:", "txtWorkType", "Category"},
                               {"lblSubCategory", "Sub Category:", "txtSubCategory", "SubCategory"},
                               {"lblLocation", "Location:", "txtLocation", "Location"},
                               {"lblAlarmCode", "Alarm Code:", "txtAlarmCode", "AlarmCode"},
                               {"lblArtist", "Artist:", "txtName", "Name"},
                               {"lblMedium", "Medium:", "Field3", "Medium"}};
    // Without the picture this is 5386 - 4394 = 992, the height at which the picture would have
    // begun.
    int top = 5386 - shift;
    for (size_t i = 0; i < lookups.size(); ++i) {
        const int height = RowHeight(static_cast<int>(i));
        Caption(c, lookups[i].caption, lookups[i].captionText, g.captionLeft, top, g.captionWidth, height);
        Value(c, lookups[i].value, lookups[i].column, g.valueLeft, top, g.valueWidth, height);
        // Six rows take 3 * 283 + 3 * 284 = 1701 twips and end at 7087 with the picture, above the
        // notes heading at 7228. A spotting's four rows end at 6520, above its heading at 6661. A
        // further row would run into the heading unless the geometry moves too.
        top += height;
    }

    // Dimensions down the right: the unit row on layouts, none on sightings.
    std::vector<Row> dimensions;
    // The units come from DimensionsUnits but pass through UnitsText first, so the row has no
    // column here.
    if (m_kind == LinkSummaryKind::Layout)
        dimensions.push_back({"lblDimensions", "Dimensions:", "txtUnits", nullptr});
    if (m_kind != LinkSummaryKind::Spotting) {
        dimensions.push_back({"lblDimensionsHeight", "Height:", "txtDimensionsHeight", "DimensionsHeight"});
        dimensions.push_back({"lblDimensionsWidth", "Width:", "txtDimensionsWidth", "DimensionsWidth"});
        dimensions.push_back({"lblDimensionsDepth", "Depth", "txtDimensionsDepth", "DimensionsDepth"});
    }
    // Starts again at the height of the look-up rows. Both loops take the height from the row
    // index, so rows with the same index line up across the page.
    top = 5386 - shift;
    for (size_t i = 0; i < dimensions.size(); ++i) {
        const int height = RowHeight(static_cast<int>(i));
        // The right-aligned caption ends a little short of its value.
        Caption(c, dimensions[i].caption, dimensions[i].captionText, 6236, top, 1871, height, Alignment::Right);
        // The value ends at 8220 + 1276 = 9496, level with the right-hand note boxes of the layout
        // and spotted forms.
        Value(c, dimensions[i].value, dimensions[i].column, 8220, top, 1276, height, kSmall);
        top += height;
    }

    // The four note boxes under their headings and rules.
    const int rightWidth = g.rightNoteEnd - g.rightNoteLeft;
    Caption(c, "lblNotes", "Notes:", g.noteLeft, g.notesHeading, g.noteWidth, 284);
    Caption(c, "lblHistory", "History", g.rightNoteLeft, g.notesHeading, rightWidth, 284);
    // AddLine takes two end points, not a width and height, so the same vertical position is given
    // twice to draw a level rule.
    c.AddLine(QStringLiteral("Line1"), g.noteLeft, g.notesLine, g.noteLeft + g.noteWidth, g.notesLine);
    c.AddLine(QStringLiteral("Line2"), g.rightNoteLeft, g.notesLine, g.rightNoteEnd, g.notesLine);
    NoteBox(c, "txtNotes", "GeneralNotes", g.noteLeft, g.notesBox, g.noteWidth);
    NoteBox(c, "txtHistory", "HistoryNotes", g.rightNoteLeft, g.notesBox, rightWidth);
    Caption(c, "lblDimensionDetails", "Dimension Details", g.noteLeft, g.detailsHeading, g.noteWidth, 284);
    Caption(c, "lblSaleDetails", "Sale Details", g.rightNoteLeft, g.detailsHeading, rightWidth, 284);
    c.AddLine(QStringLiteral("Line5"), g.noteLeft, g.detailsLine, g.noteLeft + g.noteWidth, g.detailsLine);
    c.AddLine(QStringLiteral("Line4"), g.rightNoteLeft, g.detailsLine, g.rightNoteEnd, g.detailsLine);
    NoteBox(c, "Field1", "DimensionsDetails", g.noteLeft, g.detailsBox, g.noteWidth);
    NoteBox(c, "Field2", "SaleDetails", g.rightNoteLeft, g.detailsBox, rightWidth);

    // The linked records.
    Label& items = c.AddLabel(QStringLiteral("lblItems"), g.listLeft, g.itemsTop, 3827, 284);
    // For a spotted item the linked records are the spottings, hence the heading about dates.
    items.SetCaption(m_kind == LinkSummaryKind::Layout     ? QStringLiteral("Layout Items")
                     : m_kind == LinkSummaryKind::Spotting ? QStringLiteral("Spotted Items")
                                                           : QStringLiteral("Spotting Dates"));
    items.SetFont(kCaption);
    c.AddLine(QStringLiteral("lineVH"), g.listLeft, g.itemsRule, g.listLeft + g.listWidth, g.itemsRule);
    // The constructor and FormatDetail look this control up by the name SubReport1, so renaming it
    // means changing them as well.
    SubReport& list = c.AddSubReport(QStringLiteral("SubReport1"), g.listLeft, g.listTop, g.listWidth, g.listHeight);
    list.SetCanGrow(true);
    list.SetCanShrink(true);

    // Page footer: "N of M" at the right.
    ControlCollection& footer = AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 360).Controls();
    // The three parts touch so that they read as one text: the number ends at 7937 + 567 = 8504,
    // "of" fills 8504 to 8787, and the count starts at 8787. The number is right-aligned to stay
    // close to "of".
    Text(footer, "txtPageNumber", 7937, 0, 567, 283, kValue, Alignment::Right).SetSummary(PageSummary::PageNumber);
    Label& of = footer.AddLabel(QStringLiteral("Label2"), 8504, 0, 283, 283);
    of.SetCaption(QStringLiteral("of"));
    of.SetFont(kValue);
    of.SetAlignment(Alignment::Center);
    Text(footer, "txtPageCount", 8787, 0, 567, 283, kValue).SetSummary(PageSummary::PageCount);
}

void LinkSummaryLayout::FormatDetail()
{
    // Not guarded: an item list that cannot take its statement ends the run.
    const qint64 id = FieldValue(QStringLiteral("ID")).toLongLong();
    std::shared_ptr<Report> list = Get<SubReport>(QStringLiteral("SubReport1")).Report();
    if (!list)
        throw platform::ComError(91, Name(), QStringLiteral("Object variable or With block variable not set"));
    // Set again at each Format, since the statement contains the current record's ID; otherwise
    // the list would keep the previous record's rows.
    list->Get<DataControl>(QStringLiteral("DataControl1")).SetSource(ItemListSource(m_kind, id));

    // The picture, date and units are guarded one by one, apart from the list above, so each step
    // has its own guard.
    if (m_withPicture)
        Guarded([this] { ShowPicture(Get<Picture>(QStringLiteral("Image1")), FieldValue(QStringLiteral("Path"))); });
    Guarded([this] {
        Field& date = Get<Field>(QStringLiteral("txtOriginalDate"));
        // The field's bound text is both input and output: the stored date is read from it and the
        // display form is written back.
        date.SetText(StoredDateText(date.Text()));
    });
    // Only the layout kind has a txtUnits field, so the other kinds must not ask for it.
    if (m_kind == LinkSummaryKind::Layout)
        Guarded([this] {
            Get<Field>(QStringLiteral("txtUnits")).SetText(UnitsText(FieldValue(QStringLiteral("DimensionsUnits"))));
        });
}

}  // namespace RailkeepReportorium
