// The whole program on one road, as a collector takes it through the real
// windows: a fresh program folder; an inventory and a layout; a look-up list;
// items with a photograph, a clip and a document; valuations and a cost
// entry; an artist; models placed on the layout and a sighting recorded;
// search, filter and free-text search; the Summary, Detail, Costs and a custom
// report printed to PDF and read back; a reminder and a contact; a loopback
// page in the web control; a backup, a change and a restore that brings the
// catalogue back; a restart that finds it all. The database's own tool checks
// what was stored. Each phase is a function of its own, so that a failure
// names the step of the road it happened on.
#include "ProgramRoad.h"
#include "support/PrintQString.h"

#include "backup/frmMain.h"
#include "backup/modBackup.h"
#include "collections/uscCollections.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/core/Currency.h"
#include "platform/core/Dates.h"
#include "platform/db/Connection.h"
#include "platform/html/Dom.h"
#include "platform/html/PageView.h"
#include "platform/sys/Launcher.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/ToolBands.h"
#include "search/frmFreeText.h"
#include "session/modGeneral.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/LoopbackServer.h"
#include "support/RealInput.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedInternet.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"
#include "valuations/modValuations.h"
#include "web/WebBrowser.h"
#include "web/modIEAPIs.h"
#include "web/uscOpening.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <stdexcept>

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

using testsupport::RecordingLauncher;

namespace {

using endtoend::kWait;

// A named part of a window; a missing one ends the phase with a failure.
template <typename T>
T& Part(QObject& window, const QString& name)
{
    // findChild searches the whole tree below the window and matches both type and name. A control
    // inside an embedded panel is therefore found from the outer window, as cmdAdd of the cost
    // schedule is.
    T* part = window.findChild<T*>(name);
    // The throw spares callers a null check at each look-up. The loop in the test at the end
    // catches it and reports the text, such as "frmMedia has no cmdOK", together with the phase's
    // name.
    if (!part)
        throw std::runtime_error((window.objectName() + QStringLiteral(" has no ") + name).toStdString());
    return *part;
}

// Looking for QAbstractButton lets one helper press push buttons, tool buttons, check boxes and
// radio buttons alike.
void Click(QWidget& window, const QString& button) { testsupport::Click(&Part<QAbstractButton>(window, button)); }

// Types into a box as the collector does and leaves it with the tab key.
void Type(QWidget& window, const QString& box, const QString& text)
{
    // The old content is selected first so that the typed text replaces it; a box holding 0 ends
    // with 180, not 0180 or 1800. The tab key then moves the focus on, so the box is left before
    // the dialog's button is clicked.
    auto& edit = Part<QLineEdit>(window, box);
    testsupport::Focus(&edit);
    edit.selectAll();
    testsupport::Type(text);
    testsupport::Key(Qt::Key_Tab);
}

// The main window's menus and tool bar.
platform::ui::ToolBands& Bar(frmMain& main)
{
    // The search is by type with any name, and is held to direct children so that tool bands
    // deeper inside the window are not taken for the main window's own.
    auto* bar = main.findChild<platform::ui::ToolBands*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar)
        throw std::runtime_error("the main window has no tool bands");
    return *bar;
}

// The mode's enum value is part of the button's name: a value of 3 would press cmdButton3.
// Renumbering the enum or renaming the buttons breaks each change of mode in this test.
void Mode(frmMain& main, int button) { Click(main, QStringLiteral("cmdButton%1").arg(button)); }

QString Caption(frmMain& main) { return Part<uscMainTitleBar>(main, QStringLiteral("uscMainTitleBar1")).Caption(); }

// Looked up at each call instead of being kept, because the main window is deleted and made anew
// in the middle of the road and a stored reference would outlive it.
uscItemForm& ItemForm(frmMain& main) { return Part<uscItemForm>(main, QStringLiteral("uscItemForm1")); }

// Gives the expected text of an amount in the program's own format, so that no currency sign or
// number of decimals is fixed in the checks.
QString Money(double amount) { return modValuations::Money(platform::Currency::FromDouble(amount)); }

// Clicks the row of a list that shows the text in its first column.
void SelectRow(QTreeWidget& list, const QString& text)
{
    const auto found = list.findItems(text, Qt::MatchExactly, 0);
    // One match is needed because the first is used below. ASSERT leaves this helper alone: the
    // calling handler carries on with its next step, and the recorded failure ends the road once
    // the phase has returned.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    const QRect r = list.visualItemRect(found.first());
    // The row's rectangle is in viewport coordinates, so the click goes to the viewport. Ten
    // pixels in from the left keeps it on the first column however wide the row is: a row at left
    // 0, top 20 and 18 high is clicked at (10, 28).
    testsupport::Click(list.viewport(), QPoint(r.left() + 10, r.center().y()));
}

