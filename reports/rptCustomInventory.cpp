/*
 * Shapes an inventory report at run time from the choices made in its designer. The constructor
 * lays out a fixed set of sections and controls; at the report start, Start() copies and checks
 * the choices, sets database and statement, attaches the two subreports and lets
 * BuildCustomLayout() add, move and hide controls. For each row FormatDetail() points the
 * subreports at the current item and feeds the shared valuation totals, which FormatTotals()
 * prints in the group footer. The choices must be registered before the start, and the library
 * settings are read again per row, so they have to stay the same during a run.
 */
#include "reports/rptCustomInventory.h"

#include "reports/CustomInventoryChoices.h"
#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"
#include "reports/ValuationTotals.h"
#include "reports/modGeneral.h"

#include "platform/core/ComError.h"
#include "platform/core/Values.h"

#include <cmath>

namespace RailkeepReportorium {

using namespace platform::report;

namespace {

// Borrowed, never deleted here. The object has to live until ReadDesignerChoices() has copied from
// it at the report start; while this is null, a start throws error 91.
CustomInventoryChoices* g_choices = nullptr;

const Font kTahoma(QStringLiteral("Tahoma"), 8.5);
const Font kTahomaBold(QStringLiteral("Tahoma"), 8.5, true);
const Font kHeading(QStringLiteral("Tahoma"), 10, true);
const Font kArial(QStringLiteral("Arial"), 8);

Label& AddLabel(Section& s, const char* name, const char* caption, int left, int top, int width, int height,
                const Font& font, Alignment alignment = Alignment::Left, bool visible = true)
{
    Label& label = s.Controls().AddLabel(QLatin1String(name), left, top, width, height);
    label.SetCaption(QLatin1String(caption));
    label.SetFont(font);
    label.SetAlignment(alignment);
    label.SetVisible(visible);
    return label;
}

Field& AddField(Section& s, const char* name, const char* text, int left, int top, int width, int height,
                const Font& font, Alignment alignment = Alignment::Left)
{
    Field& field = s.Controls().AddField(QLatin1String(name), left, top, width, height);
    field.SetText(QLatin1String(text));
    field.SetFont(font);
    field.SetAlignment(alignment);
    field.SetCanGrow(true);
    return field;
}

// Round to the nearest whole number, halves to even.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Only builds the error; the caller has to throw it.
platform::ComError ChoiceError(const QString& text)
{
    return platform::ComError(5, QStringLiteral("rptCustomInventory"), text);
}

// These names have to match the labels made in the constructor, because the placing steps look
// each one up by name to show and move a whole row of headings at once.
const char* const kHistoryHeadings[] = {"lblVHAmount", "lblVHDate", "lblVHType", "lblVHCurrent"};
const char* const kCostHeadings[] = {"lblCreatedDate",  "lblDetails",         "lblActualCost",
                                     "lblFollowUpDate", "lblFollowUpDetails", "lblBudgetCost"};

}  // namespace

CustomInventoryChoices* CurrentCustomInventoryChoices() { return g_choices; }
void SetCustomInventoryChoices(CustomInventoryChoices* choices) { g_choices = choices; }

// The order of the sections matters: page header, group header, detail, group footer, page footer.
// It leaves the detail in the middle, where AddGroupSections() expects it. Many of the tops given
// here are only starting values that BuildCustomLayout() replaces.
rptCustomInventory::rptCustomInventory() : ReportLayout(QStringLiteral("rptCustomInventory"), 10200)
{
    // The caller's connection text is set when the report starts.
    SetOpensOwnConnection(false);

    Section& header = AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 465);
    Label& title = AddLabel(header, "lblHeader", "Railkeep - Inventory", 0, 0, PrintWidth(), 425,
                            Font(QStringLiteral("Verdana"), 14.5, true), Alignment::Center);
    Q_UNUSED(title);
    // The partner of GroupFooter1. It has no data field, so the whole run is one group and the
    // totals come once, after the last item.
    AddSection(SectionType::GroupHeader, QStringLiteral("GroupHeader1"), 0);

