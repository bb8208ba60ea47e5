#pragma once

namespace platform {

// Window geometry is kept in twips (1/1440 inch); at the screen's 96 dots per
// inch one pixel is 15 twips.
constexpr int TwipsPerPixel = 15;

// A place or a length in twips, in whole pixels: the whole pixels it spans,
// the part of a pixel left over dropped (towards zero). This is the one rule
// by which every window turns its design's twips into pixels; the controls
// are placed by it through platform/ui/Placement.h. A place worked out in
// parts of a twip (half of a margin) is taken as it is.
constexpr int ToPixels(double twips) { return static_cast<int>(twips / TwipsPerPixel); }
constexpr int ToTwips(int pixels) { return pixels * TwipsPerPixel; }

}  // namespace platform
