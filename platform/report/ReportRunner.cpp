#include "platform/report/ReportRunner_p.h"

#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace platform::report::detail {

int ColumnIndex(const QStringList& columns, const QString& name)
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    const int dot = wanted.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        QString bare = wanted.mid(dot + 1);
        bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).compare(bare, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

// ---- run context

RunContext::~RunContext() = default;

db::Connection& RunContext::ConnectionFor(const db::KeyedFile& database)
{
    // Three values that none of them can run into: a path holds no NUL.
    const QString key = database.file + QChar(0) + database.provider + QChar(0) + database.key;
    if (auto it = m_connections.find(key); it != m_connections.end())
        return **it;
    std::shared_ptr<db::Connection> connection = db::OpenDatabaseFile(database);
    // The run only reads.
    connection->Execute(QStringLiteral("PRAGMA query_only = 1"));
    m_connections.insert(key, connection);
    return *connection;
}

namespace {

// The text with its line ends as "\n" and its tabs as four blanks.
QString PlainLines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\t'), QLatin1String("    "));
    return t;
}

// Breaks one paragraph into lines of the width, from `y` down; gives the y
// below its last line.
int BreakParagraph(const QString& paragraph, const QFont& font, int width, bool wrap, int lineHeight, int y,
                   QList<TextLine>& lines)
{
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        QString s = paragraph.mid(line.textStart(), line.textLength());
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        lines.append({s, y, lineHeight});
        y += lineHeight;
    }
    layout.endLayout();
    return y;
}

}  // namespace

const RunContext::TextLayout& RunContext::LayoutText(const QString& text, const Font& font, int width, bool wrap)
{
    QString key = text;
    key += QChar(0);
    key += font.Name() + QChar(0) + QString::number(font.Size()) + (font.Bold() ? u'b' : u'-') +
           (font.Italic() ? u'i' : u'-') + QString::number(width) + (wrap ? u'w' : u'-');
    if (auto it = m_texts.constFind(key); it != m_texts.constEnd())
        return *it;
    if (m_texts.size() > 20000)
        m_texts.clear();

    TextLayout result;
    if (text.isEmpty())
        return *m_texts.insert(key, result);
    const QFont qfont = font.ToQFont();
    const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(qfont).lineSpacing()));
    int y = 0;
    // Each paragraph separately, so that empty lines keep their height.
    for (const QString& paragraph : PlainLines(text).split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            result.lines.append({QString(), y, lineHeight});
            y += lineHeight;
            continue;
        }
        y = BreakParagraph(paragraph, qfont, width, wrap, lineHeight, y, result.lines);
    }
    result.height = y;
    return *m_texts.insert(key, result);
}

namespace {

// Which run is in progress: subreports join it.
RunContext* g_context = nullptr;

struct CancelledRun { };

void Translate(PageItem& item, int dx, int dy)
{
    item.rect.translate(dx, dy);
    item.line.translate(dx, dy);
}

bool SameKey(const QVariant& a, const QVariant& b)
{
    const bool na = IsNull(a), nb = IsNull(b);
    if (na || nb)
        return na == nb;
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    return a == b;
}

// The two halves of a band being split.
struct BandHalves {
    Band head;
    Band tail;

