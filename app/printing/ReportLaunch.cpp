/*
 * Runs one report from start to finish: makes a catalogue, looks up the entry by name, lets the
 * caller adjust its report, hands over the SQL and passes the result to a replaceable display
 * function. Run holds the catalogue and the entry in local shared pointers, so both last through a
 * modal display. The title is noted before the display starts, and LastShownTitle reads it back.
 */
#include "printing/ReportLaunch.h"

#include "printing/frmReportDisplay.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Hourglass.h"

#include "reports/Reportorium.h"

namespace ReportLaunch {

namespace {

QString& LastTitle()
{
    static QString title;
    return title;
}

// A layout without lblReportTitle gives an empty title; the ComError is passed over so that it
// cannot stop the launch.
QString TitleOf(const platform::report::Report& report)
{
    try {
        return report.Get<platform::report::TextControl>(QStringLiteral("lblReportTitle")).Text();
    } catch (const platform::ComError& e) {
        platform::PassedOver("ReportLaunch::TitleOf", e);
        return QString();
    }
}

}  // namespace

// The report has to be set before Show, because Show blocks until the window closes and then
// unloads it.
std::function<void(std::shared_ptr<platform::report::Report> report)> ShowReport =
    [](std::shared_ptr<platform::report::Report> report) {
        frmReportDisplay::Instance().SetReport(std::move(report));
        frmReportDisplay::Show();
    };

// The text ends in a space and has no WHERE, so a clause can be joined straight on. The LEFT JOINs
// keep items that lack an artist, photo or valuation: one without an amount still gives a row,
// with TrueAmount '(none)'.
QString SummaryQuery()
{
    return QStringLiteral(
        "SELECT Items.CollectionID, Items.ID, Trim([Items].[InventoryNumber]) AS InventoryNumber, Artists.Name, "
        "Items.GeneralNotes, Items.Title, Items.Signed, Items.Signage, Items.HistoryNotes, "
        "Category.Category,SubCategory.SubCategory, Location.Location, Items.AlarmCode, Items.DimensionsHeight, "
        "Items.DimensionsWidth, Items.DimensionsDepth, Items.DimensionsUnits, Items.DimensionsDetails, "
        "Items.DimensionsUnits, Items.SaleDetails, Items.OriginalDate, DefaultPhotos.Path, DefaultPhotos.Title AS "
        "PhotographTitle, IIf(IsNull([amount]),'(none)',[amount]) AS TrueAmount, "
        "Report_Present_Valuations.AmountUpper, Medium.Medium FROM ((((((Items LEFT JOIN Artists ON Items.Artist = "
        "Artists.ID) LEFT JOIN Location ON Items.Location = Location.ID) LEFT JOIN CATEGORY ON (Items.CollectionID = "
        "Category.CollectionID) AND (Items.Category = Category.ID)) LEFT JOIN SUBCATEGORY ON (Items.CollectionID = "
        "SubCategory.CollectionID) AND (Items.Subcategory = SubCategory.ID)) LEFT JOIN Medium ON (Items.CollectionID = "
        "Medium.CollectionID) And (Items.Medium = Medium.ID)) LEFT JOIN Report_Present_Valuations ON Items.ID = "
        "Report_Present_Valuations.PennetID) LEFT JOIN DefaultPhotos ON Items.ID = DefaultPhotos.PennetID ");
}

QString LastShownTitle() { return LastTitle(); }

void Run(const Request& request)
{
    platform::ui::Hourglass hourglass;
    std::shared_ptr<Reportorium::ICReports> catalogue = Reportorium::CreateCatalogue();
    catalogue->SetMainAppPath(platform::sys::ProgramFolder());
    if (request.functionType)
        catalogue->SetFunctionType(*request.functionType);
    std::shared_ptr<Reportorium::ICReport> entry = catalogue->Item(request.entry);
    if (!entry)
        throw platform::ComError(91, QStringLiteral("ReportLaunch"),
                                 QStringLiteral("Object variable or With block variable not set"));
    entry->SetCustomDate(QStringLiteral("Short Date"));
    std::shared_ptr<platform::report::Report> report = entry->Report();
    // An entry that answers with another name is still shown, but with neither the caller's
    // settings nor its SQL.
    if (entry->Name() == request.entry) {
        if (request.configure && report)
            request.configure(*report);
        entry->SetSQL(request.sql);
    }
    // Read after configure, so that a title set there is the one noted.
    LastTitle() = report ? TitleOf(*report) : QString();
    // ShowReport may block until the viewer closes, so the pointer is restored first.
    hourglass.Restore();
    // A run the collector cancelled has nothing to show.
    if (ShowReport && !(report && report->WasCancelled()))
        ShowReport(report);
}

}  // namespace ReportLaunch
