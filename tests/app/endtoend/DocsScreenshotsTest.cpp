// Pictures of the real windows along a new collector's first road, as the
// README shows it: the welcome page, a first collection, a first item, a
// report in the viewer window, the about window and the backup program's
// window. Each window is grabbed as it is drawn on a 1024 x 768 screen.
//
// With RAILKEEP_DOCS_SHOTS naming a folder (absolute, or relative to the
// source tree: RAILKEEP_DOCS_SHOTS=docs) the pictures are written there;
// without it they go to a temporary folder. Either way each one must show
// its window drawn: a picture of one colour, or with its web pages blank,
// fails.
#include "ProgramRoad.h"

#include "backup/frmMain.h"
#include "backup/modBackup.h"
#include "collections/uscCollections.h"
#include "itemform/uscItemForm.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/report/ReportViewer.h"
#include "platform/sys/Launcher.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/InformationBox.h"
#include "support/RealInput.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

using testsupport::Child;
using testsupport::RecordingLauncher;

namespace {

using endtoend::kWait;

// The biggest picture the repository is given.
constexpr qint64 kMostBytes = 300 * 1024;

// How many colours a part of a picture shows, counted on a grid.
int Colours(const QImage& picture, const QRect& part)
{
    QSet<QRgb> seen;
    const QRect area = part & picture.rect();
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3)
            seen.insert(picture.pixel(x, y));
    return static_cast<int>(seen.size());
}

class DocsScreenshots : public endtoend::ProgramRoad {
protected:
    DocsScreenshots() : ProgramRoad(1024) { }

    void SetUp() override
    {
        ProgramRoad::SetUp();
        RegisterReportStudio();
        // The backup program beside the main program, so that the about window offers it.
        ASSERT_TRUE(QFile::link(QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("RailkeepBackup")),
                                folder.File(QStringLiteral("RailkeepBackup"))));
        const QString wanted = qEnvironmentVariable("RAILKEEP_DOCS_SHOTS");
        shots = wanted.isEmpty() ? scratch.path() : QDir(QStringLiteral(RAILKEEP_SOURCE_DIR)).absoluteFilePath(wanted);
        ASSERT_TRUE(QDir().mkpath(shots)) << shots.toStdString();
    }
    void TearDown() override
    {
        delete RailkeepBackup::frmMain::Instance();
        ProgramRoad::TearDown();
    }

    // Waits until the page of a view has drawn what it was last sent: two of
    // its animation frames have passed since, the second begun after the
    // first was drawn.
    static void WaitUntilDrawn(platform::html::PageView* view)
    {
        view->Evaluate(QString(),
                       QStringLiteral("window.rkFramesDrawn = false; requestAnimationFrame(function () {"
                                      " requestAnimationFrame(function () { window.rkFramesDrawn = true; }); }); 0"),
                       kWait);
        EXPECT_TRUE(testsupport::WaitUntil(
            [view] { return view->Evaluate(QString(), QStringLiteral("window.rkFramesDrawn"), kWait).toBool(); },
            kWait))
            << view->objectName().toStdString() << " drew no frame";
    }

    // Grabs the window as it is drawn now and writes it as <name>.png. The
    // web views named must show their page, and the picture must show more
    // than one colour there and as a whole.
    void Shot(QWidget& window, const QString& name, const QList<platform::html::PageView*>& views = {})
    {
        for (platform::html::PageView* view : views) {
            view->WaitUntilShown(kWait);
            WaitUntilDrawn(view);
        }
        // The views show a frame of their page once the window has been given it.
        QImage picture;
        const auto drawn = [&] {
            picture = window.grab().toImage();
            if (picture.isNull() || Colours(picture, picture.rect()) <= 8)
                return false;
            return std::all_of(views.begin(), views.end(), [&](const platform::html::PageView* view) {
                return Colours(picture, QRect(view->mapTo(&window, QPoint(0, 0)), view->size())) > 2;
            });
        };
        // The checks below name what did not come in time.
        (void)testsupport::WaitUntil(drawn, kWait);
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_GT(Colours(picture, picture.rect()), 8) << name.toStdString() << ": the window did not draw";
        for (platform::html::PageView* view : views) {
            const QRect at(view->mapTo(&window, QPoint(0, 0)), view->size());
            EXPECT_GT(Colours(picture, at), 2)
                << name.toStdString() << ": the page of " << view->objectName().toStdString() << " is blank";
        }
        const QString file = QDir(shots).filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(picture.save(file, "PNG")) << file.toStdString();
        const qint64 bytes = QFileInfo(file).size();
        EXPECT_GT(bytes, 0) << file.toStdString();
        EXPECT_LT(bytes, kMostBytes) << file.toStdString();
        EXPECT_EQ(QImage(file).size(), picture.size()) << file.toStdString();
    }

    // A click on a tool of the main window's tool bar.
    static void ClickTool(frmMain& main, const char* tool)
    {
        auto* bar = Child<QToolBar>(main, "Toolbar");
        auto* action = Child<QAction>(main, tool);
        ASSERT_TRUE(bar && action);
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << tool;
        testsupport::Click(button);
    }

    QTemporaryDir scratch;
    QString shots;
};

