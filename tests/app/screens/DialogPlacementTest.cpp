// Dialogs open where the collector is looking, as the screen shows them under
// a window manager: centred on the window they belong to, with a drop-down's
// list opening at its box. Every place is the one the X server reports
// (xwininfo), not the program's own idea of it.
#include "OnScreen.h"
#include "ProgramFixture.h"
#include "ProgramWindows.h"

#include "collections/modCaptionSource.h"
#include "data/CCollection.h"
#include "data/CItem.h"
#include "itemform/uscItemForm.h"
#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <vector>

using testsupport::ScriptedModalRunner;

namespace screens {
namespace {

class DialogPlacementTest : public ProgramFixture {
protected:
    // A collection as the program adds one: its record, then the setup of a
    // new collection (settings row, the type's captions).
    static qint32 NewCollection(qint16 type, const QString& name)
    {
        CCollection collection;
        collection.BeginEdit();
        collection.SetCollectionName(name);
        collection.SetCollectionType(type);
        collection.SetDateAdded(QStringLiteral("20260101"));
        collection.ApplyEdit();
        modCaptionSource::CopySettingsRow(collection.ID());
        modCaptionSource::CopyCaptions(type, collection.ID());
        return collection.ID();
    }
    static qint32 NewItem(qint32 collection, const QString& title, const QString& date = QStringLiteral(" "))
    {
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(collection);
        item.SetTitle(title);
        item.SetOriginalDate(date);
        item.ApplyEdit();
        return item.ID();
    }
    // Opens the collection in the mode, as the collector does, and waits
    // until the item form shows its item.
    void OpenCollection(frmMain& main, int mode, qint32 collection, qint32 item)
    {
        main.PressModeButton(mode);
        if (mode != frmMain::Layouts)
            ChooseCard(main, collection);
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return main.CurrentItem() && main.CurrentItem()->ID() == item; }, kWait))
            << "the item form never showed item " << item;
    }

    // A model inventory of one engine and a layout, made through the records
    // as the program keeps them; the layout opened as the collector opens it.
    void OpenALayout(frmMain& main)
    {
        const qint32 inventory = NewCollection(4, QStringLiteral("Great Western locomotives"));
        NewItem(inventory, QStringLiteral("King George V"));
        const qint32 layout = NewItem(14, QStringLiteral("Branch line"));
        OpenCollection(main, frmMain::Layouts, 14, layout);
    }
    static void ClickItemFormLink(frmMain& main, const QString& href)
    {
        platform::html::PageView* view = Child<uscItemForm>(main, "uscItemForm1")->ItemView();
        ASSERT_TRUE(view);
        testsupport::ClickLink(*view, QStringLiteral("0"), href, kWait);
    }

    // The dialog is centred on its owner, both where the screen shows them.
    static void ExpectCentredOn(const QWidget& dialog, const QWidget& owner)
    {
        const QRect shown = SettledOnScreen(dialog);
        const QRect ownerShown = WindowOnScreen(owner);
        ASSERT_FALSE(shown.isEmpty()) << dialog.objectName().toStdString() << " never settled on the screen";
        ASSERT_FALSE(ownerShown.isEmpty()) << owner.objectName().toStdString() << " is not on the screen";
        const QPoint at = shown.center();
        const QPoint middle = ownerShown.center();
        EXPECT_LE((at - middle).manhattanLength(), 4)
            << dialog.objectName().toStdString() << " centred at " << at.x() << "," << at.y() << ", "
            << owner.objectName().toStdString() << " at " << middle.x() << "," << middle.y();
    }
    // Opens the box's list with a click, as the collector does, once the
    // dialog has come to rest where the window manager put it, and closes
    // the list again.
    static void ExpectListAtItsBox(QComboBox& box)
    {
        ASSERT_GT(box.count(), 0) << box.objectName().toStdString() << " has nothing to list";
        ASSERT_FALSE(SettledOnScreen(box).isEmpty()) << "the dialog never settled on the screen";
        QWidget* list = box.view()->window();
        std::string why;
        ASSERT_TRUE(testsupport::OpenPopup(&box, QPoint(), list, &why)) << "the list did not open: " << why;
        const QRect shown = SettledOnScreen(*list);
        const QRect at = OnScreen(box);
        ASSERT_FALSE(shown.isEmpty()) << "the list is not on the screen";
        EXPECT_LE(std::abs(shown.left() - at.left()), 4)
            << box.objectName().toStdString() << ": list at x " << shown.left() << ", box at " << at.left();
        EXPECT_TRUE(shown.top() <= at.bottom() + 4 && shown.bottom() >= at.top() - 4)
            << box.objectName().toStdString() << ": list from y " << shown.top() << " to " << shown.bottom()
            << ", box from " << at.top() << " to " << at.bottom();
        testsupport::Key(Qt::Key_Escape);
        EXPECT_TRUE(testsupport::WaitUntil([list] { return !list->isVisible(); }, kWait)) << "the list stayed open";
    }
    // Drags the dialog by its title bar with the X server's own pointer
    // (xdotool), as the collector moves it, and checks that it went as far
    // as the pointer did.
    static void DragByTitleBar(QWidget& dialog, QPoint by)
    {
        const QRect before = SettledOnScreen(dialog);
        const QRect bar = OnScreen(*Child<QWidget>(dialog, "uscTitleBar1"));
        ASSERT_FALSE(before.isEmpty() || bar.isEmpty()) << "the dialog is not on the screen";
        // Inside the bar's drag area, away from its picture and its close.
        const QPoint from = bar.topLeft() + QPoint(bar.width() / 2, 12);
        const QPoint to = from + by;
        const auto text = [](int v) { return QString::number(v); };
        QString error;
        ASSERT_TRUE(RunXTool(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QStringLiteral("--sync"), text(from.x()), text(from.y()),
                              QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                              QStringLiteral("--sync"), text(to.x()), text(to.y()), QStringLiteral("mouseup"),
                              QStringLiteral("1")},
                             &error))
            << error.toStdString();
        QRect after;
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                after = SettledOnScreen(dialog);
                return after.topLeft() != before.topLeft();
            },
            kWait))
            << dialog.objectName().toStdString() << " stayed where it was";
        EXPECT_LE((after.topLeft() - (before.topLeft() + by)).manhattanLength(), 2)
            << dialog.objectName().toStdString() << " went to " << after.x() << "," << after.y() << " from "
            << before.x() << "," << before.y();
    }
    static void SelectRow(QTreeWidget& list, const QString& text)
    {
        const auto found = list.findItems(text, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        const QRect r = list.visualItemRect(found.first());
        testsupport::Click(list.viewport(), QPoint(r.left() + 10, r.center().y()));
        ASSERT_EQ(list.selectedItems().value(0), found.first());
    }
};

