/*
 * Cuts a laid-out band at a height, so that one part stays on the page and the rest goes on to the
 * next. SplitBand does not look for a good place itself: FindCut has to be asked first, and raises
 * the wished cut until it crosses no line of text, picture or check box. SplitBand then shares out
 * the items by where they lie and measures the tail's items from its own top. LeadHeight cuts
 * nothing and only reads the band.
 */
#include "platform/report/BandLayout_p.h"

#include <algorithm>
#include <cmath>

namespace platform::report::detail {

// Moves both rect and line, whatever the item's kind. The tops of text lines are measured from
// rect, so they go along unchanged.
void Translate(PageItem& item, int dx, int dy)
{
    item.rect.translate(dx, dy);
    item.line.translate(dx, dy);
}

namespace {

// The two halves of a band being split.
struct BandHalves {
    Band head;
    Band tail;

    void Above(const PageItem& item) { head.items.append(item); }
    // Taken by value, so the move leaves the item in the band as it was.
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
    // Here the line starts above the cut and ends below it, so the two heights differ and the
    // division is never by zero. A line from (0,0) to (100,200) cut at 50 gives t = 0.25 and x =
    // 25: the head gets (0,0)-(25,50), the tail (25,0)-(100,150).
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
        // Line tops count from the text's own top, hence the cut is compared as `split`. A line
        // that ends exactly at the cut stays; one that crosses it goes whole to the tail.
        if (l.top + l.height <= split) {
            a.lines.append(l);
            continue;
        }
        if (firstTailTop < 0)
            firstTailTop = l.top;
        b.lines.append(l);
    }
    a.rect = QRect(item.rect.left(), top, item.rect.width(), split);
    // For a text at 100 with 240-high lines at 0, 240 and 480, a cut at 400 gives split 300. The
    // second line ends at 480 and is the first of the tail, so shift is 240 and the tail's lines
    // start at 0 and 240.
    const int shift = firstTailTop < 0 ? split : std::min(firstTailTop, split);
    for (auto& l : b.lines)
        l.top -= shift;
    b.rect = QRect(item.rect.left(), 0, item.rect.width(), std::max(0, item.rect.height() - shift));
    if (firstTailTop >= 0)
        b.rect.moveTop(std::max(0, top + firstTailTop - cut));
    // A half without lines is still kept when it has a fill, so the background goes on across the
    // cut.
    if (!a.lines.isEmpty() || a.fillColor.isValid())
        halves.head.items.append(a);
    if (!b.lines.isEmpty() || b.fillColor.isValid())
        halves.tail.items.append(b);
}

// A rectangle or ellipse across the cut is drawn in two parts.
void SplitShape(const PageItem& item, int cut, BandHalves& halves)
{
    PageItem a = item, b = item;
    // The bottom of a QRect is its last row, top + height - 1. A shape at 100 of height 300 cut at
    // 250 therefore ends at 249, leaving 150 above and 150 below.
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

}  // namespace

Band SplitBand(Band& band, int cut)
{
    BandHalves halves;
    halves.head.height = cut;
    halves.tail.height = std::max(0, band.height - cut);
    halves.head.keepTogether = halves.tail.keepTogether = band.keepTogether;
    for (const PageItem& item : band.items) {
        const int top = item.rect.top();
        // Worked out from the height because QRect::bottom() is one less. Items that only touch
        // the cut then count as wholly on one side.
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
    // Only now may the band be overwritten, since the loop reads its items.
    band = std::move(halves.head);
    return std::move(halves.tail);
}

int FindCut(const Band& band, int limit)
{
    int cut = limit;
    // Goes round again after each change, because a raised cut may cross an item already passed.
    // With a limit of 1000, a text line at 700-940 is passed, a picture at 900-1200 raises the cut
    // to 900, and the next round raises it to 700. The cut only ever goes up the page, so this
    // ends; it reaches 0 when a picture at the band's top runs past the limit.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& item : band.items) {
            const int top = item.rect.top();
            const int bottom = top + item.rect.height();
            // Shapes and drawn lines pass this test without moving the cut, as SplitBand can draw
            // them in two.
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

int LeadHeight(const Band& band)
{
    // -1 stands for nothing found yet, as 0 can be a real bottom.
    int lead = -1;
    for (const auto& item : band.items) {
        int bottom = item.rect.top() + item.rect.height();
        if (item.kind == PageItem::Kind::Text && !item.lines.isEmpty())
            bottom = item.rect.top() + item.lines.first().top + item.lines.first().height;
        lead = lead < 0 ? bottom : std::min(lead, bottom);
    }
    // Never asks for more room than the band has, even when an item reaches past its end.
    return lead < 0 ? 0 : std::min(lead, band.height);
}

}  // namespace platform::report::detail
