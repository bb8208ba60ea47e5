// The road of one report from the main program's side: the report studio is
// registered in the program folder by the build's registration step, created
// by its programmatic identifier (the program never links it), handed the
// program's shared connection and run over a collection; the PDF is read
// back with pdftotext.
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "printing/ReportLaunch.h"
#include "reports/Reportorium.h"
#include "session/Session.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "valuations/frmArtistLibrary.h"
#include "valuations/frmPennetCostSchedule.h"
#include "valuations/frmValuationHistory.h"

#include "platform/core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/report/Export.h"
#include "platform/report/Format.h"
#include "platform/sys/ProgramFolder.h"

#include <QPushButton>

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using testsupport::Child;

namespace {

// Runs a program to its end and hands back what it wrote to standard output. A start that fails, a
// run longer than 60 seconds or an exit code other than 0 fails the test, but the expectations do
// not stop it: the caller still gets whatever text there is, perhaps none, and its own checks then
// fail on that.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The report studio registered in the program folder, as the build's
// registration step does for the laid-out program.
void RegisterReportStudio(const testsupport::TempProgramFolder& folder)
{
    // The tool takes the program folder first and the full path of the built library second. This
    // has to run before CreateCatalogue, which finds the studio through its registration.
    RunTool(
        QStringLiteral(RAILKEEP_BINARY_DIR "/bin/RkRegisterServer"),
        {folder.Path(), QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("libRailkeepReportorium.so"))});
}

// The text of a report's pages, through a PDF and pdftotext.
QString PdfText(const platform::report::Report& report, const QString& pdf)
{
    // The -raw option keeps the text in the order the page draws it, which lets callers test the
    // title with startsWith, and the last "-" sends the text to standard output. The KC
    // normalization turns ligatures and no-break spaces into plain letters and blanks, so that
    // phrases can be searched as they are typed here.
    platform::report::PdfExport exporter;
    exporter.SetFileName(pdf);
    exporter.Export(report.Pages());
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
        .normalized(QString::NormalizationForm_KC);
}

// An amount as the report library itself formats it, so that no currency sign or separator is
// written into the tests. It is normalized the same way as PdfText; otherwise a no-break space in
// the amount would never match the text read back.
QString Money(double amount)
{
    return platform::report::FormatValue(QVariant::fromValue(platform::Currency::FromDouble(amount)),
                                         QStringLiteral("Currency"))
        .normalized(QString::NormalizationForm_KC);
}

// A collection of two items: the Star valued 1200 with two cost entries, the
// Duchess with neither valuation nor costs.
struct RoadCollection {
    // Writes the rows through a connection that must already be open, and keeps the new IDs for
    // the tests to build their queries from.
    explicit RoadCollection(platform::db::Connection& db)
    {
        db.Execute(QStringLiteral("INSERT INTO Collections (CollectionName, CollectionType) VALUES ('Road test', 4)"));
        // The highest ID is the collection just added, as nothing else inserts between the two
        // statements.
        id = db.Scalar(QStringLiteral("SELECT MAX(ID) FROM Collections")).toLongLong();
        for (const char* title : {"Evening Star", "Duchess of Hamilton"})
            db.Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, OriginalDate, DimensionsUnits) VALUES "
                                      "(?, ?, '20010315', 'I')"),
                       {id, QLatin1String(title)});
        // The Star goes in first and the Duchess second, so the lowest and highest item IDs of the
        // collection tell them apart. A third title in the loop above would make MAX(ID) point at
        // that one instead.
        star = db.Scalar(QStringLiteral("SELECT MIN(ID) FROM Items WHERE CollectionID = ?"), {id}).toLongLong();
        duchess = db.Scalar(QStringLiteral("SELECT MAX(ID) FROM Items WHERE CollectionID = ?"), {id}).toLongLong();
        // One valuation over two items gives the Detail report two different averages: 1200 / 1 =
        // 1200 for the valuations and 1200 / 2 = 600 for the items.
        db.Execute(QStringLiteral(
                       "INSERT INTO ValuationHistory (PennetID, ValuationDate, Amount, AmountUpper, ValuationPresent) "
                       "VALUES (?, '20240101', 1200, 0, -1)"),
                   {star});
        // The budgets add up to 300 + 200 = 500 and the actual costs to 250 + 275 = 525, which
        // leaves a balance of 500 - 525 = -25. The older entry is inserted first, so a report that
        // merely kept the order of insertion would fail the newest-first check.
        db.Execute(QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate, Details, Budget, Actual) VALUES "
                                  "(?, '20240105', 'Lining out', 300, 250), (?, '20240210', 'New tender', 200, 275)"),
                   {star, star});
    }
    qint64 id = 0, star = 0, duchess = 0;
};

}  // namespace