// One program folder and one set of members serve the whole road: early phases store the IDs and
// paths that later ones use, so the phases cannot be run alone or in another order. They are
// public because the test's generated subclass takes their addresses through this class's name,
// which C++ refuses for protected members.
class EndToEndWholeProgram : public endtoend::ProgramRoad {
protected:
    // Read when the fixture is constructed, which is before SetUp replaces the variable, so it
    // holds the value that TearDown has to put back.
    const QByteArray outerDataHome = qgetenv("XDG_DATA_HOME");
    void SetUp() override
    {
        // The base sets up first: the link made below is placed in its program folder.
        ProgramRoad::SetUp();
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        RegisterReportStudio();
        // The backup program in the program folder, so that the about window offers it.
        ASSERT_TRUE(QFile::link(QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("RailkeepBackup")),
                                folder.File(QStringLiteral("RailkeepBackup"))));
    }
    // Windows go first, while the program folder and the redirected data folder are still in
    // place. Only after the base has cleared up is the outer data folder put back.
    void TearDown() override
    {
        frmFreeText::Unload();
        // Normally the backup window has closed itself by now and this deletes a null pointer,
        // which does nothing. It matters when a phase failed while that window was open.
        delete RailkeepBackup::frmMain::Instance();
        // Objects given to deleteLater() wait for an event loop, and none runs here any more.
        // Sending the deferred deletions destroys them now, before the base and the environment
        // they may depend on are taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramRoad::TearDown();
        // Back to the test program's own folder, never the collector's real one.
        qputenv("XDG_DATA_HOME", outerDataHome);
    }

    frmMain& Main()
    {
        // m_main is null before the first start and whenever the program is shut down between
        // phases. A use at such a time ends the phase with this message instead of following a
        // null pointer.
        if (!m_main)
            throw std::runtime_error("the program is not running");
        return *m_main;
    }
    qint64 Scalar(const QString& select, const QVariantList& parameters = {})
    {
        // Asks through the connection the program itself uses, so it needs a running program. A
        // query without a row becomes 0 here, the same as a count of nothing, which is why IDs
        // fetched this way are checked to be above 0.
        return modDatabase::SharedConnection()->Scalar(select, parameters).toLongLong();
    }
    // Opens the inventory by its card in the collections browser.
    void OpenInventory()
    {
        // Each wait guards the step after it: the card must be there before it is clicked, the
        // caption shows that the inventory is open, and the item form must have caught up before a
        // phase edits it. An inventory with no current item passes the last wait at once.
        uscCollections& browser = ChooseInventory(Main());
        ASSERT_TRUE(testsupport::WaitUntil([&] { return ShownCards(browser).contains(kInventory); }, kWait))
            << "the inventory's card never showed in the browser";
        // The ID is padded with zeros to six digits: 7 gives C000007.
        ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(m_inventory, 6, 10, QLatin1Char('0')));
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return Caption(Main()) == QStringLiteral("Railkeep - Inventories [%1]").arg(kInventory); }, kWait))
            << "the caption never became \""
            << QStringLiteral("Railkeep - Inventories [%1]").arg(kInventory).toStdString() << "\": it reads "
            << Caption(Main()).toStdString();
        // The item form shows the item chosen once the list has shown its page.
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return !Main().CurrentItem() || ItemForm(Main()).GetCurrentPennet() == Main().CurrentItem(); },
            kWait))
            << "the item form never showed the chosen item";
    }
    // The report chooser from the tool bar's Print, one report of every item
    // of the collection, out through the viewer's Export link; gives the PDF's text.
    QString PrintToPdf(const QString& report, const QString& file, const std::function<void(QDialog&)>& designer = {})
    {
        const QString pdf = folder.File(file);
        // The expectations follow the order in which the windows open: the chooser, the designer
        // where one is given, then the viewer. The handlers hold references to local variables,
        // which is sound because the click on btnPrint returns after the windows have closed.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmReports"), [&](QDialog& d) {
            auto& list = Part<QTreeWidget>(d, QStringLiteral("lstReport"));
            const auto rows = list.findItems(report, Qt::MatchExactly, 0);
            ASSERT_EQ(rows.size(), 1) << report.toStdString();
            // visualItemRect answers in viewport coordinates, so the viewport is what gets the
            // click.
            testsupport::Click(list.viewport(), list.visualItemRect(rows.first()).center());
            // The choice of all items is pressed only when the chooser shows it, so the same
            // handler serves reports that do not offer it.
            auto& all = Part<QRadioButton>(d, QStringLiteral("optUseAll"));
            if (all.isVisible())
                testsupport::Click(&all);
            // cmdOK does not close the chooser, so cmdClose has to follow; without it the click on
            // btnPrint would not return.
            Click(d, QStringLiteral("cmdOK"));
            Click(d, QStringLiteral("cmdClose"));
        });
        // An empty std::function counts as false, so the three standard reports add no expectation
        // for the designer.
        if (designer)
            runner.Expect(QStringLiteral("frmCustomInventory"), designer);
        runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& d) { ExportAndClose(d, pdf); });
        Bar(Main()).Click(QStringLiteral("btnPrint"));
        // Three windows with a designer, two without. A designer that appeared for a standard
        // report, or failed to appear for the custom one, shows up in this count.
        EXPECT_EQ(runner.Shown(), designer ? 3 : 2) << report.toStdString();
        EXPECT_TRUE(QFile::exists(pdf)) << report.toStdString();
        // Without a file the result is an empty text, so the caller's checks fail by naming the
        // words they missed.
        return QFile::exists(pdf) ? TextOfPdf(pdf) : QString();
    }

