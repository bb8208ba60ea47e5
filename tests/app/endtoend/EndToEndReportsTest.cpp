// The road of one report from the main program's side: the report studio is
// registered in the program folder by the build's registration step, created
// by its programmatic identifier (the program never links it), handed the
// program's shared connection and run over a collection; the PDF is read
// back with pdftotext.
#include "data/modDatabase.h"
#include "reports/Reportorium.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"

#include "platform/db/Connection.h"
#include "platform/report/Export.h"
#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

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
    platform::db::Connection& db = *modDatabase::SharedConnection();
    db.Execute(QStringLiteral("INSERT INTO Collections (CollectionName, CollectionType) VALUES ('Road test', 4)"));
    const qint64 collection = db.Scalar(QStringLiteral("SELECT MAX(ID) FROM Collections")).toLongLong();
    for (const char* title : {"Evening Star", "Duchess of Hamilton"})
        db.Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, OriginalDate, DimensionsUnits) VALUES (?, ?, '20010315', 'I')"),
                   {collection, QLatin1String(title)});
    const qint64 starID = db.Scalar(QStringLiteral("SELECT MIN(ID) FROM Items WHERE CollectionID = ?"), {collection}).toLongLong();
    db.Execute(QStringLiteral("INSERT INTO ValuationHistory (PennetID, ValuationDate, Amount, AmountUpper, ValuationPresent) "
                              "VALUES (?, '20240101', 1200, 0, -1)"),
               {starID});

    std::shared_ptr<Reportorium::ICReports> reports = Reportorium::CreateCatalogue();
    reports->SetMainAppPath(platform::sys::ProgramFolder());
    reports->SetFunctionType(4);
    auto entry = reports->Item(QStringLiteral("Summary"));
    ASSERT_NE(entry, nullptr);
    entry->SetSQLConnectionObject(&db);
    entry->SetCustomDate(QStringLiteral("Short Date"));
    entry->Report()->Get<platform::report::TextControl>(QStringLiteral("lblReportTitle")).SetText(QStringLiteral("Road test"));
    entry->Report()->GetSection(QStringLiteral("Detail")).SetNewPage(2);
    entry->SetSQL(QStringLiteral("SELECT * FROM Report_Summary WHERE CollectionID = %1 ORDER BY Title").arg(collection));

    const QString pdf = folder.File(QStringLiteral("road.pdf"));
    platform::report::PdfExport exporter;
    exporter.SetFileName(pdf);
    exporter.Export(entry->Report()->Pages());
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // A new page after each item: Evening Star starts a page of its own after the Duchess's block.
    int duchess = -1, star = -1;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].contains(QLatin1String("Duchess of Hamilton")) && duchess < 0)
            duchess = i;
        if (pages[i].contains(QLatin1String("Evening Star")) && star < 0)
            star = i;
    }
    ASSERT_GE(duchess, 0) << text.toStdString();
    ASSERT_GT(star, duchess) << text.toStdString();
    EXPECT_FALSE(pages[star].contains(QLatin1String("Duchess of Hamilton")));
    const QString duchessBlock = QStringList(pages.mid(duchess, star - duchess)).join(QLatin1Char('\n'));
    const QString starBlock = QStringList(pages.mid(star)).join(QLatin1Char('\n'));
    EXPECT_TRUE(duchessBlock.contains(QLatin1String("(This Item has no valuation history details)")));
    EXPECT_TRUE(starBlock.contains(QLatin1String("(in)")));
    EXPECT_TRUE(starBlock.contains(QLatin1String("Valuation Summary")));
    EXPECT_FALSE(starBlock.contains(QLatin1String("(This Item has no valuation history details)")));
    try {
        entry->Cancel();
    } catch (...) {
    }
    EXPECT_TRUE(entry->Report()->Pages().IsEmpty());
    entry->Report()->GetSection(QStringLiteral("Detail")).SetNewPage(0);
    entry.reset();
    reports.reset();
    modDatabase::ReleaseSharedConnection();
}
