/*
 * Opens the program's windows one after another through the program's own commands and hands each
 * to a looker while it is on show. A probe installs itself as the modal runner, so a dialog that
 * would wait for a user comes to Run instead, which shows it, has it looked at, carries out the
 * step a table entry left for it and closes it. A step may open a further dialog, which nests a
 * second Run inside the first. The entries share the open collection, the main window's current
 * item and the database, so the program must be running with an item on show.
 */
#include "ProgramWindows.h"

#include "ProgramFixture.h"

#include "collections/frmCollection.h"
#include "collections/frmCollectionList.h"
#include "data/CCollection.h"
#include "data/CItem.h"
#include "data/CLayoutItem.h"
#include "data/CSpottingItem.h"
#include "data/CValuation.h"
#include "data/CaptionQueries.h"
#include "data/modDatabase.h"
#include "diary/uscContacts.h"
#include "diary/uscDiary.h"
#include "layouts/frmSpot.h"
#include "platform/report/ReportViewer.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/ToolBands.h"
#include "printing/frmReportDisplay.h"
#include "session/Session.h"
#include "session/frmLoading.h"
#include "session/modErrorHandling.h"
#include "shell/frmMain.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedInternet.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"
#include "tools/CVZGenericBox.h"
#include "tools/CVZInputBox.h"
#include "tools/CVZProgressBar.h"
#include "web/modIEAPIs.h"
#include "web/uscOpening.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

using testsupport::Child;

