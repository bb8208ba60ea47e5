/*
 * Checks how stored settings become window colours, and how reading and storing those settings
 * behaves. Two tests store or take a form colour, call ApplyFormScheme on a window built by hand
 * and compare the palettes of its controls. The other two read and write columns of the System
 * table through modGeneral, with Session's current collection choosing the row. They change the
 * same row directly through Db(), so they can tell a fresh read from a kept one. Where a read is
 * expected to fail with the error window, the answer to that window has to be queued before the
 * call that opens it.
 */
#include "ShellFixture.h"

#include "common/uscTitleBar.h"
#include "data/ShellQueries.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "session/frmError.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "support/Child.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

class SchemeTest : public testsupport::ShellFixture {
protected:
    // The error window's description, read as it closes.
    ScriptedModalRunner::Step CloseError(QString* description)
    {
        // The lambda holds only the pointer, so the caller's string must outlive the runner that
        // plays this step. The text is copied before the click, because the click closes the
        // window.
        return [description](QDialog& dialog) {
            *description = Child<QPlainTextEdit>(dialog, "txtDescription")->toPlainText();
            Child<QPushButton>(dialog, "cmdClose")->click();
        };
    }
};

TEST_F(SchemeTest, FormColourPaintsWindowsInItsKindsOfControls)
{
    // The colour is stored as red, green, blue in hex: 404000 gives 64, 64, 0, the colour expected
    // below. Had the swapped form 004040 been painted, the windows would show 0, 64, 64.
    modGeneral::SystemColor(true, 6, QStringLiteral("404000"));
    EXPECT_EQ(modGeneral::SwapColourOrder(QStringLiteral("404000")), QStringLiteral("004040"));
    QDialog window;
    window.setObjectName(QStringLiteral("frmSample"));
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("label"));
    auto* button = new QPushButton(QStringLiteral("button"));
    auto* check = new QCheckBox(QStringLiteral("check"));
    auto* edit = new QLineEdit;
    auto* titleBar = new uscTitleBar;
    layout->addWidget(titleBar);
    for (QWidget* w : std::initializer_list<QWidget*>{label, button, check, edit})
        layout->addWidget(w);
    modGeneral::ApplyFormScheme(&window);
    const QColor expected(64, 64, 0);
    EXPECT_EQ(window.palette().color(QPalette::Window), expected);
    EXPECT_EQ(label->palette().color(QPalette::Window), expected);
    EXPECT_EQ(button->palette().color(QPalette::Button), expected);
    EXPECT_EQ(check->palette().color(QPalette::Window), expected);
    EXPECT_NE(edit->palette().color(QPalette::Base), expected);  // text boxes keep their colours
    for (QLabel* l : titleBar->findChildren<QLabel*>())
        EXPECT_FALSE(l->palette().isBrushSet(QPalette::Active, QPalette::Window)) << "the title bar keeps its own look";
}

TEST_F(SchemeTest, MediaWindowKeepsItsLabelsAndTabPages)
{
    QDialog window;
    // The object name is what sets this window apart: a plain label is painted in frmSample above,
    // but keeps its colour here.
    window.setObjectName(QStringLiteral("frmMedia"));
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("outside"));
    auto* outside = new QPushButton(QStringLiteral("Close"));
    auto* tabs = new QTabWidget;
    auto* page = new QWidget;
    auto* inside = new QPushButton(QStringLiteral("Add"), page);
    tabs->addTab(page, QStringLiteral("Photographs"));
    layout->addWidget(label);
    layout->addWidget(outside);
    layout->addWidget(tabs);
    // Taken before the scheme is applied, so the last check holds whatever colour the style gives
    // a button.
    const QColor before = inside->palette().color(QPalette::Button);
    modGeneral::ApplyFormScheme(&window);
    const QColor form(0xE7, 0xE9, 0xD8);
    EXPECT_EQ(window.palette().color(QPalette::Window), form);
    EXPECT_EQ(outside->palette().color(QPalette::Button), form);
    EXPECT_NE(label->palette().color(QPalette::Window), form);
    EXPECT_EQ(inside->palette().color(QPalette::Button), before);
}

