// Start-up benchmark: the program started from outside, as the desktop
// starts it, until its main window has first been painted and until it is
// then ready for input (the event loop first waits with nothing to do),
// against a plain Qt main window that opens the same catalogue with its key,
// marked the same way. Each side is started with the benchmark's marks library
// preloaded and RAILKEEP_START_MARKS in its environment: the library writes the
// two moments and ends the process at the second (StartMarks.h), so that
// neither program holds any of it. Each side is a whole process; its peak
// memory is the process's own, at its end.
//   build/bench/StartupBenchmark [--runs N]
#include "support/BenchSupport.h"

#include "StartMarks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using benchsupport::Fail;
using benchsupport::Row;

namespace {

struct Run {
    double painted = 0;  // seconds from the start to the first paint
    double ready = 0;  // seconds from the start to ready for input
    double peakMiB = 0;
};

// The moment named `name` in the marks a started program wrote.
long long Mark(const QByteArray& marks, const QByteArray& name)
{
    for (const QByteArray& line : marks.split('\n'))
        if (line.startsWith(name + ' '))
            return line.mid(name.size() + 1).toLongLong();
    Fail(QStringLiteral("the started program marked no moment \"%1\"").arg(QString::fromLatin1(name)));
}

// Starts `program` with the environment of this process and `extra`, the
// marks library first in its preload list, waits for it to end well, and
// reads the moments marked in `marksFile`.
Run Start(const QString& program, QByteArrayList extra, const QString& marksFile)
{
    QFile::remove(marksFile);
    QByteArray preload = "LD_PRELOAD=" + QFile::encodeName(QStringLiteral(RAILKEEP_START_MARKS_LIBRARY));
    if (!qEnvironmentVariableIsEmpty("LD_PRELOAD"))
        preload += ':' + qgetenv("LD_PRELOAD");
    extra << preload;
    // Reserved, so that the texts never move while the list points at them.
    std::vector<QByteArray> keep;
    keep.reserve(static_cast<size_t>(extra.size()));
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0)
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
    const long long started = startmarks::MonotonicNanoseconds();
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, args, env.data()) != 0)
        Fail(QStringLiteral("%1 could not be started").arg(program));
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(QStringLiteral("%1 did not end well (status %2)").arg(program).arg(status));
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    QFile file(marksFile);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("%1 wrote no marks").arg(program));
    const QByteArray marks = file.readAll();
    run.painted = static_cast<double>(Mark(marks, "painted") - started) / 1e9;
    run.ready = static_cast<double>(Mark(marks, "ready") - started) / 1e9;
    if (run.painted <= 0 || run.ready < run.painted)
        Fail(QStringLiteral("%1 marked its moments out of order: %2").arg(program, QString::fromLatin1(marks)));
    return run;
}

double Median(QList<double> v) { return benchsupport::Summarise(std::move(v)).median; }

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QApplication app(argc, argv);
    const benchsupport::Arguments args = benchsupport::ReadArguments(app.arguments(), 1);
    benchsupport::BenchProgramFolder folder;

    const QString program = QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepApp");
    const QString plain = QCoreApplication::applicationDirPath() + QStringLiteral("/PlainMainWindow");
    for (const QString& p : {program, plain, QStringLiteral(RAILKEEP_START_MARKS_LIBRARY)})
        if (!QFileInfo(p).isExecutable())
            Fail(QStringLiteral("%1 has not been built").arg(p));
    const QString marks = QDir(folder.Path()).filePath(QStringLiteral("start-marks"));
    const QByteArrayList env{"RAILKEEP_PROGRAM_FOLDER=" + QFile::encodeName(folder.Path()),
                             QByteArray(startmarks::kMarksFileVariable) + '=' + QFile::encodeName(marks)};

    // Once each untimed: the files are then read from memory on both sides.
    Start(program, env, marks);
    Start(plain, env, marks);
    Row painted{QStringLiteral("start and show the main window, until it is painted"), {}, {}};
    Row ready{QStringLiteral("start and show the main window, until it is ready for input"), {}, {}};
    QList<double> programPeak;
    QList<double> plainPeak;
    for (int i = 0; i < args.runs; ++i) {
        const Run ours = Start(program, env, marks);
        painted.program << ours.painted;
        ready.program << ours.ready;
        programPeak << ours.peakMiB;
        const Run bare = Start(plain, env, marks);
        painted.bare << bare.painted;
        ready.bare << bare.ready;
        plainPeak << bare.peakMiB;
    }
    benchsupport::PrintTable(QStringLiteral("Start-up, the empty catalogue (%1 cores; %2 alternating runs of each "
                                            "side, whole processes)")
                                 .arg(benchsupport::CoreCount())
                                 .arg(args.runs),
                             {painted, ready});
    benchsupport::PrintFigure(QStringLiteral("peak memory"), QStringLiteral("the started program (median)"),
                              QStringLiteral("%1 MiB").arg(Median(programPeak), 0, 'f', 0));
    benchsupport::PrintFigure(QStringLiteral("peak memory"),
                              QStringLiteral("the started plain Qt main window (median)"),
                              QStringLiteral("%1 MiB").arg(Median(plainPeak), 0, 'f', 0));
    benchsupport::PrintPeakMemory(QStringLiteral("the benchmark's own process"));
    return 0;
}
