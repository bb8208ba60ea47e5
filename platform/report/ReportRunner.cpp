#include "platform/report/ReportRunner_p.h"

#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/report/BandLayout_p.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"
#include "platform/report/RunRows_p.h"

#include <algorithm>
#include <optional>

namespace platform::report::detail {

namespace {

struct CancelledRun { };

bool SameKey(const QVariant& a, const QVariant& b)
{
    const bool na = IsNull(a), nb = IsNull(b);
    if (na || nb)
        return na == nb;
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a == b;
}

}  // namespace

class ReportRunner::Runner {
public:
    Runner(Report& report, RunContext& context, bool paginate)
        : m_report(report), m_context(context), m_paginate(paginate)
    { }

    // The whole run at once, or in its three parts: Begin, PlaceNextRow until
    // it gives true, Finish.
    void Execute();
    void Begin();
    bool PlaceNextRow();
    void Finish();
    PageCollection TakePages() { return std::move(m_pages); }
    Band TakeBand() { return std::move(m_stack); }

private:
    // The steps of a run, in their order.
    void StartReport();
    void LoadData();
    void FindSections();
    void PlaceSection(Section* section, int newPage);
    void PlaceGroupFooters(int fromInner, int toOuter);
    void PlaceWithoutRows();
    QList<int> GroupKeyColumns() const;
    int ChangedGroup(int row, const QList<int>& keyColumns);
    // Makes the row the report's current one; -1 for none.
    void SetCurrentRow(int row);
    void PlaceRow(int fromGroup);
    void KeepHeadersWithRow(const QList<std::pair<Band, Section*>>& bands);
    void FinishPages();

    void CheckCancel() const
    {
        if (m_context.Top().m_cancelled)
            throw CancelledRun{};
    }
    // Binds, formats and lays out a section for the current row; false when
    // it does not print.
    bool FormatSection(Section* section, Band& band);
    Band Layout(Section& section);
    std::vector<PlacedControl> LayoutControls(Section& section);
    // Lays out a control for the current row: the items it prints and the
    // height it takes.
    void LayoutControl(Control& control, QList<PageItem>& items, int& height);
    void LayoutTextControl(TextControl& text, QList<PageItem>& items, int& height);
    void LayoutSubReport(SubReport& sub, QList<PageItem>& items, int& height);
    void Place(Band band, int newPage);
    void PlaceOnPage(Band band);
    void StartPage();
    void EndPage(bool last = false);
    int BodyLimit() const { return m_paper.height() - m_report.PageSetup().bottomMargin - m_footerReserve; }
    void PutAt(const Band& band, int y);

    Report& m_report;
    RunContext& m_context;
    bool m_paginate;