    // This source is a starting value: Start() replaces it with the statement that carries the
    // checked order clause.
    Section& detail = AddDetail(2610, QStringLiteral("SELECT * FROM CustomInventory"));
    // An item's block follows the one before it and goes on over the page
    // end: only New Page Per Item starts a page for it.
    detail.SetKeepTogether(false);
    AddField(detail, "txtValue", "", 3402, 142, 6378, 283, kArial).SetShrinkToFit(true);
    Field& amount = AddField(detail, "txtAmount", "", 5102, 142, 1701, 283, kArial);
    amount.SetDataField(QStringLiteral("TrueAmount"));
    amount.SetVisible(false);
    Field& upper = AddField(detail, "txtAmountUpper", "", 6945, 142, 1701, 283, kArial);
    upper.SetDataField(QStringLiteral("AmountUpper"));
    upper.SetVisible(false);
    // The odd spelling of the name is repeated in PlaceCurrentValuation(), so both have to change
    // together.
    AddLabel(detail, "lblCUrrentValuation", "Current Valuation:", 709, 142, 2409, 283,
             Font(QStringLiteral("Arial"), 8.5, true));
    SubReport& history = detail.Controls().AddSubReport(QStringLiteral("SubReport1"), 567, 0, 9354, 425);
    history.SetCanShrink(true);
    const Font tahomaBold(QStringLiteral("Tahoma"), 8.5, true);
    AddLabel(detail, "lblVHDate", "Date", 709, 0, 1559, 283, tahomaBold);
    AddLabel(detail, "lblVHType", "Type", 2551, 0, 1559, 283, tahomaBold);
    AddLabel(detail, "lblVHAmount", "Amount", 6236, 0, 2693, 283, tahomaBold, Alignment::Right);
    AddLabel(detail, "lblVHCurrent", "Current", 9071, 0, 850, 283, tahomaBold, Alignment::Center);
    AddLabel(detail, "lblValuationHistory", "Valuation History", 425, 283, 3118, 284, kHeading);
    SubReport& costs = detail.Controls().AddSubReport(QStringLiteral("SubReport2"), 567, 0, 9213, 425);
    costs.SetCanShrink(true);
    AddLabel(detail, "lblCreatedDate", "Created Date", 567, 0, 992, 425, tahomaBold, Alignment::Center, false);
    AddLabel(detail, "lblDetails", "Details", 1701, 142, 1559, 283, tahomaBold, Alignment::Left, false);
    AddLabel(detail, "lblBudgetCost", "Budget Cost", 3402, 142, 1559, 283, tahomaBold, Alignment::Right, false);
    AddLabel(detail, "lblFollowUpDate", "Follow Up Date", 5102, 0, 1134, 425, tahomaBold, Alignment::Center, false);
    AddLabel(detail, "lblFollowUpDetails", "Follow Up Details", 6236, 142, 1559, 283, tahomaBold, Alignment::Left,
             false);
    AddLabel(detail, "lblActualCost", "Actual Cost", 8079, 142, 1559, 283, tahomaBold, Alignment::Right, false);
    AddLabel(detail, "lblCostSchedule", "Cost Schedule", 425, 142, 3118, 283, kHeading);
    // The picture is 2409 high. PlacePicture() sets its top to 150, so it ends at 2559 and leaves
    // 291 twips before the first field row at 2850.
    detail.Controls().AddPicture(QStringLiteral("Image1"), 3402, 0, 3968, 2409);

