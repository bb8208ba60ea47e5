#pragma once

// Long report work with its progress in sight: a run, an export to a file,
// printing. When the work takes more than a moment, a small window (holding
// the other windows, so that nothing else is started meanwhile) says how far
// it is, and its Cancel stops it: a cancelled run leaves no pages and its
// caller shows nothing; a cancelled export leaves no file (and an existing
// one as it was).
//
//   if (!platform::report::RunWithProgress(report))
//       return;  // cancelled
//   const bool written = platform::report::WorkWithProgress(
//       QStringLiteral("Writing the report"), [&](const PageProgress& progress) {
//           return pdf.Export(pages, progress);
//       });
//
// Both go through the program's one progress window (WorkerProgress), and
// neither re-enters the event loop from inside the work. The run stays on
// this thread (its layouts' handlers are this thread's objects) and is made a
// few rows at a time from the event loop; output works on a thread of its
// own, as it only reads the pages.

#include <functional>

class QString;

namespace platform::report {

class Report;

// After each page of an output: the pages done and the pages in all; false
// asks the output to stop.
using PageProgress = std::function<bool(int done, int total)>;

// Runs `report`; false when the collector cancelled it. The window shows once
// the run has taken `showAfterMs`. What the run raises reaches the caller.
bool RunWithProgress(Report& report, int showAfterMs = 700);

// Runs `work` off the user-interface thread, `title` ("Writing the report")
// in the window with the page it is at; gives what `work` gives (false when
// it stopped because the collector cancelled it). What `work` raises reaches
// the caller.
bool WorkWithProgress(const QString& title, const std::function<bool(const PageProgress&)>& work,
                      int showAfterMs = 700);

}  // namespace platform::report