    void Above(const PageItem& item) { head.items.append(item); }
    void Below(PageItem item, int cut)
    {
        Translate(item, 0, -cut);
        tail.items.append(item);
    }
};

// A line that crosses the cut is clipped at it; one wholly on either side
// goes there.
void SplitLine(const PageItem& item, int cut, BandHalves& halves)
{
    const QLine& l = item.line;
    const int y1 = std::min(l.y1(), l.y2()), y2 = std::max(l.y1(), l.y2());
    if (y2 <= cut) {
        halves.Above(item);
        return;
    }
    if (y1 >= cut) {
        halves.Below(item, cut);
        return;
    }
    const double t = double(cut - l.y1()) / double(l.y2() - l.y1());
    const int x = static_cast<int>(std::lround(l.x1() + t * (l.x2() - l.x1())));
    const QPoint upper = l.y1() < l.y2() ? l.p1() : l.p2();
    const QPoint lower = l.y1() < l.y2() ? l.p2() : l.p1();
    PageItem a = item, b = item;
    a.line = QLine(upper, QPoint(x, cut));
    b.line = QLine(QPoint(x, 0), QPoint(lower.x(), lower.y() - cut));
    halves.head.items.append(a);
    halves.tail.items.append(b);
}

// A text across the cut: the lines that end above it stay, the others go on
// at the top of the tail with the first of them.
void SplitText(const PageItem& item, int cut, BandHalves& halves)
{
    const int top = item.rect.top();
    PageItem a = item, b = item;
    a.lines.clear();
    b.lines.clear();
    const int split = cut - top;
    int firstTailTop = -1;
    for (const auto& l : item.lines) {
        if (l.top + l.height <= split) {
            a.lines.append(l);
            continue;
        }
        if (firstTailTop < 0)
            firstTailTop = l.top;
        b.lines.append(l);
    }
    a.rect = QRect(item.rect.left(), top, item.rect.width(), split);
    const int shift = firstTailTop < 0 ? split : std::min(firstTailTop, split);
    for (auto& l : b.lines)
        l.top -= shift;
    b.rect = QRect(item.rect.left(), 0, item.rect.width(), std::max(0, item.rect.height() - shift));
    if (firstTailTop >= 0)
        b.rect.moveTop(std::max(0, top + firstTailTop - cut));
    if (!a.lines.isEmpty() || a.fillColor.isValid())
        halves.head.items.append(a);
    if (!b.lines.isEmpty() || b.fillColor.isValid())
        halves.tail.items.append(b);
}

// A rectangle or ellipse across the cut is drawn in two parts.
void SplitShape(const PageItem& item, int cut, BandHalves& halves)
{
    PageItem a = item, b = item;
    a.rect.setBottom(cut - 1);
    b.rect = QRect(item.rect.left(), 0, item.rect.width(), item.rect.top() + item.rect.height() - cut);
    halves.head.items.append(a);
    halves.tail.items.append(b);
}

// An item that crosses the cut, by its kind.
void SplitAcross(const PageItem& item, int cut, BandHalves& halves)
{
    switch (item.kind) {
    case PageItem::Kind::Text:
        SplitText(item, cut, halves);
        break;
    case PageItem::Kind::Rectangle:
    case PageItem::Kind::Ellipse:
    case PageItem::Kind::RoundRectangle:
        SplitShape(item, cut, halves);
        break;
    default:
        // Pictures and check boxes are not cut: they stay whole where they start.
        halves.Above(item);
        break;
    }
}

// Splits a band at `cut`: the part above stays in `band`, the rest is returned
// with its top at 0.
Band SplitBand(Band& band, int cut)
{
    BandHalves halves;
    halves.head.height = cut;
    halves.tail.height = std::max(0, band.height - cut);
    halves.head.keepTogether = halves.tail.keepTogether = band.keepTogether;
    for (const PageItem& item : band.items) {
        const int top = item.rect.top();
        const int bottom = item.rect.top() + item.rect.height();
        if (item.kind == PageItem::Kind::Line)
            SplitLine(item, cut, halves);
        else if (bottom <= cut)
            halves.Above(item);
        else if (top >= cut)
            halves.Below(item, cut);
        else
            SplitAcross(item, cut, halves);
    }
    band = std::move(halves.head);
    return std::move(halves.tail);
}

// The highest cut at or above `limit` that cuts no picture, check box or line
// of text in two.
int FindCut(const Band& band, int limit)
{
    int cut = limit;
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& item : band.items) {
            const int top = item.rect.top();
            const int bottom = top + item.rect.height();
            if (!(top < cut && cut < bottom))
                continue;
            if (item.kind == PageItem::Kind::Text) {
                for (const auto& l : item.lines)
                    if (top + l.top < cut && cut < top + l.top + l.height) {
                        cut = top + l.top;
                        changed = true;
                    }
            } else if (item.kind == PageItem::Kind::Image || item.kind == PageItem::Kind::CheckBox) {
                cut = top;
                changed = true;
            }
        }
    }
    return cut;
}