    Section& totals = AddSection(SectionType::GroupFooter, QStringLiteral("GroupFooter1"), 2955);
    Shape& box = totals.Controls().AddShape(QStringLiteral("Shape2"), 425, 709, 9355, 2126);
    box.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    AddField(totals, "Field1", "Current Valuation Summary", 425, 283, 9355, 284, kHeading, Alignment::Center);
    AddLabel(totals, "lbl1", "Valuation Totals:", 709, 850, 2693, 426, kHeading);
    AddLabel(totals, "lbl2", "Lowest Valuation", 709, 1276, 1842, 283, kTahomaBold, Alignment::Right);
    AddField(totals, "txtLowestValue", "Lowest Value", 2693, 1276, 1984, 283, kTahoma, Alignment::Right)
        .SetShrinkToFit(true);
    AddLabel(totals, "lbl3", "Average Valuation", 709, 1701, 1842, 283, kTahomaBold, Alignment::Right);
    AddField(totals, "txtAverageValue", "Average Value", 2693, 1701, 1984, 283, kTahoma, Alignment::Right)
        .SetShrinkToFit(true);
    AddLabel(totals, "Label6", "Highest Valuation", 709, 2126, 1842, 283, kTahomaBold, Alignment::Right);
    AddField(totals, "txtHighestValue", "Maximum Value", 2693, 2126, 1984, 283, kTahoma, Alignment::Right)
        .SetShrinkToFit(true);
    AddLabel(totals, "Label9", "Item Summary:", 5386, 850, 2834, 426, kHeading);
    AddLabel(totals, "Label7", "Lowest Valued Item", 5528, 1276, 1984, 283, kTahomaBold, Alignment::Right);
    AddField(totals, "txtLowestItem", "Lowest item", 7654, 1276, 1984, 283, kTahoma, Alignment::Right)
        .SetShrinkToFit(true);
    AddLabel(totals, "lblAverageItem", "Item Average Value", 5528, 1701, 1984, 283, kTahomaBold, Alignment::Right);
    AddField(totals, "txtAverageItem", "Lowest item", 7654, 1701, 1984, 283, kTahoma, Alignment::Right)
        .SetShrinkToFit(true);
    AddLabel(totals, "Label8", "Highest Valued  Item", 5528, 2126, 1984, 283, kTahomaBold, Alignment::Right);
    AddField(totals, "txtHighestItem", "Highest item", 7654, 2126, 1984, 283, kTahoma, Alignment::Right)
        .SetShrinkToFit(true);

    Section& footer = AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 285);
    Field& number = AddField(footer, "txtPageNumber", "", 8504, 0, 567, 283, kTahoma, Alignment::Right);
    number.SetSummary(PageSummary::PageNumber);
    AddLabel(footer, "Label2", "of", 9071, 0, 283, 283, kTahoma, Alignment::Center);
    Field& count = AddField(footer, "txtPageCount", "", 9354, 0, 567, 283, kTahoma);
    count.SetSummary(PageSummary::PageCount);

    connect(this, &Report::ReportStart, this, &rptCustomInventory::Start);
    connect(this, &Report::ReportEnd, this, &rptCustomInventory::End);
    connect(&detail, &Section::Format, this, &rptCustomInventory::FormatDetail);
    connect(&totals, &Section::Format, this, &rptCustomInventory::FormatTotals);
}

const QStringList& rptCustomInventory::OrderColumns()
{
    static const QStringList columns = {
        QStringLiteral("Location.Location"), QStringLiteral("Medium.Medium"), QStringLiteral("SubCategory.SubCategory"),
        QStringLiteral("Items.Title"), QStringLiteral("Category.Category"),
        // The item columns that keep their own names.
        QStringLiteral("AlarmCode"), QStringLiteral("Archived"), QStringLiteral("Artist"),
        QStringLiteral("DimensionsDepth"), QStringLiteral("DimensionsHeight"), QStringLiteral("DimensionsWidth"),
        QStringLiteral("InventoryNumber"), QStringLiteral("OriginalDate"), QStringLiteral("DimensionsDetails"),
        QStringLiteral("GeneralNotes"), QStringLiteral("HistoryNotes"), QStringLiteral("SaleDetails"),
        QStringLiteral("DimensionsUnits"), QStringLiteral("OriginalDateAnnual")};
    return columns;
}

