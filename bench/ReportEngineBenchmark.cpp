// Report engine benchmark: 1,000 detail rows with a picture every tenth row,
// run and written to PDF by the report engine, against QTextDocument printing
// an HTML table of the same rows and pictures to PDF in the same process.
//   make bench   (or build/bench/ReportEngineBenchmark [row count] [folder that keeps both PDFs])
#include "platform/db/Connection.h"
#include "platform/db/DatabaseFile.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>
#include <functional>

using namespace platform::report;

namespace {

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

QString Notes(int i)
{
    return QStringLiteral("Notes of row %1: a locomotive in green livery, boxed, with the original paperwork and a "
                          "short history of its previous owners.")
        .arg(i);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;

    QTemporaryDir dir;
    const QString password = QStringLiteral("bench");
    const QString dbPath = dir.filePath(QStringLiteral("bench.tda"));
    platform::db::CreateDatabaseFile(dbPath, password,
                                     QStringLiteral("CREATE TABLE [Things] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                    "[Name] TEXT(255), [Notes] MEMO TEXT, [Path] TEXT(255));"));
    // Ten photographs, 1600 by 1200 pixels, each used by every hundredth row.
    QStringList pictures;
    for (int p = 0; p < 10; ++p) {
        QImage image(1600, 1200, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor::fromHsv(p * 36, 160, 220));
        painter.setPen(Qt::black);
        for (int y = 0; y < 1200; y += 40)
            painter.drawLine(0, y, 1600, 1200 - y);
        painter.end();
        const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(p));
        image.save(path, "JPEG", 85);
        pictures << path;
    }
    {
        auto connection = platform::db::OpenDatabaseFile(dbPath, password);
        platform::db::Transaction transaction(*connection);
        for (int i = 1; i <= rows; ++i)
            connection->Execute(QStringLiteral("INSERT INTO Things (Name, Notes, Path) VALUES (?, ?, ?)"),
                                {QStringLiteral("Item %1").arg(i), Notes(i),
                                 i % 10 == 0 ? QVariant(pictures.at((i / 10) % 10)) : QVariant()});
        transaction.Commit();
    }

    // The engine: a list layout with a picture box filled every tenth row.
    Report report;
    report.SetName(QStringLiteral("rptBench"));
    report.SetPrintWidth(9600);
    auto& header = report.AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 500);
    auto& title = header.Controls().AddField(QStringLiteral("lblReportTitle"), 0, 0, 9600, 400);
    title.SetText(QStringLiteral("Benchmark"));
    title.Font() = Font(QStringLiteral("Verdana"), 14.5, true);
    title.SetAlignment(Alignment::Center);
    auto& detail = report.AddSection(SectionType::Detail, QStringLiteral("Detail"), 400);
    auto& data = detail.Controls().AddDataControl(QStringLiteral("DataControl1"));
    data.SetConnectionString(QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=%2").arg(dbPath, password));
    data.SetSource(QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    auto& name = detail.Controls().AddField(QStringLiteral("txtName"), 0, 0, 2000, 283);
    name.SetDataField(QStringLiteral("Name"));
    name.Font() = Font(QStringLiteral("Tahoma"), 8.5, true);
    auto& notes = detail.Controls().AddField(QStringLiteral("txtNotes"), 2100, 0, 4000, 283);
    notes.SetDataField(QStringLiteral("Notes"));
    notes.SetCanGrow(true);
    notes.Font() = Font(QStringLiteral("Arial"), 8);
    auto& image = detail.Controls().AddPicture(QStringLiteral("Image1"), 6300, 0, 3000, 2250);
    auto& footer = report.AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 300);
    footer.Controls().AddField(QStringLiteral("txtPageNumber"), 8000, 0, 567, 283).SetSummary(PageSummary::PageNumber);
    footer.Controls().AddLabel(QStringLiteral("Label2"), 8600, 0, 283, 283).SetCaption(QStringLiteral("of"));
    footer.Controls().AddField(QStringLiteral("txtPageCount"), 8900, 0, 567, 283).SetSummary(PageSummary::PageCount);
    QObject::connect(&detail, &Section::Format, [&] {
        const QVariant path = report.FieldValue(QStringLiteral("Path"));
        image.ClearPicture();
        image.SetVisible(!path.toString().isEmpty());
        if (image.Visible())
            image.LoadPicture(path.toString());
    });

    const QString enginePdf = dir.filePath(QStringLiteral("engine.pdf"));
    const double engine = Seconds([&] {
        report.Run();
        PdfExport pdf;
        pdf.SetFileName(enginePdf);
        pdf.Export(report.Pages());
    });

    // QTextDocument: the same rows and pictures as an HTML table.
    const QString documentPdf = dir.filePath(QStringLiteral("document.pdf"));
    const double document = Seconds([&] {
        auto connection = platform::db::OpenDatabaseFile(dbPath, password);
        auto rs = connection->Query(QStringLiteral("SELECT * FROM Things ORDER BY ID"));
        QString html = QStringLiteral("<h2 align=center>Benchmark</h2><table width=100% cellspacing=0 cellpadding=2>");
        for (; !rs.Eof(); rs.MoveNext()) {
            html += QStringLiteral("<tr><td width=20%><b>%1</b></td><td width=45%>%2</td><td>")
                        .arg(rs.Field(QStringLiteral("Name")).toString().toHtmlEscaped(),
                             rs.Field(QStringLiteral("Notes")).toString().toHtmlEscaped());
            const QString path = rs.Field(QStringLiteral("Path")).toString();
            if (!path.isEmpty())
                html +=
                    QStringLiteral("<img src=\"%1\" width=200 height=150>").arg(QUrl::fromLocalFile(path).toString());
            html += QStringLiteral("</td></tr>");
        }
        html += QStringLiteral("</table>");
        QTextDocument doc;
        doc.setHtml(html);
        QPdfWriter writer(documentPdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        doc.print(&writer);
    });

    if (argc > 2) {
        QFile::copy(enginePdf, QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("engine.pdf")));
        QFile::copy(documentPdf, QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("document.pdf")));
    }
    std::printf("Report engine benchmark, %d rows, a picture every tenth row\n", rows);
    std::printf("  report engine to PDF:      %8.3f s  (%d pages, %lld bytes)\n", engine, report.Pages().Count(),
                static_cast<long long>(QFileInfo(enginePdf).size()));
    std::printf("  QTextDocument HTML to PDF: %8.3f s  (%lld bytes)\n", document,
                static_cast<long long>(QFileInfo(documentPdf).size()));
    std::printf("  ratio engine / QTextDocument: %.2f\n", engine / document);
    return 0;
}
