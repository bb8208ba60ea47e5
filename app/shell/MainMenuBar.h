#pragma once

namespace platform::ui {
class ToolBands;
}

// The main window's menus and tool bar: their entries, in their order, with
// their captions and tips, and the tools that stand in no band. What each
// entry does is MainCommands' business.
class MainMenuBar {
public:
    // Fills an empty tool set; entries the start has not enabled yet stay off.
    static void Build(platform::ui::ToolBands& tools);
};
