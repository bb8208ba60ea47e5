// The Summary with the photographs collectors take: turned by the camera
// (every EXIF orientation), 4000 x 3000, 48 megapixels, PNG, a phone's HEIC
// and AVIF, and damaged files. Each photograph is stored through the program's own record and read
// back from the PDF as a reader sees it (pdftoppm's raster of the page); the
// memory the run holds is measured at 200 and 2,000 items.
#include "ItemReportQueries.h"
#include "ReportoriumFixture.h"

#include "reports/CReports.h"
#include "reports/LibrarySettings.h"

#include "support/HeapInUse.h"
#include "support/Photographs.h"
#include "support/RunTool.h"
#include "support/ScriptedPrompter.h"

#include "platform/report/Export.h"
#include "platform/report/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace reportoriumtest;
namespace DecodedPictures = platform::report::DecodedPictures;
using platform::report::PageItem;

namespace {

QString Query(qint64 collection)
{
    return SummaryQueryWith(QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC").arg(collection));
}

// A text of about `length` characters, beginning with `opening`.
QString Story(const QString& opening, int length)
{
    QString text = opening + QStringLiteral(".");
    for (int sentence = 1; text.size() < length; ++sentence)
        text += QStringLiteral(" Shown at exhibition %1, repainted in livery %2 and run on the layout again.")
                    .arg(sentence)
                    .arg(sentence * 7 % 13);
    return text;
}

// The pages of a PDF as pdftoppm draws them at `dpi`.
QList<QImage> Raster(const QString& pdf, int dpi, const QString& folder)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    const auto [code, out] = testsupport::RunTool(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    EXPECT_EQ(code, 0) << out.toStdString();
    QList<QImage> pages;
    QStringList files = QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        pages << QImage(QDir(folder).filePath(file));
    return pages;
}

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
           std::abs(a.blue() - b.blue()) < 60;
}

}  // namespace

