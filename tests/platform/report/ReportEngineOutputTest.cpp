// What leaves the engine: PDF, RTF, the printer and the viewer widget.
#include "ReportFixture.h"

#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"

#include "platform/core/ComError.h"
#include "platform/photo/PhotoReader.h"
#include "platform/report/PictureFile.h"

#include "support/Photographs.h"
#include "support/ScriptedPrompter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace platform::report;
using namespace reporttest;

namespace {

std::shared_ptr<Report> ThreePageReport(FixtureDatabase& db)
{
    for (int i = 1; i <= 40; ++i)
        db.AddThing(QStringLiteral("Name%1").arg(i), i, QStringLiteral("Note%1 with more words").arg(i));
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    auto& detail = report->GetSection(QStringLiteral("Detail"));
    detail.SetHeight(1000);
    auto& bold = detail.Controls().AddLabel(QStringLiteral("lblBold"), 0, 400, 3000, 283);
    bold.SetCaption(QStringLiteral("Bold caption"));
    bold.Font() = Font(QStringLiteral("Tahoma"), 8.5, true);
    return report;
}

TEST(ReportEngineOutputTest, RtfHoldsTheSameTextsInTheSameOrderAsThePdf)
{
    FixtureDatabase db;
    auto report = ThreePageReport(db);
    report->Run();
    ASSERT_GE(report->Pages().Count(), 2);

    const QString pdfPath = db.TempFile(QStringLiteral("same.pdf"));
    const QString rtfPath = db.TempFile(QStringLiteral("same.rtf"));
    PdfExport pdf;
    pdf.SetFileName(pdfPath);
    pdf.Export(report->Pages());
    RtfExport rtf;
    rtf.SetFileName(rtfPath);
    rtf.Export(report->Pages());

    const QStringList pdfWords = Words(PdfText(pdfPath));
    const QStringList rtfWords = Words(RtfText(rtfPath));
    ASSERT_FALSE(pdfWords.isEmpty());
    EXPECT_EQ(rtfWords, pdfWords);

    // Fonts and bold reach the RTF; page breaks separate the pages.
    QFile file(rtfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_TRUE(raw.contains("Tahoma"));
    EXPECT_TRUE(raw.contains("\\b Bold caption"));
    EXPECT_EQ(raw.count("\\page"), report->Pages().Count() - 1);
}

TEST(ReportEngineOutputTest, PdfEmbedsItsFontsAndPicturesReachBothFiles)
{
    FixtureDatabase db;
    db.AddThing(QStringLiteral("Pictured"), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    auto& detail = report->GetSection(QStringLiteral("Detail"));
    auto& picture = detail.Controls().AddPicture(QStringLiteral("Image1"), 2126, 400, 5528, 3685);
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString picturePath = db.TempFile(QStringLiteral("blue.png"));
    ASSERT_TRUE(image.save(picturePath));
    picture.LoadPicture(picturePath);
    report->Run();

    // The picture keeps its aspect inside its box.
    // A page read from the report is a value: the item is kept as a copy.
    std::optional<PageItem> drawn;
    for (const auto& item : report->Pages().Item(0).Items())
        if (item.kind == PageItem::Kind::Image)
            drawn = item;
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(drawn->rect.width(), 5528);
    EXPECT_NEAR(drawn->rect.height(), 2764, 2);

    const QString pdfPath = db.TempFile(QStringLiteral("fonts.pdf"));
    PdfExport pdf;
    pdf.SetFileName(pdfPath);
    pdf.Export(report->Pages());
    const QStringList fonts =
        RunTool(QStringLiteral("pdffonts"), {pdfPath}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(fonts.size(), 2);
    for (int i = 2; i < fonts.size(); ++i)
        EXPECT_TRUE(fonts[i].contains(QLatin1String(" yes "))) << fonts[i].toStdString();
    const QString images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath});
    EXPECT_GE(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 3);

    RtfExport rtf;
    rtf.SetFileName(db.TempFile(QStringLiteral("picture.rtf")));
    rtf.Export(report->Pages());
    QFile file(rtf.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\\pngblip"));

    // A file replaced on disk is read again, not taken from the kept pictures.
    QImage green(300, 300, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(picturePath));
    picture.LoadPicture(picturePath);
    EXPECT_EQ(picture.Image().pixelColor(10, 10), QColor(Qt::green));

    // Missing and unreadable picture files raise and leave the box as it was.
    EXPECT_THROW(picture.LoadPicture(db.TempFile(QStringLiteral("gone.png"))), platform::ComError);
    EXPECT_THROW(picture.LoadPicture(db.Path()), platform::ComError);
    EXPECT_TRUE(picture.HasPicture());
}

// Check boxes reach the RTF as a ticked or an empty box before their
// captions; pages of two runs on papers turned differently keep each its own
// paper, in a section of its own.
TEST(ReportEngineOutputTest, RtfShowsCheckBoxesAndTurnsThePaperWhereAPageDoes)
{
    FixtureDatabase db;
    db.AddThing(QStringLiteral("Boxed"), 1);
    auto portrait = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    auto landscape = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    landscape->PageSetup().orientation = QPageLayout::Landscape;
    auto& detail = landscape->GetSection(QStringLiteral("Detail"));
    detail.SetHeight(800);
    auto& ticked = detail.Controls().AddCheckBox(QStringLiteral("chkTicked"), 0, 400, 2000, 283);
    ticked.SetValue(true);
    ticked.SetCaption(QStringLiteral("Ticked"));
    detail.Controls().AddCheckBox(QStringLiteral("chkEmpty"), 2500, 400, 2000, 283).SetCaption(QStringLiteral("Empty"));
    portrait->Run();
    landscape->Run();
    PageCollection pages;
    for (const auto* run : {&portrait->Pages(), &landscape->Pages(), &portrait->Pages()})
        for (const Page& page : *run)
            pages.Add(page);
    ASSERT_EQ(pages.Count(), 3);

    RtfExport rtf;
    rtf.SetFileName(db.TempFile(QStringLiteral("boxes.rtf")));
    rtf.Export(pages);
    // unrtf's text output shows a character outside Latin-1 as "?"; its HTML
    // output names it.
    const QString html = RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), rtf.FileName()});
    EXPECT_TRUE(html.contains(QLatin1String("&#9745; Ticked"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("&#9744; Empty"))) << html.toStdString();

    QFile file(rtf.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    const QSize a4 = portrait->PageSetup().PaperTwips();
    const auto section = [](const QSize& paper) {
        return "\\sect\\sectd\\pgwsxn" + QByteArray::number(paper.width()) + "\\pghsxn" +
               QByteArray::number(paper.height());
    };
    EXPECT_TRUE(
        raw.contains("\\paperw" + QByteArray::number(a4.width()) + "\\paperh" + QByteArray::number(a4.height())));
    EXPECT_EQ(raw.count(section(a4.transposed())), 1);
    EXPECT_EQ(raw.count(section(a4)), 1);
    EXPECT_EQ(raw.count("\\page\n"), 2);
}

// The process keeps decoded files by path, size and time; forgetting them
// makes the next load decode the file again, as the first in a process does.
TEST(ReportEngineOutputTest, KeptPicturesAreDecodedAgainOnceForgotten)
{
    FixtureDatabase db;
    Report report;
    auto& picture = report.AddSection(SectionType::Detail, QStringLiteral("Detail"), 400)
                        .Controls()
                        .AddPicture(QStringLiteral("Image1"), 0, 0, 1440, 1440);
    // An uncompressed picture: the same size on disk whatever its colour.
    const QString path = db.TempFile(QStringLiteral("kept.bmp"));
    const auto save = [&](Qt::GlobalColor colour) {
        QImage image(50, 50, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "BMP"));
    };
    save(Qt::green);
    picture.LoadPicture(path);
    // Decoded where it is first shown, and kept.
    EXPECT_EQ(picture.Image().pixelColor(10, 10), QColor(Qt::green));
    const QDateTime written = QFileInfo(path).lastModified();
    save(Qt::red);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();

    picture.LoadPicture(path);
    EXPECT_EQ(picture.Image().pixelColor(10, 10), QColor(Qt::green));
    Picture::ForgetDecodedPictures();
    picture.LoadPicture(path);
    EXPECT_EQ(picture.Image().pixelColor(10, 10), QColor(Qt::red));
}

// A list report over Things whose detail also shows the picture file each
// row's Notes name, in a box of `box` twips.
std::shared_ptr<Report> PicturedReport(const FixtureDatabase& db, int detailHeight, QSize box)
{
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    auto& detail = report->GetSection(QStringLiteral("Detail"));
    detail.SetHeight(detailHeight);
    Picture* picture = &detail.Controls().AddPicture(QStringLiteral("Image1"), 6000, 0, box.width(), box.height());
    Report* shown = report.get();
    QObject::connect(&detail, &Section::Format, shown, [shown, picture] {
        picture->ClearPicture();
        picture->LoadPicture(shown->FieldValue(QStringLiteral("Notes")).toString());
    });
    return report;
}

// One photograph placed on every row of a long report is read from its
// header, and walked to its end, once: not again for the next row, the PDF,
// nor the next run. Once the file changes it is read anew, and a file now
// cut off stops the run naming it.
TEST(ReportEngineOutputTest, APicturePlacedOnEveryRowIsInspectedOnceUntilItsFileChanges)
{
    FixtureDatabase db;
    const QString path = testsupport::WritePhotograph(db.TempFile(QStringLiteral("class47.jpg")), {4000, 3000}, 6);
    ASSERT_FALSE(path.isEmpty());
    for (int i = 0; i < 120; ++i)
        db.AddThing(QStringLiteral("Row%1").arg(i), i, path);
    auto report = PicturedReport(db, 1000, QSize(1200, 900));

    const qint64 inspections = PictureFile::Inspections();
    const qint64 walks = platform::photo::WholeFileWalks();
    report->Run();
    ASSERT_GT(report->Pages().Count(), 5);
    EXPECT_EQ(PictureFile::Inspections() - inspections, 1);
    EXPECT_EQ(platform::photo::WholeFileWalks() - walks, 1);
    EXPECT_TRUE(platform::photo::ProvedWhole(path));

    const QString pdfPath = db.TempFile(QStringLiteral("rows.pdf"));
    PdfExport pdf;
    pdf.SetFileName(pdfPath);
    pdf.Export(report->Pages());
    report->Run();
    EXPECT_EQ(PictureFile::Inspections() - inspections, 1);
    EXPECT_EQ(platform::photo::WholeFileWalks() - walks, 1);
    // pdfimages -list: two heading lines, then one line per image placed.
    const QStringList images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                   .filter(QStringLiteral(" image "));
    EXPECT_EQ(images.size(), 120);

    // The same path, now a copy cut off at a third.
    const QString whole = db.TempFile(QStringLiteral("whole.jpg"));
    ASSERT_TRUE(QFile::rename(path, whole));
    ASSERT_EQ(testsupport::WriteCutOff(whole, path), path);
    EXPECT_FALSE(platform::photo::ProvedWhole(path));
    try {
        report->Run();
        ADD_FAILURE() << "a photograph cut off after the first run was printed";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), 481);
        EXPECT_TRUE(e.Description().contains(QLatin1String("class47.jpg"))) << e.Description().toStdString();
        EXPECT_TRUE(e.Description().contains(QLatin1String("cut off"))) << e.Description().toStdString();
    }
    EXPECT_EQ(PictureFile::Inspections() - inspections, 2);
}