    // Pages
    PageCollection m_pages;
    Page m_page;
    bool m_pageOpen = false;
    bool m_pageFresh = true;
    // Whether anything but the page header and footer is on the page.
    bool m_pageHasBody = false;
    bool m_breakPending = false;
    int m_y = 0;
    int m_bodyTop = 0;
    int m_footerReserve = 0;
    QSize m_paper;
    Section* m_pageHeader = nullptr;
    Section* m_pageFooter = nullptr;
    // The other sections of the run: the first of each kind, the group
    // headers from the outermost in, and the footer of each group (the group
    // footers counted outward from the detail), or nullptr.
    Section* m_detail = nullptr;
    Section* m_reportHeader = nullptr;
    Section* m_reportFooter = nullptr;
    QList<Section*> m_groupHeaders;
    QList<Section*> m_groupFooters;
    // Subreport content
    Band m_stack;
    // The rows, the group keys' columns and the next row to place.
    RunRows m_rows;
    QList<int> m_keyColumns;
    int m_nextRow = 0;
    bool m_rowsPlaced = false;
};

void ReportRunner::Runner::LoadData()
{
    m_report.m_columns.clear();
    SetCurrentRow(-1);
    DataControl* data = nullptr;
    for (const auto& s : m_report.Sections()) {
        for (const auto& c : s->Controls())
            if (c->Kind() == ControlKind::DataControl) {
                data = static_cast<DataControl*>(c.get());
                break;
            }
        if (data)
            break;
    }
    if (!data || data->Source().trimmed().isEmpty())
        return;
    auto& connection = m_context.ConnectionFor(data->Target());
    // A stored amount past the money range stops no report: its row comes
    // with the number, and the layout leaves that figure blank and says so.
    const db::MoneyPastTheRangeAsNumber asNumber;
    m_rows.Load(connection, data->Source().trimmed());
    m_report.m_columns = m_rows.Columns();
}

void ReportRunner::Runner::SetCurrentRow(int row)
{
    m_report.m_currentRow = row;
    m_report.m_row = row >= 0 ? m_rows.At(row) : QVariantList();
}

void ReportRunner::Runner::Execute()
{
    Begin();
    while (!PlaceNextRow()) { }
    Finish();
}

void ReportRunner::Runner::Begin()
{
    // Cancelled before its first step, the run does not start.
    CheckCancel();
    StartReport();
    CheckCancel();
    LoadData();
    FindSections();
    SetCurrentRow(m_rows.Count() == 0 ? -1 : 0);
    if (m_paginate) {
        m_paper = m_report.PageSetup().PaperTwips();
        StartPage();
    }
    PlaceSection(m_reportHeader, m_reportHeader ? m_reportHeader->NewPage() : 0);
    if (m_rows.Count() == 0) {
        PlaceWithoutRows();
        m_rowsPlaced = true;
    } else {
        m_keyColumns = GroupKeyColumns();
    }
}

void ReportRunner::Runner::Finish()
{
    PlaceSection(m_reportFooter, m_reportFooter ? m_reportFooter->NewPage() & 1 : 0);
    if (m_paginate)
        FinishPages();
    emit m_report.ReportEnd();
}

void ReportRunner::Runner::StartReport()
{
    // The start handlers may still add sections; the sections are read
    // only after them.
    struct Starting {
        bool& flag;
        explicit Starting(bool& f) : flag(f) { flag = true; }
        ~Starting() { flag = false; }
    } starting(m_report.m_starting);
    emit m_report.ReportStart();
}

void ReportRunner::Runner::FindSections()
{
    const auto first = [](Section*& slot, Section* section) {
        if (!slot)
            slot = section;
    };
    QList<Section*> footers;
    for (const auto& s : m_report.Sections()) {
        switch (s->Type()) {
        case SectionType::PageHeader:
            first(m_pageHeader, s.get());
            break;
        case SectionType::PageFooter:
            first(m_pageFooter, s.get());
            break;
        case SectionType::ReportHeader:
            first(m_reportHeader, s.get());
            break;
        case SectionType::ReportFooter:
            first(m_reportFooter, s.get());
            break;
        case SectionType::Detail:
            first(m_detail, s.get());
            break;
        case SectionType::GroupHeader:
            m_groupHeaders << s.get();
            break;
        case SectionType::GroupFooter:
            footers << s.get();
            break;
        }
    }
    // Footers pair with headers counted outward from the detail.
    const int groups = static_cast<int>(m_groupHeaders.size());
    m_groupFooters = QList<Section*>(groups, nullptr);
    for (int k = 0; k < footers.size() && groups - 1 - k >= 0; ++k)
        m_groupFooters[groups - 1 - k] = footers.at(k);
}

void ReportRunner::Runner::PlaceSection(Section* section, int newPage)
{
    Band band;
    if (FormatSection(section, band))
        Place(std::move(band), newPage);
}

void ReportRunner::Runner::PlaceGroupFooters(int fromInner, int toOuter)
{
    for (int g = fromInner; g >= toOuter; --g)
        PlaceSection(m_groupFooters[g], m_groupFooters[g] ? m_groupFooters[g]->NewPage() : 0);
}

// A report without rows still prints its group headers and footers once.
void ReportRunner::Runner::PlaceWithoutRows()
{
    for (Section* header : std::as_const(m_groupHeaders))
        PlaceSection(header, header->NewPage());
    PlaceGroupFooters(static_cast<int>(m_groupHeaders.size()) - 1, 0);
}

QList<int> ReportRunner::Runner::GroupKeyColumns() const
{
    QList<int> keyColumns;
    for (Section* h : m_groupHeaders) {
        const QString column = h->DataField().trimmed();
        const int index = column.isEmpty() ? -1 : ColumnIndex(m_report.m_columns, h->DataField());
        if (!column.isEmpty() && index < 0)
            throw ComError(
                static_cast<qint32>(0x800A0CC1u), h->Name(),
                QStringLiteral(
                    "Item cannot be found in the collection corresponding to the requested name or ordinal."));
        keyColumns << index;
    }
    return keyColumns;
}

// The outermost group whose key changes at the row; the number of groups
// when none does.
int ReportRunner::Runner::ChangedGroup(int row, const QList<int>& keyColumns)
{
    // A copy: reading the row after it moves the rows at hand.
    const QVariantList before = m_rows.At(row - 1);
    const QVariantList& now = m_rows.At(row);
    for (int g = 0; g < keyColumns.size(); ++g)
        if (keyColumns[g] >= 0 && !SameKey(before.value(keyColumns[g]), now.value(keyColumns[g])))
            return g;
    return static_cast<int>(keyColumns.size());
}

// Places the next row with the footers of the groups that end before it;
// after the last row, the footers of every group. True once every row is
// placed.
bool ReportRunner::Runner::PlaceNextRow()
{
    if (m_rowsPlaced)
        return true;
    const int groups = static_cast<int>(m_groupHeaders.size());
    const int rows = m_rows.Count();
    const int i = m_nextRow++;
    if (m_paginate)
        emit m_report.Progress(i, rows);
    CheckCancel();
    int level = 0;
    if (i > 0) {
        level = ChangedGroup(i, m_keyColumns);
        // The footers of the groups that end, with their last row current.
        SetCurrentRow(i - 1);
        PlaceGroupFooters(groups - 1, level);
    }
    SetCurrentRow(i);
    PlaceRow(level);
    if (m_nextRow < rows)
        return false;
    SetCurrentRow(rows - 1);
    PlaceGroupFooters(groups - 1, 0);
    if (m_paginate)
        emit m_report.Progress(rows, rows);
    m_rowsPlaced = true;
    return true;
}

void ReportRunner::Runner::PlaceRow(int fromGroup)
{
    // Group headers and the detail are formatted first, so that a header
    // that keeps with its first row knows that row's height.
    QList<std::pair<Band, Section*>> bands;
    for (int g = fromGroup; g < m_groupHeaders.size(); ++g) {
        Band b;
        if (FormatSection(m_groupHeaders[g], b))
            bands.append({std::move(b), m_groupHeaders[g]});
    }
    Band d;
    if (FormatSection(m_detail, d))
        bands.append({std::move(d), m_detail});
    if (m_paginate)
        KeepHeadersWithRow(bands);
    for (auto& [b, s] : bands)
        Place(std::move(b), s->NewPage());
}

// A group header kept with its first row starts a page where the two do not
// fit the rest of this one but fit a whole page.
void ReportRunner::Runner::KeepHeadersWithRow(const QList<std::pair<Band, Section*>>& bands)
{
    int keep = 0;
    bool keeping = false;
    for (const auto& [b, s] : bands) {
        keeping = keeping || (s->Type() == SectionType::GroupHeader && s->GrpKeepTogether() > 0);
        // A row that is not kept together stays with its header by its first line.
        if (keeping)
            keep += b.keepTogether ? b.height : LeadHeight(b);
    }
    if (!keeping)
        return;
    if (m_breakPending) {
        EndPage();
        StartPage();
    }
    if (!m_pageFresh && keep > BodyLimit() - m_y && keep <= BodyLimit() - m_bodyTop) {
        EndPage();
        StartPage();
    }
}

// Closes the last page. The page numbers and the page count are written
// into their fields as each page is read back (PageCollection::Item).
void ReportRunner::Runner::FinishPages() { EndPage(true); }

bool ReportRunner::Runner::FormatSection(Section* section, Band& band)
{
    if (!section || !section->Visible())
        return false;
    for (const auto& c : section->Controls()) {
        const QString column = c->DataField().trimmed();
        if (column.isEmpty())
            continue;
        // A column the rows lack binds as no value.
        const int index = ColumnIndex(m_report.m_columns, column);
        const QVariant value = index >= 0 && m_report.HasCurrentRecord() ? m_report.m_row.value(index) : QVariant();
        if (c->Kind() == ControlKind::Field) {
            auto* f = static_cast<Field*>(c.get());
            if (f->Summary() == PageSummary::None)
                f->SetText(FormatValue(value, f->OutputFormat()));
        } else if (c->Kind() == ControlKind::CheckBox) {
            static_cast<CheckBox*>(c.get())->SetValue(ToBool(value));
        }
    }
    emit section->Format();
    if (!section->Visible())
        return false;
    band = Layout(*section);
    return true;
}

std::vector<PlacedControl> ReportRunner::Runner::LayoutControls(Section& section)
{
    std::vector<PlacedControl> placed;
    placed.reserve(static_cast<size_t>(section.Controls().Count()));
    // By index: a subreport's handlers run inside this loop and may add controls.
    for (int i = 0; i < section.Controls().Count(); ++i) {
        Control* c = &section.Controls().Item(i);
        if (c->Kind() == ControlKind::DataControl)
            continue;
        PlacedControl p;
        p.origTop = c->Top();
        p.origBottom = c->Top() + c->Height();
        // A hidden control prints nothing and gives its whole height back.
        p.height = 0;
        if (c->Visible()) {
            p.height = c->Height();
            LayoutControl(*c, p.items, p.height);
        }
        placed.push_back(std::move(p));
    }
    return placed;
}

Band ReportRunner::Runner::Layout(Section& section)
{
    std::vector<PlacedControl> placed = LayoutControls(section);
    ShiftUnderControlsAbove(placed);
    Band band;
    band.height = GrownHeight(section, placed);
    band.keepTogether = section.KeepTogether();
    if (section.BackColor().isValid()) {
        PageItem back;
        back.kind = PageItem::Kind::Rectangle;
        back.rect = QRect(0, 0, m_report.PrintWidth(), band.height);
        back.fillColor = section.BackColor();
        back.lineColor = QColor();
        band.items.append(back);
    }
    for (auto& p : placed)
        for (PageItem item : p.items) {
            Translate(item, 0, p.origTop + p.shift);
            band.items.append(item);
        }
    return band;
}

void ReportRunner::Runner::LayoutControl(Control& control, QList<PageItem>& items, int& height)
{
    switch (control.Kind()) {
    case ControlKind::Field:
    case ControlKind::Label:
        LayoutTextControl(static_cast<TextControl&>(control), items, height);
        break;
    case ControlKind::CheckBox:
        items.append(CheckBoxItem(static_cast<CheckBox&>(control)));
        break;
    case ControlKind::Line:
        items.append(LineItem(static_cast<Line&>(control)));
        break;
    case ControlKind::Shape:
        items.append(ShapeItem(static_cast<Shape&>(control)));
        break;
    case ControlKind::Picture:
        LayoutPicture(static_cast<Picture&>(control), items);
        break;
    case ControlKind::SubReport:
        LayoutSubReport(static_cast<SubReport&>(control), items, height);
        break;
    case ControlKind::DataControl:
        break;
    }
}

void ReportRunner::Runner::LayoutTextControl(TextControl& text, QList<PageItem>& items, int& height)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.font = text.Font();
    item.alignment = text.TextAlignment();
    item.foreColor = text.ForeColor();
    item.fillColor = text.BackColor();
    QString content = text.Text();
    bool grow = false, shrink = false, wrap = text.WordWrap();
    if (text.Kind() == ControlKind::Field) {
        const auto& f = static_cast<Field&>(text);
        grow = f.CanGrow();
        shrink = f.CanShrink();
        if (f.Summary() != PageSummary::None) {
            // Filled in once every page is known.
            content = QStringLiteral("0");
            item.pageSummary = f.Summary() == PageSummary::PageNumber ? 1 : 2;
        }
        if (f.ShrinkToFit() && FitToWidth(content, text.Width(), item.font))
            wrap = false;
    }
    const auto& layout = m_context.LayoutText(content, item.font, text.Width(), wrap);
    int h = text.Height();
    if ((grow && layout.height > h) || (shrink && layout.height < h))
        h = layout.height;
    for (const auto& line : layout.lines)
        if (line.top + line.height <= h || item.lines.isEmpty())
            item.lines.append(line);
    height = h;
    item.rect = QRect(text.Left(), 0, text.Width(),
                      std::max(h, item.lines.isEmpty() ? 0 : item.lines.last().top + item.lines.last().height));
    if (!item.lines.isEmpty() || item.fillColor.isValid())
        items.append(item);
}