TEST(EndToEndReports, TheSummaryOfACollectionThroughTheCatalogueCreatedByName)
{
    testsupport::TempProgramFolder folder;
    testsupport::ScriptedPrompter noBoxes;
    const QString built = testsupport::BuiltProgramFolder();
    RunTool(QStringLiteral(RAILKEEP_BINARY_DIR "/bin/RkRegisterServer"),
            {folder.Path(), QDir(built).filePath(QStringLiteral("libRailkeepReportorium.so"))});

    modDatabase::SetADOProvider();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    // The connection belongs to modDatabase and is only borrowed here; the reference must not be
    // used after ReleaseSharedConnection at the end of the test.
    platform::db::Connection& db = *modDatabase::SharedConnection();
    db.Execute(QStringLiteral("INSERT INTO Collections (CollectionName, CollectionType) VALUES ('Road test', 4)"));
    const qint64 collection = db.Scalar(QStringLiteral("SELECT MAX(ID) FROM Collections")).toLongLong();
    for (const char* title : {"Evening Star", "Duchess of Hamilton"})
        db.Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, OriginalDate, DimensionsUnits) VALUES (?, "
                                  "?, '20010315', 'I')"),
                   {collection, QLatin1String(title)});
    const qint64 starID =
        db.Scalar(QStringLiteral("SELECT MIN(ID) FROM Items WHERE CollectionID = ?"), {collection}).toLongLong();
    db.Execute(
        QStringLiteral("INSERT INTO ValuationHistory (PennetID, ValuationDate, Amount, AmountUpper, ValuationPresent) "
                       "VALUES (?, '20240101', 1200, 0, -1)"),
        {starID});

    std::shared_ptr<Reportorium::ICReports> reports = Reportorium::CreateCatalogue();
    reports->SetMainAppPath(platform::sys::ProgramFolder());
    reports->SetFunctionType(4);
    auto entry = reports->Item(QStringLiteral("Summary"));
    ASSERT_NE(entry, nullptr);
    // The entry is given a plain pointer to the shared connection, which is why the entry and the
    // catalogue are let go before the connection is released.
    entry->SetSQLConnectionObject(&db);
    entry->SetCustomDate(QStringLiteral("Short Date"));
    entry->Report()
        ->Get<platform::report::TextControl>(QStringLiteral("lblReportTitle"))
        .SetText(QStringLiteral("Road test"));
    // This asks for the page break after each item that the page checks below depend on. It is set
    // back to 0 before the entry is let go.
    entry->Report()->GetSection(QStringLiteral("Detail")).SetNewPage(2);
    // Sorting by title puts the Duchess before Evening Star, the reverse of the order they were
    // inserted in, so the page order also shows that the query's ORDER BY was kept.
    entry->SetSQL(
        QStringLiteral("SELECT * FROM Report_Summary WHERE CollectionID = %1 ORDER BY Title").arg(collection));

    const QString pdf = folder.File(QStringLiteral("road.pdf"));
    platform::report::PdfExport exporter;
    exporter.SetFileName(pdf);
    exporter.Export(entry->Report()->Pages());
    // pdftotext ends each page with a form feed, so splitting on it gives one string per page;
    // skipping empty parts drops the piece after the last form feed.
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // A new page after each item: Evening Star starts a page of its own after the Duchess's block.
    int duchess = -1, star = -1;
    // Finds the first page that names each item; -1 means that no page does.
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].contains(QLatin1String("Duchess of Hamilton")) && duchess < 0)
            duchess = i;
        if (pages[i].contains(QLatin1String("Evening Star")) && star < 0)
            star = i;
    }
    // Both positions must be good before the pages are cut into blocks. With the Duchess on page 0
    // and the Star on page 1, her block is mid(0, 1) and his is mid(1), everything to the end. A
    // missing Star stays at -1 and fails the second check.
    ASSERT_GE(duchess, 0) << text.toStdString();
    ASSERT_GT(star, duchess) << text.toStdString();
    EXPECT_FALSE(pages[star].contains(QLatin1String("Duchess of Hamilton")));
    const QString duchessBlock = QStringList(pages.mid(duchess, star - duchess)).join(QLatin1Char('\n'));
    const QString starBlock = QStringList(pages.mid(star)).join(QLatin1Char('\n'));
    EXPECT_TRUE(duchessBlock.contains(QLatin1String("(This Item has no valuation history details)")));
    EXPECT_TRUE(starBlock.contains(QLatin1String("(in)")));
    EXPECT_TRUE(starBlock.contains(QLatin1String("Valuation Summary")));
    EXPECT_FALSE(starBlock.contains(QLatin1String("(This Item has no valuation history details)")));
    // Cancel has to leave the report without pages, not merely stop a run.
    entry->Cancel();
    EXPECT_TRUE(entry->Report()->Pages().IsEmpty());
    entry->Report()->GetSection(QStringLiteral("Detail")).SetNewPage(0);
    entry.reset();
    reports.reset();
    modDatabase::ReleaseSharedConnection();
}

