// Start-up leaves every window slot of the shell with its real opener, and
// close-down takes down every secondary window that is still loaded, in its
// order, before it lets go of the catalogue and the instance lock.
#include "collections/frmCaptions.h"
#include "collections/frmCollection.h"
#include "collections/frmCollectionList.h"
#include "collections/frmConfigScroller.h"
#include "data/modDatabase.h"
#include "itemform/frmNewItem.h"
#include "media/frmAddClip.h"
#include "media/frmAddDoc.h"
#include "media/frmAddPhoto.h"
#include "media/frmMedia.h"
#include "media/frmShowPennet.h"
#include "platform/sys/Screen.h"
#include "platform/sys/SingleInstance.h"
#include "printing/frmReportDisplay.h"
#include "printing/frmReports.h"
#include "search/frmFilter.h"
#include "search/frmFreeText.h"
#include "search/frmSearch.h"
#include "session/frmError.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/modProgramStart.h"
#include "shell/modWindows.h"
#include "support/ProgramStart.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "valuations/frmArtistLibrary.h"
#include "valuations/frmCostSchedule.h"
#include "valuations/frmPennetCostSchedule.h"
#include "valuations/frmValuation.h"
#include "valuations/frmValuationHistory.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Starts the whole program in temporary folders and checks the two ends of its life: the openers
// that start-up puts into modWindows, and the take-down done by modGeneral::CloseDown. SetUp
// points the program at its own registry and runtime folders before Start runs it, and TearDown
// closes it down and deletes the main window, so each test starts from nothing. HideRecorder
// listens to the windows' hide events, from which the second test reads the order of the
// take-down. That test closes down by itself, so CloseDown must bear being called again in
// TearDown.
class CloseDownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders are set before the program starts, so that it works in them and not in those
        // of the person running the tests.
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        platform::sys::SetScreenWidthForTesting([] { return 1280; });
    }
    void TearDown() override
    {
        modGeneral::CloseDown();
        delete frmMain::Instance();
        // Objects given to deleteLater go only when their event is delivered, and no event loop is
        // running here. Sending the events by hand, with nullptr for all receivers, keeps such
        // objects from living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::sys::SetScreenWidthForTesting(nullptr);
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }
    frmMain& Start()
    {
        int exitCode = -1;
        EXPECT_TRUE(testsupport::StartTheProgram(&exitCode));
        EXPECT_NE(frmMain::Instance(), nullptr);
        return *frmMain::Instance();
    }

    // The folders are members of the fixture, so they outlast TearDown and are still there while
    // the program closes down.
    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
    QTemporaryDir runtime;
};

TEST_F(CloseDownTest, EverySlotOfTheShellHasItsOpenerOnceTheProgramHasStarted)
{
    Start();
    // A std::function converts to false while it is empty, and calling it then would throw. The
    // test looks at the slots without calling them, so no window opens.
    const std::map<QString, bool> set = {
        {"NewItem", bool(modWindows::NewItem)},
        {"Captions", bool(modWindows::Captions)},
        {"ConfigScroller", bool(modWindows::ConfigScroller)},
        {"Filter", bool(modWindows::Filter)},
        {"Search", bool(modWindows::Search)},
        {"Reports", bool(modWindows::Reports)},
        {"ReportsFromSearch", bool(modWindows::ReportsFromSearch)},
        {"Media", bool(modWindows::Media)},
        {"ArtistLibrary", bool(modWindows::ArtistLibrary)},
        {"LayoutItems", bool(modWindows::LayoutItems)},
        {"SpottingItems", bool(modWindows::SpottingItems)},
        {"SpottedItems", bool(modWindows::SpottedItems)},
        {"ValuationHistory", bool(modWindows::ValuationHistory)},
        {"CostSchedule", bool(modWindows::CostSchedule)},
        {"FindMovedFiles", bool(modWindows::FindMovedFiles)},
        {"ShowPhotograph", bool(modWindows::ShowPhotograph)},
        {"LookupEditor", bool(modWindows::LookupEditor)},
        {"GettingStarted", bool(modWindows::GettingStarted)},
        {"FreeTextSearch", bool(modWindows::FreeTextSearch)},
        {"ShowFreeTextResults", bool(modWindows::ShowFreeTextResults)},
    };
    for (const auto& [name, isSet] : set)
        EXPECT_TRUE(isSet) << name.toStdString() << " is empty after start-up";

    // The table names every slot the header declares, so that a slot added
    // there is checked here too.
    QFile header(QStringLiteral(RAILKEEP_SOURCE_DIR "/app/shell/modWindows.h"));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(header.readAll());
    QSet<QString> declared;
    // The pattern takes the name from a declaration written on one line, so "std::function<void()>
    // NewItem;" gives NewItem. The dot doesn't match a line break, so a declaration split before
    // its closing bracket would not be seen.
    static const QRegularExpression slot(QStringLiteral(R"(std::function<.*>\s+(\w+)\s*;)"));
    for (auto it = slot.globalMatch(text); it.hasNext();)
        declared.insert(it.next().captured(1));
    // If the pattern matched nothing, the loop below would pass without checking anything. The
    // lower bound makes that a failure.
    EXPECT_GE(declared.size(), 19);
    for (const QString& name : declared)
        EXPECT_TRUE(set.count(name)) << name.toStdString() << " is declared but not checked";
}

