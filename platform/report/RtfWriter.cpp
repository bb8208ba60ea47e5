// Writes pages as RTF: every text an absolutely placed frame on its page
// (posx/posy from the paper's corner), with its font, size, bold, italic,
// underline and colour; pictures in frames (JPEG photographs as JPEG, any
// other as PNG); rectangles and lines as
// drawing objects. Pages end with a page break.
#include "platform/report/Export.h"
#include "platform/report/PictureFile.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QHash>

namespace platform::report {

namespace {

// Numbers the fonts and colours of a document and writes the header that lists them. A number,
// once given, stays, so the pass that fills the tables and the later pass that writes the pages
// get the same ones. Header lists what is known when it is called, so everything the pages use
// must be entered before it.
class RtfBuilder {
public:
    // Gives the \f number of a font, entering it on first use. The key is the resolved family, so
    // two names that resolve to one family share an entry; size and style play no part.
    int FontIndex(const Font& font)
    {
        const QString family = ResolveFamily(font.Name());
        auto it = m_fonts.constFind(family);
        if (it != m_fonts.constEnd())
            return *it;
        // Taken before the append, so the first family is 0, which \deff0 in the header names as
        // the default.
        const int index = static_cast<int>(m_fontOrder.size());
        m_fonts.insert(family, index);
        m_fontOrder << family;
        return index;
    }

    // Gives the \cf number of a colour, entering it on first use. Alpha is masked off, so colours
    // that differ only in it share an entry, and an invalid colour counts as black.
    int ColorIndex(const QColor& color)
    {
        const QRgb rgb = color.isValid() ? color.rgb() & 0xFFFFFF : 0;
        auto it = m_colors.constFind(rgb);
        if (it != m_colors.constEnd())
            return *it;
        // One more than the position in m_colorOrder, because the header's table opens with an
        // empty entry, number 0, which RTF keeps for the automatic colour.
        const int index = static_cast<int>(m_colorOrder.size()) + 1;
        m_colors.insert(rgb, index);
        m_colorOrder << rgb;
        return index;
    }

    QByteArray Header(const QSize& paper) const
    {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fontOrder.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil " + Escape(m_fontOrder.at(i)) + ";}";
        out += "}\n{\\colortbl;";
        for (QRgb rgb : m_colorOrder)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
                   QByteArray::number(qBlue(rgb)) + ";";
        out += "}\n";
        out += "\\paperw" + QByteArray::number(paper.width()) + "\\paperh" + QByteArray::number(paper.height());
        if (paper.width() > paper.height())
            out += "\\landscape";
        out += "\\margl0\\margr0\\margt0\\margb0\n";
        return out;
    }

    // Turns text into plain ASCII RTF. Control characters other than the tab are dropped, line
    // breaks among them; Run writes breaks between lines itself.
    static QByteArray Escape(const QString& text)
    {
        QByteArray out;
        for (const QChar c : text) {
            const ushort u = c.unicode();
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                // The space ends the control word and is not printed.
                out += "\\tab ";
            } else if (u < 0x20) {
                continue;
            } else if (u < 0x80) {
                out += char(u);
            } else {
                out += "\\u" + QByteArray::number(static_cast<short>(u)) + "?";
            }
        }
        return out;
    }

private:
    static QString ResolveFamily(const QString& name) { return ResolveFontFamily(name); }

    QHash<QString, int> m_fonts;
    QStringList m_fontOrder;
    QHash<QRgb, int> m_colors;
    QList<QRgb> m_colorOrder;
};

// The position codes of a frame, in twips from the page's corner. The minus before the height
// makes it exact rather than a minimum, and sizes are at least 1 because RTF reads 0 as automatic.
// A rectangle at 1440, 720 of 2880 x 240 gives \posx1440\posy720\absw2880\absh-240.
QByteArray Frame(const QRect& r)
{
    return "\\pvpg\\phpg\\posx" + QByteArray::number(r.left()) + "\\posy" + QByteArray::number(r.top()) + "\\absw" +
           QByteArray::number(std::max(1, r.width())) + "\\absh-" + QByteArray::number(std::max(1, r.height())) +
           "\\nowrap";
}

QByteArray AlignmentCode(platform::report::Alignment a)
{
    switch (a) {
    case Alignment::Right:
        return "\\qr";
    case Alignment::Center:
        return "\\qc";
    default:
        return "\\ql";
    }
}

// The character codes and text of an item. It also enters the item's font and colour in the
// tables, and CollectTables calls it for that alone.
QByteArray Run(RtfBuilder& rtf, const PageItem& item)
{
    // \fs counts half points, so 8.25 points becomes 16.5 and is rounded to 17.
    QByteArray out = "\\f" + QByteArray::number(rtf.FontIndex(item.font)) + "\\fs" +
                     QByteArray::number(qRound(item.font.Size() * 2)) + "\\cf" +
                     QByteArray::number(rtf.ColorIndex(item.foreColor));
    if (item.font.Bold())
        out += "\\b";
    if (item.font.Italic())
        out += "\\i";
    if (item.font.Underline())
        out += "\\ul";
    // Ends the last control word; without it a text "12" after \cf1 would read as \cf112.
    out += ' ';
    // Keeps the line breaks of the layout instead of leaving the reader to wrap the text anew.
    for (int i = 0; i < item.lines.size(); ++i) {
        if (i > 0)
            out += "\\line ";
        out += RtfBuilder::Escape(item.lines.at(i).text);
    }
    return out;
}

