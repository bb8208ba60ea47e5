// Item list benchmark: a generated collection opened in the started program
// through the collections browser, its page menu opened and its pages moved
// through, each timed until the web views show the page, against the bare
// statements of the same ordering and pages on the program's own connection,
// each side's statements read as one (as the program reads an opening's).
// The first opening in the process (the web views' pages made, the
// engine started) is timed on its own, from a choice made as soon as the
// collections browser shows to the shown page, as is the first page move of
// each collection, and a move after the collector has read a page with
// nothing typed. The program's pages share one renderer process; with
// --renderer-per-page they do not, and the memory figures say what sharing
// saves.
//   build/bench/ItemListBenchmark [item count ...] [--runs N] [--renderer-per-page]   (100,000 items by default)
#include "PlainPage.h"
#include "ProgramBench.h"
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CFilter.h"
#include "data/CItemDesc.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/html/PageView.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modStartup.h"
#include "shell/ShellWindowLink.h"
#include "shell/frmMain.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modProgramStart.h"
#include "support/BenchSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using benchsupport::Fail;
using benchsupport::Row;
using benchsupport::Seconds;
using platform::db::Connection;

namespace {

constexpr int kWait = 60000;
constexpr int kPageSize = 25;
// How long the collector looks at a page before moving to the next.
constexpr int kReadingMs = 1000;
// A shorter look at each page, and how many such moves are timed: a move
// should show within one frame of the screen.
constexpr int kGlanceMs = 300;
constexpr int kGlancedMoves = 40;
constexpr double kFrameSeconds = 0.016;
// Busy processes beside the program for the loaded run of the glanced moves.
constexpr int kBusyProcesses = 2;

// The processor time this thread has used, in seconds: a busy machine makes
// the thread wait longer for a processor, not use more of it.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Processes that keep a processor each busy until they go, as `stress -c`
// does: started by the benchmark, so that the loaded run needs no tool.
class BusyProcesses {
public:
    explicit BusyProcesses(int count)
    {
        const pid_t parent = getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Only what is safe after a fork in a threaded process: a loop,
                // ended with the benchmark however it ends (a failure ends it
                // without running destructors).
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent)
                    _exit(0);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (pid < 0)
                Fail(QStringLiteral("a busy process could not be started"));
            m_pids << pid;
        }
    }
    ~BusyProcesses()
    {
        for (pid_t pid : m_pids) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

private:
    QList<pid_t> m_pids;
};

// Moves after a look at each page: the time until the list shows the page,
// until the item form shows its first item too, and the main thread's
// processor time for each.
struct GlancedRun {
    QList<double> shown;
    QList<double> withForm;
    QList<double> cpu;
    QList<double> cpuWithForm;
};

// Adds an inventory of `count` items: titles in no particular order (a few
// with letters beyond ASCII), a dozen categories; the shipped settings and
// captions with pages of 25 items.
qint64 AddCollection(Connection& cn, int count)
{
    static const char* const kNames[] = {"Mallard",      "Flying Scotsman", "Evening Star", "Duchess of Hamilton",
                                         "Class 66",     "Castle",          "Britannia",    "Royal Scot",
                                         "Jubilee",      "Black Five",      "Société 231",  "Crocodile",
                                         "Prairie tank", "Brake van",       "Pullman car"};
    const qint64 id = benchsupport::AddInventory(cn, QStringLiteral("Bench %1").arg(count), kPageSize, false);
    platform::db::Transaction t(cn);
    QList<qint64> categories;
    for (const char* name : {"Steam", "Diesel", "Electric", "Coaches", "Wagons", "Buildings", "Track", "Scenery",
                             "Figures", "Road vehicles", "Signals", "Kits"}) {
        auto row = cn.NewRow(QStringLiteral("Category"));
        row.Set(QStringLiteral("Category"), QString::fromLatin1(name));
        row.Set(QStringLiteral("CollectionID"), id);
        categories << row.Update();
    }
    // One statement makes the rows: a statement per row would take minutes
    // for the larger sizes.
    QStringList names;
    for (const char* name : kNames)
        names << QStringLiteral("WHEN ") + QString::number(names.size()) + QStringLiteral(" THEN '") +
                     QString::fromUtf8(name) + QLatin1Char('\'');
    // Categories were given consecutive IDs just now.
    const QString n = QString::number(count);
    const QString shuffled = QStringLiteral("((i * 7919) % ") + n + QStringLiteral(")");
    const QString sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                        QString::number(count - 1) +
                        QStringLiteral(") INSERT INTO Items (CollectionID, Title, InventoryNumber, Category) SELECT ") +
                        QString::number(id) + QStringLiteral(", printf('%s %06d', CASE ") + shuffled +
                        QStringLiteral(" % ") + QString::number(names.size()) + QLatin1Char(' ') +
                        names.join(QLatin1Char(' ')) + QStringLiteral(" END, ") + shuffled +
                        QStringLiteral("), CAST(i AS TEXT), ") + QString::number(categories.first()) +
                        QStringLiteral(" + i % ") + QString::number(categories.size()) + QStringLiteral(" FROM n");
    benchsupport::RunStatements(cn, sql);
    t.Commit();
    return id;
}

