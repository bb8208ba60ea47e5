/*
 * Leads a report from the save dialog to a written PDF or RTF file. ExportByChoice asks for a name
 * and a filter entry, has ExportFileName settle the final name, asks before replacing a file and
 * hands the pages to ExportPages, which runs the writer. The filter entry travels through all
 * three steps and decides both extension and file type.
 */
#include "platform/report/ExportChoice.h"

#include "platform/report/Export.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Prompt.h"

#include <QFileInfo>

namespace platform::report {

// The order matters: entries are parted by ";;" and counted from 1, so they must stay in step with
// kPdfFilterIndex and kRtfFilterIndex.
QString ExportFilter() { return QStringLiteral("Portable Document Format (*.pdf);;Rich Text Format (*.rtf)"); }

QString ExportFileName(const QString& chosen, int filterIndex)
{
    // With the RTF entry "sales" becomes "sales.rtf", while "sales.txt" keeps its name and still
    // gets RTF content.
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    if (filterIndex == kPdfFilterIndex)
        return chosen + QStringLiteral(".pdf");
    if (filterIndex == kRtfFilterIndex)
        return chosen + QStringLiteral(".rtf");
    return chosen;
}

bool ExportPages(const PageCollection& pages, const QString& fileName, int filterIndex)
{
    if (filterIndex != kPdfFilterIndex && filterIndex != kRtfFilterIndex)
        return false;
    // A copy shares the pages: they stay for the export whatever becomes of
    // the report meanwhile.
    const PageCollection kept = pages;
    // The work captures locals by reference, so it must have ended before WorkWithProgress
    // returns.
    return WorkWithProgress(QStringLiteral("Writing the report"), [&](const PageProgress& progress) {
        if (filterIndex == kPdfFilterIndex) {
            PdfExport pdf;
            pdf.SetFileName(fileName);
            return pdf.Export(kept, progress);
        }
        RtfExport rtf;
        rtf.SetFileName(fileName);
        return rtf.Export(kept, progress);
    });
}

QString ExportByChoice(const PageCollection& pages, const QString& questionColour)
{
    ui::FileChoice choice;
    choice.mode = ui::FileChoice::Mode::Save;
    choice.title = QStringLiteral("Export");
    choice.filter = ExportFilter();
    choice.filterIndex = kRtfFilterIndex;
    choice.kind = ui::FileKind::Reports;
    // The overwrite question below is the only one: the dialog asks none.
    choice.confirmOverwrite = false;
    const ui::ChosenFile chosen = ui::CurrentChooser().ChooseFileAndFilter(choice);
    if (chosen.path.isEmpty())
        return QString();
    if (chosen.filterIndex != kPdfFilterIndex && chosen.filterIndex != kRtfFilterIndex)
        return QString();
    // The extension comes first, so that the check below looks for "sales.rtf", the file really
    // written, and not for "sales".
    const QString file = ExportFileName(chosen.path, chosen.filterIndex);
    if (QFileInfo::exists(file)) {
        ui::PromptRequest box;
        box.kind = ui::PromptKind::Generic;
        box.title = QStringLiteral("Warning.");
        box.text = QStringLiteral("File already exists. Overwrite existing file?");
        box.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
        box.colour = questionColour;
        // Any answer but the exact button text "Yes" keeps the existing file.
        if (ui::CurrentPrompter().Ask(box) != QLatin1String("Yes"))
            return QString();
    }
    return ExportPages(pages, file, chosen.filterIndex) ? file : QString();
}

}  // namespace platform::report
