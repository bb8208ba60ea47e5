#include "platform/report/ReportRunner_p.h"

#include "platform/core/Values.h"
#include "platform/db/Connection.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <QRegularExpression>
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

db::Connection& RunContext::ConnectionFor(const QString& connectionString)
{
    if (auto it = m_connections.find(connectionString); it != m_connections.end())
        return **it;
    // "Provider=...;Data Source=<file>;Jet OLEDB:Database Password=<pw>"
    QString provider, password;
    bool hasPassword = false;
    for (const QString& part : connectionString.split(QLatin1Char(';'))) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed();
        const QString value = part.mid(eq + 1);
        if (key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0)
            provider = value.trimmed();
        else if (key.compare(db::kPasswordProperty, Qt::CaseInsensitive) == 0) {
            password = value;
            hasPassword = true;
        }
    }
    auto connection = std::make_shared<db::Connection>();
    connection->SetProvider(provider.isEmpty() ? QStringLiteral("Microsoft.Jet.OLEDB.4.0") : provider);
    if (hasPassword)
        connection->SetProperty(db::kPasswordProperty, password);
    connection->Open(connectionString);
    // The run only reads.
    connection->Execute(QStringLiteral("PRAGMA query_only = 1"));
    m_connections.insert(connectionString, connection);
    return *connection;
}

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
    if (!text.isEmpty()) {
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        t.replace(QLatin1Char('\t'), QLatin1String("    "));
        const QFont qfont = font.ToQFont();
        const int lineHeight = static_cast<int>(std::ceil(QFontMetricsF(qfont).lineSpacing()));
        int y = 0;
        // Each paragraph separately, so that empty lines keep their height.
        for (const QString& paragraph : t.split(QLatin1Char('\n'))) {
            if (paragraph.isEmpty()) {
                result.lines.append({QString(), y, lineHeight});
                y += lineHeight;
                continue;
            }
            QTextLayout layout(paragraph, qfont);
            QTextOption option;
            option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
            layout.setTextOption(option);
            layout.setCacheEnabled(false);
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(std::max(1, width));
                QString s = paragraph.mid(line.textStart(), line.textLength());
                while (!s.isEmpty() && s.back().isSpace())
                    s.chop(1);
                result.lines.append({s, y, lineHeight});
                y += lineHeight;
            }
            layout.endLayout();
        }
        result.height = y;
    }
    return *m_texts.insert(key, result);
}