TEST(EndToEndReports, DetailAndCostsThroughTheCatalogueCreatedByName)
{
    testsupport::TempProgramFolder folder;
    testsupport::ScriptedPrompter noBoxes;
    RegisterReportStudio(folder);
    modDatabase::SetADOProvider();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    platform::db::Connection& db = *modDatabase::SharedConnection();
    const RoadCollection collection(db);

    std::shared_ptr<Reportorium::ICReports> reports = Reportorium::CreateCatalogue();
    reports->SetMainAppPath(platform::sys::ProgramFolder());
    reports->SetFunctionType(4);
    // The clause is appended directly to SummaryQuery(), so it starts with WHERE and brings its
    // own sort order.
    const QString clause = QStringLiteral("WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC").arg(collection.id);
    // Filled in the order of the names below: texts[0] is Detail and texts[1] is Costs.
    QStringList texts;
    for (const char* name : {"Detail", "Costs"}) {
        auto entry = reports->Item(QLatin1String(name));
        ASSERT_NE(entry, nullptr) << name;
        entry->SetSQLConnectionObject(&db);
        entry->SetCustomDate(QStringLiteral("Short Date"));
        auto report = entry->Report();
        report->Get<platform::report::TextControl>(QStringLiteral("lblReportTitle"))
            .SetText(QStringLiteral("Road ") + QLatin1String(name));
        report->GetSection(QStringLiteral("Detail")).SetNewPage(0);
        report->GetSection(QStringLiteral("GroupFooter1")).SetVisible(true);
        entry->SetSQL(ReportLaunch::SummaryQuery() + clause);
        // The text must be taken before Cancel, which empties the report's pages.
        texts << PdfText(*report, folder.File(QLatin1String(name) + QStringLiteral(".pdf")));
        entry->Cancel();
    }
    // Detail: the Duchess without a valuation still counts in the item average.
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Road Detail"))) << texts[0].toStdString();
    for (const QString& phrase :
         {QStringLiteral("Duchess of Hamilton"), QStringLiteral("(none)"), QStringLiteral("Evening Star"), Money(1200),
          QStringLiteral("Average Valuation"), QStringLiteral("Item Average Value"), Money(600)})
        EXPECT_TRUE(texts[0].contains(phrase)) << phrase.toStdString() << "\n" << texts[0].toStdString();
    // Costs: the Star's entries newest first with its balance, and the grand totals.
    const QString& costs = texts[1];
    // indexOf gives -1 for a missing entry. The check that tender is at least 0, together with
    // lining being greater than tender, therefore proves that both are there as well as their
    // order.
    const qsizetype tender = costs.indexOf(QStringLiteral("New tender")),
                    lining = costs.indexOf(QStringLiteral("Lining out"));
    EXPECT_TRUE(costs.startsWith(QStringLiteral("Road Costs"))) << costs.toStdString();
    EXPECT_TRUE(costs.contains(QStringLiteral("(No cost schedule details for this item)"))) << costs.toStdString();
    EXPECT_GE(tender, 0);
    EXPECT_GT(lining, tender);
    for (const QString& phrase :
         {QStringLiteral("Total Budget Costs: ") + Money(500), QStringLiteral("Total Actual Costs: ") + Money(525),
          QStringLiteral("Total Balance: ") + Money(-25)})
        EXPECT_TRUE(costs.contains(phrase)) << phrase.toStdString() << "\n" << costs.toStdString();
    reports.reset();
    modDatabase::ReleaseSharedConnection();
}