TEST_F(DocsScreenshots, TheFirstCollectionItemReportAndBackupAsTheCollectorSeesThem)
{
    frmMain& main = StartProgram();
    // The window manager maximises the main window a moment after it shows.
    EXPECT_TRUE(testsupport::WaitUntil([&main] { return main.width() == 1024 && main.height() == 768; }, kWait))
        << "the main window takes the 1024 x 768 screen: it is " << main.width() << " x " << main.height();
    Shot(main, QStringLiteral("welcome"));

    // A first collection: Inventory, the browser's Add link, the new collection's card.
    uscCollections& browser = ChooseInventory(main);
    auto* browserView = Child<platform::html::PageView>(browser, "WebBrowser1");
    ASSERT_TRUE(browserView);
    const QString name = QStringLiteral("Steam locomotives");
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmCollection"), [&](QDialog& dialog) {
            auto* type = Child<QComboBox>(dialog, "cmbInventoryType");
            auto* title = Child<QLineEdit>(dialog, "txtCollectionName");
            ASSERT_TRUE(type && title);
            type->setCurrentIndex(type->findText(QStringLiteral("model inventory")));
            ASSERT_GT(type->currentIndex(), 0);
            testsupport::Focus(title);
            testsupport::Type(name);
            auto* description = Child<QPlainTextEdit>(dialog, "txtDescription");
            ASSERT_TRUE(description);
            testsupport::Focus(description);
            testsupport::Type(QStringLiteral("OO gauge steam, boxed and unboxed"));
            Shot(dialog, QStringLiteral("new-collection"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        });
        ClickLink(browser, QStringLiteral("1"), QStringLiteral("#add"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait))
            << "of the windows frmCollection only " << runner.Shown() << " came";
    }
    const QStringList ids =
        ToolRows(QStringLiteral("SELECT 'v:' || ID FROM Collections WHERE CollectionName = 'Steam locomotives'"), true);
    ASSERT_EQ(ids.size(), 1);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ShownCards(browser).contains(name); }, kWait))
        << "the new inventory's card never showed in the browser";
    Shot(main, QStringLiteral("collections"), {browserView});
    ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(ids.first().toInt(), 6, 10, QLatin1Char('0')));
    auto* titleBar = Child<QWidget>(main, "uscMainTitleBar1");
    ASSERT_TRUE(titleBar);
    auto* caption = Child<QLabel>(*titleBar, "lblCaption");
    ASSERT_TRUE(caption);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return caption->text() == QStringLiteral("Railkeep - Inventories [%1]").arg(name); }, kWait))
        << "the caption never became \"" << QStringLiteral("Railkeep - Inventories [%1]").arg(name).toStdString()
        << "\": it reads " << caption->text().toStdString();

    // A first item: the tool bar's Add, its title, then its details typed into
    // the item form and kept with Apply.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmNewItem"), [&](QDialog& dialog) {
            auto* title = Child<QLineEdit>(dialog, "txtTitle");
            ASSERT_TRUE(title);
            testsupport::Focus(title);
            testsupport::Type(QStringLiteral("Mallard"));
            Shot(dialog, QStringLiteral("new-item"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdOK"));
        });
        ClickTool(main, "btnAdd");
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait))
            << "of the windows frmNewItem only " << runner.Shown() << " came";
    }
    for (const char* title : {"Flying Scotsman", "City of Truro"})
        AddItem(main, QLatin1String(title));
    auto* form = Child<uscItemForm>(main, "uscItemForm1");
    ASSERT_TRUE(form && form->DetailDocument());
    auto detail = form->DetailDocument();
    const std::pair<const char*, const char*> fields[] = {
        {"f_inventorynumber", "GWR 3440"}, {"f_notes", "Boxed, runs well. Bought at the Swindon swapmeet."}};
    for (const auto& [id, text] : fields) {
        auto element = detail->ElementById(QLatin1String(id));
        ASSERT_TRUE(element) << id;
        platform::html::user::Retype(element, QLatin1String(text));
    }
    platform::html::user::Blur(detail);
    ClickTool(main, "btnApply");
    EXPECT_EQ(Tool(QStringLiteral("SELECT 'v:' || InventoryNumber FROM Items WHERE Title = 'City of Truro'"), true),
              QStringLiteral("GWR 3440"));
    auto* scroller = Child<platform::html::PageView>(main, "HTMLWB");
    ASSERT_TRUE(scroller && form->ItemView());
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return ScrollerText(main).contains(QStringLiteral("City of Truro")); }, kWait))
        << "the item list never showed City of Truro";
    // The picture shows the item's Information box, its values read as
    // words: none of them broken over more lines than it has words. The box
    // is measured in the page's own faces: no face was loading before the
    // look, nor began to load for it.
    form->ItemView()->WaitUntilShown(kWait);
    QString information;
    const auto lookAtInformation = [&] {
        information =
            form->ItemView()
                ->Evaluate(QStringLiteral("1.1"),
                           QStringLiteral("(function () { var before = document.fonts.status; var seen = ") +
                               QLatin1String(testsupport::kInformationBox) +
                               QStringLiteral("; return (before === 'loaded' && document.fonts.status === 'loaded'"
                                              " ? '' : 'faces loading\\n') + seen; })()"),
                           kWait)
                .toString();
        return information.startsWith(QStringLiteral("shown"));
    };
    EXPECT_TRUE(testsupport::WaitUntil(lookAtInformation, kWait)) << information.toStdString();
    EXPECT_FALSE(information.contains(QStringLiteral(" lines"))) << information.toStdString();
    Shot(main, QStringLiteral("item"), {scroller, form->ItemView()});

    // A report: the tool bar's Print, the Summary of every item, in the viewer window.
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmReports"), [&](QDialog& dialog) {
            auto* list = Child<QTreeWidget>(dialog, "lstReport");
            ASSERT_TRUE(list);
            const QList<QTreeWidgetItem*> rows = list->findItems(QStringLiteral("Summary"), Qt::MatchExactly, 0);
            ASSERT_EQ(rows.size(), 1);
            testsupport::Click(list->viewport(), list->visualItemRect(rows.first()).center());
            auto* every = Child<QRadioButton>(dialog, "optUseAll");
            if (every && every->isVisible())
                testsupport::Click(every);
            Shot(dialog, QStringLiteral("report-chooser"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdOK"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
        });
        runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& dialog) {
            auto* viewer = Child<platform::report::ReportViewer>(dialog, "ARViewer1");
            ASSERT_TRUE(viewer);
            ASSERT_TRUE(testsupport::WaitUntil([&] { return viewer->PageCount() > 0; }, kWait))
                << "the report viewer never showed a page";
            Shot(dialog, QStringLiteral("report"));
            auto* close = Child<QWidget>(dialog, "txtClose");
            ASSERT_TRUE(close);
            testsupport::Click(close);
        });
        ClickTool(main, "btnPrint");
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
            << "of the windows frmReports, frmReportDisplay only " << runner.Shown() << " came";
    }

    // A backup: About, its backup button (the program shuts down first), and
    // the backup program's window with an archive chosen.
    RecordingLauncher launcher;
    launcher.openResult = false;
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmSplash"), [&](QDialog& about) {
            auto* backup = Child<QPushButton>(about, "cmdBackup");
            ASSERT_TRUE(backup && backup->isVisible());
            Shot(about, QStringLiteral("about"));
            testsupport::Click(backup);
        });
        ScriptedPrompter prompts;
        prompts.ExpectPrefix(QStringLiteral("Warning"),
                             QStringLiteral("The backup/restore utility requires Railkeep to be shut down."),
                             QStringLiteral("Yes"));
        testsupport::Click(Child<QPushButton>(main, "cmdAbout"));
        EXPECT_EQ(runner.Shown(), 1);
        EXPECT_TRUE(prompts.AllShown());
    }
    ASSERT_EQ(launcher.started, QStringList{folder.File(QStringLiteral("RailkeepBackup"))});
    delete &main;

    ASSERT_TRUE(RailkeepBackup::modBackup::Start(0));
    RailkeepBackup::frmMain* window = RailkeepBackup::frmMain::Instance();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testsupport::kPatience));
    auto* browse = Child<QPushButton>(*window, "cmdBrowse");
    auto* start = Child<QPushButton>(*window, "cmdCompact");
    ASSERT_TRUE(browse && start);
    // The backup program's own timer enables Browse three seconds after it starts.
    ASSERT_TRUE(testsupport::WaitUntil([browse] { return browse->isEnabled(); }, testsupport::kPatience));
    const QString archive = folder.File(QStringLiteral("backups/sunday.rkb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(archive).path()));
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(archive);
        testsupport::Click(browse);
    }
    ASSERT_TRUE(start->isEnabled());
    Shot(*window, QStringLiteral("backup"));
    {
        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."));
        testsupport::Click(start);
        // The run goes on a thread of its own: its boxes come while the event loop runs.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, 60000));
    }
    EXPECT_TRUE(QFileInfo(archive).size() > 0);
    // The archive holds the catalogue as the stock unzip lists it.
    EXPECT_TRUE(endtoend::RunTool(QStringLiteral("unzip"), {QStringLiteral("-l"), archive})
                    .contains(QStringLiteral("rkqbackup.tda")));
}

}  // namespace