// Add Inventory from the collections page's "Add a new collection" link.
TEST_F(DialogPlacementTest, AddInventoryOpensCentredOnTheMainWindowWithItsTypeListAtItsBox)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    main->PressModeButton(frmMain::Inventory);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmCollection"), [&](QDialog& dialog) {
        ExpectCentredOn(dialog, *main);
        auto* type = Child<QComboBox>(dialog, "cmbInventoryType");
        ASSERT_TRUE(type->isEnabled());
        ExpectListAtItsBox(*type);
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    });
    testsupport::ClickLink(
        *Child<platform::html::PageView>(*Child<uscCollections>(*main, "uscCollections1"), "WebBrowser1"),
        QStringLiteral("1"), QStringLiteral("#add"), kWait);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait));
}

// Layout Items from a layout's link; moved by its title bar, then Add Model
// Inventory from its add icon opens centred on it where it now is.
TEST_F(DialogPlacementTest, LayoutItemsListsItsInventoriesAtTheBoxAndAddModelInventoryCentredOnIt)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    OpenALayout(*main);
    ScriptedModalRunner runner;
    QWidget* owner = nullptr;
    runner.Expect(QStringLiteral("frmLayoutItems"), [&](QDialog& dialog) {
        owner = &dialog;
        ExpectCentredOn(dialog, *main);
        ExpectListAtItsBox(*Child<QComboBox>(dialog, "cmbCollections"));
        DragByTitleBar(dialog, QPoint(-30, 20));
        testsupport::Click(Child<QToolButton>(dialog, "cmdNewInventory"));
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    });
    runner.Expect(QStringLiteral("frmCollection"), [&](QDialog& dialog) {
        ASSERT_TRUE(owner);
        ExpectCentredOn(dialog, *owner);
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    });
    ClickItemFormLink(*main, QStringLiteral("#val"));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait));
}