TEST(ReportEngineOutputTest, ExportsReplaceTheTargetWholeAndRefuseBadPaths)
{
    FixtureDatabase db;
    db.AddThing(QStringLiteral("Only"), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    report->Run();
    const QString path = db.TempFile(QStringLiteral("out.rtf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stale");
    }
    RtfExport rtf;
    rtf.SetFileName(path);
    rtf.Export(report->Pages());
    EXPECT_TRUE(RtfText(path).contains(QLatin1String("Only")));
    EXPECT_EQ(QDir(db.TempFile(QString())).entryList(QDir::Files).filter(QStringLiteral("out.rtf")).size(), 1);

    PdfExport pdf;
    pdf.SetFileName(db.TempFile(QStringLiteral("no/such/folder/out.pdf")));
    EXPECT_THROW(pdf.Export(report->Pages()), platform::ComError);
    pdf.SetFileName(QString());
    EXPECT_THROW(pdf.Export(report->Pages()), platform::ComError);
}

TEST(ReportEngineOutputTest, ViewerPagesForwardAndBackAndPrintsToAPdfPrinter)
{
    FixtureDatabase db;
    auto report = ThreePageReport(db);
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.SetReport(report);
    EXPECT_EQ(viewer.PageCount(), 0);
    report->Run();  // the viewer follows the report it holds
    const int n = viewer.PageCount();
    ASSERT_GE(n, 3);
    EXPECT_EQ(viewer.CurrentPage(), 1);

    auto click = [&](const char* name) { viewer.findChild<QToolButton*>(QLatin1String(name))->click(); };
    click("btnNextPage");
    click("btnNextPage");
    EXPECT_EQ(viewer.CurrentPage(), 3);
    click("btnPreviousPage");
    EXPECT_EQ(viewer.CurrentPage(), 2);
    click("btnLastPage");
    EXPECT_EQ(viewer.CurrentPage(), n);
    EXPECT_FALSE(viewer.findChild<QToolButton*>(QStringLiteral("btnNextPage"))->isEnabled());
    click("btnFirstPage");
    EXPECT_EQ(viewer.CurrentPage(), 1);
    viewer.findChild<QSpinBox*>(QStringLiteral("spnPage"))->setValue(2);
    EXPECT_EQ(viewer.CurrentPage(), 2);
    viewer.SetZoom(2.0);
    EXPECT_EQ(viewer.Zoom(), 2.0);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = db.TempFile(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    viewer.PrintTo(printer);
    const QStringList pages = PdfPages(printed);
    ASSERT_EQ(pages.size(), n);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("%1 of %1").arg(n)));

    // The print button asks through the platform's print dialog.
    const QString chosen = db.TempFile(QStringLiteral("chosen.pdf"));
    {
        testsupport::ScriptedModalRunner runner;
        runner.Expect(QString(), [&](QDialog& dialog) {
            auto* print = qobject_cast<QPrintDialog*>(&dialog);
            ASSERT_NE(print, nullptr);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(chosen);
            print->printer()->setPrintRange(QPrinter::PageRange);
            print->printer()->setFromTo(2, 3);
            dialog.done(QDialog::Accepted);
        });
        viewer.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        EXPECT_EQ(runner.Shown(), 1);
    }
    const QStringList chosenPages = PdfPages(chosen);
    ASSERT_EQ(chosenPages.size(), 2);
    EXPECT_TRUE(chosenPages[0].contains(QStringLiteral("2 of %1").arg(n)));

    // Holding no report, the viewer shows and exports its own pages.
    const PageCollection kept = report->Pages();
    viewer.ClearReport();
    EXPECT_EQ(viewer.PageCount(), 0);
    viewer.SetOwnPages(kept);
    EXPECT_EQ(viewer.PageCount(), n);
    EXPECT_EQ(PdfPagesOf(viewer.Pages(), db.TempFile(QStringLiteral("own.pdf"))).size(), n);

    // Cancelling the report clears what the viewer shows.
    viewer.SetReport(report);
    report->Cancel();
    EXPECT_EQ(viewer.PageCount(), 0);
}

}  // namespace