namespace screens {

// The probe receives modal dialogs from the moment it is built, so it has to exist before the
// command that opens one. The runner is a single setting: a second probe built during the life of
// the first takes its dialogs over.
WindowProbe::WindowProbe(Looker look) : m_look(std::move(look)) { platform::ui::SetModalRunner(this); }

// Clears the runner instead of putting an earlier one back. Two probes must therefore not overlap,
// since the end of either leaves the other without dialogs. A test that needs two in a row gives
// each a block of its own.
WindowProbe::~WindowProbe() { platform::ui::SetModalRunner(nullptr); }

// Events are handled first, so that layout and painting asked for just before the call are done
// when the looker sees the window. Besides Run, table entries call this themselves to have a
// window looked at again after its state has changed.
void WindowProbe::Look(QWidget& window)
{
    QApplication::processEvents();
    // One entry for each look, not for each window. The add collection entry has its dialog looked
    // at once by Run and twice from its step, so frmCollection is listed three times here, while
    // the set of shown names holds it once.
    m_seen << window.objectName();
    // A window is found by its class and the classes it is made from.
    const auto note = [this](const QWidget& w) {
        // Climbs from the widget's own class to QObject, above which superClass() gives null. A
        // plain QLineEdit adds QLineEdit, QWidget and QObject.
        for (const QMetaObject* meta = w.metaObject(); meta; meta = meta->superClass())
            m_shown << QString::fromLatin1(meta->className());
        m_shown << w.objectName();
    };
    note(window);
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (child->isVisibleTo(&window))
            note(*child);
    // Comes last, so a looker that returns early on a failed assertion still leaves the names
    // recorded.
    m_look(window);
}

// Takes the place of QDialog::exec: the caller gets the dialog's result on return, with nobody
// there to answer it. The look comes before the step, so the looker sees the dialog as it first
// opens, and Seen() lists an outer dialog ahead of those its step opens.
int WindowProbe::Run(QDialog& dialog)
{
    // Set before show(), because Qt applies a change of modality only when the window is next
    // shown.
    dialog.setWindowModality(Qt::ApplicationModal);
    // exec() resets the result and show() does not. Without this line a dialog object shown a
    // second time could return the answer of its first showing.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    // A dialog not exposed in time is recorded as a failure and the run goes on, so that the
    // dialog is still closed and its caller still gets an answer.
    if (!QTest::qWaitForWindowExposed(&dialog, kWait))
        ADD_FAILURE() << dialog.objectName().toStdString() << " was not shown";
    Look(dialog);
    auto inside = m_inside.find(dialog.objectName());
    if (inside != m_inside.end()) {
        // Copied and erased before it runs. The step may open another dialog of the same object
        // name, whose nested Run must not find this step again, or leave a new step under the
        // name, which a later erase would remove. The copy keeps the function alive while it runs.
        // A step thus serves one dialog; the next of that name is looked at and closed.
        const Step step = inside->second;
        m_inside.erase(inside);
        step(dialog);
    }
    // Queued events are delivered before the dialog is tested. If the step's button has closed it,
    // its result stands: a dialog accepted in the step returns Accepted. One still open, as when
    // there was no step, is rejected.
    QApplication::processEvents();
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

namespace {

// Calls the main window's handler with the tool's name, with no mouse involved. A modal window
// opened by the handler has been through the probe and is closed again when this returns.
void Click(frmMain& main, const char* tool) { main.ActiveBar1_Click(QLatin1String(tool)); }

// Loads the record anew at each call by the ID the session holds, so the edit dialog gets an
// object of its own. A collection must be open.
std::shared_ptr<CCollection> CurrentCollection()
{
    auto collection = std::make_shared<CCollection>();
    collection->Load(static_cast<qint32>(Session::Current().CurrentCollectionID));
    return collection;
}

QString Colour() { return QStringLiteral("D8E9E7"); }

// The pointer is dereferenced as it comes, so this may be called only while the program runs with
// its database open.
platform::db::Connection& Db() { return *modDatabase::SharedConnection(); }

// An item of the collection as the collector fills one: its title, number,
// notes and look-ups (each the collection's own) as long as their columns
// hold. Returns its ID.
qint32 FullItem(qint64 collection, const QString& title)
{
    // A look-up table's text column has the table's own name, except in Artists, where it is Name.
    // FullName brings the texts to 50 characters: "Medium" has 6, the words added have 47, and the
    // 53 are cut to 50. Each call writes new rows, even where the collection already has look-ups
    // of the same names.
    const auto lookup = [&](const QString& table) {
        const QString column = table == QLatin1String("Artists") ? QStringLiteral("Name") : table;
        auto row = Db().NewRow(table);
        row.Set(column, FullName(table));
        row.Set(QStringLiteral("CollectionID"), collection);
        return static_cast<qint32>(row.Update());
    };
    CItem item;
    item.BeginEdit();
    item.SetCollectionID(static_cast<qint32>(collection));
    item.SetTitle(FullName(title));
    item.SetInventoryNumber(FullName(QStringLiteral("Number")));
    item.SetGeneralNotes(FullName(QStringLiteral("Notes")));
    item.SetOriginalDate(QStringLiteral("20260915"));
    item.SetCategory(lookup(QStringLiteral("Category")));
    item.SetSubCategory(lookup(QStringLiteral("SubCategory")));
    item.SetMedium(lookup(QStringLiteral("Medium")));
    item.SetLocation(lookup(QStringLiteral("Location")));
    item.SetArtist(lookup(QStringLiteral("Artists")));
    item.ApplyEdit();
    return item.ID();
}

// A spot of an item at an occasion, at the time given.
void Spot(qint32 occasion, qint32 item)
{
    // Both IDs are those of items, the first of the occasion and the second of what was seen
    // there. As both are plain integers, exchanged arguments would compile and store the spot the
    // wrong way round. One entry below passes the current item as the occasion, another passes it
    // as the item spotted.
    CSpottingItem spot;
    spot.BeginEdit();
    spot.SetSpottingID(occasion);
    spot.SetItemID(item);
    spot.SetSpotTime(QStringLiteral("14:35"));
    spot.ApplyEdit();
}

// The diary's mode on show for a step, and the inventory's again after it.
void InDiary(frmMain& main, const std::function<void()>& step)
{
    // A modal dialog opened by the step is closed before the second click, so the next entry
    // starts from the inventory again. A fatal assertion inside the step returns from the step
    // alone, and the way back is still taken.
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Diary))->click();
    step();
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
}

// The report studio registered in the program folder, as the build
// registers it in its own; the machine roots the registration writes go
// along to the test's registry folder, which the program reads.
void RegisterReportStudio()
{
    // The registration tool is given the program folder to write to and the library to register
    // from the built program. A failed assertion here ends this function alone: the entry that
    // called it goes on to open its windows.
    const QString folder = platform::sys::ProgramFolder();
    QProcess tool;
    tool.start(QStringLiteral(RAILKEEP_BINARY_DIR "/bin/RkRegisterServer"),
               {folder, QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("libRailkeepReportorium.so"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QDir written(QDir(folder).filePath(QStringLiteral("Registry")));
    const QDir registry(QString::fromUtf8(qgetenv("RAILKEEP_REGISTRY_DIR")));
    for (const QString& root : written.entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so a root file already in the registry folder has to go
        // first. The fixture's SetUp has put that folder's path in RAILKEEP_REGISTRY_DIR.
        QFile::remove(registry.filePath(root));
        ASSERT_TRUE(QFile::copy(written.filePath(root), registry.filePath(root))) << root.toStdString();
    }
}

// The contacts' mode on show for a step, and the inventory's again after it.
void InContacts(frmMain& main, const std::function<void()>& step)
{
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Contacts))->click();
    step();
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
}

}  // namespace

// Built on the first call and kept from then on. The entries capture nothing, so they can be run
// repeatedly and against any main window. Their names serve as keys: ValuesKeptWholeTest finds
// entries by the exact text, so a name changed here must be changed there too. Entries that leave
// the probe unused rely on their window being run modally and so reaching Run.
const std::vector<ProgramWindow>& ProgramWindows()
{
    static const std::vector<ProgramWindow> windows = {
        {"main window", [](frmMain& main, WindowProbe& probe) { probe.Look(main); }},
        {"loading window",
         [](frmMain&, WindowProbe& probe) {
             // Shown without a modal run, so the entry has to hand it over. It lives on the stack
             // and is gone when the entry returns.
             frmLoading w;
             w.show();
             probe.Look(w);
         }},
        {"about window", [](frmMain& main, WindowProbe&) { Click(main, "mnuHelpAbout"); }},
        {"getting started", [](frmMain& main, WindowProbe&) { Click(main, "mnuGettingStarted"); }},
        {"new item", [](frmMain& main, WindowProbe&) { Click(main, "btnAdd"); }},
        {"captions", [](frmMain& main, WindowProbe&) { Click(main, "mnuPrefCaptions"); }},
        {"item scroller settings", [](frmMain& main, WindowProbe&) { Click(main, "mnuPrefItemScroller"); }},
        {"add collection, its type chosen and captions copied",
         [](frmMain& main, WindowProbe& probe) {
             // The open collection, a model inventory, with a caption the
             // collector gave the full 50 characters, is the one to copy from.
             const auto collection = static_cast<qint32>(Session::Current().CurrentCollectionID);
             // The row ID and the old text are kept so that the caption can be put back. An ID of
             // 0 means that no AlarmCode row was found, and the assertion then leaves the entry
             // before anything is renamed.
             qint32 captionRow = 0;
             QString caption;
             for (auto rs = CaptionQueries::RowsByField(Db(), collection); !rs.Eof(); rs.MoveNext())
                 if (rs.Field(QStringLiteral("FieldName")).toString() == QLatin1String("AlarmCode")) {
                     captionRow = rs.Field(QStringLiteral("ID")).toInt();
                     caption = rs.Field(QStringLiteral("Caption")).toString();
                 }
             ASSERT_NE(captionRow, 0);
             CaptionQueries::Rename(Db(), captionRow, FullName(QStringLiteral("Caption")));
             probe.Inside(QStringLiteral("frmCollection"), [&probe](QDialog& d) {
                 // Run has already looked at the dialog as it opened. Each change made here is
                 // followed by a look of its own, so that what the chosen type and the copy option
                 // bring on show is looked at as well.
                 auto* type = d.findChild<QComboBox*>(QStringLiteral("cmbInventoryType"));
                 type->setCurrentIndex(type->findText(QStringLiteral("model inventory")));
                 probe.Look(d);
                 d.findChild<QRadioButton*>(QStringLiteral("optCopy"))->click();
                 probe.Look(d);
             });
             // No collection is set, unlike in the edit entry, so the dialog comes up for a new
             // one. The step presses no closing button, and Run rejects the dialog.
             frmCollection d(&main);
             platform::ui::RunModal(d);
             // Put back once the dialog is closed, so that later entries find the collection's
             // captions as they were.
             CaptionQueries::Rename(Db(), captionRow, caption);
         }},
        {"edit collection",
         [](frmMain& main, WindowProbe&) {
             frmCollection d(&main);
             d.SetCollection(CurrentCollection());
             platform::ui::RunModal(d);
         }},
        {"collection list",
         [](frmMain& main, WindowProbe&) {
             frmCollections d(&main);
             platform::ui::RunModal(d);
         }},
        {"error window",
         [](frmMain&, WindowProbe&) {
             modErrorHandling::ReportError(QStringLiteral("frmMain"), QStringLiteral("Form_Load"),
                                           QStringLiteral("Object variable or With block variable not set"));
         }},
        {"list editor, its new-item box and its warning",
         [](frmMain& main, WindowProbe& probe) {
             // Steps are found by object name, and the list editor answers to frmMain, the name
             // the main window's class has too. Its add button opens a frmNewItem inside this
             // step, so the next step must be in place before the editor opens.
             probe.Inside(QStringLiteral("frmMain"),
                          [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click(); });
             probe.Inside(QStringLiteral("frmNewItem"), [](QDialog& d) {
                 testsupport::Focus(d.findChild<QLineEdit*>(QStringLiteral("txtNewItem")));
                 // ProgramFixture::AddFullItem gives the collection a category of exactly this
                 // text, so the name typed here is one the list already has.
                 testsupport::Type(FullName(QStringLiteral("Category")));
                 d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
             });
             Click(main, "mnuConfigureCategories");
         }},
        {"media manager and its add dialogs",
         [](frmMain& main, WindowProbe& probe) {
             // A click returns once the dialog it opened has been looked at and closed, so the
             // three come up one after another and not on top of each other.
             probe.Inside(QStringLiteral("frmMedia"), [](QDialog& d) {
                 for (const char* add : {"cmdPhotoNew", "cmdClipNew", "cmdDocNew"})
                     d.findChild<QPushButton*>(QLatin1String(add))->click();
             });
             modWindows::Media(0, main.CurrentItem());
         }},
        {"layout items, a model placed",
         [](frmMain& main, WindowProbe&) {
             CLayoutItem placed;
             placed.BeginEdit();
             // LayoutItems takes no argument, so the model is placed on the main window's current
             // item, used here as the layout. The model itself is a new item of the open
             // collection.
             placed.SetLayoutID(main.CurrentItem()->ID());
             placed.SetItemID(FullItem(Session::Current().CurrentCollectionID, QStringLiteral("Placed")));
             placed.ApplyEdit();
             modWindows::LayoutItems();
         }},
        {"spotting items, an item spotted",
         [](frmMain& main, WindowProbe&) {
             const qint64 inventory =
                 testsupport::AddCollectionRows(Db(), FullName(QStringLiteral("Spotting inventory")), 3, 3);
             Spot(main.CurrentItem()->ID(), FullItem(inventory, QStringLiteral("60163 Tornado")));
             modWindows::SpottingItems();
         }},
        {"spotted dates, a date spotted",
         [](frmMain& main, WindowProbe&) {
             const qint64 group =
                 testsupport::AddCollectionRows(Db(), FullName(QStringLiteral("Spotting group")), 2, 2);
             Spot(FullItem(group, QStringLiteral("Occasion")), main.CurrentItem()->ID());
             modWindows::SpottedItems();
         }},
        {"search dialog", [](frmMain&, WindowProbe&) { modWindows::Search(); }},
        {"custom report designer and its report",
         [](frmMain&, WindowProbe& probe) {
             // Done before the first window opens, because the chain runs on without a pause: the
             // search dialog's button opens the designer, and the designer's save button displays
             // the report in the studio's viewer.
             RegisterReportStudio();
             probe.Inside(QStringLiteral("frmSearch"),
                          [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cmdCustomReport"))->click(); });
             // A field chosen and the report displayed, in the studio's own viewer.
             probe.Inside(QStringLiteral("frmCustomInventory"), [](QDialog& d) {
                 auto* available = d.findChild<QTreeWidget*>(QStringLiteral("lstAllFields"));
                 ASSERT_TRUE(available && available->topLevelItemCount() > 0);
                 available->setCurrentItem(available->topLevelItem(0));
                 d.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
                 d.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
             });
             modWindows::Search();
         }},
        {"filter dialog", [](frmMain&, WindowProbe&) { modWindows::Filter(); }},
        {"free-text results", [](frmMain&, WindowProbe&) { modWindows::FreeTextSearch(QStringLiteral("Swindon")); }},
        {"valuation history and a new valuation",
         [](frmMain& main, WindowProbe& probe) {
             // A range, whose two amounts the history shows joined.
             CValuation range;
             range.BeginEdit();
             range.SetPennetID(main.CurrentItem()->ID());
             range.SetValuationDate(QStringLiteral("20260915"));
             range.SetIsRange(true);
             range.SetAmount(platform::Currency::FromDouble(100));
             range.SetAmountUpper(platform::Currency::FromDouble(150));
             range.SetValuationPresent(true);
             range.ApplyEdit();
             // And a range of the longest amounts the valuation boxes take.
             CValuation longest;
             longest.BeginEdit();
             longest.SetPennetID(main.CurrentItem()->ID());
             longest.SetValuationDate(QStringLiteral("20260915"));
             longest.SetIsRange(true);
             // A double holds whole numbers up to 2^53, about nine thousand million million,
             // exactly, so these fourteen nines reach Currency unrounded.
             longest.SetAmount(platform::Currency::FromDouble(99999999999999.0));
             longest.SetAmountUpper(platform::Currency::FromDouble(99999999999999.0));
             longest.ApplyEdit();
             probe.Inside(QStringLiteral("frmValuationHistory"),
                          [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cmdValuationNew"))->click(); });
             modWindows::ValuationHistory(main.CurrentItem());
         }},
        {"cost schedule and a new cost entry",
         [](frmMain& main, WindowProbe& probe) {
             // An entry of the longest date a month gives.
             auto cost = modDatabase::SharedConnection()->NewRow(QStringLiteral("CostSchedule"));
             cost.Set(QStringLiteral("PennetID"), main.CurrentItem()->ID());
             cost.Set(QStringLiteral("CreatedDate"), QStringLiteral("20260915"));
             cost.Set(QStringLiteral("Details"), QStringLiteral("Repaint"));
             cost.Update();
             probe.Inside(QStringLiteral("frmPennetCostSchedule"),
                          [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click(); });
             modWindows::CostSchedule(main.CurrentItem()->ID(), main.CurrentItem()->Title());
         }},
        {"artist library", [](frmMain&, WindowProbe&) { modWindows::ArtistLibrary(); }},
        {"report chooser", [](frmMain& main, WindowProbe&) { Click(main, "btnPrint"); }},
        {"message box",
         [](frmMain&, WindowProbe&) {
             CVZGenericBox::Instance().GenericBox(QStringLiteral("Warning"),
                                                  QStringLiteral("Do you want to save changes to item 'Evening Star'?"),
                                                  Colour(), true, true, false, true);
         }},
        {"input box",
         [](frmMain&, WindowProbe&) {
             CVZInputBox::Instance().VZInputBox(QStringLiteral("New Category"),
                                                QStringLiteral("Enter the name of the new category:"), QString(),
                                                Colour());
         }},
        {"progress window",
         [](frmMain&, WindowProbe& probe) {
             CVZProgressBar bar;
             bar.SetFrameCaption(QStringLiteral("Building the item list"));
             bar.SetCaption(QStringLiteral("Reading item 12 of 250"));
             // Show returns with the window still up, so the look is asked for here, before
             // UnloadProgressBar takes the window away.
             bar.Show();
             probe.Look(*bar.ProgressForm());
             bar.UnloadProgressBar();
         }},
        {"diary panel", [](frmMain& main, WindowProbe& probe) { InDiary(main, [&] { probe.Look(main); }); }},
        {"diary report dialog",
         [](frmMain& main, WindowProbe&) {
             InDiary(main, [&] {
                 Child<uscDiary>(main, "uscDiary1")->findChild<QAction*>(QStringLiteral("btnReports"))->trigger();
             });
         }},
        {"contacts panel",
         [](frmMain& main, WindowProbe& probe) {
             InContacts(main, [&] { probe.Look(*Child<uscContacts>(main, "uscContacts1")); });
         }},
        {"report viewer",
         [](frmMain&, WindowProbe&) {
             // The form is one shared instance, so a report left in its viewer by an earlier entry
             // is cleared before the viewer is shown.
             Child<platform::report::ReportViewer>(frmReportDisplay::Instance(), "ARViewer1")->ClearReport();
             frmReportDisplay::Show();
         }},
        {"contact dialog",
         [](frmMain& main, WindowProbe&) {
             InContacts(main, [&] { Child<QAction>(*Child<uscContacts>(main, "uscContacts1"), "btnNew")->trigger(); });
         }},
        {"collections browser",
         [](frmMain& main, WindowProbe& probe) {
             Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
             probe.Look(main);
         }},
        {"spot dialog",
         [](frmMain& main, WindowProbe&) {
             frmSpot spot(&main);
             // ID 0 is for a spot not stored yet; the ID of a stored one brings that spot up
             // instead. The current item's ID serves as both occasion and item, and Run rejects
             // the dialog.
             spot.SetID(0);
             spot.SetSpottingID(main.CurrentItem()->ID());
             spot.SetItemID(main.CurrentItem()->ID());
             spot.SetCaption(QStringLiteral("Add Spot"));
             platform::ui::RunModal(spot);
         }},
        {"find moved files", [](frmMain&, WindowProbe&) { modWindows::FindMovedFiles(); }},
        {"photograph viewer",
         [](frmMain& main, WindowProbe&) {
             const QString path = QDir(platform::sys::ProgramFolder()).filePath(QStringLiteral("viewed.png"));
             QImage picture(640, 480, QImage::Format_RGB32);
             picture.fill(QColor(0x3C, 0x5A, 0x50));
             // The file has to exist before the viewer opens, since the row holds only its path.
             ASSERT_TRUE(picture.save(path));
             auto row = modDatabase::SharedConnection()->NewRow(QStringLiteral("Photographs"));
             row.Set(QStringLiteral("PennetID"), main.CurrentItem()->ID());
             row.Set(QStringLiteral("Title"), QStringLiteral("Viewed"));
             row.Set(QStringLiteral("Path"), path);
             EXPECT_TRUE(modWindows::ShowPhotograph(static_cast<qint32>(row.Update())));
         }},
        {"help viewer",
         [](frmMain& main, WindowProbe& probe) {
             // In place before Help is clicked. With opening reported as failed, the program falls
             // back on its own viewer, the window asked for below.
             testsupport::RecordingLauncher noBrowser;
             noBrowser.openResult = false;
             Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Help))->click();
             QPointer<QWidget> help = platform::ui::HelpWindow();
             ASSERT_TRUE(help);
             ASSERT_TRUE(QTest::qWaitForWindowExposed(help, kWait));
             probe.Look(*help);
             // What was looked at may have closed it.
             if (help)
                 help->close();
         }},
        {"web control, its options and a new favourite",
         [](frmMain& main, WindowProbe& probe) {
             testsupport::ScriptedInternet online;
             // The page is a file of the program folder, so the control has something to load
             // without a network.
             const QString page =
                 QUrl::fromLocalFile(platform::sys::ProgramFile(QStringLiteral("Help/Railkeeper.html"))).toString();
             ASSERT_TRUE(modIEAPIs::SetBrowserPages(page, page));
             Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::WWW))->click();
             uscOpening& web = *Child<uscOpening>(main, "uscOpening1");
             // The start page opens some time after the click, so the look waits until the control
             // has an address.
             ASSERT_TRUE(testsupport::WaitUntil([&] { return !web.CurrentURL().isEmpty(); }, testsupport::kPatience))
                 << "the web control never opened its start page";
             probe.Look(main);
             // The favourites pane beside the page.
             Child<platform::ui::ToolBands>(web, "ActiveBar1")->Click(QStringLiteral("btnFavourites"));
             probe.Look(main);
             Child<platform::ui::ToolBands>(web, "ActiveBar1")->Click(QStringLiteral("mnuOptions"));
             Child<QToolButton>(web, "cmdAdd")->click();
             Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
         }},
    };
    return windows;
}

}  // namespace screens
