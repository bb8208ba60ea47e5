// The collector's keys, on a desktop with a window manager: a box the program
// keeps and shows again takes the next entry typed into it, and the keys that
// belong to a dialog (Tab, Escape) reach it from every control, a drop-down
// that takes no typing too.
#include "ProgramFixture.h"

#include "diary/uscDiary.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/ToolBands.h"
#include "support/RealInput.h"
#include "support/RecordingLauncher.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace screens {
namespace {

class KeysTest : public ProgramFixture {
protected:
    // Chooses a tool of the menu bar with the mouse, as the collector does:
    // its menu on the bar, then the entry. A modal window the entry opens is
    // done with when this returns.
    static void ChooseFromMenu(frmMain& main, const QString& toolName)
    {
        auto* bands = Child<platform::ui::ToolBands>(main, "ActiveBar1");
        QMenuBar* bar = bands->MenuBar();
        QAction* tool = bands->Tool(toolName);
        ASSERT_TRUE(tool) << toolName.toStdString();
        QAction* opener = nullptr;
        for (QAction* entry : bar->actions())
            if (entry->menu() && entry->menu()->actions().contains(tool))
                opener = entry;
        ASSERT_TRUE(opener) << toolName.toStdString() << " is in no menu";
        QMenu* menu = opener->menu();
        std::string why;
        ASSERT_TRUE(testsupport::OpenPopup(bar, bar->actionGeometry(opener).center(), menu, &why))
            << "the menu did not open: " << why;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kWait));
        menu->setActiveAction(tool);
        testsupport::Click(menu, menu->actionGeometry(tool).center());
    }
    static void ChooseMode(frmMain& main, int mode)
    {
        testsupport::Click(Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(mode)));
    }
    static QStringList Texts(const QTreeWidget& list)
    {
        QStringList texts;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            texts << list.topLevelItem(i)->text(0);
        return texts;
    }
    QStringList Stored(const QString& table, qint64 collection)
    {
        QStringList values;
        for (auto rs = Db().Query(
                 QStringLiteral("SELECT [%1] FROM [%1] WHERE CollectionID = ? ORDER BY [%1]").arg(table), {collection});
             !rs.Eof(); rs.MoveNext())
            values << rs.Field(0).toString();
        return values;
    }
    // Waits until the window system has given the window the keyboard.
    static void Active(QWidget& window)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kWait)) << window.objectName().toStdString();
    }
};

// Configure, a look-up list: Alt+A, a value, Tab, Enter, and again with a
// second value. The new-item box is kept between the two and opens each time
// with the keyboard in its text box: both values are stored and listed.
TEST_F(KeysTest, ALookUpValueTypedTwiceIsStoredBothTimes)
{
    struct Case {
        const char* tool;
        const char* table;
    };
    const Case cases[] = {{"mnuConfigureCategories", "Category"},
                          {"mnuConfigureSubCategories", "SubCategory"},
                          {"mnuConfigureMedium", "Medium"},
                          {"mnuConfigureLocations", "Location"}};
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    const qint64 collection = OpenFullCollection(*main, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QLatin1String(c.table);
        testsupport::ScriptedModalRunner runner;
        QStringList listed;
        runner.Expect(QStringLiteral("frmMain"), [&](QDialog& lister) {
            Active(lister);
            for (int added = 1; added <= 2; ++added) {
                // Alt+A presses Add as a click does, a moment later.
                testsupport::Key(Qt::Key_A, Qt::AltModifier);
                ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1 + added; }, kWait))
                    << "Add did not show the new-item box";
                ASSERT_TRUE(QTest::qWaitForWindowActive(&lister, kWait)) << "the list window has not the keyboard back";
            }
            listed = Texts(*Child<QTreeWidget>(lister, "lstView1"));
            testsupport::Key(Qt::Key_Escape);
        });
        for (const char* value : {"GWR", "LMS"})
            runner.Expect(QStringLiteral("frmNewItem"), [value](QDialog& box) {
                Active(box);
                testsupport::Type(QLatin1String(value));
                testsupport::Key(Qt::Key_Tab);
                testsupport::Key(Qt::Key_Return);
            });
        ChooseFromMenu(*main, QLatin1String(c.tool));
        EXPECT_EQ(runner.Shown(), 3);
        EXPECT_TRUE(listed.contains(QStringLiteral("GWR")) && listed.contains(QStringLiteral("LMS")))
            << listed.join(QStringLiteral(", ")).toStdString();
        const QStringList stored = Stored(table, collection);
        EXPECT_TRUE(stored.contains(QStringLiteral("GWR")) && stored.contains(QStringLiteral("LMS")))
            << stored.join(QStringLiteral(", ")).toStdString();
    }
}

// A key pressed where the collector's keyboard is, and what it must do.
struct KeyCase {
    const char* what;
    // The modal window the keys go to, or empty when `open` gives the window.
    const char* modal;
    std::function<QWidget*(frmMain&)> open;
    std::function<void(QWidget&)> keys;
};