// Cuts at the last point: "Items.Title" gives "Title", while "Artist", having no point, comes back
// whole.
QString rptCustomInventory::GroupColumn(const QString& orderTerm)
{
    const qsizetype point = orderTerm.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? orderTerm : orderTerm.mid(point + 1);
}

// Copies what the report needs, so the later steps work from the members and not from the designer
// object. It runs first in Start(), so that a refused choice throws before the data source or the
// sections are touched.
void rptCustomInventory::ReadDesignerChoices()
{
    CustomInventoryChoices* designer = CurrentCustomInventoryChoices();
    if (!designer)
        throw platform::ComError(91, QStringLiteral("rptCustomInventory"),
                                 QStringLiteral("Object variable or With block variable not set"));
    m_fields = designer->ReturnFieldArray();
    m_captions = designer->ReturnCaptionArray();
    m_title = designer->ReportTitle();
    m_orderTerms = designer->ReturnOrderByArray();
    const QString clause = designer->ReturnValuationOrderByClause();

    // Only the designer's own columns reach the statement, and the clause
    // must be the one its terms make.
    QStringList chosen;
    // Blank terms are left out of the clause but stay in m_orderTerms, so AddGroupSections() has
    // to pass over them too. The terms "Location.Location", "" and "Artist" make "ORDER BY
    // Location.Location, Artist".
    for (const QString& term : m_orderTerms) {
        if (term.isEmpty())
            continue;
        if (!OrderColumns().contains(term))
            throw ChoiceError(QStringLiteral("The order term \"%1\" is not a column of the report.").arg(term));
        chosen << term;
    }
    m_orderClause = chosen.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + chosen.join(QStringLiteral(", "));
    // The comparison is exact in case and spacing. Without any terms the designer's clause has to
    // be empty as well; a null and an empty QString compare equal.
    if (clause != m_orderClause)
        throw ChoiceError(QStringLiteral("The order clause \"%1\" does not match the order terms.").arg(clause));
    Get<Label>(QStringLiteral("lblHeader")).SetCaption(m_title);
}

// The order of the steps matters: the statement needs the checked order clause, and both
// subreports need their layouts before the first FormatDetail(), which reaches through them.
void rptCustomInventory::Start()
{
    ReadDesignerChoices();
    LibrarySettings& library = Library();
    // The caller's database, its file and key as values; without a caller's
    // connection, the program's database as the other layouts open it.
    Get<DataControl>(QStringLiteral("DataControl1"))
        .SetDatabase(library.connectionDatabase ? *library.connectionDatabase : OwnDatabase());
    // The totals object is shared with rptInventory, so without this the figures of an earlier run
    // would be counted into this one.
    ItemValuationTotals().Reset();

    // An empty direction passes, and outer blanks and case do not matter: " desc " is accepted,
    // "DOWN" throws.
    const QString direction = library.ascDesc.trimmed();
    if (!direction.isEmpty() && direction.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0 &&
        direction.compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0)
        throw ChoiceError(QStringLiteral("The sort direction must be ASC or DESC, not \"%1\".").arg(library.ascDesc));
    Get<DataControl>(QStringLiteral("DataControl1")).SetSource(CustomInventoryStatement(m_orderClause));

    // Indexed by function type minus one, so the order of the entries is fixed: type 2 takes
    // kinds[1], "rptSpottingItems". The statement FormatDetail() makes for a type has to suit the
    // layout named here.
    const struct {
        const char* layout;
        const char* caption;
    } kinds[] = {{"rptLayoutItems", "Layout Items"},
                 {"rptSpottingItems", "Spotting Items"},
                 {"rptSpottedItems", "Spotted Dates"}};
    const int type = library.functionType;
    // The test also keeps the index inside the table. These three types print a list in place of
    // valuations, so the totals footer is hidden; any other number, zero and negative ones
    // included, gets the valuations layout.
    if (type >= 1 && type <= 3) {
        GetSection(QStringLiteral("GroupFooter1")).SetVisible(false);
        Get<SubReport>(QStringLiteral("SubReport1")).SetReport(CreateLayout(QLatin1String(kinds[type - 1].layout)));
        Get<Label>(QStringLiteral("lblValuationHistory")).SetCaption(QLatin1String(kinds[type - 1].caption));
    } else {
        Get<SubReport>(QStringLiteral("SubReport1")).SetReport(CreateLayout(QStringLiteral("rptPennetValuations")));
    }
    Get<SubReport>(QStringLiteral("SubReport2")).SetReport(CreateLayout(QStringLiteral("rptCostsDetail")));
    BuildCustomLayout();
}