// The room a band needs to begin on a page: down to the end of its first line
// of text or of the first other thing it prints; none when it prints nothing.
int LeadHeight(const Band& band)
{
    int lead = -1;
    for (const auto& item : band.items) {
        int bottom = item.rect.top() + item.rect.height();
        if (item.kind == PageItem::Kind::Text && !item.lines.isEmpty())
            bottom = item.rect.top() + item.lines.first().top + item.lines.first().height;
        lead = lead < 0 ? bottom : std::min(lead, bottom);
    }
    return lead < 0 ? 0 : std::min(lead, band.height);
}

// A control of a section as laid out: its designed top and bottom, the
// height it takes now, and how far it moves down (or up) from its place.
struct PlacedControl {
    int origTop = 0;
    int origBottom = 0;
    int height = 0;
    int shift = 0;
    QList<PageItem> items;  // relative to the control's final top
};

// The two lowest tops among the controls wholly above the control at
// `order[at]`, and which of them (its place in `order`) is the lowest.
struct TopsAbove {
    int highestTop = INT_MIN;
    int secondTop = INT_MIN;
    size_t highestIndex = 0;
};

TopsAbove LowestTopsAbove(const std::vector<PlacedControl>& placed, const std::vector<size_t>& order, size_t at)
{
    TopsAbove tops;
    tops.highestIndex = order.size();
    const PlacedControl& p = placed[order[at]];
    for (size_t oj = 0; oj < at; ++oj) {
        const PlacedControl& r = placed[order[oj]];
        if (r.origBottom > p.origTop)
            continue;
        if (r.origTop >= tops.highestTop) {
            tops.secondTop = tops.highestTop;
            tops.highestTop = r.origTop;
            tops.highestIndex = oj;
        } else if (r.origTop > tops.secondTop) {
            tops.secondTop = r.origTop;
        }
    }
    return tops;
}

// How far the control at `order[at]` moves: as far as the control directly
// above it that moves it least far up (0 with none above).
int ShiftUnderAbove(const std::vector<PlacedControl>& placed, const std::vector<size_t>& order, size_t at)
{
    const PlacedControl& p = placed[order[at]];
    const TopsAbove tops = LowestTopsAbove(placed, order, at);
    bool any = false;
    int shift = 0;
    for (size_t oj = 0; oj < at; ++oj) {
        const PlacedControl& q = placed[order[oj]];
        if (q.origBottom > p.origTop)
            continue;
        // A control is directly above when no other one starts lower, at or
        // below its bottom. (A rule level with another one does not stand
        // between them.)
        const int otherTop = oj == tops.highestIndex ? tops.secondTop : tops.highestTop;
        if (otherTop >= q.origBottom && otherTop > q.origTop)
            continue;
        const int moved = q.shift + (q.height - (q.origBottom - q.origTop));
        shift = any ? std::max(shift, moved) : moved;
        any = true;
    }
    return any ? shift : 0;
}

// A control keeps its distance to the controls directly above it (those
// with no other control wholly between): when they grow it moves down, when
// all of them shrink or are hidden it moves up by what they gave back. Of
// several, the one that moves it least far up counts, so nothing ends up
// over a control that kept its height.
void ShiftUnderControlsAbove(std::vector<PlacedControl>& placed)
{
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return placed[a].origTop < placed[b].origTop; });
    for (size_t oi = 0; oi < order.size(); ++oi)
        placed[order[oi]].shift = ShiftUnderAbove(placed, order, oi);
}