// Records the order in which the windows are hidden.
class HideRecorder : public QObject {
public:
    QStringList hidden;

protected:
    // Returning false lets the event go on to the window, so recording doesn't change how it
    // hides.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            hidden << watched->objectName();
        return false;
    }
};

TEST_F(CloseDownTest, EveryLoadedSecondaryWindowIsTakenDownInOrderAndTheCatalogueAndLockLetGo)
{
    frmMain& main = Start();
    // The report chooser finds no report studio in this folder, and says so as it loads.
    testsupport::ScriptedPrompter prompts;
    // Announced before the windows are made, because the message comes up while frmReports is
    // being built.
    prompts.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("Reportorium could not be located on this system."));

    // A window of each kind close-down names, loaded and on show, made in
    // another order than close-down's.
    const std::vector<std::function<QWidget*()>> makers = {
        [] { return new frmValuationHistory; },
        [] { return new frmValuation; },
        [&main] { return new frmSplash(&main); },
        [] { return frmShowPennet::Instance(); },
        [] { return new frmSearch; },
        [] { return new frmReports; },
        [] { return &frmReportDisplay::Instance(); },
        [] { return new frmNewItem; },
        [] { return new frmMedia; },
        [] { return &frmFreeText::Instance(); },
        [] { return new frmFilter; },
        [] { return new frmError; },
        [] { return new frmCostSchedule; },
        [] { return new frmConfigScroller; },
        [] { return new frmCollections; },
        [] { return new frmCollection; },
        [] { return new frmPennetCostSchedule; },
        [] { return new frmCaptions; },
        [] { return new frmArtistLibrary; },
        [] { return new frmAddPhoto(0); },
        [] { return new frmAddDoc(0); },
        [] { return new frmAddClip(0); },
    };
    HideRecorder recorder;
    // A QPointer turns null when its window is destroyed, so the list can still be read after
    // close-down, whether a window was hidden or deleted.
    QList<QPointer<QWidget>> windows;
    for (const auto& make : makers) {
        QWidget* window = make();
        window->installEventFilter(&recorder);
        window->show();
        windows << window;
    }
    // A window that is not visible sends no hide event and would be absent from the record, so all
    // of them must be up before close-down begins.
    for (const auto& window : windows)
        ASSERT_TRUE(window && window->isVisible()) << (window ? window->objectName().toStdString() : "gone");
    // The running program holds the lock, so a second holder of the same name isn't the first. The
    // same question after close-down must get the opposite answer.
    EXPECT_FALSE(platform::sys::SingleInstance(QStringLiteral("RailkeepApp")).IsFirst());

    modGeneral::CloseDown();

    // The name in the message is read only when the check fails, and then the pointer isn't null.
    for (const auto& window : windows)
        EXPECT_TRUE(!window || !window->isVisible()) << window->objectName().toStdString() << " is still up";
    // Comparing the whole list also catches a window hidden twice or not at all. The order is
    // alphabetical except for frmPennetCostSchedule, which comes right after frmCaptions.
    EXPECT_EQ(recorder.hidden, (QStringList{"frmAddClip",         "frmAddDoc",      "frmAddPhoto",
                                            "frmArtistLibrary",   "frmCaptions",    "frmPennetCostSchedule",
                                            "frmCollection",      "frmCollections", "frmConfigScroller",
                                            "frmCostSchedule",    "frmError",       "frmFilter",
                                            "frmFreeText",        "frmMedia",       "frmNewItem",
                                            "frmReportDisplay",   "frmReports",     "frmSearch",
                                            "frmShowPennet",      "frmSplash",      "frmValuation",
                                            "frmValuationHistory"}));
    EXPECT_EQ(modDatabase::SharedConnection(), nullptr);
    // The backup program may now take the catalogue.
    EXPECT_TRUE(platform::sys::SingleInstance(QStringLiteral("RailkeepApp")).IsFirst());
    EXPECT_TRUE(prompts.AllShown());

    // The openers unload their windows.
    frmFreeText::Unload();
    frmShowPennet::Unload();
    frmReportDisplay::Unload();
    for (const auto& window : windows)
        delete window.data();
}

}  // namespace