// Add Model Inventory closed, Layout Items has the keyboard again: Escape
// closes it, as it did before the child opened. Both dialogs run as the
// program runs them, each in its own modal wait; each step starts once its
// dialog is up and has the keyboard.
TEST_F(DialogPlacementTest, AClosedChildDialogGivesItsOwnerTheKeyboardBack)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    OpenALayout(*main);
    const auto up = [](const char* name) -> QWidget* {
        QWidget* shown = QApplication::activeModalWidget();
        return shown && shown->objectName() == QLatin1String(name) && shown->isActiveWindow() ? shown : nullptr;
    };
    QTimer owner;
    QTimer child;
    bool escaped = false;
    QObject::connect(&child, &QTimer::timeout, [&] {
        if (QWidget* addInventory = up("frmCollection")) {
            child.stop();
            SettledOnScreen(*addInventory);
            testsupport::Click(Child<QPushButton>(*addInventory, "cmdClose"));
        }
    });
    QObject::connect(&owner, &QTimer::timeout, [&] {
        QWidget* layoutItems = up("frmLayoutItems");
        if (!layoutItems)
            return;
        owner.stop();
        SettledOnScreen(*layoutItems);
        child.start(50);
        testsupport::Click(Child<QToolButton>(*layoutItems, "cmdNewInventory"));  // back once the child closed
        EXPECT_TRUE(QTest::qWaitForWindowActive(layoutItems, kWait)) << "the keyboard stayed away from Layout Items";
        testsupport::Key(Qt::Key_Escape);
        escaped = testsupport::WaitUntil([&] { return !layoutItems->isVisible(); }, kWait);
        if (!escaped)
            layoutItems->hide();  // ends its modal wait
    });
    owner.start(50);
    ClickItemFormLink(*main, QStringLiteral("#val"));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !owner.isActive() && !child.isActive(); }, kWait));
    EXPECT_TRUE(escaped) << "Escape did not close Layout Items";
}

// Spotting Items from an occasion's link; moved by its title bar, then Add
// Spotting Inventory from its add icon and Add Spot from its Add button open
// centred on it where it now is.
TEST_F(DialogPlacementTest, SpottingItemsListsItsInventoriesAtTheBoxAndItsDialogsOpenCentredOnIt)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    // The catalogue as the program keeps it, made through its records.
    const qint32 inventory = NewCollection(3, QStringLiteral("Engines seen"));
    NewItem(inventory, QStringLiteral("Tornado"));
    const qint32 group = NewCollection(2, QStringLiteral("Club outings"));
    const qint32 occasion = NewItem(group, QString(), QStringLiteral("20260301"));
    OpenCollection(*main, frmMain::Spotting, group, occasion);
    ScriptedModalRunner runner;
    QWidget* owner = nullptr;
    runner.Expect(QStringLiteral("frmSpottingItems"), [&](QDialog& dialog) {
        owner = &dialog;
        ExpectCentredOn(dialog, *main);
        ExpectListAtItsBox(*Child<QComboBox>(dialog, "cmbCollections"));
        // Not so far that a dialog centred on it would stand out of an 800 x
        // 600 screen, which the window manager would not allow.
        DragByTitleBar(dialog, QPoint(30, 20));
        ExpectListAtItsBox(*Child<QComboBox>(dialog, "cmbCollections"));
        testsupport::Click(Child<QToolButton>(dialog, "cmdNewInventory"));
        SelectRow(*Child<QTreeWidget>(dialog, "lstNotAdded"), QStringLiteral("Tornado"));
        testsupport::Click(Child<QPushButton>(dialog, "cmdAdd"));
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    });
    runner.Expect(QStringLiteral("frmCollection"), [&](QDialog& dialog) {
        ASSERT_TRUE(owner);
        ExpectCentredOn(dialog, *owner);
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    });
    runner.Expect(QStringLiteral("frmSpot"), [&](QDialog& dialog) {
        ASSERT_TRUE(owner);
        ExpectCentredOn(dialog, *owner);
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    });
    ClickItemFormLink(*main, QStringLiteral("#val"));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 3; }, kWait));
}

// Spotted Dates from the link of an item of a spotting inventory.
TEST_F(DialogPlacementTest, SpottedDatesListsItsGroupsAtTheBox)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    // The catalogue as the program keeps it, made through its records.
    const qint32 group = NewCollection(2, QStringLiteral("Club outings"));
    NewItem(group, QString(), QStringLiteral("20260301"));
    const qint32 inventory = NewCollection(3, QStringLiteral("Engines seen"));
    const qint32 item = NewItem(inventory, QStringLiteral("Tornado"));
    OpenCollection(*main, frmMain::Inventory, inventory, item);
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmSpottedItems"), [&](QDialog& dialog) {
        ExpectCentredOn(dialog, *main);
        ExpectListAtItsBox(*Child<QComboBox>(dialog, "cmbCollections"));
        testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
    });
    ClickItemFormLink(*main, QStringLiteral("#val"));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait));
}