// A photograph from a JPEG file goes in as JPEG, which is a tenth of its
// size as PNG; anything else (drawings, transparency) as PNG.
QByteArray PictureGroup(const PageItem& item, const QImage& picture)
{
    // JPEG has no transparency, so a picture with an alpha channel goes in as PNG whatever its
    // file was.
    const bool photograph = item.pictureFile && item.pictureFile->IsJpeg() && !picture.hasAlphaChannel();
    QByteArray coded;
    QBuffer buffer(&coded);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, photograph ? "JPEG" : "PNG", photograph ? 90 : -1);
    // \picw and \pich give the size in pixels, the goals the printed size in twips: 600 pixels in
    // a rectangle 2880 wide print two inches wide.
    QByteArray out = QByteArray("{\\pict") + (photograph ? "\\jpegblip" : "\\pngblip") + "\\picw" +
                     QByteArray::number(picture.width()) + "\\pich" + QByteArray::number(picture.height()) +
                     "\\picwgoal" + QByteArray::number(item.rect.width()) + "\\pichgoal" +
                     QByteArray::number(item.rect.height()) + "\n";
    // Hex digits in rows of 128, or 64 bytes; line breaks within the data are ignored by readers.
    // 150 bytes make 300 digits, in rows of 128, 128 and 44.
    const QByteArray hex = coded.toHex();
    for (int i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + "\n";
    out += "}";
    return out;
}

// Writes a line or shape placed from the page's corner. Its colours are red, green and blue values
// rather than numbers in the colour table, which is why CollectTables can pass drawings over.
QByteArray DrawingObject(RtfBuilder& rtf, const PageItem& item)
{
    QByteArray out = "{\\*\\do\\dobxpage\\dobypage";
    if (item.kind == PageItem::Kind::Line) {
        const QLine& l = item.line;
        out += "\\dpline\\dpptx" + QByteArray::number(l.x1()) + "\\dppty" + QByteArray::number(l.y1()) + "\\dpptx" +
               QByteArray::number(l.x2()) + "\\dppty" + QByteArray::number(l.y2());
        // The enclosing box, whichever way the line runs: from 2000, 500 to 1000, 800 it starts at
        // 1000, 500 and measures 1000 x 300.
        out += "\\dpx" + QByteArray::number(std::min(l.x1(), l.x2())) + "\\dpy" +
               QByteArray::number(std::min(l.y1(), l.y2())) + "\\dpxsize" + QByteArray::number(std::abs(l.dx())) +
               "\\dpysize" + QByteArray::number(std::abs(l.dy()));
    } else {
        out += item.kind == PageItem::Kind::Ellipse ? "\\dpellipse" : "\\dprect";
        // Rounding is an addition to \dprect, not a shape of its own.
        if (item.kind == PageItem::Kind::RoundRectangle)
            out += "\\dproundr";
        out += "\\dpx" + QByteArray::number(item.rect.left()) + "\\dpy" + QByteArray::number(item.rect.top()) +
               "\\dpxsize" + QByteArray::number(item.rect.width()) + "\\dpysize" +
               QByteArray::number(item.rect.height());
        if (item.fillColor.isValid()) {
            const QColor c = item.fillColor;
            // Foreground and background get the same colour, so the solid pattern shows it
            // whichever of the two a reader uses.
            out += "\\dpfillfgcr" + QByteArray::number(c.red()) + "\\dpfillfgcg" + QByteArray::number(c.green()) +
                   "\\dpfillfgcb" + QByteArray::number(c.blue()) + "\\dpfillbgcr" + QByteArray::number(c.red()) +
                   "\\dpfillbgcg" + QByteArray::number(c.green()) + "\\dpfillbgcb" + QByteArray::number(c.blue()) +
                   "\\dpfillpat1";
        } else {
            out += "\\dpfillpat0";
        }
    }
    const QColor lc = item.lineColor.isValid() ? item.lineColor : QColor(Qt::white);
    out += item.lineColor.isValid() ? QByteArray("\\dplinesolid") : QByteArray("\\dplinehollow");
    out += "\\dplinecor" + QByteArray::number(lc.red()) + "\\dplinecog" + QByteArray::number(lc.green()) +
           "\\dplinecob" + QByteArray::number(lc.blue()) + "\\dplinew" + QByteArray::number(item.lineWeight);
    out += "}";
    Q_UNUSED(rtf);
    return out;
}