// Every photograph prints upright and whole in its box: its four quarters in
// the corners where the collector saw them.
TEST(SummaryPicturesTest, EveryPhotographPrintsUprightWhateverTheCameraSizeOrFormat)
{
    CollectionFixture fx;
    struct Photo {
        QString title;
        int orientation;
        QSize size;
        const char* format;
    };
    QList<Photo> photos;
    for (int o = 1; o <= 8; ++o)
        photos.append({QStringLiteral("Orientation %1").arg(o), o, QSize(1200, 900), "jpg"});
    photos.append({QStringLiteral("Turned 4000 x 3000"), 6, QSize(4000, 3000), "jpg"});
    photos.append({QStringLiteral("Upright 48 megapixels"), 1, QSize(8000, 6000), "jpg"});
    photos.append({QStringLiteral("Portrait PNG"), 1, QSize(900, 1200), "png"});
    // Turned by the file's own rotation and EXIF both, and by EXIF alone.
    photos.append({QStringLiteral("Phone HEIC"), 6, QSize(4032, 3024), "heic"});
    photos.append({QStringLiteral("Phone AVIF"), 8, QSize(1200, 1600), "avif"});
    for (const Photo& photo : photos) {
        const QLatin1String format(photo.format);
        const QString path = fx.TempFile(photo.title + QLatin1Char('.') + format);
        const QImage upright = testsupport::QuarterPattern(photo.size);
        if (format == QLatin1String("png")) {
            ASSERT_TRUE(upright.save(path));
        } else if (format == QLatin1String("heic") || format == QLatin1String("avif")) {
            const bool avif = format == QLatin1String("avif");
            ASSERT_FALSE(
                testsupport::WriteHeifPhotograph(path, photo.size, photo.orientation,
                                                 avif ? testsupport::HeifCoding::Av1 : testsupport::HeifCoding::Hevc,
                                                 avif ? testsupport::HeifTurn::Exif : testsupport::HeifTurn::Both)
                    .isEmpty());
        } else {
            ASSERT_TRUE(testsupport::SaveAsCamera(upright, photo.orientation, path));
            // Stored as the camera turned it: on its side for orientations 5 to 8.
            EXPECT_EQ(QImageReader(path).size(), photo.orientation >= 5 ? photo.size.transposed() : photo.size);
        }
        fx.AddPhotograph(fx.AddItem(photo.title, QStringLiteral("20260101"), QStringLiteral("C")), path, photo.title);
    }
    RailkeepReportorium::CReports reports;
    const qint64 before = DecodedPictures::Decodes();
    auto entry = fx.Launch(reports, QStringLiteral("Summary"), QStringLiteral("Photographs"), Query(fx.CollectionID()));
    // The run decodes no photograph: the pages hold the files.
    EXPECT_EQ(DecodedPictures::Decodes(), before);

    const auto& pages = entry->Report()->Pages();
    const QString pdf = fx.TempFile(QStringLiteral("photos.pdf"));
    const QString text = PdfTextOf(*entry->Report(), pdf);
    const QString rasters = fx.TempFile(QStringLiteral("rasters"));
    ASSERT_TRUE(QDir().mkpath(rasters));
    const int dpi = 40;
    const QList<QImage> drawn = Raster(pdf, dpi, rasters);
    ASSERT_EQ(drawn.size(), pages.Count());

    // The photographs in title order, as the report prints them.
    std::sort(photos.begin(), photos.end(), [](const Photo& a, const Photo& b) { return a.title < b.title; });
    int found = 0;
    for (int p = 0; p < pages.Count(); ++p)
        for (const PageItem& item : pages.Item(p).Items()) {
            if (item.kind != PageItem::Kind::Image)
                continue;
            ASSERT_LT(found, photos.size());
            const Photo& photo = photos.at(found++);
            SCOPED_TRACE(photo.title.toStdString());
            // Upright: a landscape photograph, stored turned or not, in a landscape box.
            const bool tall = photo.size.height() > photo.size.width();
            EXPECT_EQ(item.rect.height() > item.rect.width(), tall);
            // Decoded at the size it prints at, never whole.
            EXPECT_EQ(item.pixels, platform::report::Picture::PrintedPixels(item.rect.size()));
            const QRectF box(item.rect.left() * dpi / 1440.0, item.rect.top() * dpi / 1440.0,
                             item.rect.width() * dpi / 1440.0, item.rect.height() * dpi / 1440.0);
            const auto at = [&](double x, double y) {
                return drawn.at(p).pixelColor(
                    QPoint(int(box.left() + box.width() * x), int(box.top() + box.height() * y)));
            };
            EXPECT_TRUE(Near(at(0.2, 0.2), testsupport::kTopLeft)) << at(0.2, 0.2).name().toStdString();
            EXPECT_TRUE(Near(at(0.8, 0.2), testsupport::kTopRight)) << at(0.8, 0.2).name().toStdString();
            EXPECT_TRUE(Near(at(0.2, 0.8), testsupport::kBottomLeft)) << at(0.2, 0.8).name().toStdString();
            EXPECT_TRUE(Near(at(0.8, 0.8), testsupport::kBottomRight)) << at(0.8, 0.8).name().toStdString();
        }
    EXPECT_EQ(found, photos.size());
    EXPECT_TRUE(text.contains(QStringLiteral("Upright 48 megapixels")));

    // The RTF carries every photograph too, a JPEG one as JPEG, the others as PNG.
    platform::report::RtfExport rtf;
    rtf.SetFileName(fx.TempFile(QStringLiteral("photos.rtf")));
    rtf.Export(pages);
    QFile file(rtf.FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    const auto jpegs = std::count_if(photos.begin(), photos.end(),
                                     [](const Photo& photo) { return QLatin1String(photo.format) == "jpg"; });
    EXPECT_EQ(raw.count("\\jpegblip"), jpegs);
    EXPECT_EQ(raw.count("\\pngblip"), photos.size() - jpegs);
}

// A photograph cut off in its file and a file that is no picture print their
// blocks without them; once the run has ended the collector is told which
// files and what is wrong with each. A file that is gone is not told.
TEST(SummaryPicturesTest, DamagedPhotographsAreNamedAndTheirItemsPrintWithoutThem)
{
    CollectionFixture fx;
    const QString whole = fx.TempFile(QStringLiteral("whole.jpg"));
    ASSERT_TRUE(testsupport::SaveAsCamera(testsupport::QuarterPattern(QSize(1600, 1200)), 1, whole));
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray data = in.readAll();
    const QString cut = fx.TempFile(QStringLiteral("cut off.jpg"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data.left(data.size() / 3));
    out.close();
    const QString notPicture = fx.TempFile(QStringLiteral("notes.jpg"));
    QFile text(notPicture);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Shopping list: track, points, buffers.\n");
    text.close();

    fx.AddPhotograph(fx.AddItem(QStringLiteral("A whole one"), QStringLiteral("20260101"), QStringLiteral("C")), whole,
                     QStringLiteral("Whole"));
    fx.AddPhotograph(fx.AddItem(QStringLiteral("B cut off"), QStringLiteral("20260101"), QStringLiteral("C")), cut,
                     QStringLiteral("Cut"));
    fx.AddPhotograph(fx.AddItem(QStringLiteral("C no picture"), QStringLiteral("20260101"), QStringLiteral("C")),
                     notPicture, QStringLiteral("Notes"));
    fx.AddPhotograph(fx.AddItem(QStringLiteral("D gone"), QStringLiteral("20260101"), QStringLiteral("C")),
                     fx.TempFile(QStringLiteral("gone.jpg")), QStringLiteral("Gone"));

    testsupport::ScriptedPrompter prompts;
    prompts.ExpectPrefix(QStringLiteral("RailkeepReportorium"),
                         QStringLiteral("2 photographs could not be printed; their items are printed without them."));
    RailkeepReportorium::CReports reports;
    auto entry = fx.Launch(reports, QStringLiteral("Summary"), QStringLiteral("Damaged"), Query(fx.CollectionID()));
    ASSERT_TRUE(prompts.AllShown());
    const QString told = prompts.Shown().value(0).text;
    EXPECT_TRUE(told.contains(QStringLiteral("The file \"%1\" is cut off").arg(cut))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("The file \"%1\" is not a picture.").arg(notPicture)))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("gone.jpg"))) << told.toStdString();

    // Every item printed; the whole photograph alone.
    const QString pdf = fx.TempFile(QStringLiteral("damaged.pdf"));
    const QString printed = PdfTextOf(*entry->Report(), pdf);
    EXPECT_TRUE(InOrder(printed, {QStringLiteral("A whole one"), QStringLiteral("B cut off"),
                                  QStringLiteral("C no picture"), QStringLiteral("D gone")}))
        << printed.toStdString();
    const auto [code, list] = testsupport::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_EQ(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2, 1) << list.toStdString();
}