TEST_F(SchemeTest, SettingsReadsAndTheirFailures)
{
    Session::Current().CurrentCollectionID = 14;
    Db().Execute(
        QStringLiteral("UPDATE [System] SET SubTitleField = NULL, LastTimeRun = NULL WHERE CollectionID = 14"));
    // A NULL comes back in two ways: as a string for this text column, and as an invalid QVariant
    // for LastTimeRun.
    EXPECT_EQ(modGeneral::SystemValue(false, QStringLiteral("SubTitleField")).typeId(), QMetaType::QString);
    EXPECT_FALSE(modGeneral::SystemValue(false, QStringLiteral("LastTimeRun")).isValid());
    modGeneral::SystemValue(true, QStringLiteral("NoItems"), 40);
    EXPECT_EQ(modGeneral::SystemValue(false, QStringLiteral("NoItems")).toInt(), 40);
    EXPECT_TRUE(modGeneral::GetUseHTMLScroller());

    QString description;
    {
        ScriptedModalRunner windows;
        windows.Expect(QStringLiteral("frmError"), CloseError(&description));
        // An index without a colour opens the error window and, once that is closed, returns an
        // empty string.
        EXPECT_EQ(modGeneral::SystemColor(false, 11), QString());
    }
    EXPECT_FALSE(description.isEmpty());
    {
        // A column name that is not the table's never reaches a statement.
        ScriptedModalRunner windows;
        windows.Expect(QStringLiteral("frmError"), CloseError(&description));
        modGeneral::SystemValue(false, QStringLiteral("NoItems FROM Items; --"));
    }
    // The current collection is still 14, but the form colour comes from the row of collection 0.
    // Text that is not hex is thrown to the caller as a ComError, with no error window.
    Db().Execute(QStringLiteral("UPDATE [System] SET FormColor = 'zzzzzz' WHERE CollectionID = 0"));
    QDialog window;
    EXPECT_THROW(modGeneral::ApplyFormScheme(&window), platform::ComError);
}

// Within a settings scope the settings read are those of one read of the
// row: the same values and errors as each read by itself, a store read back
// new, and nothing kept after the scope.
TEST_F(SchemeTest, SettingsReadWithinAScopeAreTheRowsAndFollowEveryStore)
{
    Session::Current().CurrentCollectionID = 14;
    Db().Execute(QStringLiteral("UPDATE [System] SET SubTitleField = NULL, LastTimeRun = NULL, ShowThumbnails = 0 "
                                "WHERE CollectionID = 14"));
    // The order matters: alone[i] belongs to columns[i], and alone[4] below is ThumbnailX.
    const char* columns[] = {"SubTitleField", "LastTimeRun", "NoItems", "ShowThumbnails", "ThumbnailX", "S_BackColor"};
    QVariantList alone;
    for (const char* column : columns)
        alone << modGeneral::SystemValue(false, QLatin1String(column));
    // A column the table does not have, and a collection without a row: each
    // reported as when read alone.
    auto failures = [this] {
        QStringList descriptions;
        for (const auto& [collection, column] : {std::pair{14L, "NoSuchSetting"}, std::pair{999L, "NoItems"}}) {
            Session::Current().CurrentCollectionID = collection;
            QString description;
            ScriptedModalRunner windows;
            windows.Expect(QStringLiteral("frmError"), CloseError(&description));
            EXPECT_FALSE(modGeneral::SystemValue(false, QLatin1String(column)).isValid());
            descriptions << description;
        }
        // The loop ends on collection 999, so the reads that follow need 14 put back.
        Session::Current().CurrentCollectionID = 14;
        return descriptions;
    };
    const QStringList failuresAlone = failures();
    {
        const ShellQueries::SettingsScope scope(modDatabase::SharedConnection());
        for (size_t i = 0; i < std::size(columns); ++i) {
            const QVariant value = modGeneral::SystemValue(false, QLatin1String(columns[i]));
            // The type is compared too, since QVariants of different number types can be equal,
            // such as an int 40 and a long long 40.
            EXPECT_EQ(value.typeId(), alone[i].typeId()) << columns[i];
            EXPECT_EQ(value, alone[i]) << columns[i];
        }
        // The row was read once: a change made behind the settings' back is
        // not seen within the scope...
        Db().Execute(QStringLiteral("UPDATE [System] SET ThumbnailX = 88 WHERE CollectionID = 14"));
        // The row now holds 88, but the scope still answers with the value read before the update.
        EXPECT_EQ(modGeneral::SystemValue(false, QStringLiteral("ThumbnailX")), alone[4]);
        // ...but a store of a setting is read back new, with the row.
        modGeneral::SystemValue(true, QStringLiteral("NoItems"), 33);
        EXPECT_EQ(modGeneral::SystemValue(false, QStringLiteral("NoItems")).toInt(), 33);
        EXPECT_EQ(modGeneral::SystemValue(false, QStringLiteral("ThumbnailX")).toInt(), 88);
        // The reads above have fetched the row again, with 88. This store drops it, and the next
        // read comes after the direct update, so it finds 77. Without the drop it would still give
        // 88.
        modGeneral::BoldTitleSetting(true, false);
        Db().Execute(QStringLiteral("UPDATE [System] SET ThumbnailX = 77 WHERE CollectionID = 14"));
        EXPECT_EQ(modGeneral::SystemValue(false, QStringLiteral("ThumbnailX")).toInt(), 77);
        // Run inside the scope, this also shows that the row kept for collection 14 does not
        // answer for 999.
        EXPECT_EQ(failures(), failuresAlone);
    }
    // Nothing is kept after the scope: another window or program may change
    // the settings.
    Db().Execute(QStringLiteral("UPDATE [System] SET ThumbnailX = 66 WHERE CollectionID = 14"));
    EXPECT_EQ(modGeneral::SystemValue(false, QStringLiteral("ThumbnailX")).toInt(), 66);
}

}  // namespace
