#include "support/BenchSupport.h"

#include "platform/html/PageView.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextEdit>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace benchsupport {

namespace {

class FailingPrompter : public platform::ui::Prompter {
public:
    QString Ask(const platform::ui::PromptRequest& request) override
    {
        Fail(QStringLiteral("the program asked \"%1\": %2").arg(request.title, request.text));
    }
};

class FailingModalRunner : public platform::ui::ModalRunner {
public:
    int Run(QDialog& dialog) override
    {
        // The window's texts say what it wanted (the error window names the
        // module, the procedure and the failure).
        QStringList texts;
        for (QObject* child : dialog.findChildren<QObject*>()) {
            QString text;
            if (auto* l = qobject_cast<QLineEdit*>(child))
                text = l->text();
            else if (auto* p = qobject_cast<QPlainTextEdit*>(child))
                text = p->toPlainText();
            else if (auto* t = qobject_cast<QTextEdit*>(child))
                text = t->toPlainText();
            else if (auto* b = qobject_cast<QLabel*>(child))
                text = b->text();
            if (!text.trimmed().isEmpty())
                texts << text.trimmed();
        }
        Fail(QStringLiteral("the program opened the window %1 (%2): %3")
                 .arg(dialog.objectName(), dialog.windowTitle(), texts.join(QStringLiteral(" | "))));
    }
};

QString Milliseconds(double seconds) { return QString::number(seconds * 1000.0, 'f', 1); }

// The figure in kB of the line `field` (such as "VmHWM:") of a file of a
// process's /proc folder, in MiB; 0 when it cannot be read (the process has
// ended).
double MebibytesIn(const QString& file, const QByteArray& field)
{
    QFile lines(file);
    if (!lines.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : lines.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The high-water mark of a process's resident set (VmHWM), in MiB.
double PeakMemoryOf(const QString& procFolder) { return MebibytesIn(procFolder + QStringLiteral("/status"), "VmHWM:"); }

// A process's proportional share of memory (Pss: its own pages, and each
// page it shares divided among the processes that share it), in MiB. Summed
// over processes that share a library it counts the library once, where
// their resident sets would count it in each.
double ShareOf(const QString& procFolder) { return MebibytesIn(procFolder + QStringLiteral("/smaps_rollup"), "Pss:"); }

// The parent of a process, from its stat line ("pid (name) state ppid ..."),
// whose name may hold spaces and parentheses; -1 when it cannot be read.
qint64 ParentOf(const QString& procFolder)
{
    QFile stat(procFolder + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    bool ok = false;
    const qint64 parent = fields.value(1).toLongLong(&ok);
    return ok ? parent : -1;
}

// The /proc folders of the web engine's helper processes that descend from
// this process (the engine's zygotes start the renderers, so not all are
// its children).
QStringList WebEngineHelpers()
{
    std::map<qint64, qint64> parents;
    QMap<qint64, QString> names;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        parents[pid] = ParentOf(proc.filePath(entry));
        QFile comm(proc.filePath(entry) + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names[pid] = QString::fromUtf8(comm.readAll().trimmed());
    }
    const qint64 self = QCoreApplication::applicationPid();
    const auto descends = [&](qint64 pid) {
        for (int depth = 0; depth < 64 && pid > 1; ++depth) {
            const auto up = parents.find(pid);
            if (up == parents.end())
                return false;
            pid = up->second;
            if (pid == self)
                return true;
        }
        return false;
    };
    QStringList helpers;
    for (const auto& [pid, parent] : parents)
        // The kernel keeps 15 characters of a process's name: "QtWebEngineProc".
        if (names.value(pid).startsWith(QStringLiteral("QtWebEngine")) && descends(pid))
            helpers << proc.filePath(QString::number(pid));
    return helpers;
}

}  // namespace

void PrepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::html::AllowEngineWithoutSandboxForRoot();
}

void Fail(const QString& why)
{
    std::fprintf(stderr, "benchmark stopped: %s\n", qPrintable(why));
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing of the program may run on: its windows and connections are
    // left to the end of the process.
    std::_Exit(3);
}

struct BenchProgramFolder::Guards {
    FailingPrompter prompter;
    FailingModalRunner runner;
};

BenchProgramFolder::BenchProgramFolder() : m_guards(std::make_unique<Guards>())
{
    if (!m_registry.isValid())
        Fail(QStringLiteral("no temporary folder for the registry"));
    qputenv("RAILKEEP_REGISTRY_DIR", m_registry.path().toUtf8());
    platform::ui::SetPrompter(&m_guards->prompter);
    platform::ui::SetModalRunner(&m_guards->runner);
}

BenchProgramFolder::~BenchProgramFolder()
{
    platform::ui::SetPrompter(nullptr);
    platform::ui::SetModalRunner(nullptr);
    qunsetenv("RAILKEEP_REGISTRY_DIR");
}

Arguments ReadArguments(const QStringList& arguments, int defaultSize)
{
    Arguments result;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        bool ok = false;
        if (a == QLatin1String("--runs") && i + 1 < arguments.size()) {
            result.runs = arguments[++i].toInt(&ok);
            if (!ok || result.runs < 5)
                Fail(QStringLiteral("--runs takes a whole number of at least 5, not %1").arg(arguments[i]));
            continue;
        }
        const int size = a.toInt(&ok);
        if (!ok || size < 1)
            Fail(QStringLiteral("usage: %1 [size ...] [--runs N]; \"%2\" is not a size").arg(arguments[0], a));
        result.sizes << size;
    }
    if (result.sizes.isEmpty())
        result.sizes << defaultSize;
    return result;
}

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void Compare(Row& row, int runs, const std::function<void()>& program, const std::function<void()>& bare,
             const std::function<void()>& reset)
{
    for (int i = 0; i < runs; ++i) {
        if (reset)
            reset();
        row.program << Seconds(program);
        if (bare)
            row.bare << Seconds(bare);
    }
}

Figures Summarise(QList<double> samples)
{
    Figures f;
    if (samples.isEmpty())
        return f;
    std::sort(samples.begin(), samples.end());
    f.min = samples.first();
    const auto n = samples.size();
    f.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return f;
}

void AppendToSummary(const QString& benchmark, const QString& step, const QString& program, const QString& bare,
                     const QString& ratioOfMedians, const QString& ratioOfMinimums)
{
    const QString path = qEnvironmentVariable("RAILKEEP_BENCH_SUMMARY");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QString text;
    if (file.size() == 0)
        text = QStringLiteral("\nEvery figure of this run (medians; times in ms)\n\n"
                              "| benchmark | step | Railkeep | bare | ratio of medians | ratio of minimums |\n"
                              "|---|---|---:|---:|---:|---:|\n");
    text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |\n")
                .arg(benchmark, step, program, bare.isEmpty() ? QStringLiteral("-") : bare,
                     ratioOfMedians.isEmpty() ? QStringLiteral("-") : ratioOfMedians,
                     ratioOfMinimums.isEmpty() ? QStringLiteral("-") : ratioOfMinimums);
    file.write(text.toUtf8());
}

void PrintFigure(const QString& benchmark, const QString& what, const QString& value)
{
    std::printf("\n%s: %s\n", qPrintable(what), qPrintable(value));
    std::fflush(stdout);
    AppendToSummary(benchmark, what, value, {}, {}, {});
}

void PrintTable(const QString& heading, const QList<Row>& rows)
{
    // The summary names the benchmark by the heading before its particulars.
    const QString benchmark = heading.section(QStringLiteral(" ("), 0, 0);
    std::printf("\n%s\n\n", qPrintable(heading));
    std::printf("| step | Railkeep min (ms) | Railkeep median (ms) | bare min (ms) | bare median (ms) | ratio of "
                "minimums | ratio of medians |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const Row& row : rows) {
        const Figures p = Summarise(row.program);
        if (row.bare.isEmpty()) {
            std::printf("| %s | %s | %s | - | - | - | - |\n", qPrintable(row.step), qPrintable(Milliseconds(p.min)),
                        qPrintable(Milliseconds(p.median)));
            AppendToSummary(benchmark, row.step, Milliseconds(p.median), {}, {}, {});
            continue;
        }
        const Figures b = Summarise(row.bare);
        auto ratio = [](double a, double b) { return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-"); };
        std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(row.step), qPrintable(Milliseconds(p.min)),
                    qPrintable(Milliseconds(p.median)), qPrintable(Milliseconds(b.min)),
                    qPrintable(Milliseconds(b.median)), qPrintable(ratio(p.min, b.min)),
                    qPrintable(ratio(p.median, b.median)));
        AppendToSummary(benchmark, row.step, Milliseconds(p.median), Milliseconds(b.median), ratio(p.median, b.median),
                        ratio(p.min, b.min));
    }
    std::fflush(stdout);
}

void ResetPeakMemory()
{
    // The kernel's own switch (Linux 4.0 and later): the high-water mark
    // falls to the present resident set.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        std::fprintf(stderr, "the peak memory could not be started anew: it counts from the start\n");
}

int CoreCount() { return QThread::idealThreadCount(); }

// VmHWM: the high-water mark of the resident set, kept by the kernel.
double PeakMemoryMiB() { return PeakMemoryOf(QStringLiteral("/proc/self")); }

HelperMemory WebEngineHelperMemory()
{
    HelperMemory memory;
    const QStringList helpers = WebEngineHelpers();
    for (const QString& helper : helpers) {
        const double share = ShareOf(helper);
        if (share <= 0)
            continue;
        ++memory.processes;
        memory.shareMiB += share;
        // The engine's zygotes start the renderers: a helper whose parent is
        // another helper (the renderers keep the zygote's command line).
        if (helpers.contains(QStringLiteral("/proc/%1").arg(ParentOf(helper)))) {
            ++memory.renderers;
            memory.rendererShareMiB += share;
        }
    }
    return memory;
}

void PrintPeakMemory(const QString& what)
{
    const QString peak = QStringLiteral("%1 MiB").arg(PeakMemoryMiB(), 0, 'f', 0);
    std::printf("\nPeak memory (%s): %s\n", qPrintable(what), qPrintable(peak));
    AppendToSummary(QStringLiteral("peak memory"), what, peak, {}, {}, {});
    const HelperMemory helpers = WebEngineHelperMemory();
    if (helpers.processes > 0) {
        const QString summed = QStringLiteral("%1 MiB").arg(helpers.shareMiB, 0, 'f', 0);
        std::printf("Memory of the web engine's %d helper processes, their shares summed, at the end (%s): %s\n",
                    helpers.processes, qPrintable(what), qPrintable(summed));
        AppendToSummary(QStringLiteral("peak memory"),
                        QStringLiteral("beside it, the web engine's helper processes (their shares summed, at the "
                                       "end) %1")
                            .arg(what),
                        summed, {}, {}, {});
        // How the pages are spread over renderer processes.
        const QString renderers = QStringLiteral("%1 MiB").arg(helpers.rendererShareMiB, 0, 'f', 0);
        std::printf("Of them, the %d renderers (%s): %s\n", helpers.renderers, qPrintable(what), qPrintable(renderers));
        AppendToSummary(QStringLiteral("peak memory"),
                        QStringLiteral("of them, the renderers' shares summed, at the end, %1").arg(what), renderers,
                        {}, {}, {});
        AppendToSummary(QStringLiteral("renderer processes"), QStringLiteral("at the end, %1").arg(what),
                        QString::number(helpers.renderers), {}, {}, {});
    }
    std::fflush(stdout);
}

// Starts `program` with `args` and this process's environment and `extra`,
// waits for it to end, and gives its peak memory in MiB; a process that does
// not end well stops the benchmark.
double RunWhole(const QString& program, const QStringList& args, const QByteArrayList& extra,
                const QString& workingFolder, const QByteArray& input)
{
    std::vector<QByteArray> keep;
    keep.reserve(static_cast<size_t>(extra.size() + args.size() + 1));
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    for (const QByteArray& e : extra) {
        keep.push_back(e);
        env.push_back(keep.back().data());
    }
    env.push_back(nullptr);
    keep.push_back(QFile::encodeName(program));
    std::vector<char*> argv{keep.back().data()};
    for (const QString& a : args) {
        keep.push_back(a.toLocal8Bit());
        argv.push_back(keep.back().data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (!input.isEmpty()) {
        if (::pipe(pipeFds) != 0)
            Fail(QStringLiteral("no pipe for %1").arg(program));
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    }
    // What the tools print is not the benchmark's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!workingFolder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(workingFolder).constData());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        Fail(QStringLiteral("%1 could not be started").arg(program));
    if (!input.isEmpty()) {
        ::close(pipeFds[0]);
        const bool written = ::write(pipeFds[1], input.constData(), size_t(input.size())) == input.size();
        ::close(pipeFds[1]);
        if (!written)
            Fail(QStringLiteral("%1 did not take its input").arg(program));
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(QStringLiteral("%1 did not end well (status %2)").arg(program).arg(status));
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QString MakePortableFolder(const QString& folder)
{
    const QDir dir(folder);
    QFile::copy(QStringLiteral(RAILKEEP_FRESH_CATALOGUE), dir.filePath(QStringLiteral("objects.tda")));
    QFile::copy(QStringLiteral(RAILKEEP_PROGRAM_DIR "/Railkeep.conf"), dir.filePath(QStringLiteral("Railkeep.conf")));
    QFile(dir.filePath(QStringLiteral("objects.tda"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QFile portable(dir.filePath(QString::fromLatin1(platform::sys::kPortableMarker)));
    if (!portable.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("%1 could not be made portable").arg(folder));
    portable.close();
    return QSettings(dir.filePath(QStringLiteral("Railkeep.conf")), QSettings::IniFormat)
        .value(QStringLiteral("Database/Password"))
        .toString();
}

}  // namespace benchsupport
