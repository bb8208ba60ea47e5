#pragma once

namespace platform {

// Window geometry is kept in twips (1/1440 inch); at the screen's 96 dots per
// inch one pixel is 15 twips.
constexpr int TwipsPerPixel = 15;
constexpr int ToPixels(int twips) { return twips / TwipsPerPixel; }
constexpr int ToTwips(int pixels) { return pixels * TwipsPerPixel; }

}  // namespace platform
