#pragma once

// Output of a page collection: PDF (over the same painting as the screen,
// fonts embedded), RTF (our own writer: positioned frames with texts, fonts,
// bold and italic, and pictures) and the printer.
//
//   platform::report::PdfExport pdf;
//   pdf.SetFileName("/home/me/report.pdf");   // a full path
//   pdf.Export(report.Pages());               // the file is complete on return
//
// Both filters write to a temporary file beside the target and rename it, so
// the file never exists half-written. Failures raise platform::ComError.
// Given a PageProgress (RunProgress.h), each output tells it of every page
// done and stops when it answers false: an export then writes no file and
// gives false.

#include "platform/report/Pages.h"
#include "platform/report/RunProgress.h"

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace platform::report {

class PdfExport {
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& path) { m_fileName = path; }
    bool Export(const PageCollection& pages, const PageProgress& progress = {}) const;

private:
    QString m_fileName;
};

class RtfExport {
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& path) { m_fileName = path; }
    bool Export(const PageCollection& pages, const PageProgress& progress = {}) const;

    // The RTF text of the pages.
    static QByteArray Write(const PageCollection& pages);
    // The same, handed to `write` part by part (the header, then a page at a
    // time), so that a long report is never held whole; false when stopped.
    static bool WriteTo(const PageCollection& pages, const std::function<void(const QByteArray&)>& write,
                        const PageProgress& progress = {});

private:
    QString m_fileName;
};

// Prints pages `from` to `to` (1-based, inclusive; 0 for the last) on a
// printer the caller has set up. Raises when the printer cannot be started;
// false when stopped (the print job is then aborted).
bool PrintPages(const PageCollection& pages, QPrinter& printer, int from = 1, int to = 0,
                const PageProgress& progress = {});

// Asks for a printer with the platform's print dialog (through the modal
// runner) and prints the chosen pages off the user-interface thread, with
// the progress window; false when the user cancels either.
bool PrintWithDialog(const PageCollection& pages, QWidget* parent = nullptr);

}  // namespace platform::report