// The section's height once its controls have grown, shrunk or moved: it
// grows (CanGrow) or shrinks (CanShrink) by what they did.
int GrownHeight(const Section& section, const std::vector<PlacedControl>& placed)
{
    int height = section.Height();
    if (placed.empty())
        return section.CanShrink() ? 0 : height;
    int origBottom = 0, finalBottom = 0;
    for (const auto& p : placed) {
        origBottom = std::max(origBottom, p.origBottom);
        finalBottom = std::max(finalBottom, p.origTop + p.shift + p.height);
    }
    const int delta = finalBottom - origBottom;
    if (delta > 0 && section.CanGrow())
        height += delta;
    else if (delta < 0 && section.CanShrink())
        height = std::max(0, height + delta);
    if (section.CanGrow())
        height = std::max(height, finalBottom);
    return height;
}

PageItem CheckBoxItem(const CheckBox& box)
{
    PageItem item;
    item.kind = PageItem::Kind::CheckBox;
    item.rect = QRect(box.Left(), 0, box.Width(), box.Height());
    item.checked = box.Value();
    item.font = box.Font();
    item.foreColor = box.ForeColor();
    // The caption beside the box, cut to the room there is.
    const int boxSize = std::min(box.Height(), 195);
    const int room = box.Width() - boxSize - 60;
    QString caption = box.Caption();
    if (caption.isEmpty() || room <= 0)
        return item;
    const QFontMetricsF metrics(item.font.ToQFont());
    while (!caption.isEmpty() && metrics.horizontalAdvance(caption) > room)
        caption.chop(1);
    if (!caption.isEmpty())
        item.lines.append({caption, 0, box.Height()});
    return item;
}

PageItem LineItem(const Line& line)
{
    PageItem item;
    item.kind = PageItem::Kind::Line;
    const int top = line.Top();
    item.line = QLine(line.X1(), line.Y1() - top, line.X2(), line.Y2() - top);
    item.rect = QRect(line.Left(), 0, std::max(1, line.Width()), std::max(1, line.Height()));
    item.lineColor = line.LineColor();
    item.lineWeight = line.LineWeight();
    return item;
}

PageItem ShapeItem(const Shape& shape)
{
    PageItem item;
    item.kind = shape.Style() == ShapeStyle::Ellipse          ? PageItem::Kind::Ellipse
                : shape.Style() == ShapeStyle::RoundRectangle ? PageItem::Kind::RoundRectangle
                                                              : PageItem::Kind::Rectangle;
    item.rect = QRect(shape.Left(), 0, shape.Width(), shape.Height());
    item.fillColor = shape.BackColor();
    item.lineColor = shape.LineColor();
    item.lineWeight = shape.LineWeight();
    return item;
}

// What part of its box a picture prints in: zoomed into the middle of it,
// stretched over it, or cut to it at the screen's 15 twips to the pixel.
QSize ClippedPictureSize(const Picture& picture)
{
    const QSize natural = picture.PictureSize();
    return QSize(std::min(natural.width(), picture.Width() / 15), std::min(natural.height(), picture.Height() / 15));
}

