#pragma once

// Starting the program as its main does, and waiting as the collector does
// for the start to end: the loading window shown by the window system, the
// steps under it run, the main window made.
//
//   ASSERT_TRUE(testsupport::StartTheProgram(&exitCode));
//   frmMain& main = *frmMain::Instance();

#include "shell/ShellWindowLink.h"
#include "shell/modProgramStart.h"
#include "support/Waits.h"

#include <memory>
#include <optional>

namespace testsupport {

// True once the main window was made; false when the program ended at once
// (`exitCode` then tells how), a step under the loading window failed, or the
// start did not end in time.
inline bool StartTheProgram(int* exitCode)
{
    // What the program's main does before its start.
    InstallShellWindowLink();
    auto ended = std::make_shared<std::optional<bool>>();
    if (!modGeneral::Start(exitCode, [ended](bool started) { *ended = started; }))
        return false;
    return testsupport::WaitUntil([ended] { return ended->has_value(); }, kPatience) && **ended;
}

}  // namespace testsupport