// The running top is in twips and each step starts where the one before ended. With picture, two
// fields, current value, function type 4 and costs: the fields start at 2850, the valuation stands
// at 3650, the history label, headings and subreport at 4050, 4450 and 4850, those of the cost
// schedule at 5650, 6050 and 6450, and the spacer at 6850.
void rptCustomInventory::BuildCustomLayout()
{
    SetPageMargins();
    AddGroupSections();
    int top = PlacePicture();
    top = AddFieldRows(top);
    top = PlaceCurrentValuation(top);
    top = PlaceValuationHistory(top);
    top = PlaceCostSchedule(top);
    AddSpacer(top);
}

void rptCustomInventory::SetPageMargins()
{
    // Left and right 720, top and bottom 1440: the 10200 twips of print
    // width fit both Letter and A4.
    PageSetup().leftMargin = 720;
    PageSetup().rightMargin = 720;
    PageSetup().topMargin = 1440;
    PageSetup().bottomMargin = 1440;
}

// Finds the detail by position: the five sections of the constructor give (5 - 1) / 2 = 2, its
// zero-based index. Sections added to the constructor on one side of the detail only would shift
// this result and put the groups in the wrong place.
void rptCustomInventory::AddGroupSections()
{
    // Headers follow one another in term order directly above the detail,
    // footers in the reverse order directly below it.
    int p = RoundHalfEven((Sections().Count() - 1) / 2.0);
    // A blank term takes up one of the five places, because the loop counts positions and not the
    // groups made.
    for (int i = 0; i < 5 && i < m_orderTerms.size(); ++i) {
        const QString term = m_orderTerms.at(i);
        if (term.isEmpty())
            continue;
        Section& header = InsertSection(p, SectionType::GroupHeader, term + QStringLiteral("Header"), 350);
        // The header just inserted at p has pushed the detail to p + 1, so p + 2 is the place
        // right below it. Footers of earlier terms move down, which nests the groups correctly.
        InsertSection(p + 2, SectionType::GroupFooter, term + QStringLiteral("Footer"), 350);
        header.SetDataSource(QString());
        header.SetDataField(GroupColumn(term));
        header.SetGrpKeepTogether(1);
        // Replaces the 350 given above, so a group header takes no space of its own; the footer
        // keeps its 350 as a gap after the group.
        header.SetHeight(0);
        // The detail now stands at the new p, so the next header goes between this one and the
        // detail.
        ++p;
    }
}

// Gives the top of the first field row: 2850 below a picture, or 150 when there is none, so that
// no empty block is left.
int rptCustomInventory::PlacePicture()
{
    Picture& image = Get<Picture>(QStringLiteral("Image1"));
    image.SetVisible(Library().showImage);
    if (!Library().showImage)
        return 150;
    image.SetTop(150);
    return 2850;
}

