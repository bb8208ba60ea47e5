// The main program as it ships, its own main() compiled in beside this file:
// once the main window is up, the report viewer window exports a page that
// holds a photograph-sized picture, as the collector's Export... does, to the
// file the preloaded hands choose (RAILKEEP_DRIVE_ARCHIVE). The standard
// output then says "exported" or "not exported", and the main window is
// closed, so that the program ends by its own road: a run that dies on the
// way says neither.
#include "printing/frmReportDisplay.h"
#include "support/WhenTheMainWindowShows.h"

#include "platform/report/Pages.h"
#include "platform/report/ReportViewer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// A page with a picture of noise, which no compression makes smaller: some
// megabytes of PDF.
platform::report::PageCollection PageWithPicture()
{
    QImage picture(1000, 1000, QImage::Format_RGB32);
    QRandomGenerator noise(79);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = noise.generate() | 0xff000000u;
    }
    platform::report::Page page(QSize(11906, 16838));
    platform::report::PageItem item;
    item.kind = platform::report::PageItem::Kind::Image;
    item.rect = QRect(1440, 1440, 7200, 7200);
    item.image = picture;
    page.Add(item);
    platform::report::PageCollection pages;
    pages.Add(page);
    return pages;
}

void Drive()
{
    testsupport::WhenTheMainWindowShows([](frmMain* main) {
        frmReportDisplay& window = frmReportDisplay::Instance();
        window.findChild<platform::report::ReportViewer*>(QStringLiteral("ARViewer1"))->SetOwnPages(PageWithPicture());
        window.ExportReport();
        const bool exported = QFileInfo(qEnvironmentVariable("RAILKEEP_DRIVE_ARCHIVE")).size() > 0;
        std::printf("%s\n", exported ? "exported" : "not exported");
        std::fflush(stdout);
        frmReportDisplay::Unload();
        main->close();
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Drive)