// Stands between the program and the window probe: notes the window each
// modal window is opened from (the modal window in front, else the main
// window) while it is shown.
class OwnerNotes : public platform::ui::ModalRunner {
public:
    OwnerNotes(WindowProbe& probe, QWidget& main) : m_probe(probe), m_main(main) { platform::ui::SetModalRunner(this); }
    ~OwnerNotes() override { platform::ui::SetModalRunner(&m_probe); }
    int Run(QDialog& dialog) override
    {
        QWidget* modal = QApplication::activeModalWidget();
        m_owners.push_back(modal && modal != &dialog ? modal : &m_main);
        const int result = m_probe.Run(dialog);
        m_owners.pop_back();
        return result;
    }
    // The owner of the modal window on show; none for a window shown otherwise.
    const QWidget* Owner() const { return m_owners.empty() ? nullptr : m_owners.back(); }

private:
    WindowProbe& m_probe;
    QWidget& m_main;
    std::vector<QWidget*> m_owners;
};

// Where a window's design puts it when not centred on its owner.
enum class Place { Owner, Screen, WholeScreen, Desktop };

Place DesignedPlace(const QWidget& window)
{
    const QString name = QString::fromLatin1(window.metaObject()->className());
    // Message and input boxes, the error window, the about window, the media
    // manager, the new-item dialog, the artist library and the search dialog
    // stand at the centre of the screen; the photograph viewer and the report
    // viewers open maximised.
    static const QStringList onScreen = {QStringLiteral("frmGenericBox"), QStringLiteral("frmError"),
                                         QStringLiteral("frmSplash"),     QStringLiteral("frmMedia"),
                                         QStringLiteral("frmNewItem"),    QStringLiteral("frmArtistLibrary"),
                                         QStringLiteral("frmSearch")};
    static const QStringList maximised = {QStringLiteral("frmShowPennet"), QStringLiteral("frmReportDisplay"),
                                          QStringLiteral("RailkeepReportorium::frmReportDisplay")};
    // The web control's favourite and Internet Options dialogs stand in for
    // the desktop's own, which the desktop places.
    static const QStringList desktop = {QStringLiteral("frmAddFavourite"), QStringLiteral("frmInternetOptions")};
    if (onScreen.contains(name))
        return Place::Screen;
    if (maximised.contains(name))
        return Place::WholeScreen;
    if (desktop.contains(name))
        return Place::Desktop;
    return Place::Owner;
}

// Every modal window the program opens comes up where its design puts it,
// on the screen as the window manager shows it: most centred on the window
// they are opened from.
TEST_F(DialogPlacementTest, EveryDialogOpensCentredOnItsOwnerOrWhereItsDesignPutsIt)
{
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    OpenFullCollection(*main, 4);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const ProgramWindow& window : ProgramWindows()) {
        SCOPED_TRACE(window.name);
        OwnerNotes* notes = nullptr;
        WindowProbe probe([&](const QWidget& w) {
            const QWidget* owner = notes ? notes->Owner() : nullptr;
            if (!owner || owner == &w)
                return;  // not a modal window: the main window and its panels
            const QRect shown = SettledOnScreen(w);
            ASSERT_FALSE(shown.isEmpty()) << w.objectName().toStdString() << " never settled on the screen";
            const QString name = QString::fromLatin1(w.metaObject()->className());
            switch (DesignedPlace(w)) {
            case Place::WholeScreen:
                EXPECT_EQ(shown, screen) << name.toStdString();
                break;
            case Place::Desktop:
                EXPECT_TRUE(screen.contains(shown)) << name.toStdString() << " stands out of the screen";
                break;
            case Place::Screen:
                EXPECT_LE((shown.center() - screen.center()).manhattanLength(), 4)
                    << name.toStdString() << " centred at " << shown.center().x() << "," << shown.center().y();
                break;
            case Place::Owner: {
                const QRect ownerShown = WindowOnScreen(*owner);
                EXPECT_LE((shown.center() - ownerShown.center()).manhattanLength(), 4)
                    << name.toStdString() << " centred at " << shown.center().x() << "," << shown.center().y()
                    << ", its owner " << owner->objectName().toStdString() << " at " << ownerShown.center().x() << ","
                    << ownerShown.center().y();
                break;
            }
            }
        });
        OwnerNotes owners(probe, *main);
        notes = &owners;
        window.open(*main, probe);
        notes = nullptr;
    }
}

}  // namespace
}  // namespace screens
