// The main program as it ships, its own main() compiled in beside this file,
// run from whatever folder it was copied into: once the main window is up,
// the artist library's report is run as its Display Report runs it (the
// report studio created by its programmatic identifier) and written as a PDF
// to the file RAILKEEP_PRINT_TO names. The standard output then says
// "printed", or "failed: " and the error, and lists every library the process
// has loaded ("loaded " and the file); the main window is then closed, so that
// the program ends by its own road.
#include "printing/ReportLaunch.h"
#include "shell/frmMain.h"
#include "support/WhenTheMainWindowShows.h"

#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <exception>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The files of the shared objects mapped into this process.
QStringList LoadedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QSet<QString> seen;
    QStringList files;
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& raw : maps.readAll().split('\n')) {
        const qsizetype slash = raw.indexOf('/');
        if (slash < 0)
            continue;
        const QString file = QString::fromLocal8Bit(raw.mid(slash));
        if (file.contains(QStringLiteral(".so")) && !seen.contains(file)) {
            seen.insert(file);
            files << file;
        }
    }
    return files;
}

void Print()
{
    ReportLaunch::ShowReport = [](std::shared_ptr<platform::report::Report> report) {
        report->Run();
        platform::report::PdfExport pdf;
        pdf.SetFileName(qEnvironmentVariable("RAILKEEP_PRINT_TO"));
        pdf.Export(report->Pages());
    };
    ReportLaunch::Request request;
    request.entry = QStringLiteral("Library");
    request.configure = [](platform::report::Report& report) {
        report.Get<platform::report::TextControl>(QStringLiteral("lblReportTitle")).SetText(QStringLiteral("Library"));
    };
    request.sql = QStringLiteral("SELECT * FROM Artists");
    try {
        ReportLaunch::Run(request);
        Say(QStringLiteral("printed"));
    } catch (const std::exception& e) {
        Say(QStringLiteral("failed: ") + QString::fromLocal8Bit(e.what()));
    }
    for (const QString& file : LoadedLibraries())
        Say(QStringLiteral("loaded ") + file);
}

// Runs as the application object is made, before start-up.
void Drive()
{
    testsupport::WhenTheMainWindowShows([](frmMain* main) {
        Print();
        main->close();
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Drive)