// One item's library row, as the item list reads it: the statement is
// prepared once on the connection and run for each item.
const QString kLibraryStatement = QStringLiteral("SELECT * FROM ItemLibrary WHERE Items.ID = ?;");

class ItemListRun {
public:
    ItemListRun(frmMain& main, Connection& cn, PlainPage& plain) : m_main(main), m_cn(cn), m_plain(plain) { }

    // The first opening in the process: the collections browser has just
    // shown (the collector chooses in it), the item list's views have not.
    // The collector clicks the collection's name in the browser's page at
    // once, as soon as it shows (the link's place read from the page); the
    // time runs from the click to the shown page.
    double FirstOpen(qint64 collection)
    {
        ShowBrowser();
        auto* view = BrowserView();
        const QString href = QStringLiteral("C%1").arg(collection, 6, 10, QLatin1Char('0'));
        const QVariantList xy =
            view->Evaluate(
                    QStringLiteral("2"),
                    QStringLiteral("(function () { var a = document.querySelector(\"a[href='%1']\"); if (!a) return [];"
                                   " a.scrollIntoView(false); var r = a.getBoundingClientRect();"
                                   " var x = r.left + r.width / 2, y = r.top + r.height / 2;"
                                   " for (var w = window; w.frameElement; w = w.parent) {"
                                   " var f = w.frameElement.getBoundingClientRect(); x += f.left; y += f.top; }"
                                   " return [x, y]; })()")
                        .arg(href),
                    kWait)
                .toList();
        if (xy.size() != 2)
            Fail(QStringLiteral("the collections browser shows no link to the collection %1").arg(collection));
        const QPoint at = view->mapTo(&m_main, QPoint(qRound(xy[0].toDouble()), qRound(xy[1].toDouble())));
        return Seconds([&] {
            QTest::mouseClick(m_main.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            // Woken by each event the click sets going, not after a nap of set length.
            platform::html::WaitFor([&] { return IsOpen(collection); }, kWait,
                                    QStringLiteral("the click in the collections browser to open the collection"));
            WaitShown();
        });
    }

    // The first move to another page after an opening, once the collector
    // has looked at the first page: a click within a millisecond of the
    // page showing would also time the renderer still drawing the opening.
    double FirstMove(qint64 collection, int count)
    {
        ShowBrowser();
        Open(collection);
        const QStringList pages = m_main.PageKeys();
        const QString key = pages[(count / kPageSize) / 3];
        QTest::qWait(kReadingMs);
        return Seconds([&] {
            m_main.Tools().Click(key);
            WaitShown();
        });
    }

    QList<Row> Measure(qint64 collection, int count, int runs)
    {
        Row open{QStringLiteral("open the collection and show its first page"), {}, {}};
        Row openPlain{QStringLiteral("the same, against the statements and the page's titles on a plain page"), {}, {}};
        Row menu{QString(), {}, {}};
        Row move{QStringLiteral("move to another page of %1 items").arg(kPageSize), {}, {}};
        Row movePlain{QStringLiteral("the same, against the statement and the page's titles on a plain page"), {}, {}};
        Row paused{
            QStringLiteral("move to another page of %1 items after reading a page, nothing typed").arg(kPageSize),
            {},
            {}};
        for (int run = 0; run < runs; ++run) {
            ShowBrowser();
            open.program << Seconds([&] { Open(collection); });
            Check(count);
            const QString orderStatement = modGeneral::ItemListQuery(
                Session::Current().ItemFilter->OrderBy(), Session::Current().SortDirection, QString(), collection);
            open.bare << Seconds([&] {
                // The ordered IDs read as they come, and the first page's rows,
                // as one read.
                platform::db::ReadScope reads(&m_cn);
                const QList<int> ids = OrderedIds(orderStatement);
                for (int i = 0; i < kPageSize && i < ids.size(); ++i)
                    m_cn.Query(kLibraryStatement, {ids[i]});
            });
            openPlain.program << open.program.last();
            openPlain.bare << Seconds([&] {
                platform::db::ReadScope reads(&m_cn);
                ShowOnPlainPage(OrderedIds(orderStatement), 0, kPageSize - 1);
            });

            const QStringList pages = m_main.PageKeys();
            menu.step = QStringLiteral("open the Pages menu (%1 entries)")
                            .arg(QLocale(QLocale::English).toString(pages.size()));
            QMenu* pagesMenu = m_main.Tools().Tool(QStringLiteral("mnuPages"))->menu();
            menu.program << Seconds([&] {
                pagesMenu->popup(QPoint(0, 0));
                QCoreApplication::processEvents();
            });
            if (pagesMenu->actions().size() != pages.size())
                Fail(QStringLiteral("the Pages menu holds %1 entries for %2 pages")
                         .arg(pagesMenu->actions().size())
                         .arg(pages.size()));
            pagesMenu->hide();

            // A full page away from the current one, somewhere else each run.
            const int fullPages = count / kPageSize;
            if (fullPages < 2)
                Fail(QStringLiteral("%1 items make fewer than two full pages").arg(count));
            const QString key = pages[(fullPages / 2 + run * 37) % fullPages];
            move.program << Seconds([&] {
                m_main.Tools().Click(key);
                WaitShown();
            });
            if (modGeneral::CurrentPageKey() != key || m_main.ItemList().BlocksAdded() != kPageSize)
                Fail(QStringLiteral("the page %1 was not shown").arg(key));
            move.bare << Seconds([&] {
                platform::db::ReadScope reads(&m_cn);
                for (int id : PageIds())
                    m_cn.Query(kLibraryStatement, {id});
            });
            movePlain.program << move.program.last();
            movePlain.bare << Seconds([&] {
                platform::db::ReadScope reads(&m_cn);
                const QList<int> ids = PageIds();
                ShowOnPlainPage(ids, 0, static_cast<int>(ids.size()) - 1);
            });

            // The collector reads the page and moves on, with nothing typed:
            // the views ask their pages nothing before the move.
            const QString after = pages[(fullPages / 2 + run * 37 + fullPages / 3) % fullPages];
            QTest::qWait(kReadingMs);
            paused.program << Seconds([&] {
                m_main.Tools().Click(after);
                WaitShown();
            });
            if (modGeneral::CurrentPageKey() != after)
                Fail(QStringLiteral("the page %1 was not shown").arg(after));
            paused.bare << Seconds([&] {
                platform::db::ReadScope reads(&m_cn);
                for (int id : PageIds())
                    m_cn.Query(kLibraryStatement, {id});
            });
        }
        return {open, openPlain, menu, move, movePlain, paused};
    }

    // Moves through the collection's pages with a short look at each, nothing
    // typed: each move's time until the list shows the page and until the
    // item form shows the page's first item, with the main thread's
    // processor time for each.
    GlancedRun GlancedMoves(qint64 collection, int count)
    {
        ShowBrowser();
        Open(collection);
        const QStringList pages = m_main.PageKeys();
        const int fullPages = count / kPageSize;
        GlancedRun run;
        int at = 0;
        for (int i = 0; i < kGlancedMoves; ++i) {
            const int next = (i * 37 + 1) % fullPages;
            at = next == at ? (next + 1) % fullPages : next;
            const QString key = pages[at];
            QTest::qWait(kGlanceMs);
            QElapsedTimer clock;
            const double cpu = ThreadCpuSeconds();
            clock.start();
            m_main.Tools().Click(key);
            WaitListShown();
            run.shown << double(clock.nsecsElapsed()) / 1e9;
            run.cpu << ThreadCpuSeconds() - cpu;
            WaitShown();
            run.withForm << double(clock.nsecsElapsed()) / 1e9;
            run.cpuWithForm << ThreadCpuSeconds() - cpu;
            if (modGeneral::CurrentPageKey() != key)
                Fail(QStringLiteral("the page %1 was not shown").arg(key));
        }
        return run;
    }

private:
    void ShowBrowser()
    {
        benchsupport::ShowInventories(m_main);
        BrowserView()->WaitUntilShown(kWait);
    }
    platform::html::PageView* BrowserView() const
    {
        auto* view = Collections().findChild<platform::html::PageView*>(QStringLiteral("WebBrowser1"));
        if (!view)
            Fail(QStringLiteral("the collections browser has no view"));
        return view;
    }
    bool IsOpen(qint64 collection) const
    {
        return Session::Current().CurrentCollectionID == collection && !Session::Current().NoCollectionMark &&
               !Session::Current().BusyMark && m_main.ItemList().isVisible();
    }
    void Open(qint64 collection)
    {
        Collections().ChooseCollection(collection);
        WaitShown();
    }
    uscCollections& Collections() const
    {
        return *m_main.findChild<uscCollections*>(QStringLiteral("uscCollections1"));
    }
    // Until the user sees the page in the list (the item form may still be
    // filled after it).
    void WaitListShown()
    {
        platform::html::PageView* view = m_main.ItemList().View();
        if (!view)
            Fail(QStringLiteral("the item list's web view was never made"));
        platform::html::WaitFor([&] { return view->IsUpToDate(); }, kWait, QStringLiteral("the list to show the page"));
    }
    // Until the user sees the page: the list, and the item form with the item
    // chosen (the form follows the list's frame).
    void WaitShown()
    {
        WaitListShown();
        platform::html::PageView* form = m_main.ItemForm().ItemView();
        if (!form)
            Fail(QStringLiteral("the item form's web view was never made"));
        platform::html::WaitFor([&] { return m_main.ItemForm().BoundItem() == m_main.CurrentItem(); }, kWait,
                                QStringLiteral("the item form to take the chosen item"));
        form->WaitUntilShown(kWait);
    }
    void Check(int count)
    {
        if (modGeneral::ItemCount() != count || m_main.ItemList().BlocksAdded() != std::min(count, kPageSize))
            Fail(QStringLiteral("the collection opened with %1 items and %2 on its page, not %3")
                     .arg(modGeneral::ItemCount())
                     .arg(m_main.ItemList().BlocksAdded())
                     .arg(count));
    }

    // The ordering's IDs, read as they come.
    QList<int> OrderedIds(const QString& orderStatement)
    {
        QList<int> ids;
        m_cn.ForEachRow(orderStatement, {}, [&](const Connection::RowView& row) { ids << row.Field(0).toInt(); });
        return ids;
    }
    // The IDs of the page shown.
    static QList<int> PageIds()
    {
        QList<int> ids;
        for (int p = modGeneral::CurrentFirst(); p <= modGeneral::CurrentLast(); ++p)
            ids << modGeneral::ItemPositions()[p]->ItemID();
        return ids;
    }

    // The first page's titles from the bare statements, shown on the plain page.
    void ShowOnPlainPage(const QList<int>& ids, int first, int last)
    {
        QStringList titles;
        for (int i = first; i <= last && i < ids.size(); ++i)
            titles << m_cn.Query(kLibraryStatement, {ids[i]}).Field(QStringLiteral("Items.Title")).toString();
        m_plain.Show(titles);
    }

    frmMain& m_main;
    Connection& m_cn;
    PlainPage& m_plain;
};

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values[values.size() / 2];
}

