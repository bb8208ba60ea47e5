#pragma once

// What every benchmark program shares: a headless start, a program folder of
// its own laid out like the built one, no window that could wait unseen for
// an answer, timing of alternating runs and the table of figures.
//
//   int main(int argc, char** argv)
//   {
//       benchsupport::PrepareEnvironment();
//       QApplication app(argc, argv);
//       benchsupport::BenchProgramFolder folder;
//       ... benchsupport::Compare(...), benchsupport::PrintTable(...)
//   }
#include "support/TempProgramFolder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace benchsupport {

// Before the application object: the offscreen platform unless one is
// chosen, and the web engine without its sandbox when run as the superuser.
void PrepareEnvironment();

// Reports why the benchmark cannot go on, on the error stream, and ends the
// process with a failure code.
[[noreturn]] void Fail(const QString& why);

// A private program folder (data files, pages and a fresh database copied
// from the build) with the registry in a temporary folder beside it. While
// it lives, any message box or modal window ends the benchmark with a
// report of what it asked: unattended, nobody would answer it.
class BenchProgramFolder {
public:
    BenchProgramFolder();
    ~BenchProgramFolder();
    BenchProgramFolder(const BenchProgramFolder&) = delete;
    BenchProgramFolder& operator=(const BenchProgramFolder&) = delete;

    QString Path() const { return m_folder.Path(); }
    QString DatabasePath() const { return m_folder.DatabasePath(); }
    static QString Password() { return testsupport::TempProgramFolder::Password(); }

private:
    struct Guards;
    testsupport::TempProgramFolder m_folder;
    QTemporaryDir m_registry;
    std::unique_ptr<Guards> m_guards;
};

// The arguments of a benchmark: numbers (sizes) and "--runs N".
struct Arguments {
    QList<int> sizes;
    int runs = 5;
};
// Reads the arguments; sizes default to `defaultSize`. Fewer than five runs
// are refused, as are sizes that are not positive whole numbers.
Arguments ReadArguments(const QStringList& arguments, int defaultSize);

// Seconds taken by `work`.
double Seconds(const std::function<void()>& work);

// One line of the table: the samples of the program's path and of the bare
// path (seconds). A step without bare samples shows its own figures only.
struct Row {
    QString step;
    QList<double> program;
    QList<double> bare;
};

// Runs `program` and `bare` in turn, `runs` times each, `reset` (untimed)
// before each run of the program; appends the samples to the row.
void Compare(Row& row, int runs, const std::function<void()>& program, const std::function<void()>& bare,
             const std::function<void()>& reset = {});

struct Figures {
    double min = 0;
    double median = 0;
};
Figures Summarise(QList<double> samples);

// Prints the rows as a table under a heading: minimum and median of each
// side in milliseconds and the ratios of the minimums and of the medians.
void PrintTable(const QString& heading, const QList<Row>& rows);

// The number of processor cores of the machine.
int CoreCount();

// The most memory this process has held in RAM since it started (its peak
// resident set), in MiB.
double PeakMemoryMiB();

// The web engine's helper processes (QtWebEngineProcess) that this process
// started and that run now: how many, and their proportional shares of
// memory summed, in MiB (their resident sets would count the engine's
// libraries, which they share, once in each).
struct HelperMemory {
    int processes = 0;
    double shareMiB = 0;
    // Of them, the renderers: the processes that draw the pages.
    int renderers = 0;
    double rendererShareMiB = 0;
};
HelperMemory WebEngineHelperMemory();

// Prints the peak memory of this process under the table it belongs to, and
// beside it that of the web engine's helper processes when it has started any.
void PrintPeakMemory(const QString& what);

// Prints a figure that has no baseline (a first opening, a memory peak) on a
// line of its own: "<what>: <value>".
void PrintFigure(const QString& benchmark, const QString& what, const QString& value);

// With RAILKEEP_BENCH_SUMMARY naming a file (make bench sets it), every row of
// PrintTable and every figure of PrintFigure and PrintPeakMemory is also
// appended there as a row of one table, which make bench prints at its end.
void AppendToSummary(const QString& benchmark, const QString& step, const QString& program, const QString& bare,
                     const QString& ratioOfMedians, const QString& ratioOfMinimums);

// Starts the peak anew from what the process holds now (so that a figure
// leaves out what was made before it, such as a generated catalogue).
void ResetPeakMemory();

// Starts `program` with `args` and this process's environment and `extra`,
// waits for it to end, and gives its peak memory in MiB; a process that does
// not end well stops the benchmark. `input`, when given, is its standard input.
double RunWhole(const QString& program, const QStringList& args, const QByteArrayList& extra,
                const QString& workingFolder = QString(), const QByteArray& input = QByteArray());

// Makes `folder` a portable program folder of the build's fresh catalogue and
// configuration, so that the catalogue and the backup's working files stay in
// it; gives the catalogue's password.
QString MakePortableFolder(const QString& folder);

}  // namespace benchsupport
