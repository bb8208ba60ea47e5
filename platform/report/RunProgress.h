#pragma once

// Runs a report the collector waits for with its progress in sight. When the
// run takes more than a moment, a small window (application-modal, so that
// nothing else is started meanwhile) says how many of the report's items are
// laid out, and its Cancel stops the run at the next item: a cancelled run
// leaves no pages, and its caller shows nothing.
//
//   if (!platform::report::RunWithProgress(report, [&] { report.Run(); }))
//       return;  // cancelled
//
// The run stays on this thread (its layouts' handlers are this thread's
// objects); the window lets the event loop run between the items.

#include <functional>

namespace platform::report {

class Report;

// Runs `run`, which runs `report`; false when the collector cancelled it.
// The window shows once the run is expected to take longer than
// `showAfterMs`. What `run` raises reaches the caller.
bool RunWithProgress(Report& report, const std::function<void()>& run, int showAfterMs = 700);

}  // namespace platform::report