// Each chosen field takes a row of 400. A blank entry takes no row, yet the index still advances,
// which keeps every field paired with the caption at the same position in m_captions.
int rptCustomInventory::AddFieldRows(int top)
{
    Section& detail = GetSection(QStringLiteral("Detail"));
    const bool captions = Library().showCaptions;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString field = m_fields.at(i);
        if (field.isEmpty())
            continue;
        if (captions)
            AddCaption(detail, i, top);
        Control& value = AddValueControl(detail, field, i);
        // A caption runs from 500 to 3000, so the value starts at 3100, 100 twips after it.
        // PlaceCurrentValuation() uses the same two left edges to stay in line with these rows.
        value.SetLeft(captions ? 500 + 2600 : 500);
        value.SetTop(top);
        value.SetDataSource(QString());
        value.SetDataField(field);
        top = value.Top() + 400;
    }
    return top;
}

// The caption is made as a Field, not a Label, and the cast relies on the type name passed to
// Add(), so the two have to change together. When the caption list is shorter than the field list,
// value() gives an empty string and no lone colon is printed.
void rptCustomInventory::AddCaption(Section& detail, int index, int top)
{
    auto& label = static_cast<Field&>(
        detail.Controls().Add(QStringLiteral("DDActiveReports.Field"), QStringLiteral("lblCaption%1").arg(index + 1)));
    const QString caption = m_captions.value(index);
    label.SetText(caption.isEmpty() ? QString() : caption + QLatin1Char(':'));
    label.SetLeft(500);
    label.SetTop(top);
    label.SetWidth(2500);
    label.Font().SetBold(true);
    label.SetCanGrow(true);
    label.SetCanShrink(true);
    label.SetDataSource(QString());
}

// Makes a check box for the two yes/no columns and a growing text field for the others. The caller
// sets position and data field, which both kinds have through Control.
Control& rptCustomInventory::AddValueControl(Section& detail, const QString& field, int index)
{
    const bool tick = field == QLatin1String("OriginalDateAnnual") || field == QLatin1String("Archived");
    QString name = QStringLiteral("txtField%1").arg(index + 1);
    // FormatDetail() finds the date control by this name to reformat its text. The Find() test
    // keeps the name unique: if the column is chosen twice, the second control is called txtField
    // plus its number.
    if (field == QLatin1String("OriginalDate") && !detail.Controls().Find(field))
        name = field;
    Control& value = detail.Controls().Add(
        tick ? QStringLiteral("DDActiveReports.CheckBox") : QStringLiteral("DDActiveReports.Field"), name);
    if (tick) {
        static_cast<CheckBox&>(value).SetCaption(QString());
        return value;
    }
    auto& text = static_cast<Field&>(value);
    text.SetText(QString());
    // Starting at 3100, the field ends at 10100, just inside the print width of 10200.
    text.SetWidth(7000);
    text.SetCanGrow(true);
    text.SetCanShrink(true);
    return value;
}

// The row takes up space only when the current value is shown; otherwise the incoming top is
// returned and the next block moves up into its place.
int rptCustomInventory::PlaceCurrentValuation(int top)
{
    Label& valuationLabel = Get<Label>(QStringLiteral("lblCUrrentValuation"));
    Field& valueText = Get<Field>(QStringLiteral("txtValue"));
    if (Library().showCaptions) {
        valuationLabel.SetLeft(500);
        valuationLabel.SetTop(top);
        valueText.SetLeft(3100);
    } else {
        valuationLabel.SetVisible(false);
        valueText.SetLeft(500);
    }
    valueText.SetTop(top);
    if (Library().showCurrentValue)
        return top + 400;
    valuationLabel.SetVisible(false);
    valueText.SetVisible(false);
    // The totals summarise the same values, so they go with them. For function types 1 to 3
    // Start() has hidden this footer already, and nothing in these steps shows it again.
    GetSection(QStringLiteral("GroupFooter1")).SetVisible(false);
    return top;
}

