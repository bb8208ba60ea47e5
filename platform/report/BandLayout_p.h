#pragma once

// Private: the laying out of a report's sections into bands, kept apart from
// the run that places the bands onto pages.
//   - texts (RunContext::LayoutText in ReportRunner_p.h, FitToWidth),
//   - controls moved as the ones above them grow or shrink (PlacedControl),
//   - pictures in their boxes (LayoutPicture),
//   - bands cut where they run past a page (SplitBand, FindCut).

#include "platform/report/ReportRunner_p.h"

#include <vector>

namespace platform::report {
class CheckBox;
class Line;
class Picture;
class Section;
class Shape;
}  // namespace platform::report

namespace platform::report::detail {

void Translate(PageItem& item, int dx, int dy);

// ---- texts

// The text with its line ends as "\n" and its tabs as four blanks.
QString PlainLines(const QString& text);
// Makes the font small enough for the widest line of the text to fit the
// width; true when it had to.
bool FitToWidth(const QString& text, int width, Font& font);

// ---- controls

// A control of a section as laid out: its designed top and bottom, the
// height it takes now, and how far it moves down (or up) from its place.
struct PlacedControl {
    int origTop = 0;
    int origBottom = 0;
    int height = 0;
    int shift = 0;
    QList<PageItem> items;  // relative to the control's final top
};

// A control keeps its distance to the controls directly above it (those
// with no other control wholly between): when they grow it moves down, when
// all of them shrink or are hidden it moves up by what they gave back. Of
// several, the one that moves it least far up counts, so nothing ends up
// over a control that kept its height.
void ShiftUnderControlsAbove(std::vector<PlacedControl>& placed);
// The section's height once its controls have grown, shrunk or moved: it
// grows (CanGrow) or shrinks (CanShrink) by what they did.
int GrownHeight(const Section& section, const std::vector<PlacedControl>& placed);
PageItem CheckBoxItem(const CheckBox& box);
PageItem LineItem(const Line& line);
PageItem ShapeItem(const Shape& shape);

// ---- pictures

// The items a picture control prints: the picture in the part of its box its
// size mode gives, and its border.
void LayoutPicture(const Picture& picture, QList<PageItem>& items);

// ---- cutting bands across pages

// Splits a band at `cut`: the part above stays in `band`, the rest is returned
// with its top at 0.
Band SplitBand(Band& band, int cut);
// The highest cut at or above `limit` that cuts no picture, check box or line
// of text in two.
int FindCut(const Band& band, int limit);
// The room a band needs to begin on a page: down to the end of its first line
// of text or of the first other thing it prints; none when it prints nothing.
int LeadHeight(const Band& band);

}  // namespace platform::report::detail