void ReportRunner::Runner::LayoutSubReport(SubReport& sub, QList<PageItem>& items, int& height)
{
    auto child = sub.Report();
    if (!child) {
        if (sub.CanShrink())
            height = 0;
        return;
    }
    Band content = ReportRunner::RunSubReport(*child, m_context);
    int h = sub.Height();
    if ((sub.CanGrow() && content.height > h) || (sub.CanShrink() && content.height < h))
        h = content.height;
    height = h;
    for (PageItem item : content.items) {
        Translate(item, sub.Left(), 0);
        items.append(item);
    }
}

void ReportRunner::Runner::Place(Band band, int newPage)
{
    if (!m_paginate) {
        for (PageItem item : band.items) {
            Translate(item, 0, m_stack.height);
            m_stack.items.append(item);
        }
        m_stack.height += band.height;
        return;
    }
    if (m_breakPending || ((newPage & 1) && !m_pageFresh)) {
        EndPage();
        StartPage();
    }
    PlaceOnPage(std::move(band));
    if (newPage & 2)
        m_breakPending = true;
}

void ReportRunner::Runner::PlaceOnPage(Band band)
{
    for (int guard = 0; guard < 100000; ++guard) {
        if (band.items.isEmpty()) {
            // Room that prints nothing is taken where it is, up to the end of
            // the page: it never starts a page of its own.
            m_y = std::min(std::max(m_y, BodyLimit()), m_y + band.height);
            return;
        }
        const int room = BodyLimit() - m_y;
        const int fullRoom = BodyLimit() - m_bodyTop;
        if (band.height <= room || fullRoom <= 0) {
            // (With page header and footer filling the page there is no room
            // to be had: the band goes where it is rather than page by page.)
            PutAt(band, m_y);
            m_y += band.height;
            m_pageFresh = false;
            m_pageHasBody = true;
            return;
        }
        // A section that fits a page goes whole to the next one, unless it
        // is not kept together.
        if (!m_pageFresh && band.height <= fullRoom && band.keepTogether) {
            EndPage();
            StartPage();
            continue;
        }
        int cut = FindCut(band, std::max(0, room));
        if (cut <= 0) {
            if (!m_pageFresh) {
                EndPage();
                StartPage();
                continue;
            }
            // Nothing can be cut above the page end: cut at the end regardless.
            cut = std::max(1, room);
        }
        Band rest = SplitBand(band, cut);
        PutAt(band, m_y);
        m_pageFresh = false;
        m_pageHasBody = m_pageHasBody || !band.items.isEmpty();
        if (rest.items.isEmpty()) {
            // What is left of the band prints nothing: no page for it.
            m_y = BodyLimit();
            return;
        }
        EndPage();
        StartPage();
        band = std::move(rest);
    }
}

