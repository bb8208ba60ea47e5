/*
 * Works out where a section's controls end up once their heights are known, and turns check boxes,
 * lines and shapes into page items. ShiftUnderControlsAbove goes down the section and gives each
 * control its shift from those above it; GrownHeight reads these shifts, so it has to come after.
 * The item makers depend on neither: they place each item at top 0 of its control.
 */
#include "platform/report/BandLayout_p.h"

#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <algorithm>
#include <climits>

namespace platform::report::detail {

namespace {

// The two lowest tops among the controls wholly above the control at
// `order[at]`, and which of them (its place in `order`) is the lowest.
struct TopsAbove {
    // Heights count downwards, so the highest number is the lowest place on the page. INT_MIN
    // means no such control.
    int highestTop = INT_MIN;
    int secondTop = INT_MIN;
    size_t highestIndex = 0;
};

TopsAbove LowestTopsAbove(const std::vector<PlacedControl>& placed, const std::vector<size_t>& order, size_t at)
{
    TopsAbove tops;
    // A place no control has, so with none above nothing is taken for the lowest.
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
        // How far the bottom of the control above has moved: its own shift and its change in
        // height. Moved down 200 and shrunk from 300 to 240, it passes on 140.
        const int moved = q.shift + (q.height - (q.origBottom - q.origTop));
        // The first value is taken as it is, since a maximum with the starting 0 would never let a
        // control move up.
        shift = any ? std::max(shift, moved) : moved;
        any = true;
    }
    return any ? shift : 0;
}

}  // namespace

void ShiftUnderControlsAbove(std::vector<PlacedControl>& placed)
{
    std::vector<size_t> order(placed.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts places, not the controls, so the caller's order stays. Going from the top down means
    // every shift read from above is already final: if A at 0-300 grows by 200, B at 300-600 moves
    // 200, and C at 700 takes its 200 from B alone.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return placed[a].origTop < placed[b].origTop; });
    for (size_t oi = 0; oi < order.size(); ++oi)
        placed[order[oi]].shift = ShiftUnderAbove(placed, order, oi);
}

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
    // Only the change of the lowest bottom counts, so the blank space under the controls is kept.
    // In a section of 1000, a lowest bottom going from 800 to 1100 gives 1300.
    const int delta = finalBottom - origBottom;
    if (delta > 0 && section.CanGrow())
        height += delta;
    else if (delta < 0 && section.CanShrink())
        height = std::max(0, height + delta);
    // A control may be designed to reach past its section. One ending at 600 in a section of 500
    // changes nothing in delta, yet the section must be 600 high to hold it.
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
    // A box 1500 wide and 300 high leaves 1500 - 195 - 60 = 1245 for the caption. A narrow box can
    // leave nothing, and the item then goes without one.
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
    // Only heights are made relative to the control; the x values stay those of the section. With
    // a top of 900, ends at 900 and 1000 become 0 and 100.
    item.line = QLine(line.X1(), line.Y1() - top, line.X2(), line.Y2() - top);
    // A level or upright line has no height or width of its own; at least 1 keeps its rect from
    // being empty.
    item.rect = QRect(line.Left(), 0, std::max(1, line.Width()), std::max(1, line.Height()));
    item.lineColor = line.LineColor();
    item.lineWeight = line.LineWeight();
    return item;
}

PageItem ShapeItem(const Shape& shape)
{
    PageItem item;
    // Any style other than the two named is drawn as a plain rectangle.
    item.kind = shape.Style() == ShapeStyle::Ellipse          ? PageItem::Kind::Ellipse
                : shape.Style() == ShapeStyle::RoundRectangle ? PageItem::Kind::RoundRectangle
                                                              : PageItem::Kind::Rectangle;
    item.rect = QRect(shape.Left(), 0, shape.Width(), shape.Height());
    item.fillColor = shape.BackColor();
    item.lineColor = shape.LineColor();
    item.lineWeight = shape.LineWeight();
    return item;
}

}  // namespace platform::report::detail