// A text as a framed paragraph; nothing for a text without lines.
QByteArray TextFrame(RtfBuilder& rtf, const PageItem& item)
{
    if (item.lines.isEmpty())
        return {};
    // The negative \sl sets an exact line height, here that of the first line for the whole text.
    // The braces keep the frame and its formatting from reaching the next item.
    return "{\\pard\\plain" + Frame(item.rect) + AlignmentCode(item.alignment) + "\\sl-" +
           QByteArray::number(item.lines.first().height) + " " + Run(rtf, item) + "\\par}\n";
}

// A tick or an empty box, then the caption.
QByteArray CheckBoxFrame(RtfBuilder& rtf, const PageItem& item)
{
    PageItem text = item;
    QString mark = item.checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
    text.lines = {{mark + (item.lines.isEmpty() ? QString() : QStringLiteral(" ") + item.lines.first().text), 0,
                   item.rect.height()}};
    return "{\\pard\\plain" + Frame(item.rect) + "\\ql " + Run(rtf, text) + "\\par}\n";
}

// A picture in a frame; nothing for an item without one.
QByteArray PictureFrame(const PageItem& item)
{
    const QImage picture = item.Picture();
    if (picture.isNull())
        return {};
    return "{\\pard\\plain" + Frame(item.rect) + "\\ql " + PictureGroup(item, picture) + "\\par}\n";
}

// Picks the writer for an item. A kind whose writer calls Run must also be named in CollectTables,
// or its font and colour could be missing from the header.
QByteArray ItemRtf(RtfBuilder& rtf, const PageItem& item)
{
    switch (item.kind) {
    case PageItem::Kind::Text:
        return TextFrame(rtf, item);
    case PageItem::Kind::CheckBox:
        return CheckBoxFrame(rtf, item);
    case PageItem::Kind::Image:
        return PictureFrame(item);
    case PageItem::Kind::Line:
    case PageItem::Kind::Rectangle:
    case PageItem::Kind::Ellipse:
    case PageItem::Kind::RoundRectangle:
        return DrawingObject(rtf, item) + "\n";
    }
    return {};
}

// What starts a page after the first: a page break, and a new section where
// the paper differs from the page before.
QByteArray PageStart(const QSize& paper, const QSize& before)
{
    QByteArray out = "\\page\n";
    if (paper.isValid() && paper != before)
        out += "\\sect\\sectd\\pgwsxn" + QByteArray::number(paper.width()) + "\\pghsxn" +
               QByteArray::number(paper.height()) + "\n";
    return out;
}

// The fonts and colours the pages use, for the tables of the header, which
// comes before them.
bool CollectTables(RtfBuilder& rtf, const PageCollection& pages, const PageProgress& progress)
{
    // Entered first, so black is colour 1 in every document.
    rtf.ColorIndex(Qt::black);
    const int count = pages.Count();
    for (int p = 0; p < count; ++p) {
        // The RTF that Run returns is dropped; only the table entries it makes are wanted.
        for (const PageItem& item : pages.Item(p).Items())
            if (item.kind == PageItem::Kind::Text || item.kind == PageItem::Kind::CheckBox)
                Run(rtf, item);
        // No page is written yet, so the count stays 0, but the caller can already stop the run.
        if (progress && !progress(0, count))
            return false;
    }
    return true;
}

}  // namespace

// Goes over the pages twice: once to fill the tables, then to write each page, as the header with
// the tables comes first. Gives false when `progress` does. Stopped in the first pass, nothing has
// been written; stopped later, the parts already handed to `write` remain, without the closing
// brace.
bool RtfExport::WriteTo(const PageCollection& pages, const std::function<void(const QByteArray&)>& write,
                        const PageProgress& progress)
{
    RtfBuilder rtf;
    if (!CollectTables(rtf, pages, progress))
        return false;
    const int count = pages.Count();
    // Without pages there is no paper to ask, so A4 in twips is used.
    QSize before = count == 0 ? QSize(11906, 16838) : pages.Item(0).PaperTwips();
    write(rtf.Header(before));
    // Page by page, so that the pictures of one page at a time are held.
    for (int p = 0; p < count; ++p) {
        const Page page = pages.Item(p);
        QByteArray body = p == 0 ? QByteArray() : PageStart(page.PaperTwips(), before);
        // Moved on only after PageStart has compared the two sizes; earlier, the page would be
        // compared with itself.
        before = page.PaperTwips();
        for (const PageItem& item : page.Items())
            body += ItemRtf(rtf, item);
        // An anchor paragraph in the flow for the page's frames.
        body += "\\pard\\plain\\par\n";
        write(body);
        if (progress && !progress(p + 1, count))
            return false;
    }
    // Closes the group that Header opened.
    write("}\n");
    return true;
}

// Gathers the whole document in memory, where WriteTo hands it on page by page. An empty
// collection gives the header and the closing brace.
QByteArray RtfExport::Write(const PageCollection& pages)
{
    QByteArray text;
    WriteTo(pages, [&text](const QByteArray& part) { text += part; });
    return text;
}

}  // namespace platform::report
