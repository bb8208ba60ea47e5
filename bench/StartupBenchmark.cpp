// Start-up benchmark: the program started from outside, as the desktop
// starts it, until its main window has first been painted (the program ends
// there when RAILKEEP_END_AT_FIRST_PAINT=1), against a plain Qt main window
// that opens the same catalogue with its key and ends at its first paint.
// Each side is a whole process; its peak memory is the process's own.
//   build/bench/StartupBenchmark [--runs N]
#include "support/BenchSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using benchsupport::Fail;
using benchsupport::Row;

namespace {

struct Run {
    double seconds = 0;
    double peakMiB = 0;
};

// Starts `program` with the environment of this process and `extra`, and
// waits for it to end well.
Run Start(const QString& program, const QByteArrayList& extra)
{
    // Reserved, so that the texts never move while the list points at them.
    std::vector<QByteArray> keep;
    keep.reserve(static_cast<size_t>(extra.size()));
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    for (const QByteArray& e : extra) {
        keep.push_back(e);
        env.push_back(keep.back().data());
    }
    env.push_back(nullptr);
    const QByteArray path = QFile::encodeName(program);
    char* args[] = {const_cast<char*>(path.constData()), nullptr};
    Run run;
    pid_t pid = 0;
    run.seconds = benchsupport::Seconds([&] {
        if (posix_spawn(&pid, path.constData(), nullptr, nullptr, args, env.data()) != 0)
            Fail(QStringLiteral("%1 could not be started").arg(program));
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            Fail(QStringLiteral("%1 did not end well (status %2)").arg(program).arg(status));
        run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    });
    return run;
}

double Median(QList<double> v)
{
    return benchsupport::Summarise(std::move(v)).median;
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QApplication app(argc, argv);
    const benchsupport::Arguments args = benchsupport::ReadArguments(app.arguments(), 1);
    benchsupport::BenchProgramFolder folder;

    const QString program = QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepApp");
    const QString plain = QCoreApplication::applicationDirPath() + QStringLiteral("/PlainMainWindow");
    for (const QString& p : {program, plain})
        if (!QFileInfo(p).isExecutable())
            Fail(QStringLiteral("%1 has not been built").arg(p));
    const QByteArrayList env{"RAILKEEP_PROGRAM_FOLDER=" + QFile::encodeName(folder.Path()),
                             QByteArrayLiteral("RAILKEEP_END_AT_FIRST_PAINT=1")};

    // Once each untimed: the files are then read from memory on both sides.
    Start(program, env);
    Start(plain, env);
    Row row{QStringLiteral("start and show the main window"), {}, {}};
    QList<double> programPeak;
    QList<double> plainPeak;
    for (int i = 0; i < args.runs; ++i) {
        const Run ours = Start(program, env);
        row.program << ours.seconds;
        programPeak << ours.peakMiB;
        const Run bare = Start(plain, env);
        row.bare << bare.seconds;
        plainPeak << bare.peakMiB;
    }
    benchsupport::PrintTable(QStringLiteral("Start-up to the painted main window, the empty catalogue (%1 cores; %2 "
                                            "alternating runs of each side, whole processes)")
                                 .arg(benchsupport::CoreCount())
                                 .arg(args.runs),
                             {row});
    benchsupport::PrintFigure(QStringLiteral("peak memory"), QStringLiteral("the started program (median)"),
                              QStringLiteral("%1 MiB").arg(Median(programPeak), 0, 'f', 0));
    benchsupport::PrintFigure(QStringLiteral("peak memory"),
                              QStringLiteral("the started plain Qt main window (median)"),
                              QStringLiteral("%1 MiB").arg(Median(plainPeak), 0, 'f', 0));
    benchsupport::PrintPeakMemory(QStringLiteral("the benchmark's own process"));
    return 0;
}