// Places a label, then a row of headings if there is one, then the subreport. An item list has no
// headings here, so its subreport comes 400 higher than a valuation history would.
int rptCustomInventory::PlaceValuationHistory(int top)
{
    SubReport& history = Get<SubReport>(QStringLiteral("SubReport1"));
    Label& historyLabel = Get<Label>(QStringLiteral("lblValuationHistory"));
    const bool show = Library().showValuationHistory;
    history.SetVisible(show);
    historyLabel.SetVisible(show);
    // The column headings belong to a valuation history, not to an item list.
    const bool headings = show && Library().functionType > 3;
    // This has to come before the early return below, since the headings are made visible in the
    // constructor and would otherwise print without a history.
    for (const char* name : kHistoryHeadings)
        Get(QLatin1String(name)).SetVisible(headings);
    if (!show)
        return top;
    historyLabel.SetLeft(500);
    historyLabel.SetTop(top);
    top += 400;
    if (headings) {
        for (const char* name : kHistoryHeadings)
            Get(QLatin1String(name)).SetTop(top);
        top += 400;
    }
    history.SetTop(top);
    // The subreport is laid out 425 high, so 800 leaves 375 twips before the next block.
    return top + 800;
}

// The returned top is that of the cost subreport itself and not a row below it; AddSpacer() adds
// its own distance. When the schedule is hidden, the top passes through unchanged.
int rptCustomInventory::PlaceCostSchedule(int top)
{
    SubReport& costs = Get<SubReport>(QStringLiteral("SubReport2"));
    Label& costsLabel = Get<Label>(QStringLiteral("lblCostSchedule"));
    const bool show = Library().showCostSchedule;
    costs.SetVisible(show);
    costsLabel.SetVisible(show);
    for (const char* name : kCostHeadings)
        Get(QLatin1String(name)).SetVisible(show);
    if (show) {
        costsLabel.SetLeft(500);
        costsLabel.SetTop(top);
        top += 400;
        for (const char* name : kCostHeadings)
            Get(QLatin1String(name)).SetTop(top);
        top += 400;
    }
    costs.SetTop(top);
    return top;
}

void rptCustomInventory::AddSpacer(int top)
{
    // One empty row below the block of every item.
    auto& spacer = static_cast<Label&>(GetSection(QStringLiteral("Detail"))
                                           .Controls()
                                           .Add(QStringLiteral("DDActiveReports.Label"), QStringLiteral("lblSpacer")));
    spacer.SetCaption(QString());
    spacer.SetLeft(3000);
    spacer.SetTop(top + 400);
    spacer.SetWidth(3000);
    spacer.SetVisible(true);
}

// Detaches the layouts that Start() attached. FormatDetail() reaches through both of them, so this
// belongs after the last row.
void rptCustomInventory::End()
{
    for (const char* name : {"SubReport1", "SubReport2"})
        Guarded([&] { Get<SubReport>(QLatin1String(name)).SetReport(nullptr); });
}