public:
    // ---- the phases of the road -------------------------------------------

    void StartOnAFreshFolderAndMakeAnInventory()
    {
        ASSERT_TRUE(server.IsListening());
        // Set before the program starts, so that the web phase later on finds its home page on the
        // loopback server.
        ASSERT_TRUE(
            modIEAPIs::SetBrowserPages(server.Url(QStringLiteral("/home")), server.Url(QStringLiteral("/search"))));
        // The shared connection that Scalar uses is available once the program has started, so the
        // count of items comes after this line.
        m_main = &StartProgram();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Items")), 0);
        // The welcome page first, then the browser with no inventory yet.
        EXPECT_EQ(Main().VisibleView(), Main().findChild<QWidget*>(QStringLiteral("picWelcome")));
        EXPECT_TRUE(ShownCards(ChooseInventory(Main())).contains(QStringLiteral("You have 0 inventories")));
        OpenNewCollection(Main(), kInventory);
        // The name is unique in a fresh folder, so it is enough to find the row. The ID stored
        // here is used by nearly every later phase, hence the ASSERT that it is above 0.
        m_inventory = Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = ?"), {kInventory});
        ASSERT_GT(m_inventory, 0);
    }

    // Adds one category through the list window and looks for its row under this inventory's ID,
    // so an entry saved for another collection would not count.
    void EditALookUpList()
    {
        ScriptedModalRunner runner;
        // This frmMain is a list dialog that shares its name with the program's main window; the
        // runner sees it as a QDialog.
        runner.Expect(QStringLiteral("frmMain"), [](QDialog& lister) {
            // The click opens frmNewItem and returns when that box has been answered, so the new
            // entry can be looked for straight away.
            Click(lister, QStringLiteral("cmdAdd"));
            auto& list = Part<QTreeWidget>(lister, QStringLiteral("lstView1"));
            EXPECT_EQ(list.findItems(QStringLiteral("Pacific"), Qt::MatchExactly).size(), 1);
            Click(lister, QStringLiteral("cmdClose"));
        });
        runner.Expect(QStringLiteral("frmNewItem"), [](QDialog& box) {
            Part<QLineEdit>(box, QStringLiteral("txtNewItem")).setText(QStringLiteral("Pacific"));
            Click(box, QStringLiteral("cmdOK"));
        });
        Bar(Main()).Click(QStringLiteral("mnuConfigureCategories"));
        EXPECT_EQ(runner.Shown(), 2);
        EXPECT_EQ(
            Scalar(QStringLiteral("SELECT count(*) FROM Category WHERE Category = 'Pacific' AND CollectionID = ?"),
                   {m_inventory}),
            1);
    }

    void AddItemsWithAPhotographAClipAndADocument()
    {
        AddItem(Main(), QStringLiteral("Mallard"));
        // Read directly after the item is added: the next AddItem makes another item the last one.
        m_mallard = LastItemID();
        AddItem(Main(), QStringLiteral("Flying Scotsman"));
        m_scotsman = LastItemID();
        EXPECT_TRUE(ScrollerText(Main()).contains(QStringLiteral("Mallard")));
        EXPECT_TRUE(ScrollerText(Main()).contains(QStringLiteral("Flying Scotsman")));

        // The files are kept where they are, by their paths.
        m_photo = media.filePath(QStringLiteral("Scotsman at Kings Cross.jpg"));
        // A real JPEG, since the program has to draw the photograph. The clip and the document are
        // attached by path and not opened here, so four bytes of plain text are enough for them.
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor(20, 90, 40));
        ASSERT_TRUE(image.save(m_photo, "JPG"));
        m_clip = media.filePath(QStringLiteral("whistle.wav"));
        m_document = media.filePath(QStringLiteral("certificate.pdf"));
        for (const QString& file : {m_clip, m_document}) {
            // The file object lives for one turn of the loop, and its destructor closes the file
            // and flushes the bytes before the program is given the path.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("data");
        }

        ScriptedChooser chooser;
        // The answers are handed out in order, so they must follow the order in which the
        // manager's tabs are worked below: photograph, clip, document.
        chooser.ExpectFile(m_photo).ExpectFile(m_clip).ExpectFile(m_document);
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmMedia"), [](QDialog& manager) {
            auto& tabs = Part<QTabWidget>(manager, QStringLiteral("SSTab1"));
            EXPECT_EQ(tabs.currentIndex(), 0);
            Click(manager, QStringLiteral("cmdPhotoNew"));
            // The count is right directly after the click because the nested dialog has been
            // applied and closed by then. The same holds for the clip and the document on the next
            // two tabs.
            EXPECT_EQ(Part<QTreeWidget>(manager, QStringLiteral("lstPhotos")).topLevelItemCount(), 1);
            tabs.setCurrentIndex(1);
            Click(manager, QStringLiteral("cmdClipNew"));
            EXPECT_EQ(Part<QTreeWidget>(manager, QStringLiteral("lstClips")).topLevelItemCount(), 1);
            tabs.setCurrentIndex(2);
            Click(manager, QStringLiteral("cmdDocNew"));
            EXPECT_EQ(Part<QTreeWidget>(manager, QStringLiteral("lstDocuments")).topLevelItemCount(), 1);
            Click(manager, QStringLiteral("cmdOK"));
        });
        // The name is typed before the file is chosen. The last phase finds the title At Kings
        // Cross in the database, so choosing a file must not replace a name already given.
        runner.Expect(QStringLiteral("frmAddPhoto"), [](QDialog& add) {
            auto& name = Part<QLineEdit>(add, QStringLiteral("txtPhotoName"));
            name.clear();
            testsupport::Focus(&name);
            testsupport::Type(QStringLiteral("At Kings Cross"));
            // The browse button takes the next path from the chooser's script instead of opening a
            // real file dialog.
            Click(add, QStringLiteral("cmdBrowse"));
            Click(add, QStringLiteral("cmdApply"));
        });
        runner.Expect(QStringLiteral("frmAddClip"), [](QDialog& add) {
            auto& name = Part<QLineEdit>(add, QStringLiteral("txtName"));
            name.clear();
            testsupport::Focus(&name);
            testsupport::Type(QStringLiteral("Whistle"));
            Click(add, QStringLiteral("cmdBrowse"));
            Click(add, QStringLiteral("cmdApply"));
        });
        runner.Expect(QStringLiteral("frmAddDoc"), [](QDialog& add) {
            auto& name = Part<QLineEdit>(add, QStringLiteral("txtName"));
            name.clear();
            testsupport::Focus(&name);
            testsupport::Type(QStringLiteral("Certificate"));
            testsupport::Focus(&Part<QLineEdit>(add, QStringLiteral("txtType")));
            testsupport::Type(QStringLiteral("Boiler certificate"));
            Click(add, QStringLiteral("cmdBrowse"));
            Click(add, QStringLiteral("cmdApply"));
        });
        // The menu works on the current item, which is Flying Scotsman, the last one added. That
        // is why the rows are looked for under m_scotsman.
        Bar(Main()).Click(QStringLiteral("mnuMultiAddPhotograph"));
        // Four windows: the media manager and one dialog for each of the three files.
        EXPECT_EQ(runner.Shown(), 4);
        // The scroller shows the photograph as the item's thumbnail.
        EXPECT_TRUE(Part<QWidget>(Main(), QStringLiteral("uscHTMLScroller1")).isVisible());
        // The flag is tested as not zero because a set flag is stored as -1, not 1.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Photographs WHERE PennetID = ? AND DefaultPhoto <> 0"),
                         {m_scotsman}),
                  1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Clips WHERE PennetID = ?"), {m_scotsman}), 1);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Documents WHERE PennetID = ?"), {m_scotsman}), 1);
    }

    // The current item is still Flying Scotsman. The two links in its information panel lead to
    // the valuations and to the costs, and each has its own runner in its own block, so the counts
    // of windows stay apart.
    void GiveValuationsAndACostEntry()
    {
        platform::html::PageView* view = ItemForm(Main()).ItemView();
        ASSERT_NE(view, nullptr);
        {
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmValuationHistory"), [](QDialog& history) {
                // Each click opens one frmValuation and returns when it is closed. The two
                // handlers below are used in turn, so the first click enters 180 and the second
                // 250.
                Click(history, QStringLiteral("cmdValuationNew"));
                Click(history, QStringLiteral("cmdValuationNew"));
                EXPECT_EQ(Part<QTreeWidget>(history, QStringLiteral("lstHistory")).topLevelItemCount(), 2);
                auto& present = Part<QTreeWidget>(history, QStringLiteral("lstPresent"));
                ASSERT_EQ(present.topLevelItemCount(), 1);
                // The second valuation is made current, so 250 is what the list of present values
                // must show.
                EXPECT_EQ(present.topLevelItem(0)->text(3), Money(250));
                Click(history, QStringLiteral("cmdClose"));
            });
            runner.Expect(QStringLiteral("frmValuation"), [](QDialog& valuation) {
                EXPECT_TRUE(Part<QCheckBox>(valuation, QStringLiteral("chkPresent")).isChecked());
                Type(valuation, QStringLiteral("txtAmount"), QStringLiteral("180"));
                Click(valuation, QStringLiteral("cmdApply"));
            });
            runner.Expect(QStringLiteral("frmValuation"), [](QDialog& valuation) {
                // The second valuation does not come ticked, since the first is already current;
                // this click moves the mark to it.
                Click(valuation, QStringLiteral("chkPresent"));
                Type(valuation, QStringLiteral("txtAmount"), QStringLiteral("250"));
                Click(valuation, QStringLiteral("cmdApply"));
            });
            ClickLink(*view, QStringLiteral("0"), QStringLiteral("#val"));
            ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 3; }, kWait))
                << "of the windows frmValuationHistory, frmValuation, frmValuation only " << runner.Shown() << " came";
        }
        {
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmPennetCostSchedule"), [](QDialog& schedule) {
                EXPECT_EQ(Part<QLabel>(schedule, QStringLiteral("lblPennet")).text(),
                          QStringLiteral("Flying Scotsman"));
                // cmdAdd and the list belong to a control inside this window and are still found,
                // because Part searches the whole tree.
                Click(schedule, QStringLiteral("cmdAdd"));
                EXPECT_EQ(Part<QTreeWidget>(schedule, QStringLiteral("lstCosts")).topLevelItemCount(), 1);
                Click(schedule, QStringLiteral("cmdOK"));
            });
            runner.Expect(QStringLiteral("frmCostSchedule"), [](QDialog& entry) {
                // txtDetails only needs the focus here, so it is looked up as a plain QWidget; the
                // keys that follow go to whatever has the focus.
                testsupport::Focus(&Part<QWidget>(entry, QStringLiteral("txtDetails")));
                testsupport::Type(QStringLiteral("New tender"));
                Type(entry, QStringLiteral("txtBudget"), QStringLiteral("60"));
                Type(entry, QStringLiteral("txtActual"), QStringLiteral("45"));
                Click(entry, QStringLiteral("cmdApply"));
            });
            ClickLink(*view, QStringLiteral("0"), QStringLiteral("#cos"));
            ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
                << "of the windows frmPennetCostSchedule, frmCostSchedule only " << runner.Shown() << " came";
        }
        auto detail = ItemForm(Main()).DetailDocument();
        ASSERT_TRUE(detail);
        // The panel may be updated after the valuation window has closed, so its text is polled
        // until it shows the current amount.
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return detail->ElementById(QStringLiteral("i_valuation"))->InnerText().trimmed() == Money(250); },
            kWait))
            << "the item form never showed the valuation of " << Money(250).toStdString();
    }

    void AddAnArtist()
    {
        ScriptedPrompter prompts;
        // The title and the question must match what the program asks; the last text is the answer
        // given. The script must be ready before cmdNew is clicked, since that click brings up the
        // question.
        prompts.ExpectInput(QStringLiteral("New Library"), QStringLiteral("Please enter a name -"),
                            QStringLiteral("Terence Cuneo"));
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmArtistLibrary"), [](QDialog& library) {
            Click(library, QStringLiteral("cmdNew"));
            // The new artist has to be the selected one before the description is typed, or the
            // text would go to another entry.
            EXPECT_EQ(Part<QComboBox>(library, QStringLiteral("cmbArtists")).currentText(),
                      QStringLiteral("Terence Cuneo"));
            auto& description = Part<QPlainTextEdit>(library, QStringLiteral("txtDescription"));
            testsupport::Focus(&description);
            testsupport::Type(QStringLiteral("Painter of railway posters"));
            Click(library, QStringLiteral("cmdApply"));
            Click(library, QStringLiteral("cmdOK"));
        });
        Bar(Main()).Click(QStringLiteral("mnuConfigureArtistLibrary"));
        EXPECT_EQ(runner.Shown(), 1);
        EXPECT_TRUE(prompts.AllShown());
        // The name is trimmed on the database side, so blanks stored around it do not matter,
        // while the description must match exactly.
        EXPECT_EQ(Scalar(QStringLiteral(
                             "SELECT count(*) FROM Artists WHERE trim(Name) = 'Terence Cuneo' AND CollectionID = ? "
                             "AND Description = 'Painter of railway posters'"),
                         {m_inventory}),
                  1);
    }

    // Leaves the inventory for two other modes. The layout takes the two existing models; the
    // sighting needs a spotting group, an occasion in it and a new item, all made here through the
    // windows.
    void PlaceModelsOnALayoutAndRecordASighting()
    {
        Mode(Main(), frmMain::Layouts);
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return Caption(Main()) == QStringLiteral("Railkeep - Layouts"); }, kWait))
            << "the caption never became \"Railkeep - Layouts\": it reads " << Caption(Main()).toStdString();
        AddItem(Main(), QStringLiteral("Branch line"));
        m_layout = LastItemID();
        {
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmLayoutItems"), [](QDialog& dialog) {
                // Choosing the inventory fills the list of models not yet on the layout, so its
                // two items must be there.
                Part<QComboBox>(dialog, QStringLiteral("cmbCollections")).setCurrentText(kInventory);
                auto& notAdded = Part<QTreeWidget>(dialog, QStringLiteral("lstNotAdded"));
                EXPECT_EQ(notAdded.topLevelItemCount(), 2);
                SelectRow(notAdded, QStringLiteral("Mallard"));
                Click(dialog, QStringLiteral("cmdAdd"));
                // Mallard goes over by itself, and cmdAddAll then moves the one that is left: 1 +
                // 1 = 2 models on the layout.
                Click(dialog, QStringLiteral("cmdAddAll"));
                EXPECT_EQ(Part<QTreeWidget>(dialog, QStringLiteral("lstAdded")).topLevelItemCount(), 2);
                Click(dialog, QStringLiteral("cmdClose"));
            });
            // The link is the same #val that opened the valuations in the inventory; for a layout
            // it opens the list of its models.
            ClickLink(*ItemForm(Main()).ItemView(), QStringLiteral("0"), QStringLiteral("#val"));
            ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait))
                << "of the windows frmLayoutItems only " << runner.Shown() << " came";
        }
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM LayoutItems WHERE LayoutID = ? AND ItemID IN (?, ?)"),
                         {m_layout, m_mallard, m_scotsman}),
                  2);

        // A spotting group, an occasion by its date, and a spot at it.
        Mode(Main(), frmMain::Spotting);
        auto& browser = Part<uscCollections>(Main(), QStringLiteral("uscCollections1"));
        {
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmCollection"), [](QDialog& dialog) {
                testsupport::Focus(&Part<QLineEdit>(dialog, QStringLiteral("txtCollectionName")));
                testsupport::Type(QStringLiteral("Club outings"));
                Click(dialog, QStringLiteral("cmdApply"));
            });
            ClickLink(browser, QStringLiteral("1"), QStringLiteral("#add"));
            ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait))
                << "of the windows frmCollection only " << runner.Shown() << " came";
        }
        // Looked up by name because the browser's card is opened by ID. A missing row gives 0,
        // which the next line stops.
        const qint64 group = Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = 'Club outings'"));
        ASSERT_GT(group, 0);
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return ShownCards(browser).contains(QStringLiteral("Club outings")); }, kWait))
            << "the new spotting group's card never showed in the browser";
        ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(group, 6, 10, QLatin1Char('0')));
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return Caption(Main()) == QStringLiteral("Railkeep - Spotting [Club outings]"); }, kWait))
            << "the caption never became \"Railkeep - Spotting [Club outings]\": it reads "
            << Caption(Main()).toStdString();
        // An occasion is named by its date, so the text typed for it is made from a stored date by
        // the program's own formatting.
        AddItem(Main(), modGeneral::FormatStoredDate(QStringLiteral("20260301")));
        m_occasion = LastItemID();
        {
            // The four expectations follow the buttons pressed in the first window:
            // cmdNewInventory opens frmCollection, cmdAddItem opens frmNewItem and cmdAdd opens
            // frmSpot. Each of these closes before the first window's handler goes on.
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmSpottingItems"), [](QDialog& dialog) {
                Click(dialog, QStringLiteral("cmdNewInventory"));
                Click(dialog, QStringLiteral("cmdAddItem"));
                // Tornado is in the list because the two clicks above made an inventory and put
                // the item into it.
                SelectRow(Part<QTreeWidget>(dialog, QStringLiteral("lstNotAdded")), QStringLiteral("Tornado"));
                Click(dialog, QStringLiteral("cmdAdd"));
                auto& added = Part<QTreeWidget>(dialog, QStringLiteral("lstAdded"));
                ASSERT_EQ(added.topLevelItemCount(), 1);
                // The row joins the time of the spot with the title of the item.
                EXPECT_EQ(added.topLevelItem(0)->text(0), QStringLiteral("14:05 - Tornado"));
                Click(dialog, QStringLiteral("cmdClose"));
            });
            runner.Expect(QStringLiteral("frmCollection"), [](QDialog& dialog) {
                testsupport::Focus(&Part<QLineEdit>(dialog, QStringLiteral("txtCollectionName")));
                testsupport::Type(QStringLiteral("Engines seen"));
                Click(dialog, QStringLiteral("cmdApply"));
            });
            runner.Expect(QStringLiteral("frmNewItem"), NewItem(QStringLiteral("Tornado")));
            runner.Expect(QStringLiteral("frmSpot"), [](QDialog& spot) {
                auto& time = Part<QLineEdit>(spot, QStringLiteral("txtTime"));
                testsupport::Focus(&time);
                // The cursor is put at the start without selecting anything, so the four digits
                // fill the box from its beginning. Typing 1405 is read back as 14:05, so the colon
                // is not typed.
                time.home(false);
                testsupport::Type(QStringLiteral("1405"));
                testsupport::Focus(&Part<QWidget>(spot, QStringLiteral("txtNotes")));
                testsupport::Type(QStringLiteral("northbound at York"));
                Click(spot, QStringLiteral("cmdApply"));
            });
            ClickLink(*ItemForm(Main()).ItemView(), QStringLiteral("0"), QStringLiteral("#val"));
            ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 4; }, kWait))
                << "of the windows frmSpottingItems, frmCollection, frmNewItem, frmSpot only " << runner.Shown()
                << " came";
        }
        EXPECT_EQ(
            Scalar(QStringLiteral("SELECT count(*) FROM SpottingItems WHERE SpottingID = ? AND SpotTime = '14:05'"),
                   {m_occasion}),
            1);
    }

    void SearchFilterAndSearchTheText()
    {
        // The road comes from the spotting mode, so the inventory is opened again; the search, the
        // filter and the print phase after this one work on it.
        OpenInventory();
        // The first item in title order is on show: a word goes into its notes.
        auto detail = ItemForm(Main()).DetailDocument();
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->ElementById(QStringLiteral("f_title"))->Value(), QStringLiteral("Flying Scotsman"));
        // The word put into the notes here is used three times later: by the textual search, by
        // the Detail report and after the restore. Blur must follow, because a browser reports a
        // changed field when the focus leaves it.
        platform::html::user::Retype(detail->ElementById(QStringLiteral("f_notes")),
                                     QStringLiteral("Built at Doncaster in 1923"));
        platform::html::user::Blur(detail);
        Bar(Main()).Click(QStringLiteral("btnApply"));
        EXPECT_FALSE(Bar(Main()).IsEnabled(QStringLiteral("btnApply")));

        {
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmSearch"), [](QDialog& search) {
                // Nothing is entered before searching, so both items of the inventory are
                // expected, in title order.
                Click(search, QStringLiteral("cmdSearch"));
                auto& items = Part<QTreeWidget>(search, QStringLiteral("lstItems"));
                ASSERT_EQ(items.topLevelItemCount(), 2);
                EXPECT_EQ(items.topLevelItem(0)->text(1), QStringLiteral("Flying Scotsman"));
                EXPECT_EQ(items.topLevelItem(1)->text(1), QStringLiteral("Mallard"));
                Click(search, QStringLiteral("cmdOK"));
            });
            Bar(Main()).Click(QStringLiteral("btnSearch"));
            EXPECT_EQ(runner.Shown(), 1);
        }
        // A filter on part of a title leaves that item alone in the scroller, and clearing it brings both back.
        for (const QString& title : {QStringLiteral("llar"), QString()}) {
            // A runner for each turn of the loop, so the count of one window is checked separately
            // for the filter and for its removal.
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmFilter"), [&](QDialog& filter) {
                auto& box = Part<QLineEdit>(filter, QStringLiteral("txtTitle"));
                // On the second turn the box may still hold the earlier filter, and typing nothing
                // would not remove it; clear() does.
                box.clear();
                testsupport::Focus(&box);
                testsupport::Type(title);
                Click(filter, QStringLiteral("cmdOK"));
            });
            Bar(Main()).Click(QStringLiteral("btnFilter"));
            EXPECT_EQ(runner.Shown(), 1);
            EXPECT_TRUE(ScrollerText(Main()).contains(QStringLiteral("Mallard")));
            // The filter llar is inside Mallard and not inside Flying Scotsman. On the first turn
            // both sides are false, and on the second, with no filter, both are true.
            EXPECT_EQ(ScrollerText(Main()).contains(QStringLiteral("Flying Scotsman")), title.isEmpty())
                << title.toStdString();
        }
        // The textual search finds the word of the notes.
        {
            ScriptedPrompter prompter;
            // Typed in small letters although the notes say Doncaster, so the search must ignore
            // case.
            prompter.ExpectInput(QStringLiteral("Textual Search"),
                                 QStringLiteral("Enter a text expression to search for"), QStringLiteral("doncaster"));
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmFreeText"), [](QDialog& window) {
                auto& grid = Part<QTableView>(window, QStringLiteral("Grid1"));
                // ASSERT, because the first row is read and clicked next. Column 1 holds the
                // title.
                ASSERT_EQ(grid.model()->rowCount(), 1);
                EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("Flying Scotsman"));
                testsupport::Click(grid.viewport(), grid.visualRect(grid.model()->index(0, 1)).center());
                Click(window, QStringLiteral("cmdSelect"));
            });
            Bar(Main()).Click(QStringLiteral("btnTextualSearch"));
            EXPECT_EQ(runner.Shown(), 1);
            EXPECT_TRUE(prompter.AllShown());
        }
        // Selecting the row must leave the main window on the item that was found.
        EXPECT_EQ(ItemForm(Main()).DetailDocument()->ElementById(QStringLiteral("f_title"))->Value(),
                  QStringLiteral("Flying Scotsman"));
    }

    // Prints what earlier phases entered: the Detail report needs the notes from the search phase,
    // and the Costs report needs the cost entry.
    void PrintFourReportsToPdf()
    {
        const QString summary = PrintToPdf(QStringLiteral("Summary"), QStringLiteral("summary.pdf"));
        for (const char* text : {"Railkeep - Summary", "Mallard", "Flying Scotsman"})
            EXPECT_TRUE(summary.contains(QLatin1String(text))) << text << "\n" << summary.toStdString();
        const QString detail = PrintToPdf(QStringLiteral("Detail"), QStringLiteral("detail.pdf"));
        for (const char* text : {"Railkeep - Detail", "Mallard", "Flying Scotsman", "Built at Doncaster in 1923"})
            EXPECT_TRUE(detail.contains(QLatin1String(text))) << text << "\n" << detail.toStdString();
        const QString costs = PrintToPdf(QStringLiteral("Costs"), QStringLiteral("costs.pdf"));
        // The printed heading is Cost Schedule although the chooser lists the report as Costs.
        // Mallard is not looked for, since the cost entry belongs to Flying Scotsman.
        for (const char* text : {"Railkeep - Cost Schedule", "Flying Scotsman", "New tender"})
            EXPECT_TRUE(costs.contains(QLatin1String(text))) << text << "\n" << costs.toStdString();
        // Filled by the designer's handler while PrintToPdf is running, so it is ready when that
        // call returns. It stays empty if the designer never opens, and the size check below then
        // ends the phase.
        QStringList captions;
        const QString custom = PrintToPdf(QStringLiteral("Custom Inventory"), QStringLiteral("custom.pdf"),
                                          [&](QDialog& designer) { captions = ComposeThreeFields(designer); });
        EXPECT_TRUE(custom.startsWith(QLatin1String("Railkeep - Custom Inventory"))) << custom.toStdString();
        ASSERT_EQ(captions.size(), 3);
        // In the custom report a field is recognised by its caption followed by a colon.
        for (const QString& caption : captions)
            EXPECT_TRUE(custom.contains(caption + QLatin1Char(':'))) << caption.toStdString() << "\n"
                                                                     << custom.toStdString();
    }

    void AddAReminderAndAContact()
    {
        Mode(Main(), frmMain::Diary);
        auto& diary = Part<QWidget>(Main(), QStringLiteral("uscDiary1"));
        ASSERT_EQ(Main().VisibleView(), &diary);
        // The day the reminder is made for, kept so that a run crossing midnight still checks it.
        m_reminderDay = platform::Today();
        // btnNew is an action and not a widget, so it is triggered directly instead of being
        // clicked with the mouse.
        Part<QAction>(diary, QStringLiteral("btnNew")).trigger();
        auto& editor = Part<QPlainTextEdit>(diary, QStringLiteral("txtEdit"));
        ASSERT_TRUE(editor.isVisible());
        testsupport::Focus(&editor);
        testsupport::Type(QStringLiteral("Renew the boiler certificate"));
        // The return key ends the entry; the row is then looked for in the list of the day.
        testsupport::Key(Qt::Key_Return);
        // Qt numbers the days from 1 for Monday to 7 for Sunday, and the lists are named with
        // Sunday as 0: Wednesday gives 3 % 7 = 3 and lstDay3, Sunday 7 % 7 = 0 and lstDay0.
        const int today = m_reminderDay.dayOfWeek() % 7;
        auto& day = Part<QTreeWidget>(diary, QStringLiteral("lstDay%1").arg(today));
        ASSERT_EQ(day.topLevelItemCount(), 1);
        EXPECT_EQ(day.topLevelItem(0)->text(0), QStringLiteral("Renew the boiler certificate"));

        Mode(Main(), frmMain::Contacts);
        auto& contacts = Part<QWidget>(Main(), QStringLiteral("uscContacts1"));
        ASSERT_EQ(Main().VisibleView(), &contacts);
        ScriptedPrompter prompter;
        // Answers the question that cmdAdd in the contact window brings up. The group has to exist
        // before it can be chosen in cmbGroups.
        prompter.ExpectInput(QStringLiteral("Add Group"), QStringLiteral("Enter a group name."),
                             QStringLiteral("Swapmeets"));
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmContactDetails"), [](QDialog& dialog) {
            Click(dialog, QStringLiteral("cmdAdd"));
            Part<QComboBox>(dialog, QStringLiteral("cmbGroups")).setCurrentText(QStringLiteral("Swapmeets"));
            testsupport::Focus(&Part<QLineEdit>(dialog, QStringLiteral("txtName")));
            testsupport::Type(QStringLiteral("Ashford Swapmeet"));
            testsupport::Focus(&Part<QLineEdit>(dialog, QStringLiteral("txtWebSite")));
            testsupport::Type(QStringLiteral("www.ashford.example"));
            Click(dialog, QStringLiteral("cmdSave"));
        });
        Part<QAction>(contacts, QStringLiteral("btnNew")).trigger();
        EXPECT_EQ(runner.Shown(), 1);
        EXPECT_TRUE(prompter.AllShown());
        auto& grid = Part<QTableWidget>(contacts, QStringLiteral("grdAddress"));
        ASSERT_EQ(grid.rowCount(), 1);
        // Column 2 of the address grid holds the contact's name; the restart phase reads the same
        // cell.
        EXPECT_EQ(grid.item(0, 2)->text(), QStringLiteral("Ashford Swapmeet"));
    }

    void OpenALoopbackPageInTheWebControl()
    {
        Mode(Main(), frmMain::WWW);
        auto& web = Part<uscOpening>(Main(), QStringLiteral("uscOpening1"));
        EXPECT_EQ(Main().VisibleView(), &web);
        auto& browser = Part<WebBrowser>(web, QStringLiteral("WebBrowser1"));
        const QString home = server.Url(QStringLiteral("/home"));
        // The address and the title are awaited together, because the title arrives with the page
        // itself. The server's list of requests then shows that the page really was fetched from
        // it.
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return web.CurrentURL() == home && browser.title() == QStringLiteral("Page /home"); }, kWait))
            << web.CurrentURL().toStdString() << " " << browser.title().toStdString();
        EXPECT_TRUE(server.Requests().contains(QStringLiteral("/home")));
    }

    // The order is the point: back up two items, add a third, restore, and leave it to the next
    // phase to find two again. The program is shut down before each run of the backup program.
    void BackUpChangeTheCatalogueAndRestoreIt()
    {
        // The about window's backup button shuts the program down and starts the backup program.
        {
            // The launcher records what the program starts. The backup window itself is opened
            // later by RunBackupProgram inside the test's own process.
            RecordingLauncher launcher;
            launcher.openResult = false;
            ScriptedModalRunner runner;
            runner.Expect(QStringLiteral("frmSplash"), [](QDialog& about) {
                auto& button = Part<QPushButton>(about, QStringLiteral("cmdBackup"));
                ASSERT_TRUE(button.isVisible());
                testsupport::Click(&button);
            });
            ScriptedPrompter prompts;
            // The question is matched by its beginning, so the rest of its wording is left open.
            // The answer Yes is what shuts the program down.
            prompts.ExpectPrefix(QStringLiteral("Warning"),
                                 QStringLiteral("The backup/restore utility requires Railkeep to be shut down."),
                                 QStringLiteral("Yes"));
            Click(Main(), QStringLiteral("cmdAbout"));
            EXPECT_EQ(runner.Shown(), 1);
            EXPECT_TRUE(prompts.AllShown());
            EXPECT_EQ(launcher.started, QStringList{folder.File(QStringLiteral("RailkeepBackup"))});
        }
        EXPECT_FALSE(Main().isVisible());
        // The window has been hidden but still exists. It is deleted here, and the pointer
        // cleared, so that Main() throws until the next start instead of returning a window that
        // is gone.
        delete m_main;
        m_main = nullptr;
        // The lock file must have gone with the program, before the backup program is run on the
        // same folder.
        EXPECT_FALSE(QFile::exists(platform::sys::SingleInstance::LockPath(QStringLiteral("RailkeepApp"))));

        const QString archive = archives.filePath(QStringLiteral("sunday.rkb"));
        RunBackupProgram(false, archive);
        // Without the archive there is nothing to restore, so the phase ends before the catalogue
        // is changed.
        ASSERT_TRUE(QFile::exists(archive));

        // A change after the backup, through the program.
        m_main = &StartProgram();
        OpenInventory();
        AddItem(Main(), QStringLiteral("Bought after the backup"));
        // The two items from the backup and the new one make 3, which proves that the restore has
        // something to undo.
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Items WHERE CollectionID = ?"), {m_inventory}), 3);
        // Closed again before the restore, which overwrites the database the program was using.
        CloseProgram(Main());
        m_main = nullptr;

        RunBackupProgram(true, archive);
    }

    // One run of the backup program's window: a backup into the archive or a restore from it.
    void RunBackupProgram(bool restore, const QString& archive)
    {
        ASSERT_TRUE(RailkeepBackup::modBackup::Start(0));
        auto* window = RailkeepBackup::frmMain::Instance();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testsupport::kPatience));
        // Only a restore needs a choice; without a click the window makes a backup.
        if (restore)
            Click(*window, QStringLiteral("optRestore"));
        auto& browse = Part<QPushButton>(*window, QStringLiteral("cmdBrowse"));
        // The browse button is not enabled from the start, and a click on it before then would be
        // lost.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return browse.isEnabled(); }, testsupport::kPatience));
        {
            ScriptedChooser chooser;
            chooser.ExpectFile(archive);
            testsupport::Click(&browse);
        }
        const QString colour = QStringLiteral("D8E9E7");
        ScriptedPrompter prompts;
        if (restore) {
            // A restore asks first and reports afterwards, so it has two boxes where a backup has
            // one. The script is complete before the run is started.
            prompts.ExpectColoured(
                QStringLiteral("Question"),
                QStringLiteral("Performing a restore will overwrite your exisitng Railkeep data. Are you sure you "
                               "want to continue?"),
                colour, QStringLiteral("Yes"));
            prompts.ExpectColoured(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."),
                                   colour);
        } else {
            prompts.ExpectColoured(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."),
                                   colour);
        }
        // The same button starts a backup or a restore, depending on the option chosen above.
        Click(*window, QStringLiteral("cmdCompact"));
        // The run goes on a thread of its own: its boxes come while the event loop runs.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, testsupport::kPatience));
        // The window closes itself after the last box. Waiting for that keeps a second run, or the
        // main program, from starting while this one is still at work.
        EXPECT_TRUE(testsupport::WaitUntil([] { return RailkeepBackup::frmMain::Instance() == nullptr; },
                                           testsupport::kPatience));
    }

    void RestartAndReopen()
    {
        m_main = &StartProgram();
        // The reminder of today is counted on the welcome page.
        EXPECT_TRUE(Part<QLabel>(Main(), QStringLiteral("lblName"))
                        .text()
                        .contains(QStringLiteral("You have 1 unactioned reminder")))
            << Part<QLabel>(Main(), QStringLiteral("lblName")).text().toStdString();
        // The card must count 2 items, not 3: the item bought after the backup is gone again.
        uscCollections& browser = ChooseInventory(Main());
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return ShownCards(browser).contains(QStringLiteral("2 items")); }, kWait))
            << "the inventory's card never counted 2 items";
        OpenInventory();
        EXPECT_TRUE(ScrollerText(Main()).contains(QStringLiteral("Mallard")));
        EXPECT_TRUE(ScrollerText(Main()).contains(QStringLiteral("Flying Scotsman")));
        EXPECT_FALSE(ScrollerText(Main()).contains(QStringLiteral("Bought after the backup")));
        // The notes were written before the backup, so they must have come back with it. Flying
        // Scotsman is the item shown on opening because it is first in title order.
        EXPECT_EQ(ItemForm(Main()).DetailDocument()->ElementById(QStringLiteral("f_notes"))->Value(),
                  QStringLiteral("Built at Doncaster in 1923"));
        Mode(Main(), frmMain::Contacts);
        auto& grid = Part<QTableWidget>(Main(), QStringLiteral("grdAddress"));
        ASSERT_EQ(grid.rowCount(), 1);
        EXPECT_EQ(grid.item(0, 2)->text(), QStringLiteral("Ashford Swapmeet"));
        CloseProgram(Main());
        m_main = nullptr;
        // Closing the program must also remove its lock file, before the database tool opens the
        // same file.
        EXPECT_FALSE(QFile::exists(platform::sys::SingleInstance::LockPath(QStringLiteral("RailkeepApp"))));
    }

    // What the database's own tool says of the file's integrity, with the
    // program folder's text extension loaded as the README shows.
    QString IntegrityCheck()
    {
        // The key stands inside an SQL text between single quotes, where a quote is written twice:
        // a'b becomes a''b.
        QString key = testsupport::TempProgramFolder::Password();
        key.replace(QLatin1String("'"), QLatin1String("''"));
        QProcess tool;
        tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), folder.DatabasePath()});
        // The order matters: an encrypted database cannot be read before its key is given, and the
        // extension must be loaded before the check, which walks the indexes and needs the
        // collation they were built with.
        tool.write(QStringLiteral("PRAGMA key = '%1';\n.load %2\nPRAGMA integrity_check;\n")
                       .arg(key, QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepText.so"))
                       .toUtf8());
        // End of input is what makes the tool finish; without it the wait below would run its full
        // 30 seconds and fail.
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(30000));
        // Error output is joined to the result, so a complaint from the tool makes the text differ
        // from the expected ok.
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed() +
               QString::fromUtf8(tool.readAllStandardError()).trimmed();
    }

    // The database's own tool, with the program folder's text extension
    // loaded: the catalogue's indexes compare text with its collation.
    QString Check(const QString& select) { return Tool(select, true); }
    QStringList CheckRows(const QString& select) { return ToolRows(select, true); }

    void CheckTheCatalogueWithTheDatabaseTool()
    {
        // The tool is required in this test: a missing sqlcipher fails the phase instead of
        // skipping the checks.
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty());
        EXPECT_EQ(IntegrityCheck(), QStringLiteral("ok"));
        const QString id = QString::number(m_inventory);
        // The selected value joins the columns with a bar, so one comparison covers the name and
        // the type: Express engines|4.
        EXPECT_EQ(
            Check(QStringLiteral(
                      "SELECT 'v:' || trim(CollectionName) || '|' || CollectionType FROM Collections WHERE ID = ") +
                  id),
            QStringLiteral("%1|4").arg(kInventory));
        EXPECT_EQ(Check(QStringLiteral("SELECT 'v:' || trim(Category) FROM Category WHERE CollectionID = ") + id),
                  QStringLiteral("Pacific"));
        QStringList titles =
            CheckRows(QStringLiteral("SELECT 'v:' || trim(Title) FROM Items WHERE CollectionID = ") + id);
        // The query gives no order, so the titles are sorted before comparing. The whole list is
        // compared, which also proves that the item added after the backup is absent.
        titles.sort();
        EXPECT_EQ(titles, (QStringList{"Flying Scotsman", "Mallard"}));
        // Text compared with the program's own collation, from its extension.
        EXPECT_EQ(Check(QStringLiteral("SELECT 'v:' || trim(GeneralNotes) FROM Items WHERE Title = 'flying scotsman'")),
                  QStringLiteral("Built at Doncaster in 1923"));
        const QString scotsman = QString::number(m_scotsman);
        // The stored path is the one the file was chosen from, and the flag of the default
        // photograph is -1.
        EXPECT_EQ(Check(QStringLiteral("SELECT 'v:' || trim(Title) || '|' || trim(Path) || '|' || DefaultPhoto FROM "
                                       "Photographs WHERE PennetID = ") +
                        scotsman),
                  QStringLiteral("At Kings Cross|%1|-1").arg(m_photo));
        EXPECT_EQ(Check(QStringLiteral("SELECT 'v:' || trim(Title) || '|' || trim(Path) FROM Clips WHERE PennetID = ") +
                        scotsman),
                  QStringLiteral("Whistle|%1").arg(m_clip));
        EXPECT_EQ(Check(QStringLiteral("SELECT 'v:' || trim(Title) || '|' || trim(Type) || '|' || trim(Path) FROM "
                                       "Documents WHERE PennetID = ") +
                        scotsman),
                  QStringLiteral("Certificate|Boiler certificate|%1").arg(m_document));
        QStringList valuations = CheckRows(
            QStringLiteral("SELECT 'v:' || Amount || '|' || ValuationPresent FROM ValuationHistory WHERE PennetID = ") +
            scotsman);
        valuations.sort();
        // The current valuation carries -1 and the earlier one 0, so exactly one of the two is
        // marked.
        EXPECT_EQ(valuations, (QStringList{"180|0", "250|-1"}));
        EXPECT_EQ(Check(QStringLiteral("SELECT 'v:' || trim(Details) || '|' || Budget || '|' || Actual FROM "
                                       "CostSchedule WHERE PennetID = ") +
                        scotsman),
                  QStringLiteral("New tender|60|45"));
        EXPECT_EQ(
            Check(QStringLiteral(
                      "SELECT 'v:' || trim(Name) || '|' || trim(Description) FROM Artists WHERE CollectionID = ") +
                  id),
            QStringLiteral("Terence Cuneo|Painter of railway posters"));
        EXPECT_EQ(Check(QStringLiteral("SELECT 'v:' || count(*) FROM LayoutItems WHERE LayoutID = %1").arg(m_layout)),
                  QStringLiteral("2"));
        // A spot stores the item's ID and not its title, so the join is needed to show that it
        // points to Tornado.
        EXPECT_EQ(
            Check(QStringLiteral(
                      "SELECT 'v:' || SpottingItems.SpotTime || '|' || trim(SpottingItems.Notes) || '|' || "
                      "trim(Items.Title) "
                      "FROM SpottingItems INNER JOIN Items ON Items.ID = SpottingItems.ItemID WHERE SpottingID = %1")
                      .arg(m_occasion)),
            QStringLiteral("14:05|northbound at York|Tornado"));
        // No condition is needed, as the road makes a single reminder. The date is compared in its
        // stored form with the day kept when it was made, not with today.
        EXPECT_EQ(Check(QStringLiteral("SELECT 'v:' || ReminderDate || '|' || trim(Reminder) FROM Reminders")),
                  platform::ToStoredDate(m_reminderDay) + QStringLiteral("|Renew the boiler certificate"));
        // Joined through GroupID, so the check also proves that the contact was saved in the group
        // made for it.
        EXPECT_EQ(Check(QStringLiteral(
                      "SELECT 'v:' || trim(ContactDetails.Name) || '/' || trim(ContactGroups.Name) FROM ContactDetails "
                      "JOIN ContactGroups ON ContactGroups.ID = ContactDetails.GroupID")),
                  QStringLiteral("Ashford Swapmeet/Swapmeets"));
    }

    static constexpr const char* kInventoryName = "Express engines";
    // Static, so the dialog handlers can use the name without capturing the fixture.
    static inline const QString kInventory = QString::fromLatin1(kInventoryName);

    // Set by each start and put back to null when the window is closed or deleted; phases reach
    // the window through Main(), which checks it.
    frmMain* m_main = nullptr;
    // These IDs are 0 until the phase that makes the row has run. They are kept through the
    // restore and the restart, since the restored rows have the same IDs.
    qint64 m_inventory = 0;
    qint64 m_mallard = 0;
    qint64 m_scotsman = 0;
    qint64 m_layout = 0;
    qint64 m_occasion = 0;
    QDate m_reminderDay;
    // Full paths of the files attached to the item, kept to be compared with the paths stored in
    // the database.
    QString m_photo, m_clip, m_document;

    QTemporaryDir data;
    QTemporaryDir media;
    // Apart from the program folder, so the archive does not lie among the data that the restore
    // overwrites.
    QTemporaryDir archives;
    testsupport::ScriptedInternet internet;
    testsupport::LoopbackServer server;
};