void ReportRunner::Runner::PutAt(const Band& band, int y)
{
    const int left = m_report.PageSetup().leftMargin;
    for (PageItem item : band.items) {
        Translate(item, left, y);
        m_page.Add(item);
    }
}

void ReportRunner::Runner::StartPage()
{
    CheckCancel();
    m_page = Page(m_paper);
    m_pageOpen = true;
    m_breakPending = false;
    const auto& setup = m_report.PageSetup();
    m_footerReserve = m_pageFooter && m_pageFooter->Visible() ? m_pageFooter->Height() : 0;
    m_y = setup.topMargin;
    Band header;
    if (FormatSection(m_pageHeader, header)) {
        PutAt(header, m_y);
        m_y += header.height;
    }
    m_bodyTop = m_y;
    m_pageFresh = true;
    m_pageHasBody = false;
}

void ReportRunner::Runner::EndPage(bool last)
{
    if (!m_pageOpen)
        return;
    // A page with only its header and footer is left out; a report with no
    // rows still gets its one page.
    if (!m_pageHasBody && !(last && m_pages.IsEmpty())) {
        m_page = Page();
        m_pageOpen = false;
        return;
    }
    Band footer;
    if (FormatSection(m_pageFooter, footer))
        PutAt(footer, m_paper.height() - m_report.PageSetup().bottomMargin - footer.height);
    m_pages.Add(m_page);
    m_page = Page();
    m_pageOpen = false;
}