QRect PictureRect(const Picture& picture)
{
    const int left = picture.Left();
    const QSize box(picture.Width(), picture.Height());
    switch (picture.SizeMode()) {
    case PictureSizeMode::Zoom: {
        const QSize fitted = picture.PictureSize().scaled(box, Qt::KeepAspectRatio);
        return QRect(left + (box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2, fitted.width(),
                     fitted.height());
    }
    case PictureSizeMode::Clip: {
        const QSize shown = ClippedPictureSize(picture);
        return QRect(left, 0, shown.width() * 15, shown.height() * 15);
    }
    case PictureSizeMode::Stretch:
        break;
    }
    return QRect(left, 0, box.width(), box.height());
}

// What the page holds of a picture: a file with the size it prints at, or
// an image set by code, scaled once for its box.
void PutPicture(const Picture& picture, PageItem& item)
{
    if (picture.SizeMode() == PictureSizeMode::Clip) {
        const QSize shown = ClippedPictureSize(picture);
        item.image = picture.Image().copy(0, 0, shown.width(), shown.height());
    } else if (picture.File()) {
        item.pictureFile = picture.File();
        item.pixels = Picture::PrintedPixels(item.rect.size());
    } else {
        item.image = picture.PrintImage(QSize(picture.Width(), picture.Height()));
    }
}

// Makes the font small enough for the widest line of the text to fit the
// width; true when it had to.
bool FitToWidth(const QString& text, int width, Font& font)
{
    double widest = 0;
    const QFontMetricsF metrics(font.ToQFont());
    for (const QString& line : PlainLines(text).split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest <= width || widest <= 0 || width <= 0)
        return false;
    // Down to a quarter point below the exact fit, which the rounding of the
    // size to whole twips might otherwise pass.
    font.SetSize(std::max(1.0, std::floor(font.Size() * width / widest * 4.0 - 1.0) / 4.0));
    return true;
}

}  // namespace

class ReportRunner::Runner {
public:
    Runner(Report& report, RunContext& context, bool paginate)
        : m_report(report), m_context(context), m_paginate(paginate)
    { }

    void Execute();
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
    void PlaceRows();
    QList<int> GroupKeyColumns() const;
    int ChangedGroup(int row, const QList<int>& keyColumns) const;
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
    void LayoutPicture(Picture& picture, QList<PageItem>& items);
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
};

void ReportRunner::Runner::LoadData()
{
    m_report.m_columns.clear();
    m_report.m_rows.clear();
    m_report.m_currentRow = -1;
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
    db::Recordset rows = connection.Query(data->Source().trimmed());
    const int n = rows.FieldCount();
    for (int i = 0; i < n; ++i)
        m_report.m_columns << rows.FieldName(i);
    for (; !rows.Eof(); rows.MoveNext()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << rows.Field(i);
        m_report.m_rows << row;
    }
}