TEST(EndToEndReports, ThePrintButtonsOfTheValuationWindowsRunTheirReportsUnderTheirTitles)
{
    testsupport::TempProgramFolder folder;
    testsupport::ScriptedPrompter noBoxes;
    testsupport::ScriptedModalRunner noWindows;  // an error window would fail the test
    RegisterReportStudio(folder);
    modDatabase::SetADOProvider();
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());
    platform::db::Connection& db = *modDatabase::SharedConnection();
    const RoadCollection collection(db);
    db.Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID, DOB, DOD) VALUES ('Cuneo', ?, '', '19960103')"),
               {collection.id});
    // The library window further down is given no collection or item of its own, so the session
    // has to name the collection before that window is made.
    Session::Current().CurrentCollectionID = static_cast<qint32>(collection.id);
    Session::Current().CurrentCollectionType = 4;

    // The viewer window: the report's text is read where the collector would see it.
    QString shown;
    // ShowReport is a replaceable function; the real viewer is kept here and put back after the
    // last window.
    const auto viewer = ReportLaunch::ShowReport;
    // Each print overwrites both the PDF and the text. A null report leaves the text empty, so the
    // searches for expected phrases fail rather than match the report printed before.
    ReportLaunch::ShowReport = [&](std::shared_ptr<platform::report::Report> report) {
        shown = report ? PdfText(*report, folder.File(QStringLiteral("shown.pdf"))) : QString();
    };

    auto star = std::make_shared<CItem>();
    star->Load(static_cast<qint32>(collection.star), true, true);
    {
        // Each window lives in a block of its own and is gone before the next is made. The click
        // runs the print handler before it returns, so the title and text can be checked straight
        // after the block without waiting.
        frmValuationHistory window;
        window.SetPennet(star);
        Child<QPushButton>(window, "cmdPrint")->click();
    }
    EXPECT_EQ(ReportLaunch::LastShownTitle(), QStringLiteral("Railkeep - Valuation History"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Evening Star"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Valuation Summary"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Duchess of Hamilton")));

    {
        frmPennetCostSchedule window;
        // Unlike the valuation window, which takes the loaded item, this one takes the ID and the
        // title separately.
        window.SetPennetID(static_cast<qint32>(collection.star));
        window.SetPennetTitle(QStringLiteral("Evening Star"));
        Child<QPushButton>(window, "cmdPrint")->click();
    }
    EXPECT_EQ(ReportLaunch::LastShownTitle(), QStringLiteral("Railkeep - Cost Schedule"));
    EXPECT_TRUE(shown.contains(QStringLiteral("New tender"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Balance:"))) << shown.toStdString();
    // One item: no totals footer.
    EXPECT_FALSE(shown.contains(QStringLiteral("Total Budget Costs:"))) << shown.toStdString();

    {
        frmArtistLibrary window;
        // A disabled button ignores click(), which would leave the cost schedule's text in place;
        // this check makes that failure plain.
        ASSERT_TRUE(Child<QPushButton>(window, "cmdPrint")->isEnabled());
        Child<QPushButton>(window, "cmdPrint")->click();
    }
    EXPECT_EQ(ReportLaunch::LastShownTitle(), QStringLiteral("Library"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Library"))) << shown.toStdString();

    ReportLaunch::ShowReport = viewer;
    // The item is let go while the shared connection it was loaded through is still open.
    star.reset();
    modDatabase::ReleaseSharedConnection();
}
