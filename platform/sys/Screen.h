#pragma once

#include <functional>

namespace platform::sys {

// Width of the primary screen in pixels; tests may fix it.
int ScreenWidthPixels();
void SetScreenWidthForTesting(std::function<int()> source);

}  // namespace platform::sys