// Runs the phases in order on one fixture object, so that they share its folder and members, and
// stops at the first one that cannot go on.
TEST_F(EndToEndWholeProgram, FromAFreshFolderThroughEveryWindowToARestoredCatalogueAfterARestart)
{
    using Phase = void (EndToEndWholeProgram::*)();
    // The order is a chain of needs: the inventory comes before its items, the items before their
    // valuations, layout and reports, and the backup after the data it has to bring back. A new
    // phase must stand after those whose members it reads.
    const std::pair<const char*, Phase> road[] = {
        {"start on a fresh folder and make an inventory", &EndToEndWholeProgram::StartOnAFreshFolderAndMakeAnInventory},
        {"edit a look-up list", &EndToEndWholeProgram::EditALookUpList},
        {"add items with a photograph, a clip and a document",
         &EndToEndWholeProgram::AddItemsWithAPhotographAClipAndADocument},
        {"give valuations and a cost entry", &EndToEndWholeProgram::GiveValuationsAndACostEntry},
        {"add an artist", &EndToEndWholeProgram::AddAnArtist},
        {"place models on a layout and record a sighting",
         &EndToEndWholeProgram::PlaceModelsOnALayoutAndRecordASighting},
        {"search, filter and search the text", &EndToEndWholeProgram::SearchFilterAndSearchTheText},
        {"print four reports to PDF", &EndToEndWholeProgram::PrintFourReportsToPdf},
        {"add a reminder and a contact", &EndToEndWholeProgram::AddAReminderAndAContact},
        {"open a loopback page in the web control", &EndToEndWholeProgram::OpenALoopbackPageInTheWebControl},
        {"back up, change the catalogue and restore it", &EndToEndWholeProgram::BackUpChangeTheCatalogueAndRestoreIt},
        {"restart and reopen", &EndToEndWholeProgram::RestartAndReopen},
        {"check the catalogue with the database tool", &EndToEndWholeProgram::CheckTheCatalogueWithTheDatabaseTool},
    };
    for (const auto& [name, phase] : road) {
        // Adds the phase's name to the failures reported while it runs, including those from
        // helpers it calls.
        SCOPED_TRACE(name);
        try {
            (this->*phase)();
        } catch (const std::exception& e) {
            // Takes the exceptions of Part, Bar and Main(). FAIL returns from the test, so no
            // later phase runs.
            FAIL() << name << ": " << e.what();
        }
        // An ASSERT in a phase leaves only that phase's function, so the loop has to ask for it
        // here. A failed EXPECT does not count as fatal, and the road goes on after it.
        ASSERT_FALSE(HasFatalFailure()) << "the road ended at: " << name;
    }
}

}  // namespace