void ReportRunner::Runner::Execute()
{
    StartReport();
    CheckCancel();
    LoadData();
    FindSections();
    m_report.m_currentRow = m_report.m_rows.isEmpty() ? -1 : 0;
    if (m_paginate) {
        m_paper = m_report.PageSetup().PaperTwips();
        StartPage();
    }
    PlaceSection(m_reportHeader, m_reportHeader ? m_reportHeader->NewPage() : 0);
    if (m_report.m_rows.isEmpty())
        PlaceWithoutRows();
    else
        PlaceRows();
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
int ReportRunner::Runner::ChangedGroup(int row, const QList<int>& keyColumns) const
{
    const auto& rows = m_report.m_rows;
    for (int g = 0; g < keyColumns.size(); ++g)
        if (keyColumns[g] >= 0 && !SameKey(rows[row - 1].value(keyColumns[g]), rows[row].value(keyColumns[g])))
            return g;
    return static_cast<int>(keyColumns.size());
}

void ReportRunner::Runner::PlaceRows()
{
    const int groups = static_cast<int>(m_groupHeaders.size());
    const QList<int> keyColumns = GroupKeyColumns();
    const int rows = static_cast<int>(m_report.m_rows.size());
    for (int i = 0; i < rows; ++i) {
        if (m_paginate)
            emit m_report.Progress(i, rows);
        CheckCancel();
        int level = 0;
        if (i > 0) {
            level = ChangedGroup(i, keyColumns);
            // The footers of the groups that end, with their last row current.
            m_report.m_currentRow = i - 1;
            PlaceGroupFooters(groups - 1, level);
        }
        m_report.m_currentRow = i;
        PlaceRow(level);
    }
    m_report.m_currentRow = rows - 1;
    PlaceGroupFooters(groups - 1, 0);
    if (m_paginate)
        emit m_report.Progress(rows, rows);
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

// Closes the last page and fills in the page numbers and the page count.
void ReportRunner::Runner::FinishPages()
{
    EndPage(true);
    const int total = m_pages.Count();
    for (int p = 0; p < total; ++p)
        for (auto& item : m_pages.Item(p).Items())
            if (item.pageSummary != 0 && !item.lines.isEmpty())
                item.lines.first().text = QString::number(item.pageSummary == 1 ? p + 1 : total);
}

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
        const QVariant value = index >= 0 && m_report.HasCurrentRecord()
                                   ? m_report.m_rows.at(m_report.m_currentRow).value(index)
                                   : QVariant();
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

void ReportRunner::Runner::LayoutPicture(Picture& picture, QList<PageItem>& items)
{
    const int left = picture.Left();
    const int width = picture.Width();
    const QSize box(width, picture.Height());
    PageItem item;
    item.kind = PageItem::Kind::Image;
    item.rect = QRect(left, 0, width, picture.Height());
    item.lineColor = picture.LineColor();
    if (!picture.HasPicture() || box.isEmpty()) {
        // An empty box prints only its border, when it has one.
        if (item.lineColor.isValid()) {
            item.kind = PageItem::Kind::Rectangle;
            items.append(item);
        }
        return;
    }
    item.rect = PictureRect(picture);
    PutPicture(picture, item);
    if (!item.lineColor.isValid()) {
        items.append(item);
        return;
    }
    PageItem border;
    border.kind = PageItem::Kind::Rectangle;
    border.rect = QRect(left, 0, width, picture.Height());
    border.lineColor = item.lineColor;
    item.lineColor = QColor();
    items.append(item);
    items.append(border);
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
    explicit RunningMark(Report& report, bool& running, QStringList& columns, QList<QVariantList>& rows, int& current)
        : m_running(running), m_columns(columns), m_rows(rows), m_current(current)
    {
        m_running = true;
    }
    ~RunningMark()
    {
        m_running = false;
        m_columns.clear();
        m_rows.clear();
        m_current = -1;
    }

private:
    bool& m_running;
    QStringList& m_columns;
    QList<QVariantList>& m_rows;
    int& m_current;
};
}  // namespace

void ReportRunner::RunTopLevel(Report& report)
{
    if (report.m_running)
        throw ComError(errors::kInvalidCall, report.Name(), QStringLiteral("The report is already running."));
    RunContext context(report);
    // The run in progress for its subreports; when the run fails, the pages
    // of an earlier run are dropped too, and the failure goes on to the caller.
    struct RunScope {
        Report& report;
        RunContext* previous = g_context;
        bool finished = false;
        explicit RunScope(Report& r, RunContext& context) : report(r) { g_context = &context; }
        ~RunScope()
        {
            g_context = previous;
            report.m_cancelled = false;
            if (finished || report.m_pages.IsEmpty())
                return;
            report.m_pages.Clear();
            emit report.PagesChanged();
        }
    };
    PageCollection pages;
    bool cancelled = false;
    {
        RunScope scope(report, context);
        report.m_cancelled = false;
        report.m_lastCancelled = false;
        try {
            RunningMark mark(report, report.m_running, report.m_columns, report.m_rows, report.m_currentRow);
            Runner runner(report, context, true);
            runner.Execute();
            pages = runner.TakePages();
        } catch (const CancelledRun&) {
            cancelled = true;
        }
        cancelled = cancelled || report.m_cancelled;
        scope.finished = true;
    }
    report.m_pages = cancelled ? PageCollection() : pages;
    report.m_lastCancelled = cancelled;
    emit report.PagesChanged();
}

Band ReportRunner::RunSubReport(Report& report, RunContext& context)
{
    if (report.m_running)
        throw ComError(errors::kInvalidCall, report.Name(), QStringLiteral("The report is already running."));
    RunningMark mark(report, report.m_running, report.m_columns, report.m_rows, report.m_currentRow);
    Runner runner(report, context, false);
    runner.Execute();
    return runner.TakeBand();
}

}  // namespace platform::report::detail
