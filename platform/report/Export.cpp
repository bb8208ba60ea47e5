/*
 * Sends finished pages to a PDF file, an RTF file or a printer. PDF and print share PaintAll,
 * which scales each page from twips to the device's dots; RTF goes through WriteTo instead. The
 * two exports run alike: check the name, open the file, write, and commit only when every page was
 * done, so that a stop or an error leaves before the commit. For PDF and print the first page's
 * paper is set before the painter begins, and PaintAll sets it for the pages after.
 */
#include "platform/report/Export.h"

#include "platform/core/ComError.h"
#include "platform/core/WholeSaveFile.h"
#include "platform/ui/ModalRunner.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace platform::report {

namespace {
// The error number for every failure to name, open, start or finish an export file.
constexpr qint32 kPathAccess = 75;

// A twip is a twentieth of a point, so the A4 used for an empty size, 11906 by 16838, comes to
// 595.3 by 841.9 points.
QPageSize PageSizeOf(const QSize& twips)
{
    const QSize paper = twips.isEmpty() ? QSize(11906, 16838) : twips;
    return QPageSize(QSizeF(paper.width() / 20.0, paper.height() / 20.0), QPageSize::Point, QString(),
                     QPageSize::FuzzyMatch);
}

QPageLayout::Orientation OrientationOf(const QSize& twips)
{
    return twips.width() > twips.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Qt turns the page size itself when the orientation is landscape, so it must be given upright.
// Paper of 16838 by 11906 goes in as 11906 by 16838 with Landscape; passed as it is, it would be
// turned twice.
QPageSize PortraitSizeOf(const QSize& twips)
{
    QSize t = twips;
    if (t.width() > t.height())
        t.transpose();
    return PageSizeOf(t);
}

// A name of blanks alone counts as none. A relative name is taken from the current folder, and
// `filter` becomes the source named in the error.
QString TargetPath(const QString& fileName, const char* filter)
{
    if (fileName.trimmed().isEmpty())
        throw ComError(kPathAccess, QLatin1String(filter), QStringLiteral("No output file name was given."));
    return QFileInfo(fileName).absoluteFilePath();
}

[[noreturn]] void ThrowWrite(const QString& path, const QString& why, const char* filter)
{
    throw ComError(kPathAccess, QLatin1String(filter), QStringLiteral("Cannot write '%1': %2").arg(path, why));
}

// Gives the file its name, or raises with the reason it cannot be whole.
void Commit(WholeSaveFile& file, const QString& path, const char* filter)
{
    if (!file.commit())
        ThrowWrite(path, file.Reason(), filter);
}

// Paints pages `from` to `to`, here counted from 0 and both included, with a painter already begun
// on the device. False as soon as `progress` asks to stop, even after the last page.
bool PaintAll(const PageCollection& pages, QPagedPaintDevice& device, QPainter& painter, double dpi, int from, int to,
              const PageProgress& progress)
{
    // There are 1440 twips to the inch: at 1200 dots per inch, 12 twips become 10 dots.
    const double scale = dpi / 1440.0;
    for (int i = from; i <= to; ++i) {
        const Page page = pages.Item(i);
        // Beginning the painter has already opened the first page. For the others, size and
        // orientation must be set before newPage, which opens the page with them.
        if (i > from) {
            device.setPageSize(PortraitSizeOf(page.PaperTwips()));
            device.setPageOrientation(OrientationOf(page.PaperTwips()));
            device.newPage();
        }
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, page);
        painter.restore();
        // Counts within the range, so indexes 2 to 4 are told as 1, 2 and 3 of 3.
        if (progress && !progress(i - from + 1, to - from + 1))
            return false;
    }
    return true;
}
}  // namespace

bool PdfExport::Export(const PageCollection& pages, const PageProgress& progress) const
{
    const QString path = TargetPath(m_fileName, "PdfExport");
    WholeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ThrowWrite(path, file.errorString(), "PdfExport");
    bool whole = true;
    {
        // The writer and painter live in a block of their own so that the PDF is finished and both
        // are gone before the file is committed.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Railkeep"));
        writer.setResolution(1200);
        const QSize first = pages.IsEmpty() ? QSize() : pages.Item(0).PaperTwips();
        writer.setPageSize(PortraitSizeOf(first));
        writer.setPageOrientation(OrientationOf(first));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            ThrowWrite(path, QStringLiteral("the PDF writer could not start"), "PdfExport");
        // An empty collection still gives a PDF, with the one blank page the painter opened.
        if (!pages.IsEmpty())
            whole = PaintAll(pages, writer, painter, writer.resolution(), 0, pages.Count() - 1, progress);
        painter.end();
    }
    // Stopped: the file goes, and a file of that name stays as it was.
    if (!whole)
        return false;
    Commit(file, path, "PdfExport");
    return true;
}

bool RtfExport::Export(const PageCollection& pages, const PageProgress& progress) const
{
    const QString path = TargetPath(m_fileName, "RtfExport");
    WholeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ThrowWrite(path, file.errorString(), "RtfExport");
    if (!WriteTo(
            pages, [&file](const QByteArray& part) { file.write(part); }, progress))
        return false;
    Commit(file, path, "RtfExport");
    return true;
}

bool PrintPages(const PageCollection& pages, QPrinter& printer, int from, int to, const PageProgress& progress)
{
    if (pages.IsEmpty())
        return true;
    const int last = pages.Count();
    // Clamping needs `last` to be at least 1, which the return above ensures. Of 10 pages, 8 to 20
    // prints 8 to 10, 5 to 3 prints page 5 alone, and 0 to 0 prints them all.
    from = std::clamp(from < 1 ? 1 : from, 1, last);
    to = std::clamp(to < 1 ? last : to, from, last);
    const QSize first = pages.Item(from - 1).PaperTwips();
    // Puts the origin at the paper's corner, not that of the printable area, as the page's twips
    // are measured from there.
    printer.setFullPage(true);
    // The report's paper replaces whatever size and orientation the printer was set to, the print
    // dialog's choice included.
    printer.setPageSize(PortraitSizeOf(first));
    printer.setPageOrientation(OrientationOf(first));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ComError(482, QStringLiteral("Printer"), QStringLiteral("Printer error"));
    const bool whole = PaintAll(pages, printer, painter, printer.resolution(), from - 1, to - 1, progress);
    // Has to come before the painter ends, since ending it would complete the job.
    if (!whole)
        printer.abort();
    painter.end();
    return whole;
}

bool PrintWithDialog(const PageCollection& pages, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    // The range starts at 1, so an empty report must not give 0 as its end.
    dialog.setMinMax(1, std::max(1, pages.Count()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (platform::ui::RunModal(dialog) != QDialog::Accepted)
        return false;
    // 1 and 0 mean the whole report to PrintPages; only a chosen page range replaces them.
    int from = 1, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    return WorkWithProgress(QStringLiteral("Printing the report"), [&](const PageProgress& progress) {
        return PrintPages(pages, printer, from, to, progress);
    });
}

}  // namespace platform::report