// ---- entry points

namespace {
// Marks a report as running for the life of a run and clears its rows after.
class RunningMark {
public:
    explicit RunningMark(Report& report, bool& running, QStringList& columns, QVariantList& row, int& current)
        : m_running(running), m_columns(columns), m_row(row), m_current(current)
    {
        m_running = true;
    }
    ~RunningMark()
    {
        m_running = false;
        m_columns.clear();
        m_row.clear();
        m_current = -1;
    }

private:
    bool& m_running;
    QStringList& m_columns;
    QVariantList& m_row;
    int& m_current;
};
}  // namespace

// What a run in steps holds between its steps. When the run ends without
// being finished (it failed), the pages of an earlier run are dropped too,
// and the failure goes on to the caller.
struct ReportRunner::Stepped::State {
    explicit State(Report& r) : report(r), context(r) { }
    ~State()
    {
        runner.reset();
        mark.reset();
        report.m_cancelled = false;
        if (finished || report.m_pages.IsEmpty())
            return;
        report.m_pages.Clear();
        emit report.PagesChanged();
    }

    Report& report;
    RunContext context;
    std::optional<RunningMark> mark;
    std::unique_ptr<Runner> runner;
    bool begun = false;
    bool finished = false;
};

ReportRunner::Stepped::Stepped(Report& report)
{
    if (report.m_running)
        throw ComError(errors::kInvalidCall, report.Name(), QStringLiteral("The report is already running."));
    m_state = std::make_unique<State>(report);
    report.m_cancelled = false;
    report.m_lastCancelled = false;
    m_state->mark.emplace(report, report.m_running, report.m_columns, report.m_row, report.m_currentRow);
    m_state->runner = std::make_unique<Runner>(report, m_state->context, true);
}

