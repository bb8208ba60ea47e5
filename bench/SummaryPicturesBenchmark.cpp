// The Summary with pictures of a catalogue of photographed items: every item
// has a photograph of 4000 x 3000 (made here: 200 different ones, a fifth as
// many for fewer than 1,000 items, every fifth stored turned as a camera held
// upright stores it, the items taking them in turn). Timed as the collector
// waits:
// - the report run by the report library (the chooser's SetSQL) until its
//   first page is painted as the viewer paints it, against the same rows
//   read by the Summary's statement on the same catalogue and the first
//   item's photograph decoded at the size it prints at;
// - the report run and written to PDF (every photograph is then decoded),
//   against the bare work of printing the same photographs: the same rows
//   read, each photograph decoded at the size it prints at and drawn on a
//   page of its own with its title, by QPdfWriter.
// The peak memory of the process is printed for each size and step: it must
// not grow with the number of items.
//   make bench   (or build/bench/SummaryPicturesBenchmark [items ...] [--runs N]; 1,000 and 5,000 by default)
#include "support/BenchSupport.h"
#include "support/CollectionRows.h"
#include "support/Photographs.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseFile.h"
#include "platform/report/Export.h"
#include "platform/report/PictureFile.h"
#include "platform/report/Report.h"

#include "reports/CReports.h"
#include "reports/LibrarySettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <malloc.h>
#include <unistd.h>

using namespace platform::report;

namespace {

constexpr QSize kPhotoSize(4000, 3000);

// What the process holds in RAM now (its resident set), in MiB.
double HeldMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(getpagesize()) / (1024.0 * 1024.0);
}

QString Step(const QString& what, int items) { return what.arg(QLocale(QLocale::English).toString(items)); }

// Different photographs: each its own colours, the pattern's quarters
// shifted, a fifth of them stored turned.
QStringList MakePhotographs(const QString& folder, int count)
{
    QStringList paths;
    QImage upright = testsupport::QuarterPattern(kPhotoSize);
    for (int i = 0; i < count; ++i) {
        QPainter painter(&upright);
        painter.fillRect(QRect(QPoint(200 + (i * 37) % 3000, 300 + (i * 53) % 2200), QSize(600, 400)),
                         QColor::fromHsv((i * 47) % 360, 200, 220));
        painter.end();
        paths << QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        if (!testsupport::SaveAsCamera(upright, i % 5 == 4 ? 6 : 1, paths.last()))
            benchsupport::Fail(QStringLiteral("The photograph %1 could not be written.").arg(paths.last()));
    }
    return paths;
}

// A model inventory of `items` items, each with one of the photographs as
// its default photograph, in turn.
qint64 MakeCollection(platform::db::Connection& db, int items, const QStringList& photographs)
{
    const qint64 collection = testsupport::AddCollectionRows(db, QStringLiteral("Pictured %1").arg(items), 4, 4);
    db.Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < items; ++i) {
        db.Execute(
            QStringLiteral("INSERT INTO Items (CollectionID, Title, OriginalDate, DimensionsUnits, "
                           "InventoryNumber, GeneralNotes, HistoryNotes) VALUES (?, ?, '19380703', 'C', ?, ?, ?)"),
            {collection, QStringLiteral("Engine %1").arg(i), QStringLiteral("INV-%1").arg(i),
             QStringLiteral("Bought boxed at a club auction; runs well on the layout."),
             QStringLiteral("Built for the main line, repainted once.")});
        const qint64 item = db.Scalar(QStringLiteral("SELECT MAX(ID) FROM Items")).toLongLong();
        db.Execute(QStringLiteral("INSERT INTO Photographs (PennetID, Title, Path, DefaultPhoto) VALUES (?, ?, ?, 1)"),
                   {item, QStringLiteral("Engine %1 at rest").arg(i), photographs.at(i % photographs.size())});
    }
    db.Execute(QStringLiteral("COMMIT"));
    return collection;
}

QString SummaryStatement(qint64 collection)
{
    return QStringLiteral(
               "SELECT Items.CollectionID, Items.ID, Trim([Items].[InventoryNumber]) AS InventoryNumber, "
               "Artists.Name, Items.GeneralNotes, Items.Title, Items.HistoryNotes, Category.Category, "
               "SubCategory.SubCategory, Location.Location, Items.AlarmCode, Items.DimensionsHeight, "
               "Items.DimensionsWidth, Items.DimensionsDepth, Items.DimensionsUnits, Items.DimensionsDetails, "
               "Items.SaleDetails, Items.OriginalDate, DefaultPhotos.Path, DefaultPhotos.Title AS PhotographTitle, "
               "Medium.Medium FROM (((((Items LEFT JOIN Artists ON Items.Artist = Artists.ID) LEFT JOIN Location ON "
               "Items.Location = Location.ID) LEFT JOIN CATEGORY ON Items.Category = Category.ID) LEFT JOIN "
               "SUBCATEGORY ON Items.Subcategory = SubCategory.ID) LEFT JOIN Medium ON Items.Medium = Medium.ID) "
               "LEFT JOIN DefaultPhotos ON Items.ID = DefaultPhotos.PennetID WHERE Items.CollectionID = ") +
           QString::number(collection) + QStringLiteral(" ORDER BY Items.Title");
}