// What a run holds does not grow with its items: at 200 and at 2,000 items,
// each with a photograph file of its own and notes and a history of 1,200
// characters, the run decodes no photograph and holds about the same;
// painting pages holds only the few decoded last.
TEST(SummaryPicturesTest, TheRunHoldsNoPhotographAndItsMemoryDoesNotGrowWithTheItems)
{
    const int kFewItems = 200;
    const int kManyItems = 2000;
    const int kNotesLength = 1200;
    CollectionFixture fx;
    const QString original = fx.TempFile(QStringLiteral("original.jpg"));
    ASSERT_TRUE(testsupport::SaveAsCamera(testsupport::QuarterPattern(QSize(1600, 1200)), 1, original));
    RailkeepReportorium::CReports reports;
    struct Measure {
        qint64 grown = 0;
        int pages = 0;
    };
    int made = 0;
    const auto runWith = [&](int items) {
        // A file of its own for every item (a link to the same photograph):
        // nothing can be shared between two items.
        fx.Db().Execute(QStringLiteral("BEGIN"));
        for (; made < items; ++made) {
            const QString path = fx.TempFile(QStringLiteral("photo%1.jpg").arg(made));
            EXPECT_EQ(::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()), 0);
            const QString title = QStringLiteral("Engine %1").arg(made, 5, 10, QLatin1Char('0'));
            const qint64 item = fx.AddItem(title, QStringLiteral("20260101"), QStringLiteral("C"));
            fx.AddPhotograph(item, path, QStringLiteral("At rest"));
            // Notes and a history of its own, as collectors write them.
            fx.Db().Execute(QStringLiteral("UPDATE Items SET GeneralNotes = ?, HistoryNotes = ? WHERE ID = ?"),
                            {Story(QStringLiteral("Bought for %1").arg(title), kNotesLength),
                             Story(QStringLiteral("History of %1").arg(title), kNotesLength), item});
        }
        fx.Db().Execute(QStringLiteral("COMMIT"));
        Measure measure;
        const qint64 start = testsupport::HeapInUse();
        const qint64 decodes = DecodedPictures::Decodes();
        auto entry = reports.Item(QStringLiteral("Summary"));
        auto report = entry->Report();
        qint64 peak = start;
        const auto sample = QObject::connect(report.get(), &platform::report::Report::Progress,
                                             [&](int, int) { peak = std::max(peak, testsupport::HeapInUse()); });
        fx.Launch(reports, QStringLiteral("Summary"), QStringLiteral("Engines"), Query(fx.CollectionID()));
        QObject::disconnect(sample);
        peak = std::max(peak, testsupport::HeapInUse());
        EXPECT_EQ(DecodedPictures::Decodes(), decodes);
        measure.grown = peak - start;
        measure.pages = report->Pages().Count();
        // Painting a page decodes its photograph at the size it prints at;
        // painting many keeps only the last few.
        for (int p = 0; p < report->Pages().Count(); p += std::max(1, report->Pages().Count() / 60)) {
            QImage canvas(400, 560, QImage::Format_RGB32);
            QPainter painter(&canvas);
            painter.scale(400.0 / 11906, 400.0 / 11906);
            platform::report::PaintPage(painter, report->Pages().Item(p));
        }
        EXPECT_LE(DecodedPictures::BytesHeld(), DecodedPictures::Limit());
        entry->Cancel();
        EXPECT_EQ(DecodedPictures::Count(), 0);
        return measure;
    };
    const Measure small = runWith(kFewItems);
    const Measure large = runWith(kManyItems);
    EXPECT_GE(large.pages, 2000);
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps the heap itself: the allocator's figures
    // then say nothing of what the run holds.
    GTEST_SKIP() << "the heap is the sanitizer's under the address sanitizer";
#endif
    // What the run keeps has its limits whatever the items: the first pages
    // (4 MiB), the rows not yet read in memory (4 MiB, the rest in the
    // temporary folder), the texts laid out (about 4 MiB) and the catalogue's
    // pages read (8 MiB). Rows held whole with every note laid out kept
    // (about 29 KiB an item) would add 51 MiB; pages held in memory, about
    // 25 KiB an item, 44 MiB.
    std::printf("grown by %lld KiB at 200 items, %lld KiB at 2,000\n", static_cast<long long>(small.grown / 1024),
                static_cast<long long>(large.grown / 1024));
    EXPECT_LT(large.grown - small.grown, 20LL * 1024 * 1024)
        << "grown by " << small.grown / 1024 << " KiB at 200 items and " << large.grown / 1024 << " KiB at 2,000";
}
