// Report engine benchmark: detail rows with a picture every tenth row (ten
// photograph files in turn), and the same rows without pictures, run and
// written to PDF by the report engine, against the bare work a collector
// could pick instead: QTextDocument printing the same rows on the same pages
// to PDF, each photograph scaled once to the size it prints at and drawn from
// that one image. Both timers stop when the PDF is written.
// Each size is timed twice: in this process, warm, the engine forgetting the
// pictures it decoded before each run as the document decodes its own anew;
// and in a fresh process for every run of each side. The peak memory of each
// side is printed for every size.
//   make bench   (or build/bench/ReportEngineBenchmark [rows ...] [--runs N]; 100, 1,000 and 10,000 rows by default)
// With RAILKEEP_BENCH_EARLIER_BUILD naming this benchmark as built from an
// earlier commit, each fresh-process run is also timed against that build's
// engine, started the same way on the same catalogue.
#include "support/BenchSupport.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseFile.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>
#include <malloc.h>
#include <memory>

using namespace platform::report;

namespace {

constexpr int kPictureWidth = 3000;  // twips, as the engine's picture box
constexpr int kPictureHeight = 2250;

QString Notes(int i)
{
    return QStringLiteral("Notes of row %1: a locomotive in green livery, boxed, with the original paperwork and a "
                          "short history of its previous owners.")
        .arg(i);
}

// Starts the kernel's high-water mark of this process afresh, so that the
// next peak read belongs to the work that follows; false where the kernel
// does not allow it (the peak is then the process's).
bool ResetPeakMemory()
{
    // Freed memory goes back to the system first, so that the mark starts at
    // what is still held.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A catalogue of `rows` rows in a database file of its own.
struct Catalogue {
    QString dbPath;
    QString password = QStringLiteral("bench");
    QStringList pictures;  // empty for rows without pictures
};

// The catalogue of `rows` rows in `dir`, as MakeCatalogue leaves it.
Catalogue CatalogueIn(const QString& dir, int rows, bool pictures)
{
    Catalogue c;
    c.dbPath = QDir(dir).filePath(QStringLiteral("bench%1%2.tda").arg(rows).arg(pictures ? "" : "-text"));
    for (int p = 0; pictures && p < 10; ++p)
        c.pictures << QDir(dir).filePath(QStringLiteral("photo%1.jpg").arg(p));
    return c;
}

Catalogue MakeCatalogue(const QString& dir, int rows, bool pictures)
{
    Catalogue c = CatalogueIn(dir, rows, pictures);
    platform::db::CreateDatabaseFile(c.dbPath, c.password,
                                     QStringLiteral("CREATE TABLE [Things] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                    "[Name] TEXT(255), [Notes] MEMO TEXT, [Path] TEXT(255));"));
    // Ten photographs, 1600 by 1200 pixels, taken in turn by every tenth row.
    for (int p = 0; p < c.pictures.size(); ++p) {
        const QString& path = c.pictures.at(p);
        if (!QFileInfo::exists(path)) {
            QImage image(1600, 1200, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.fillRect(image.rect(), QColor::fromHsv(p * 36, 160, 220));
            painter.setPen(Qt::black);
            for (int y = 0; y < 1200; y += 40)
                painter.drawLine(0, y, 1600, 1200 - y);
            painter.end();
            image.save(path, "JPEG", 85);
        }
    }
    auto connection = platform::db::OpenDatabaseFile(c.dbPath, c.password);
    platform::db::Transaction transaction(*connection);
    for (int i = 1; i <= rows; ++i)
        connection->Execute(
            QStringLiteral("INSERT INTO Things (Name, Notes, Path) VALUES (?, ?, ?)"),
            {QStringLiteral("Item %1").arg(i), Notes(i),
             i % 10 == 0 && !c.pictures.isEmpty() ? QVariant(c.pictures.at((i / 10) % 10)) : QVariant()});
    transaction.Commit();
    return c;
}

// The engine's list layout: name, growing notes and a picture box that the
// detail handler fills every tenth row.
std::unique_ptr<Report> MakeReport(const Catalogue& c)
{
    auto report = std::make_unique<Report>();
    report->SetName(QStringLiteral("rptBench"));
    report->SetPrintWidth(9600);
    auto& header = report->AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 500);
    auto& title = header.Controls().AddField(QStringLiteral("lblReportTitle"), 0, 0, 9600, 400);
    title.SetText(QStringLiteral("Benchmark"));
    title.Font() = Font(QStringLiteral("Verdana"), 14.5, true);
    title.SetAlignment(Alignment::Center);
    auto& detail = report->AddSection(SectionType::Detail, QStringLiteral("Detail"), 400);
    auto& data = detail.Controls().AddDataControl(QStringLiteral("DataControl1"));
    data.SetDatabase(platform::db::KeyedFile{c.dbPath, c.password});
    data.SetSource(QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    auto& name = detail.Controls().AddField(QStringLiteral("txtName"), 0, 0, 2000, 283);
    name.SetDataField(QStringLiteral("Name"));
    name.Font() = Font(QStringLiteral("Tahoma"), 8.5, true);
    auto& notes = detail.Controls().AddField(QStringLiteral("txtNotes"), 2100, 0, 4000, 283);
    notes.SetDataField(QStringLiteral("Notes"));
    notes.SetCanGrow(true);
    notes.Font() = Font(QStringLiteral("Arial"), 8);
    auto& image = detail.Controls().AddPicture(QStringLiteral("Image1"), 6300, 0, kPictureWidth, kPictureHeight);
    auto& footer = report->AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 300);
    footer.Controls().AddField(QStringLiteral("txtPageNumber"), 8000, 0, 567, 283).SetSummary(PageSummary::PageNumber);
    footer.Controls().AddLabel(QStringLiteral("Label2"), 8600, 0, 283, 283).SetCaption(QStringLiteral("of"));
    footer.Controls().AddField(QStringLiteral("txtPageCount"), 8900, 0, 567, 283).SetSummary(PageSummary::PageCount);
    Report* r = report.get();
    QObject::connect(&detail, &Section::Format, r, [r, &image] {
        const QVariant path = r->FieldValue(QStringLiteral("Path"));
        image.ClearPicture();
        image.SetVisible(!path.toString().isEmpty());
        if (image.Visible())
            image.LoadPicture(path.toString());
    });
    return report;
}

// How many rows the engine put on each page ("Item n" texts).
QList<int> RowsPerPage(const Report& report)
{
    QList<int> counts;
    for (const Page& page : report.Pages()) {
        int n = 0;
        for (const QString& text : page.Texts())
            n += text.startsWith(QLatin1String("Item ")) ? 1 : 0;
        counts << n;
    }
    return counts;
}

// The bare side: the same rows, page by page as the engine laid them out, each
// page an HTML table in a QTextDocument drawn onto its page of a QPdfWriter
// with the engine's paper and margins; each photograph is scaled once to its
// printed size (200 dots to the inch, as the engine prints) and shared by
// every row that shows it. Gives the number of pages whose rows ran off the paper.
int PrintDocument(const Catalogue& c, const QList<int>& rowsPerPage, const QString& pdfPath)
{
    const PageSettings paper;
    const QSize twips = paper.PaperTwips();
    // The documents lay out at 96 dots to the inch: 15 twips to the pixel.
    const double px = 1.0 / 15.0;
    const QSizeF body((twips.width() - paper.leftMargin - paper.rightMargin) * px,
                      (twips.height() - paper.topMargin - paper.bottomMargin) * px);

    auto connection = platform::db::OpenDatabaseFile(c.dbPath, c.password);
    auto rs = connection->Query(QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    QPdfWriter writer(pdfPath);
    writer.setPageSize(paper.paper);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter painter(&writer);
    const double scale = writer.resolution() / 96.0;

    QFont base(QStringLiteral("Arial"));
    base.setPointSizeF(8);
    const QSize printed(kPictureWidth * 200 / 1440, kPictureHeight * 200 / 1440);
    QHash<QString, QImage> scaled;  // file to its printed image
    const QString row = QStringLiteral(
        "<tr><td width=%1 style=\"font-family:Tahoma; font-size:8.5pt; font-weight:bold\">%2</td><td width=%3>%4</td>"
        "<td width=%5>%6</td></tr>");
    int overflowing = 0;
    for (int p = 0; p < rowsPerPage.size(); ++p) {
        if (p > 0)
            writer.newPage();
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(base);
        doc.setTextWidth(body.width());
        QString html = QStringLiteral("<p align=center style=\"margin:0; font-family:Verdana; font-size:14.5pt; "
                                      "font-weight:bold\">Benchmark</p><table cellspacing=0 cellpadding=0>");
        for (int n = 0; n < rowsPerPage.at(p) && !rs.Eof(); ++n, rs.MoveNext()) {
            const QString path = rs.Field(QStringLiteral("Path")).toString();
            QString picture;
            if (!path.isEmpty()) {
                QImage& image = scaled[path];
                if (image.isNull()) {
                    QImageReader reader(path);
                    reader.setScaledSize(reader.size().scaled(printed, Qt::KeepAspectRatio));
                    image = reader.read();
                }
                doc.addResource(QTextDocument::ImageResource, QUrl(path), image);
                picture = QStringLiteral("<img src=\"%1\" width=%2 height=%3>")
                              .arg(path.toHtmlEscaped())
                              .arg(kPictureWidth * px)
                              .arg(kPictureHeight * px);
            }
            html += row.arg(2100 * px)
                        .arg(rs.Field(QStringLiteral("Name")).toString().toHtmlEscaped())
                        .arg(4200 * px)
                        .arg(rs.Field(QStringLiteral("Notes")).toString().toHtmlEscaped())
                        .arg(kPictureWidth * px)
                        .arg(picture);
        }
        html +=
            QStringLiteral("</table><p align=right style=\"margin:0\">%1 of %2</p>").arg(p + 1).arg(rowsPerPage.size());
        doc.setHtml(html);
        // Its rows may reach a little into the bottom margin, never off the paper.
        const double height = doc.documentLayout()->documentSize().height();
        overflowing += height > body.height() + paper.bottomMargin * px ? 1 : 0;
        painter.save();
        painter.scale(scale, scale);
        painter.translate(paper.leftMargin * px, paper.topMargin * px);
        doc.drawContents(&painter);
        painter.restore();
    }
    painter.end();
    return overflowing;
}

// The engine's side: the report made, run and written to PDF.
std::unique_ptr<Report> RunEngine(const Catalogue& catalogue, const QString& pdfPath)
{
    auto report = MakeReport(catalogue);
    report->Run();
    PdfExport pdf;
    pdf.SetFileName(pdfPath);
    pdf.Export(report->Pages());
    return report;
}

// One side once in this process, as a fresh process started for it runs
// it (--fresh engine|document <folder> <rows> <rows of each page>
// [--text]): prints the seconds it took and the process's peak memory.
int RunFresh(const QStringList& args)
{
    const QString side = args.value(2);
    const QString folder = args.value(3);
    const int rows = args.value(4).toInt();
    QList<int> perPage;
    for (const QString& n : args.value(5).split(QLatin1Char(','), Qt::SkipEmptyParts))
        perPage << n.toInt();
    if (rows < 1 || (side != QLatin1String("engine") && side != QLatin1String("document")))
        benchsupport::Fail(
            QStringLiteral("--fresh takes engine|document <folder> <rows> <rows of each page> [--text]"));
    const Catalogue catalogue = CatalogueIn(folder, rows, args.value(6) != QLatin1String("--text"));
    const QString pdfPath = QDir(folder).filePath(QStringLiteral("fresh-%1.pdf").arg(side));
    const double seconds = benchsupport::Seconds([&] {
        if (side == QLatin1String("engine"))
            RunEngine(catalogue, pdfPath);
        else
            PrintDocument(catalogue, perPage, pdfPath);
    });
    std::printf("seconds %.6f\npeak %.1f\n", seconds, benchsupport::PeakMemoryMiB());
    return 0;
}

struct FreshRun {
    double seconds = 0;
    double peakMiB = 0;
};

// What a fresh process runs: a side of one catalogue, by this program or by
// the same benchmark built from an earlier commit.
struct FreshSide {
    QString program;
    QString side;
    QString folder;
    int rows = 0;
    bool pictures = true;
};

// Starts the program afresh for one run of a side (RunFresh).
FreshRun StartFresh(const FreshSide& fresh, const QList<int>& perPage)
{
    QStringList pages;
    for (const int n : perPage)
        pages << QString::number(n);
    QStringList arguments{QStringLiteral("--fresh"), fresh.side, fresh.folder, QString::number(fresh.rows),
                          pages.join(QLatin1Char(','))};
    if (!fresh.pictures)
        arguments << QStringLiteral("--text");
    const QString side = fresh.side;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(fresh.program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        benchsupport::Fail(QStringLiteral("a fresh process of the %1 did not end well").arg(side));
    FreshRun run;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("seconds "))
            run.seconds = line.mid(8).toDouble();
        else if (line.startsWith("peak "))
            run.peakMiB = line.mid(5).toDouble();
    }
    if (run.seconds <= 0)
        benchsupport::Fail(QStringLiteral("a fresh process of the %1 printed no time").arg(side));
    return run;
}

// Times one catalogue: its rows with or without pictures, warm and in fresh
// processes, and against an earlier build's engine when one is named; adds
// its rows to the table and its memory to the peaks.
void Measure(const QString& folder, int rows, bool pictures, int runs, const QString& earlier,
             QList<benchsupport::Row>& table, QStringList& peaks)
{
    const Catalogue catalogue = MakeCatalogue(folder, rows, pictures);
    const QString enginePdf = QDir(folder).filePath(QStringLiteral("engine.pdf"));
    const QString documentPdf = QDir(folder).filePath(QStringLiteral("document.pdf"));

    std::unique_ptr<Report> report;
    // One run of each side on its own, for its peak memory and the pages.
    const bool fresh = ResetPeakMemory();
    report = RunEngine(catalogue, enginePdf);
    const double enginePeak = benchsupport::PeakMemoryMiB();
    const int enginePages = report->Pages().Count();
    const QList<int> perPage = RowsPerPage(*report);
    report.reset();
    ResetPeakMemory();
    const int overflowing = PrintDocument(catalogue, perPage, documentPdf);
    const double documentPeak = benchsupport::PeakMemoryMiB();
    if (overflowing > 0)
        benchsupport::Fail(
            QStringLiteral("%1 of the document's pages ran off the paper at %2 rows").arg(overflowing).arg(rows));

    const QString what =
        pictures ? QStringLiteral("%1 pictures of 10 files").arg(rows / 10) : QStringLiteral("no pictures");
    const QString step = QStringLiteral("report to PDF, %1 rows, %2 pages, %3").arg(rows).arg(enginePages).arg(what);
    // In this process, warm: both sides find the fonts, the picture
    // readers and the PDF writer ready. The engine forgets the pictures
    // it decoded before each run, as the document decodes its own anew.
    benchsupport::Row warm{step + QStringLiteral(", a warm process"), {}, {}};
    benchsupport::Compare(
        warm, runs, [&] { report = RunEngine(catalogue, enginePdf); },
        [&] { PrintDocument(catalogue, perPage, documentPdf); },
        [&] {
            report.reset();
            Picture::ForgetDecodedPictures();
        });
    report.reset();
    table << warm;
    // A fresh process for every run, as a collector's first report after
    // starting the program: each side's time from its start of work to
    // the written PDF; the earlier build's engine in turn with them.
    benchsupport::Row cold{step + QStringLiteral(", a fresh process each run"), {}, {}};
    benchsupport::Row older{step + QStringLiteral(", a fresh process each run, against the earlier build"), {}, {}};
    const QString self = QCoreApplication::applicationFilePath();
    QList<double> engineFreshPeak;
    QList<double> documentFreshPeak;
    for (int i = 0; i < runs; ++i) {
        const FreshRun engine = StartFresh({self, QStringLiteral("engine"), folder, rows, pictures}, perPage);
        cold.program << engine.seconds;
        older.program << engine.seconds;
        engineFreshPeak << engine.peakMiB;
        const FreshRun document = StartFresh({self, QStringLiteral("document"), folder, rows, pictures}, perPage);
        cold.bare << document.seconds;
        documentFreshPeak << document.peakMiB;
        if (!earlier.isEmpty())
            older.bare << StartFresh({earlier, QStringLiteral("engine"), folder, rows, pictures}, perPage).seconds;
    }
    table << cold;
    if (!earlier.isEmpty())
        table << older;
    peaks << QStringLiteral("%1 rows, %2: report engine %3 MiB, QTextDocument %4 MiB%5; PDF %6 KiB against %7 KiB")
                 .arg(rows)
                 .arg(what)
                 .arg(enginePeak, 0, 'f', 0)
                 .arg(documentPeak, 0, 'f', 0)
                 .arg(fresh ? QString() : QStringLiteral(" (process peaks)"))
                 .arg(QFileInfo(enginePdf).size() / 1024)
                 .arg(QFileInfo(documentPdf).size() / 1024);
    peaks << QStringLiteral("%1 rows, %2, a fresh process each run (medians, the whole process): report engine %3 "
                            "MiB, QTextDocument %4 MiB")
                 .arg(rows)
                 .arg(what)
                 .arg(benchsupport::Summarise(engineFreshPeak).median, 0, 'f', 0)
                 .arg(benchsupport::Summarise(documentFreshPeak).median, 0, 'f', 0);
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--fresh"))
        return RunFresh(app.arguments());
    benchsupport::Arguments arguments = benchsupport::ReadArguments(app.arguments(), 1000);
    bool sized = false;
    for (int i = 1; i < app.arguments().size(); ++i)
        sized = sized || (app.arguments().at(i).toInt() > 0 && app.arguments().at(i - 1) != QLatin1String("--runs"));
    if (!sized)
        arguments.sizes = {100, 1000, 10000};
    // The same benchmark built from an earlier commit, whose engine the
    // fresh processes are also timed against.
    const QString earlier = qEnvironmentVariable("RAILKEEP_BENCH_EARLIER_BUILD");
    if (!earlier.isEmpty() && !QFileInfo(earlier).isExecutable())
        benchsupport::Fail(QStringLiteral("RAILKEEP_BENCH_EARLIER_BUILD names no program: %1").arg(earlier));

    QTemporaryDir dir;
    QList<benchsupport::Row> table;
    QStringList peaks;
    for (const int rows : arguments.sizes)
        for (const bool pictures : {true, false})
            Measure(dir.path(), rows, pictures, arguments.runs, earlier, table, peaks);
    benchsupport::PrintTable(QStringLiteral("Report engine against QTextDocument printing the same rows on the same "
                                            "pages, pictures scaled once (bare)"),
                             table);
    std::printf("\nPeak memory of each side, measured alone:\n");
    for (const QString& line : peaks)
        std::printf("  %s\n", qPrintable(line));
    benchsupport::PrintPeakMemory(QStringLiteral("report benchmark, since the last measure"));
    return 0;
}