void EscapeCloses(QWidget& window)
{
    testsupport::Key(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "Escape did not close " << window.objectName().toStdString();
}

// Tab, Shift+Tab and Escape are the dialog's in every control, a drop-down
// that takes no typing included; Enter that ends an edit in the diary leaves
// the keyboard in the diary.
TEST_F(KeysTest, TheDialogsKeysReachTheDialogFromEveryControl)
{
    testsupport::RecordingLauncher noBrowser;
    noBrowser.openResult = false;
    const KeyCase cases[] = {
        {"Configure Scroller: Tab, Shift+Tab and Escape in the Field: list", "frmConfigScroller",
         [](frmMain& main) {
             ChooseFromMenu(main, QStringLiteral("mnuPrefItemScroller"));
             return nullptr;
         },
         [](QWidget& dialog) {
             auto* field = Child<QComboBox>(dialog, "cmbSubTitle");
             auto* show = Child<QCheckBox>(dialog, "chkSubTitle");
             if (!show->isChecked())
                 testsupport::Click(show);
             ASSERT_TRUE(field->isEnabled());
             ASSERT_TRUE(testsupport::Focus(field));
             const int before = field->currentIndex();
             testsupport::Type(QStringLiteral("x"));
             EXPECT_EQ(field->currentIndex(), before) << "a typed letter chose a field";
             testsupport::Key(Qt::Key_Down);
             EXPECT_EQ(field->currentIndex(), before + 1) << "Down did not choose the next field";
             testsupport::Key(Qt::Key_Tab);
             EXPECT_NE(QApplication::focusWidget(), field) << "Tab left the focus in the list";
             ASSERT_TRUE(testsupport::Focus(field));
             testsupport::Key(Qt::Key_Backtab);
             EXPECT_NE(QApplication::focusWidget(), field) << "Shift+Tab left the focus in the list";
             ASSERT_TRUE(testsupport::Focus(field));
             EscapeCloses(dialog);
         }},
        {"Captions: Escape in the collection box, where the dialog opens", "frmCaptions",
         [](frmMain& main) {
             ChooseFromMenu(main, QStringLiteral("mnuPrefCaptions"));
             return nullptr;
         },
         [](QWidget& dialog) {
             auto* collections = Child<QComboBox>(dialog, "cmbCollections");
             ASSERT_TRUE(testsupport::Focus(collections));
             testsupport::Key(Qt::Key_Tab);
             EXPECT_NE(QApplication::focusWidget(), collections) << "Tab left the focus in the box";
             ASSERT_TRUE(testsupport::Focus(collections));
             EscapeCloses(dialog);
         }},
        {"Artist Library: Escape where it opens, and in the artist list", "frmArtistLibrary",
         [](frmMain& main) {
             ChooseFromMenu(main, QStringLiteral("mnuConfigureArtistLibrary"));
             return nullptr;
         },
         [](QWidget& dialog) {
             ASSERT_TRUE(testsupport::Focus(Child<QComboBox>(dialog, "cmbArtists")));
             EscapeCloses(dialog);
         }},
        {"Help window: Escape", nullptr,
         [](frmMain& main) -> QWidget* {
             ChooseMode(main, frmMain::Help);
             QWidget* help = platform::ui::HelpWindow();
             if (help && QTest::qWaitForWindowActive(help, kWait))
                 return help;
             return nullptr;
         },
         [](QWidget& help) {
             QPointer<QWidget> alive(&help);
             testsupport::Key(Qt::Key_Escape);
             EXPECT_TRUE(!alive || !alive->isVisible()) << "Escape did not close the help window";
         }},
        {"Diary: Enter on an empty new reminder, then Space", nullptr,
         [](frmMain& main) -> QWidget* {
             ChooseMode(main, frmMain::Diary);
             return Child<uscDiary>(main, "uscDiary1");
         },
         [](QWidget& diary) {
             auto* bar = Child<QToolBar>(diary, "ActiveBar1");
             testsupport::Click(bar->widgetForAction(Child<QAction>(diary, "btnNew")));
             auto* editor = Child<QPlainTextEdit>(diary, "txtEdit");
             ASSERT_TRUE(testsupport::WaitUntil([&] { return QApplication::focusWidget() == editor; }, kWait));
             const QRect over = editor->geometry();
             testsupport::Key(Qt::Key_Return);
             EXPECT_FALSE(editor->isVisible());
             QWidget* focus = QApplication::focusWidget();
             ASSERT_TRUE(focus);
             EXPECT_TRUE(qobject_cast<QTreeWidget*>(focus) && focus->parentWidget() == &diary &&
                         focus->geometry() == over)
                 << "the keyboard went to " << focus->objectName().toStdString();
             testsupport::Key(Qt::Key_Space);
             EXPECT_TRUE(diary.isVisible()) << "Space left the diary";
         }},
    };
    frmMain* main = Start(ScreenClasses().front());
    ASSERT_TRUE(main);
    OpenFullCollection(*main, 4);
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.modal) {
            testsupport::ScriptedModalRunner runner;
            runner.Expect(QLatin1String(c.modal), [&](QDialog& dialog) {
                Active(dialog);
                c.keys(dialog);
            });
            EXPECT_EQ(c.open(*main), nullptr);
            EXPECT_EQ(runner.Shown(), 1);
        } else {
            QWidget* window = c.open(*main);
            ASSERT_TRUE(window);
            Active(*window->window());
            c.keys(*window);
        }
    }
}

}  // namespace
}  // namespace screens
