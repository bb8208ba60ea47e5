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

#include "platform/report/Pages.h"

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace platform::report {

class PdfExport {
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& path) { m_fileName = path; }
    void Export(const PageCollection& pages) const;

private:
    QString m_fileName;
};

class RtfExport {
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& path) { m_fileName = path; }
    void Export(const PageCollection& pages) const;

    // The RTF text of the pages.
    static QByteArray Write(const PageCollection& pages);
    // The same, handed to `write` part by part (the header, then a page at a
    // time), so that a long report is never held whole.
    static void WriteTo(const PageCollection& pages, const std::function<void(const QByteArray&)>& write);

private:
    QString m_fileName;
};

// Prints pages `from` to `to` (1-based, inclusive; 0 for the last) on a
// printer the caller has set up. Raises when the printer cannot be started.
void PrintPages(const PageCollection& pages, QPrinter& printer, int from = 1, int to = 0);

// Asks for a printer with the platform's print dialog (through the modal
// runner) and prints the chosen pages; false when the user cancels.
bool PrintWithDialog(const PageCollection& pages, QWidget* parent = nullptr);

}  // namespace platform::report
