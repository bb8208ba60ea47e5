#pragma once

// The scripts a page view puts into its pages (PageView.h): the channel
// between the page and the view, the reports of the collector's input, and
// the program's font faces under the names the pages ask for.

#include <QString>

namespace platform::html {

// Runs in the top page only: the channel to the view, and the entry points
// through which the view sends patches and the frames send their reports.
QString TopScript();
// Runs in every frame of the program's pages: reports the user's input to
// the view, and keeps links from being followed by the engine.
QString FrameScript();
// Adds the program's faces to a page, fetched only when the page uses them.
QString FontScript();
// Evaluates `expression` in the frame at `framePath` (the indexes of its
// frames from the top, joined by dots) with the frame's window as `this`
// and in scope; the script's result is the expression's.
QString EvaluateScript(const QString& framePath, const QString& expression);

}  // namespace platform::html