// The first page as the viewer paints it at 100% on a screen of 96 dots.
void PaintFirstPage(const Report& report)
{
    if (report.Pages().IsEmpty())
        benchsupport::Fail(QStringLiteral("The Summary made no pages."));
    const Page& page = report.Pages().Item(0);
    const double scale = 96.0 / 1440.0;
    QImage canvas(QSize(qRound(page.PaperTwips().width() * scale), qRound(page.PaperTwips().height() * scale)),
                  QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.scale(scale, scale);
    PaintPage(painter, page);
}

// The first item's photograph decoded at the size the Summary prints it at.
QImage DecodePrinted(const QString& path)
{
    QImageReader reader(path.trimmed());
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize fitted =
        (turned ? stored.transposed() : stored).scaled(Picture::PrintedPixels(QSize(5528, 3685)), Qt::KeepAspectRatio);
    reader.setScaledSize(turned ? fitted.transposed() : fitted);
    return reader.read();
}

// The Summary statement's rows, read to the end, and the first item's
// photograph decoded as its page shows it.
void ReadRows(platform::db::Connection& db, const QString& statement)
{
    qint64 read = 0;
    QString first;
    for (auto rows = db.Query(statement); !rows.Eof(); rows.MoveNext()) {
        if (read++ == 0)
            first = rows.Field(QStringLiteral("Path")).toString();
    }
    if (read == 0 || DecodePrinted(first).isNull())
        benchsupport::Fail(QStringLiteral("The Summary's statement read no rows, or no photograph."));
}

// Each item's photograph decoded at the size the Summary prints it at and
// drawn with its title on a page of its own.
void PrintPhotographs(platform::db::Connection& db, const QString& statement, const QString& pdfPath)
{
    QPdfWriter writer(pdfPath);
    writer.setResolution(1200);
    QPainter painter(&writer);
    bool first = true;
    for (auto rows = db.Query(statement); !rows.Eof(); rows.MoveNext()) {
        if (!first)
            writer.newPage();
        first = false;
        const QImage photograph = DecodePrinted(rows.Field(QStringLiteral("Path")).toString());
        painter.drawText(QPointF(1200, 1200), rows.Field(QStringLiteral("Title")).toString());
        painter.drawImage(QRectF(1200, 1500, 5528 * 1200 / 1440.0, 3685 * 1200 / 1440.0), photograph);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QApplication app(argc, argv);
    benchsupport::Arguments arguments = benchsupport::ReadArguments(app.arguments(), 1000);
    bool sized = false;
    for (int i = 1; i < app.arguments().size(); ++i)
        sized = sized || (app.arguments().at(i).toInt() > 0 && app.arguments().at(i - 1) != QLatin1String("--runs"));
    if (!sized)
        arguments.sizes = {1000, 5000};

    benchsupport::BenchProgramFolder folder;
    QTemporaryDir photos;
    int largest = 0;
    for (int items : arguments.sizes)
        largest = std::max(largest, items);
    // 200 photographs for the full sizes; a small run (ctest's) makes fewer.
    const QStringList photographs = MakePhotographs(photos.path(), std::clamp(largest / 5, 5, 200));

    auto db = platform::db::OpenDatabaseFile(platform::db::KeyedFile{
        folder.DatabasePath(), benchsupport::BenchProgramFolder::Password(), platform::db::kDefaultProvider});
    RailkeepReportorium::CReports reports;
    const QString heading =
        QStringLiteral("Summary with pictures, photographs of 4000 x 3000, against the same rows and the same "
                       "photographs printed bare");
    QList<benchsupport::Row> table;
    for (const int items : arguments.sizes) {
        const qint64 collection = MakeCollection(*db, items, photographs);
        const QString statement = SummaryStatement(collection);
        reports.SetMainAppPath(folder.Path());
        reports.SetFunctionType(4);
        auto entry = reports.Item(QStringLiteral("Summary"));
        entry->SetSQLConnectionObject(db.get());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        auto report = entry->Report();
        report->Get<TextControl>(QStringLiteral("lblReportTitle")).SetText(QStringLiteral("Pictured engines"));

        const auto reset = [&] {
            entry->Cancel();
            Picture::ForgetDecodedPictures();
        };
        reset();
        benchsupport::ResetPeakMemory();
        benchsupport::Row shown{
            Step(QStringLiteral("%1 items, run the report and show its first page"), items), {}, {}};
        benchsupport::Compare(
            shown, arguments.runs,
            [&] {
                entry->SetSQL(statement);
                PaintFirstPage(*report);
            },
            [&] { ReadRows(*db, statement); }, reset);
        table << shown;
        benchsupport::PrintFigure(heading, Step(QStringLiteral("pages of %1 items"), items),
                                  QString::number(report->Pages().Count()));
        benchsupport::PrintPeakMemory(Step(QStringLiteral("while the Summary of %1 items was run and shown"), items));

        {
            const QString pdf = photos.filePath(QStringLiteral("summary.pdf"));
            const QString bare = photos.filePath(QStringLiteral("bare.pdf"));
            reset();
            benchsupport::ResetPeakMemory();
            benchsupport::Row exported{
                Step(QStringLiteral("%1 items, run the report and write it to PDF"), items), {}, {}};
            PdfExport writer;
            writer.SetFileName(pdf);
            benchsupport::Compare(
                exported, arguments.runs,
                [&] {
                    entry->SetSQL(statement);
                    writer.Export(report->Pages());
                },
                [&] { PrintPhotographs(*db, statement, bare); }, reset);
            table << exported;
            benchsupport::PrintPeakMemory(
                Step(QStringLiteral("while the Summary of %1 items was run and written to PDF"), items));
        }
        reset();
        malloc_trim(0);
        benchsupport::PrintFigure(heading, Step(QStringLiteral("held after the viewer closed, %1 items (MiB)"), items),
                                  QString::number(HeldMiB(), 'f', 0));
    }
    benchsupport::PrintTable(heading, table);
    return 0;
}
