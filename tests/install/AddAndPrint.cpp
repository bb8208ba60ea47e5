// The main program as it ships, its own main() compiled in beside this file,
// started on an installed program folder (RAILKEEP_PROGRAM_FOLDER): once the
// main window is up, an item titled RAILKEEP_ITEM_TITLE is added to a new
// collection through the program's item record, and the Summary report of
// that collection is printed, through the report library the installed
// folder registers, as a PDF to RAILKEEP_PRINT_TO. The standard output then
// says "printed", or "failed: " and the error; the main window is then
// closed, so that the program ends by its own road.
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "reports/Reportorium.h"
#include "shell/frmMain.h"
#include "support/WhenTheMainWindowShows.h"

#include "platform/db/Connection.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

void AddAndPrint()
{
    platform::db::Connection& db = *modDatabase::SharedConnection();
    db.Execute(QStringLiteral("INSERT INTO Collections (CollectionName, CollectionType) VALUES ('Installed', 4)"));
    const qint32 collection = db.Scalar(QStringLiteral("SELECT MAX(ID) FROM Collections")).toInt();
    CItem item;
    item.BeginEdit();
    item.SetCollectionID(collection);
    item.SetTitle(qEnvironmentVariable("RAILKEEP_ITEM_TITLE"));
    item.ApplyEdit();

    std::shared_ptr<Reportorium::ICReports> reports = Reportorium::CreateCatalogue();
    reports->SetMainAppPath(platform::sys::ProgramFolder());
    reports->SetFunctionType(4);
    auto entry = reports->Item(QStringLiteral("Summary"));
    if (!entry)
        throw std::runtime_error("the report library has no Summary");
    entry->SetSQLConnectionObject(&db);
    entry->SetCustomDate(QStringLiteral("Short Date"));
    entry->SetSQL(QStringLiteral("SELECT * FROM Report_Summary WHERE CollectionID = %1").arg(collection));
    // Setting the statement runs the report.
    platform::report::PdfExport pdf;
    pdf.SetFileName(qEnvironmentVariable("RAILKEEP_PRINT_TO"));
    pdf.Export(entry->Report()->Pages());
}

// Runs as the application object is made, before start-up.
void Drive()
{
    testsupport::WhenTheMainWindowShows([](frmMain* main) {
        try {
            AddAndPrint();
            Say(QStringLiteral("printed"));
        } catch (const std::exception& e) {
            Say(QStringLiteral("failed: ") + QString::fromLocal8Bit(e.what()));
        }
        main->close();
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Drive)