QString Share(const QList<double>& times)
{
    const auto within = std::count_if(times.begin(), times.end(), [](double t) { return t <= kFrameSeconds; });
    return QStringLiteral("%1%").arg(100.0 * double(within) / double(std::max<qsizetype>(1, times.size())), 0, 'f', 1);
}

// The median and slowest of `times`, in milliseconds.
QString MedianAndSlowest(const QList<double>& times)
{
    return QStringLiteral("%1 / %2")
        .arg(Median(times) * 1000, 0, 'f', 1)
        .arg(*std::max_element(times.begin(), times.end()) * 1000, 0, 'f', 1);
}

// The glanced moves' figures: the share shown within a frame, the median and
// slowest, each for the list alone and for the list and the item form
// together (what the collector reads after a move), and the main thread's
// processor time per move.
void PrintGlanced(const GlancedRun& run, const QString& size, const QString& load)
{
    const QString moves =
        QStringLiteral("moves after a %1 ms look at the page, %2 items%3").arg(kGlanceMs).arg(size, load);
    const QString frame = QString::number(kFrameSeconds * 1000, 'f', 0);
    benchsupport::PrintFigure(
        QStringLiteral("Item list"),
        QStringLiteral("%1: list shown within %2 ms (share of %3 moves)").arg(moves, frame).arg(run.shown.size()),
        Share(run.shown));
    benchsupport::PrintFigure(QStringLiteral("Item list"),
                              QStringLiteral("%1: list and form shown within %2 ms (share of %3 moves)")
                                  .arg(moves, frame)
                                  .arg(run.withForm.size()),
                              Share(run.withForm));
    benchsupport::PrintFigure(QStringLiteral("Item list"),
                              QStringLiteral("%1: list shown, median and slowest (ms)").arg(moves),
                              MedianAndSlowest(run.shown));
    benchsupport::PrintFigure(QStringLiteral("Item list"),
                              QStringLiteral("%1: list and form shown, median and slowest (ms)").arg(moves),
                              MedianAndSlowest(run.withForm));
    benchsupport::PrintFigure(
        QStringLiteral("Item list"),
        QStringLiteral("%1: main thread's processor time until the list shows, median and slowest (ms)").arg(moves),
        QStringLiteral("%1 / %2")
            .arg(Median(run.cpu) * 1000, 0, 'f', 2)
            .arg(*std::max_element(run.cpu.begin(), run.cpu.end()) * 1000, 0, 'f', 2));
    benchsupport::PrintFigure(
        QStringLiteral("Item list"),
        QStringLiteral("%1: main thread's processor time with the item form's refresh, median (ms)").arg(moves),
        QString::number(Median(run.cpuWithForm) * 1000, 'f', 2));
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The program's pages share one renderer process; with
    // --renderer-per-page each takes the engine's own number of renderers
    // (no limit), for what sharing saves.
    const bool perPage = arguments.removeAll(QStringLiteral("--renderer-per-page")) > 0;
    if (perPage)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --renderer-process-limit=0");
    const QString shared = perPage ? QStringLiteral(", a renderer for each page") : QString();
    QApplication app(argc, argv);
    benchsupport::InstallProgramConventions();
    const benchsupport::Arguments args = benchsupport::ReadArguments(arguments, 100000);
    benchsupport::BenchProgramFolder folder;

    try {
        QList<qint64> collections;
        {
            auto cn = platform::db::OpenDatabaseFile(folder.DatabasePath(), folder.Password());
            for (int size : args.sizes) {
                const double generate = Seconds([&] { collections << AddCollection(*cn, size); });
                std::printf("generated %d items in %.1f s\n", size, generate);
            }
        }

        frmMain& main = benchsupport::StartProgram();
        // The plain page's window as large as the item list's view.
        PlainPage plain(folder.Path(), main.ItemList().size());
        ItemListRun run(main, *modDatabase::SharedConnection(), plain);

        // The first opening at 100,000 items where that size is run, else at the first size.
        const qsizetype first = std::max<qsizetype>(0, args.sizes.indexOf(100000));
        benchsupport::PrintFigure(
            QStringLiteral("Item list"),
            QStringLiteral("first opening in the process, %1 items%2, from the choice to the shown page (ms)")
                .arg(QLocale(QLocale::English).toString(args.sizes[first]), shared),
            QString::number(run.FirstOpen(collections[first]) * 1000, 'f', 1));
        for (int i = 0; i < args.sizes.size(); ++i) {
            benchsupport::ResetPeakMemory();
            const double firstMove = run.FirstMove(collections[i], args.sizes[i]);
            const QList<Row> rows = run.Measure(collections[i], args.sizes[i], args.runs);
            const GlancedRun quiet = run.GlancedMoves(collections[i], args.sizes[i]);
            GlancedRun loaded;
            {
                const BusyProcesses busy(kBusyProcesses);
                loaded = run.GlancedMoves(collections[i], args.sizes[i]);
            }
            benchsupport::PrintTable(
                QStringLiteral("Item list, %1 items%2 (%3 cores; %4 alternating runs of each side)")
                    .arg(QLocale(QLocale::English).toString(args.sizes[i]), shared)
                    .arg(benchsupport::CoreCount())
                    .arg(args.runs),
                rows);
            benchsupport::PrintFigure(QStringLiteral("Item list"),
                                      QStringLiteral("first page move after opening %1 items%2 (ms)")
                                          .arg(QLocale(QLocale::English).toString(args.sizes[i]), shared),
                                      QString::number(firstMove * 1000, 'f', 1));
            const QString size = QLocale(QLocale::English).toString(args.sizes[i]);
            PrintGlanced(quiet, size, shared);
            PrintGlanced(loaded, size, shared + QStringLiteral(", %1 other processes busy").arg(kBusyProcesses));
            benchsupport::PrintPeakMemory(QStringLiteral("while %1 items were opened and moved through%2")
                                              .arg(QLocale(QLocale::English).toString(args.sizes[i]), shared));
            // What the collection costs the machine: the program's peak and
            // its web engine helpers' shares, against a budget of 200 MiB.
            benchsupport::PrintFigure(
                QStringLiteral("Item list"),
                QStringLiteral("%1 items open%2: the program's peak and its web engine helpers' shares (MiB)")
                    .arg(size, shared),
                QString::number(benchsupport::PeakMemoryMiB() + benchsupport::WebEngineHelperMemory().shareMiB, 'f',
                                0));
        }
        delete &main;
    } catch (const platform::ComError& e) {
        Fail(e.Description());
    }
    modDatabase::ReleaseSharedConnection();
    return 0;
}