TEST(ReportEngineOutputTest, EachPictureFileIsDecodedOnceForThePdfAndEmbeddedOnce)
{
    FixtureDatabase db;
    QStringList files;
    for (int f = 0; f < 3; ++f) {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(f * 100, 200, 200));
        files << db.TempFile(QStringLiteral("photo%1.png").arg(f));
        ASSERT_TRUE(image.save(files.last()));
    }
    // Thirty rows, each with one of three files in turn.
    for (int i = 0; i < 30; ++i)
        db.AddThing(QStringLiteral("Row%1").arg(i), i, files.at(i % 3));
    auto report = PicturedReport(db, 1400, QSize(1600, 1200));
    report->Run();

    QHash<QString, int> placements;
    for (const auto& page : report->Pages())
        for (const auto& item : page.Items())
            if (item.kind == PageItem::Kind::Image && item.pictureFile)
                ++placements[item.pictureFile->Key()];
    // Three files, each placed ten times.
    EXPECT_EQ(placements.size(), 3);
    for (int n : placements)
        EXPECT_EQ(n, 10);

    const QString pdfPath = db.TempFile(QStringLiteral("pictures.pdf"));
    PdfExport pdf;
    pdf.SetFileName(pdfPath);
    const qint64 decodes = DecodedPictures::Decodes();
    pdf.Export(report->Pages());
    // Each file decoded once, at the size it prints at, for its ten places.
    EXPECT_EQ(DecodedPictures::Decodes() - decodes, 3);
    // pdfimages -list: two heading lines, then one line per image placed on
    // a page, each naming the object that holds the image.
    QSet<QString> objects;
    int shown = 0;
    const QStringList lines = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GT(columns.size(), 11) << lines[i].toStdString();
        if (columns[2] != QLatin1String("image"))
            continue;  // masks
        ++shown;
        objects << columns[10];
    }
    EXPECT_EQ(shown, 30);
    EXPECT_EQ(objects.size(), 3);
}