ReportRunner::Stepped::~Stepped() = default;

bool ReportRunner::Stepped::Step(const QDeadlineTimer& until)
{
    State& s = *m_state;
    if (s.finished)
        return true;
    bool cancelled = false;
    try {
        if (!s.begun) {
            s.begun = true;
            s.runner->Begin();
        }
        while (!s.runner->PlaceNextRow())
            if (until.hasExpired())
                return false;
        s.runner->Finish();
    } catch (const CancelledRun&) {
        cancelled = true;
    }
    PageCollection pages = cancelled ? PageCollection() : s.runner->TakePages();
    s.runner.reset();
    s.mark.reset();
    cancelled = cancelled || s.report.m_cancelled;
    s.report.m_cancelled = false;
    s.finished = true;
    s.report.m_pages = cancelled ? PageCollection() : std::move(pages);
    s.report.m_lastCancelled = cancelled;
    emit s.report.PagesChanged();
    return true;
}

void ReportRunner::RunTopLevel(Report& report) { Stepped(report).Step(QDeadlineTimer(QDeadlineTimer::Forever)); }

Band ReportRunner::RunSubReport(Report& report, RunContext& context)
{
    if (report.m_running)
        throw ComError(errors::kInvalidCall, report.Name(), QStringLiteral("The report is already running."));
    RunningMark mark(report, report.m_running, report.m_columns, report.m_row, report.m_currentRow);
    Runner runner(report, context, false);
    runner.Execute();
    return runner.TakeBand();
}

}  // namespace platform::report::detail