// Runs once per item, before its subreports are printed, so the statements set here decide what
// they show. The parts are wrapped in Guarded separately because they do not depend on one
// another.
void rptCustomInventory::FormatDetail()
{
    const LibrarySettings& library = Library();
    if (library.showImage)
        Guarded([this] { ShowPicture(Get<Picture>(QStringLiteral("Image1")), FieldValue(QStringLiteral("Path"))); });
    // Going through a number means that only digits and a sign can reach the statements below. An
    // ID that is null or no number becomes 0.
    const auto id = [this] { return QString::number(FieldValue(QStringLiteral("ID")).toLongLong()); };
    if (library.showValuationHistory)
        Guarded([&] {
            QString sql;
            // The meaning of the current row's ID changes with the type: a layout for 1, a
            // spotting for 2, an item for 3 and for the valuations. The cases have to agree with
            // the layouts chosen in Start().
            switch (library.functionType) {
            case 1:
                sql = QStringLiteral(
                          "SELECT Items.Title FROM Items INNER JOIN LayoutItems On LayoutItems.ItemID = Items.ID "
                          "Where LayoutItems.LayoutID = ") +
                      id() + QStringLiteral(" Order By Items.Title DESC");
                break;
            case 2:
                // The condition on SpottingItems drops the rows a left join would add without a
                // match. DESC belongs to the title alone, so the spot times run upwards.
                sql = QStringLiteral(
                          "SELECT Items.Title, SpottingItems.SpotTime, SpottingItems.Notes FROM Items Left JOIN "
                          "SpottingItems On SpottingItems.ItemID = Items.ID Where SpottingItems.SpottingID = ") +
                      id() + QStringLiteral(" Order By SpottingItems.SpotTime, Items.Title DESC");
                break;
            case 3:
                // The join runs the other way round from type 2: the row's ID is matched with
                // ItemID, and the Items rows read are those that SpottingID refers to.
                sql = QStringLiteral(
                          "SELECT Items.OriginalDate, SpottingItems.SpotTime, SpottingItems.Notes FROM Items Left "
                          "JOIN SpottingItems On SpottingItems.SpottingID = Items.ID Where SpottingItems.ItemID = ") +
                      id() + QStringLiteral(" Order By Items.Originaldate, SpottingItems.SpotTime, Items.Title DESC");
                break;
            default:
                sql = QStringLiteral("SELECT * FROM Report_Valuations WHERE ID = ") + id() +
                      QStringLiteral(" Order By ValuationDate DESC");
                break;
            }
            Get<SubReport>(QStringLiteral("SubReport1"))
                .Report()
                ->Get<DataControl>(QStringLiteral("DataControl1"))
                .SetSource(sql);
        });
    if (library.showCostSchedule)
        Guarded([&] {
            // The literal gives each returned row a constant NoCosts column. Without cost entries
            // the statement returns no rows at all, so that column is absent too.
            Get<SubReport>(QStringLiteral("SubReport2"))
                .Report()
                ->Get<DataControl>(QStringLiteral("DataControl1"))
                .SetSource(
                    QStringLiteral("SELECT *, 'No costschedule' As NoCosts FROM  CostSchedule WHERE PennetID = ") +
                    id() + QStringLiteral(" Order By CreatedDate DESC"));
        });
    Guarded([this] { GetSection(QStringLiteral("Detail")).SetVisible(true); });
    Guarded([this] {
        Section& detail = GetSection(QStringLiteral("Detail"));
        // The control exists only if the designer chose this column; without it there is nothing
        // to format. The date is read from the row, and a null becomes an empty string before
        // formatting.
        if (Control* date = detail.Controls().Find(QStringLiteral("OriginalDate"))) {
            const QVariant stored = FieldValue(QStringLiteral("OriginalDate"));
            const QString text = platform::IsNull(stored) ? QString() : stored.toString();
            if (auto* field = qobject_cast<Field*>(date))
                field->SetText(modGeneral::FormatStoredDate(text));
        }
    });

    // The amounts are read from the row itself, so that a text that is no
    // number ("(none)") counts as no value whatever the locale's formats.
    ValuationTotals& totals = ItemValuationTotals();
    // Stands outside the guarded block, so an item is counted even when its amounts hold no value.
    totals.CountItem();
    Guarded([&] {
        const QVariant amount = FieldValue(QStringLiteral("TrueAmount"));
        const QVariant upper = FieldValue(QStringLiteral("AmountUpper"));
        // The sums and the printed text are made from the same two values, so the line of an item
        // and the totals box cannot drift apart.
        totals.AddValuation(MoneyColumn::Read(amount), MoneyColumn::Read(upper));
        Get<Field>(QStringLiteral("txtValue")).SetText(ValuationTotals::ValueText(amount, upper));
    });

    // The viewer keeps answering while a long report is built: the run is
    // made a few rows at a time from the event loop (RunWithProgress).
}

// The figures are complete only when every detail row has been formatted, which holds because this
// footer follows the last item.
void rptCustomInventory::FormatTotals() { ItemValuationTotals().ShowIn(*this); }

RAILKEEP_REPORT_LAYOUT(rptCustomInventory)

}  // namespace RailkeepReportorium