QImage RunContext::PrintedImage(const QString& key, const std::function<QImage()>& make)
{
    if (auto it = m_images.constFind(key); it != m_images.constEnd())
        return *it;
    return *m_images.insert(key, make());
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

// Splits a band at `cut`: the part above stays in `band`, the rest is returned
// with its top at 0.
Band SplitBand(Band& band, int cut)
{
    Band head, tail;
    head.height = cut;
    tail.height = std::max(0, band.height - cut);
    head.keepTogether = tail.keepTogether = band.keepTogether;
    for (PageItem item : band.items) {
        const int top = item.rect.top();
        const int bottom = item.rect.top() + item.rect.height();
        if (item.kind == PageItem::Kind::Line) {
            const QLine& l = item.line;
            const int y1 = std::min(l.y1(), l.y2()), y2 = std::max(l.y1(), l.y2());
            if (y2 <= cut) {
                head.items.append(item);
            } else if (y1 >= cut) {
                Translate(item, 0, -cut);
                tail.items.append(item);
            } else {
                // Clip the line at the cut.
                const double t = double(cut - l.y1()) / double(l.y2() - l.y1());
                const int x = static_cast<int>(std::lround(l.x1() + t * (l.x2() - l.x1())));
                const QPoint upper = l.y1() < l.y2() ? l.p1() : l.p2();
                const QPoint lower = l.y1() < l.y2() ? l.p2() : l.p1();
                PageItem a = item, b = item;
                a.line = QLine(upper, QPoint(x, cut));
                b.line = QLine(QPoint(x, 0), QPoint(lower.x(), lower.y() - cut));
                head.items.append(a);
                tail.items.append(b);
            }
            continue;
        }
        if (bottom <= cut) {
            head.items.append(item);
            continue;
        }
        if (top >= cut) {
            Translate(item, 0, -cut);
            tail.items.append(item);
            continue;
        }
        switch (item.kind) {
        case PageItem::Kind::Text: {
            PageItem a = item, b = item;
            a.lines.clear();
            b.lines.clear();
            const int split = cut - top;
            int firstTailTop = -1;
            for (const auto& l : item.lines) {
                if (l.top + l.height <= split)
                    a.lines.append(l);
                else {
                    if (firstTailTop < 0)
                        firstTailTop = l.top;
                    b.lines.append(l);
                }
            }
            a.rect = QRect(item.rect.left(), top, item.rect.width(), split);
            // The tail starts at the page top with its first line.
            const int shift = firstTailTop < 0 ? split : std::min(firstTailTop, split);
            for (auto& l : b.lines)
                l.top -= shift;
            b.rect = QRect(item.rect.left(), 0, item.rect.width(), std::max(0, item.rect.height() - shift));
            if (firstTailTop >= 0)
                b.rect.moveTop(std::max(0, top + firstTailTop - cut));
            if (!a.lines.isEmpty() || a.fillColor.isValid())
                head.items.append(a);
            if (!b.lines.isEmpty() || b.fillColor.isValid())
                tail.items.append(b);
            break;
        }
        case PageItem::Kind::Rectangle:
        case PageItem::Kind::Ellipse:
        case PageItem::Kind::RoundRectangle: {
            PageItem a = item, b = item;
            a.rect.setBottom(cut - 1);
            b.rect = QRect(item.rect.left(), 0, item.rect.width(), bottom - cut);
            head.items.append(a);
            tail.items.append(b);
            break;
        }
        default:
            // Pictures and check boxes are not cut: they stay whole where they start.
            head.items.append(item);
            break;
        }
    }
    band = std::move(head);
    return tail;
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
    void LoadData();
    void CheckCancel() const
    {
        if (m_context.Top().m_cancelled)
            throw CancelledRun{};
    }
    // Binds, formats and lays out a section for the current row; false when
    // it does not print.
    bool FormatSection(Section* section, Band& band);
    Band Layout(Section& section);
    void LayoutControl(Control& control, QList<PageItem>& items, int& height);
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
    auto& connection = m_context.ConnectionFor(data->ConnectionString());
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
    CheckCancel();
    LoadData();

    Section* detail = nullptr;
    Section* reportHeader = nullptr;
    Section* reportFooter = nullptr;
    QList<Section*> headers, footers;
    for (const auto& s : m_report.Sections()) {
        switch (s->Type()) {
        case SectionType::PageHeader:
            if (!m_pageHeader)
                m_pageHeader = s.get();
            break;
        case SectionType::PageFooter:
            if (!m_pageFooter)
                m_pageFooter = s.get();
            break;
        case SectionType::ReportHeader:
            if (!reportHeader)
                reportHeader = s.get();
            break;
        case SectionType::ReportFooter:
            if (!reportFooter)
                reportFooter = s.get();
            break;
        case SectionType::Detail:
            if (!detail)
                detail = s.get();
            break;
        case SectionType::GroupHeader:
            headers << s.get();
            break;
        case SectionType::GroupFooter:
            footers << s.get();
            break;
        }
    }
    // Footers pair with headers counted outward from the detail.
    const int groups = static_cast<int>(headers.size());
    QList<Section*> footerOf(groups, nullptr);
    for (int k = 0; k < footers.size(); ++k) {
        const int g = groups - 1 - k;
        if (g >= 0)
            footerOf[g] = footers.at(k);
    }

    const auto& rows = m_report.m_rows;
    m_report.m_currentRow = rows.isEmpty() ? -1 : 0;
    if (m_paginate) {
        m_paper = m_report.PageSetup().PaperTwips();
        StartPage();
    }

    Band band;
    if (FormatSection(reportHeader, band))
        Place(std::move(band), reportHeader->NewPage());

    auto placeFooters = [&](int fromInner, int toOuter) {
        for (int g = fromInner; g >= toOuter; --g) {
            Band b;
            if (FormatSection(footerOf[g], b))
                Place(std::move(b), footerOf[g]->NewPage());
        }
    };

    if (rows.isEmpty()) {
        for (int g = 0; g < groups; ++g) {
            Band b;
            if (FormatSection(headers[g], b))
                Place(std::move(b), headers[g]->NewPage());
        }
        placeFooters(groups - 1, 0);
    } else {
        QList<int> keyColumns;
        for (Section* h : headers)
            keyColumns << (h->DataField().trimmed().isEmpty() ? -1 : ColumnIndex(m_report.m_columns, h->DataField()));
        for (int g = 0; g < groups; ++g)
            if (keyColumns[g] < 0 && !headers[g]->DataField().trimmed().isEmpty())
                throw ComError(
                    static_cast<qint32>(0x800A0CC1u), headers[g]->Name(),
                    QStringLiteral(
                        "Item cannot be found in the collection corresponding to the requested name or ordinal."));

        for (int i = 0; i < rows.size(); ++i) {
            CheckCancel();
            int level = 0;
            if (i > 0) {
                level = groups;
                for (int g = 0; g < groups; ++g)
                    if (keyColumns[g] >= 0 &&
                        !SameKey(rows[i - 1].value(keyColumns[g]), rows[i].value(keyColumns[g]))) {
                        level = g;
                        break;
                    }
                if (level < groups) {
                    m_report.m_currentRow = i - 1;
                    placeFooters(groups - 1, level);
                }
            }
            m_report.m_currentRow = i;
            // Group headers and the detail are formatted first, so that a
            // header that keeps with its first row knows that row's height.
            QList<std::pair<Band, Section*>> bands;
            for (int g = level; g < groups; ++g) {
                Band b;
                if (FormatSection(headers[g], b))
                    bands.append({std::move(b), headers[g]});
            }
            Band d;
            if (FormatSection(detail, d))
                bands.append({std::move(d), detail});
            if (m_paginate) {
                int keep = 0;
                bool keeping = false;
                for (const auto& [b, s] : bands) {
                    keeping = keeping || (s->Type() == SectionType::GroupHeader && s->GrpKeepTogether() > 0);
                    // A row that is not kept together stays with its header
                    // by its first line.
                    if (keeping)
                        keep += b.keepTogether ? b.height : LeadHeight(b);
                }
                if (keeping && m_breakPending) {
                    EndPage();
                    StartPage();
                }
                if (keeping && !m_pageFresh && keep > BodyLimit() - m_y && keep <= BodyLimit() - m_bodyTop) {
                    EndPage();
                    StartPage();
                }
            }
            for (auto& [b, s] : bands)
                Place(std::move(b), s->NewPage());
        }
        m_report.m_currentRow = static_cast<int>(rows.size()) - 1;
        placeFooters(groups - 1, 0);
    }

    if (FormatSection(reportFooter, band))
        Place(std::move(band), reportFooter->NewPage() & 1);

    if (m_paginate) {
        EndPage(true);
        const int total = m_pages.Count();
        for (int p = 0; p < total; ++p)
            for (auto& item : m_pages.Item(p).Items())
                if (item.pageSummary != 0 && !item.lines.isEmpty())
                    item.lines.first().text = QString::number(item.pageSummary == 1 ? p + 1 : total);
    }
    emit m_report.ReportEnd();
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

Band ReportRunner::Runner::Layout(Section& section)
{
    struct Placed {
        int origTop = 0;
        int origBottom = 0;
        int height = 0;
        int shift = 0;
        QList<PageItem> items;  // relative to the control's final top
    };
    std::vector<Placed> placed;
    placed.reserve(static_cast<size_t>(section.Controls().Count()));
    // By index: a subreport's handlers run inside this loop and may add controls.
    for (int i = 0; i < section.Controls().Count(); ++i) {
        Control* c = &section.Controls().Item(i);
        if (c->Kind() == ControlKind::DataControl)
            continue;
        Placed p;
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

    // A control keeps its distance to the controls directly above it (those
    // with no other control wholly between): when they grow it moves down,
    // when all of them shrink or are hidden it moves up by what they gave
    // back. Of several, the one that moves it least far up counts, so nothing
    // ends up over a control that kept its height.
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return placed[a].origTop < placed[b].origTop; });
    for (size_t oi = 0; oi < order.size(); ++oi) {
        Placed& p = placed[order[oi]];
        // The two lowest tops among the controls wholly above: a control is
        // directly above when no other one starts lower, at or below its bottom.
        int highestTop = INT_MIN, secondTop = INT_MIN;
        size_t highestIndex = order.size();
        for (size_t oj = 0; oj < oi; ++oj) {
            const Placed& r = placed[order[oj]];
            if (r.origBottom > p.origTop)
                continue;
            if (r.origTop >= highestTop) {
                secondTop = highestTop;
                highestTop = r.origTop;
                highestIndex = oj;
            } else if (r.origTop > secondTop) {
                secondTop = r.origTop;
            }
        }
        bool any = false;
        int shift = 0;
        for (size_t oj = 0; oj < oi; ++oj) {
            const Placed& q = placed[order[oj]];
            if (q.origBottom > p.origTop)
                continue;
            // (A rule level with another one does not stand between them.)
            const int otherTop = oj == highestIndex ? secondTop : highestTop;
            if (otherTop >= q.origBottom && otherTop > q.origTop)
                continue;
            const int moved = q.shift + (q.height - (q.origBottom - q.origTop));
            shift = any ? std::max(shift, moved) : moved;
            any = true;
        }
        p.shift = any ? shift : 0;
    }

    Band band;
    int origBottom = 0, finalBottom = 0;
    bool hasControls = false;
    for (const auto& p : placed) {
        hasControls = true;
        origBottom = std::max(origBottom, p.origBottom);
        finalBottom = std::max(finalBottom, p.origTop + p.shift + p.height);
    }
    int height = section.Height();
    if (hasControls) {
        const int delta = finalBottom - origBottom;
        if (delta > 0 && section.CanGrow())
            height += delta;
        else if (delta < 0 && section.CanShrink())
            height = std::max(0, height + delta);
        if (section.CanGrow())
            height = std::max(height, finalBottom);
    } else if (section.CanShrink()) {
        height = 0;
    }
    band.height = height;
    band.keepTogether = section.KeepTogether();
    if (section.BackColor().isValid()) {
        PageItem back;
        back.kind = PageItem::Kind::Rectangle;
        back.rect = QRect(0, 0, m_report.PrintWidth(), height);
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
    const int left = control.Left();
    const int width = control.Width();
    switch (control.Kind()) {
    case ControlKind::Field:
    case ControlKind::Label: {
        const auto& text = static_cast<TextControl&>(control);
        PageItem item;
        item.kind = PageItem::Kind::Text;
        item.font = text.Font();
        item.alignment = text.TextAlignment();
        item.foreColor = text.ForeColor();
        item.fillColor = text.BackColor();
        QString content;
        bool grow = false, shrink = false;
        if (control.Kind() == ControlKind::Field) {
            const auto& f = static_cast<Field&>(control);
            content = f.Text();
            grow = f.CanGrow();
            shrink = f.CanShrink();
            if (f.Summary() != PageSummary::None) {
                content = QStringLiteral("0");
                item.pageSummary = f.Summary() == PageSummary::PageNumber ? 1 : 2;
            }
        } else {
            content = static_cast<Label&>(control).Caption();
        }
        const auto& layout = m_context.LayoutText(content, item.font, width, text.WordWrap());
        int h = control.Height();
        if ((grow && layout.height > h) || (shrink && layout.height < h))
            h = layout.height;
        for (const auto& line : layout.lines)
            if (line.top + line.height <= h || item.lines.isEmpty())
                item.lines.append(line);
        height = h;
        item.rect = QRect(left, 0, width,
                          std::max(h, item.lines.isEmpty() ? 0 : item.lines.last().top + item.lines.last().height));
        if (!item.lines.isEmpty() || item.fillColor.isValid())
            items.append(item);
        break;
    }
    case ControlKind::CheckBox: {
        const auto& box = static_cast<CheckBox&>(control);
        PageItem item;
        item.kind = PageItem::Kind::CheckBox;
        item.rect = QRect(left, 0, width, control.Height());
        item.checked = box.Value();
        item.font = box.Font();
        item.foreColor = box.ForeColor();
        const int boxSize = std::min(control.Height(), 195);
        const int room = width - boxSize - 60;
        QString caption = box.Caption();
        if (!caption.isEmpty() && room > 0) {
            const QFontMetricsF metrics(item.font.ToQFont());
            while (!caption.isEmpty() && metrics.horizontalAdvance(caption) > room)
                caption.chop(1);
            if (!caption.isEmpty())
                item.lines.append({caption, 0, control.Height()});
        }
        items.append(item);
        break;
    }
    case ControlKind::Line: {
        const auto& line = static_cast<Line&>(control);
        PageItem item;
        item.kind = PageItem::Kind::Line;
        const int top = control.Top();
        item.line = QLine(line.X1(), line.Y1() - top, line.X2(), line.Y2() - top);
        item.rect = QRect(left, 0, std::max(1, width), std::max(1, control.Height()));
        item.lineColor = line.LineColor();
        item.lineWeight = line.LineWeight();
        items.append(item);
        break;
    }
    case ControlKind::Shape: {
        const auto& shape = static_cast<Shape&>(control);
        PageItem item;
        item.kind = shape.Style() == ShapeStyle::Ellipse          ? PageItem::Kind::Ellipse
                    : shape.Style() == ShapeStyle::RoundRectangle ? PageItem::Kind::RoundRectangle
                                                                  : PageItem::Kind::Rectangle;
        item.rect = QRect(left, 0, width, control.Height());
        item.fillColor = shape.BackColor();
        item.lineColor = shape.LineColor();
        item.lineWeight = shape.LineWeight();
        items.append(item);
        break;
    }
    case ControlKind::Picture: {
        const auto& picture = static_cast<Picture&>(control);
        const QSize box(width, control.Height());
        PageItem item;
        item.kind = PageItem::Kind::Image;
        item.rect = QRect(left, 0, width, control.Height());
        item.lineColor = picture.LineColor();
        if (picture.HasPicture() && !box.isEmpty()) {
            const QString source =
                picture.SourceKey().isEmpty() ? QString::number(picture.Image().cacheKey()) : picture.SourceKey();
            const QString key = source + QChar(0) + QString::number(box.width()) + QLatin1Char('x') +
                                QString::number(box.height()) + QLatin1Char('/') +
                                QString::number(static_cast<int>(picture.SizeMode()));
            const QSize natural = picture.Image().size();
            if (picture.SizeMode() == PictureSizeMode::Zoom) {
                const QSize fitted = natural.scaled(box, Qt::KeepAspectRatio);
                item.rect = QRect(left + (width - fitted.width()) / 2, (control.Height() - fitted.height()) / 2,
                                  fitted.width(), fitted.height());
            } else if (picture.SizeMode() == PictureSizeMode::Clip) {
                // At the screen's 15 twips to the pixel, cut to the box.
                const QSize shown(std::min(natural.width(), width / 15),
                                  std::min(natural.height(), control.Height() / 15));
                item.rect = QRect(left, 0, shown.width() * 15, shown.height() * 15);
            }
            item.image = m_context.PrintedImage(key, [&] {
                if (picture.SizeMode() != PictureSizeMode::Clip)
                    return picture.PrintImage(box);
                const QSize shown(std::min(natural.width(), width / 15),
                                  std::min(natural.height(), control.Height() / 15));
                return picture.Image().copy(0, 0, shown.width(), shown.height());
            });
            if (item.lineColor.isValid()) {
                PageItem border;
                border.kind = PageItem::Kind::Rectangle;
                border.rect = QRect(left, 0, width, control.Height());
                border.lineColor = item.lineColor;
                item.lineColor = QColor();
                items.append(item);
                items.append(border);
                break;
            }
            items.append(item);
        } else if (item.lineColor.isValid()) {
            item.kind = PageItem::Kind::Rectangle;
            items.append(item);
        }
        break;
    }
    case ControlKind::SubReport: {
        const auto& sub = static_cast<SubReport&>(control);
        auto child = sub.Report();
        if (!child) {
            if (sub.CanShrink())
                height = 0;
            break;
        }
        Band content = ReportRunner::RunSubReport(*child, m_context);
        int h = control.Height();
        if ((sub.CanGrow() && content.height > h) || (sub.CanShrink() && content.height < h))
            h = content.height;
        height = h;
        for (PageItem item : content.items) {
            Translate(item, left, 0);
            items.append(item);
        }
        break;
    }
    case ControlKind::DataControl:
        break;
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
    RunContext* previous = g_context;
    g_context = &context;
    report.m_cancelled = false;
    PageCollection pages;
    bool cancelled = false;
    try {
        RunningMark mark(report, report.m_running, report.m_columns, report.m_rows, report.m_currentRow);
        Runner runner(report, context, true);
        runner.Execute();
        pages = runner.TakePages();
    } catch (const CancelledRun&) {
        cancelled = true;
    } catch (...) {
        g_context = previous;
        report.m_cancelled = false;
        const bool had = !report.m_pages.IsEmpty();
        report.m_pages.Clear();
        if (had)
            emit report.PagesChanged();
        throw;
    }
    g_context = previous;
    cancelled = cancelled || report.m_cancelled;
    report.m_cancelled = false;
    report.m_pages = cancelled ? PageCollection() : pages;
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
