#pragma once

// The export of a shown report to a file the collector names, shared by the
// program's report windows:
//
//   const QString written = platform::report::ExportByChoice(viewer->Pages(), formColour);
//   // empty: the collector cancelled or kept an existing file
//
// The save dialog offers the PDF and RTF filters and opens on RTF with an
// empty name. A name without an extension takes the chosen filter's. An
// existing file is replaced only when the collector answers Yes to the
// overwrite question, a coloured message box in the colour given (BBGGRR);
// the save dialog asks no question of its own.
// The pages are then written by the chosen filter; a failure to write raises
// platform::ComError and leaves any existing file as it was.

#include "platform/report/Pages.h"

#include <QString>

namespace platform::report {

// The dialog's filter: entry 1 PDF, entry 2 RTF.
inline constexpr int kPdfFilterIndex = 1;
inline constexpr int kRtfFilterIndex = 2;
QString ExportFilter();

// The file name the export writes for a chosen name and filter entry: the
// filter's extension added when the name has none.
QString ExportFileName(const QString& chosen, int filterIndex);

// Writes the pages as PDF (filter entry 1) or RTF (entry 2) off the
// user-interface thread, with the progress window once it takes more than a
// moment; false when the collector cancelled it (no file is written) or for
// another entry.
bool ExportPages(const PageCollection& pages, const QString& fileName, int filterIndex);

// The whole export: dialog, overwrite question, file. Gives the file written,
// or the empty text when nothing was written (cancelled at any step).
QString ExportByChoice(const PageCollection& pages, const QString& questionColour);

}  // namespace platform::report
