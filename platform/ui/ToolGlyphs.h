#pragma once

#include <QIcon>

namespace platform::ui {

// The small pictures of tool buttons, drawn at the size asked for, so that
// they stay sharp at every screen size and need no picture files.
enum class Glyph { Add, Edit, Delete, Report, Day, Week, ZoomIn, ZoomOut };

// The glyph in dark teal on a transparent ground, with a greyed look for a
// tool that is switched off.
QIcon ToolGlyph(Glyph glyph, int size = 16);

}  // namespace platform::ui
