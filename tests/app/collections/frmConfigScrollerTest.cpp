// The scroller settings dialog: what it offers, what it refuses, what Apply stores.
#include "support/PrintQString.h"
#include "uscHTMLScrollerFixture.h"

#include "collections/frmConfigScroller.h"
#include "collections/uscHTMLScroller.h"
#include "common/uscTitleBar.h"
#include "platform/core/Values.h"
#include "platform/ui/ModalRunner.h"
#include "search/frmFilter.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Checks the scroller settings dialog against the stored settings and the list of shown fields,
// before and after Apply. The dialog takes its values when it is constructed, so a test opens a
// collection and stores its settings and fields first and calls Open() after that. Changes then
// stay in the widgets until cmdApply writes them. Row, Rows and SubTitleCaptions read the lists by
// field name or caption, and Leave imitates the user leaving a box, which is when a number is
// checked.
class frmConfigScrollerTest : public testsupport::ScrollerFixture {
protected:
    // Returns a dialog that is not shown, which is enough for the tests that only set widgets and
    // click buttons. Settings changed after this call are not expected to appear in it.
    std::unique_ptr<frmConfigScroller> Open() { return std::make_unique<frmConfigScroller>(); }
    // The dialog is usually not visible, so real focus would not move and the event is sent by
    // hand. sendEvent() returns only after the box has handled it, so the event may live on the
    // stack and the text can be checked straight away.
    static void Leave(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    }
    // Puts order, check marks and field names into one comparable list, with entries such as "[x]
    // Medium". It uses the field name rather than the caption shown in the row.
    static QStringList Rows(const frmConfigScroller& d)
    {
        QStringList rows;
        for (int i = 0; i < Child<QListWidget>(d, "lstFields")->count(); ++i) {
            const QListWidgetItem* row = Child<QListWidget>(d, "lstFields")->item(i);
            rows << (row->checkState() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                        frmConfigScroller::RowField(row);
        }
        return rows;
    }
    // Returns null when the field is not offered. Several tests want exactly that answer, so check
    // it first wherever a missing row is possible.
    static QListWidgetItem* Row(const frmConfigScroller& d, const QString& field)
    {
        for (int i = 0; i < Child<QListWidget>(d, "lstFields")->count(); ++i)
            if (frmConfigScroller::RowField(Child<QListWidget>(d, "lstFields")->item(i)) == field)
                return Child<QListWidget>(d, "lstFields")->item(i);
        return nullptr;
    }
    static QStringList SubTitleCaptions(const frmConfigScroller& d)
    {
        QStringList captions;
        for (int i = 0; i < Child<QComboBox>(d, "cmbSubTitle")->count(); ++i)
            captions << Child<QComboBox>(d, "cmbSubTitle")->itemText(i);
        return captions;
    }
};

TEST_F(frmConfigScrollerTest, BoxesKeepWholeNumbersInTheirRangesAndOtherwiseShowTheStoredValue)
{
    OpenCollection(QStringLiteral("Locos"), 4);
    // The four stored values all differ, so a box that fell back to the value of another box would
    // be noticed.
    SetSetting(QStringLiteral("NoItems"), 30);
    SetSetting(QStringLiteral("ThumbnailX"), 60);
    SetSetting(QStringLiteral("ThumbnailY"), 70);
    SetSetting(QStringLiteral("DefaultWidth"), 250);
    auto d = Open();
    EXPECT_EQ(Child<uscTitleBar>(*d, "uscTitleBar1")->objectName(), QStringLiteral("uscTitleBar1"));
    EXPECT_EQ(Child<QLineEdit>(*d, "txtNoItems")->text(), QStringLiteral("30"));
    EXPECT_EQ(Child<QLineEdit>(*d, "txtDefaultWidth")->text(), QStringLiteral("250"));
    EXPECT_FALSE(Child<QPushButton>(*d, "cmdApply")->isEnabled());

    // The cases run in order on the same boxes, and a refused entry brings back the stored value,
    // not the last accepted one. The number is rounded before its range of 1 to 100 is checked:
    // 100.4 counts as 100 and stays as typed, while 100.6 counts as 101 and gives way to 30,
    // although the box held 100.4 just before.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    } cases[] = {
        {Child<QLineEdit>(*d, "txtNoItems"), "", "30"},
        {Child<QLineEdit>(*d, "txtNoItems"), "0", "30"},
        {Child<QLineEdit>(*d, "txtNoItems"), "101", "30"},
        {Child<QLineEdit>(*d, "txtNoItems"), "many", "30"},
        {Child<QLineEdit>(*d, "txtNoItems"), "1", "1"},
        {Child<QLineEdit>(*d, "txtNoItems"), "100", "100"},
        {Child<QLineEdit>(*d, "txtNoItems"), "100.4", "100.4"},
        {Child<QLineEdit>(*d, "txtNoItems"), "100.6", "30"},
        {Child<QLineEdit>(*d, "txtThumbnailX"), "0", "0"},
        {Child<QLineEdit>(*d, "txtThumbnailX"), "200", "200"},
        {Child<QLineEdit>(*d, "txtThumbnailX"), "201", "60"},
        {Child<QLineEdit>(*d, "txtThumbnailY"), "0", "0"},
        {Child<QLineEdit>(*d, "txtThumbnailY"), "-1", "70"},
        {Child<QLineEdit>(*d, "txtDefaultWidth"), "0", "0"},
        {Child<QLineEdit>(*d, "txtDefaultWidth"), "700", "700"},
        {Child<QLineEdit>(*d, "txtDefaultWidth"), "701", "250"},
    };
    for (const auto& c : cases) {
        Leave(c.box, QLatin1String(c.typed));
        EXPECT_EQ(c.box->text(), QLatin1String(c.shown)) << c.box->objectName().toStdString() << " '" << c.typed << "'";
    }
    // Apply is enabled by now, although the last entry was refused and its box shows the stored
    // value again.
    EXPECT_TRUE(Child<QPushButton>(*d, "cmdApply")->isEnabled());
    EXPECT_EQ(Setting(QStringLiteral("NoItems")).toInt(), 30);  // nothing stored before Apply
}

TEST_F(frmConfigScrollerTest, ApplyChecksTheBoxesAgainAndStoresTheChoices)
{
    OpenCollection(QStringLiteral("Wagons"), 4);
    AddField(QStringLiteral("OriginalDate"), 1);  // never offered: dropped at Apply
    AddField(QStringLiteral("Medium"), 2);
    // An empty variant stands for no sub-title: the check box starts unchecked and the list of
    // captions beside it disabled.
    SetSetting(QStringLiteral("SubTitleField"), QVariant());
    SetSetting(QStringLiteral("NoItems"), 25);
    auto d = Open();
    EXPECT_FALSE(Child<QCheckBox>(*d, "chkSubTitle")->isChecked());
    EXPECT_FALSE(Child<QComboBox>(*d, "cmbSubTitle")->isEnabled());
    ASSERT_FALSE(Row(*d, QStringLiteral("OriginalDate")));
    ASSERT_TRUE(Row(*d, QStringLiteral("Medium")));
    // The checked field comes first in the list. It was stored with order 2, but the field with
    // order 1 is not offered and leaves no gap.
    EXPECT_EQ(Child<QListWidget>(*d, "lstFields")->item(0), Row(*d, QStringLiteral("Medium")));
    EXPECT_EQ(Row(*d, QStringLiteral("Medium"))->checkState(), Qt::Checked);

    // Still in the box when Apply is pressed by its key: checked all the same.
    Child<QLineEdit>(*d, "txtNoItems")->setText(QStringLiteral("500"));
    // These boxes are filled without a focus event, so their values too are checked by Apply
    // alone. All three are in range and are stored as they stand.
    Child<QLineEdit>(*d, "txtThumbnailX")->setText(QStringLiteral("40"));
    Child<QLineEdit>(*d, "txtThumbnailY")->setText(QStringLiteral("30"));
    Child<QLineEdit>(*d, "txtDefaultWidth")->setText(QStringLiteral("320"));
    Child<QCheckBox>(*d, "chkShowImages")->setChecked(false);
    // The first and the third row checked.
    Row(*d, QStringLiteral("Medium"))->setCheckState(Qt::Unchecked);
    Child<QListWidget>(*d, "lstFields")->item(0)->setCheckState(Qt::Checked);
    Child<QListWidget>(*d, "lstFields")->item(2)->setCheckState(Qt::Checked);
    // Checking a row also makes it the current one, which is the row that cmdUp and cmdDown act
    // on.
    EXPECT_EQ(Child<QListWidget>(*d, "lstFields")->currentRow(), 2);
    // The names are read from the rows, so the test need not know which fields stand in first and
    // third place.
    const QString first = frmConfigScroller::RowField(Child<QListWidget>(*d, "lstFields")->item(0));
    const QString third = frmConfigScroller::RowField(Child<QListWidget>(*d, "lstFields")->item(2));
    Child<QCheckBox>(*d, "chkSubTitle")->click();
    EXPECT_TRUE(Child<QComboBox>(*d, "cmbSubTitle")->isEnabled());
    ASSERT_EQ(Child<QComboBox>(*d, "cmbSubTitle")->currentIndex(), 0);  // the first caption
    const QString subTitleCaption = Child<QComboBox>(*d, "cmbSubTitle")->currentText();

    // The 500 is outside 1 to 100, so Apply puts the stored 25 back into the box and goes on to
    // save the rest. One bad number does not stop the save.
    Child<QPushButton>(*d, "cmdApply")->click();
    EXPECT_TRUE(d->ChangesMade());
    EXPECT_FALSE(Child<QPushButton>(*d, "cmdApply")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(*d, "txtNoItems")->text(), QStringLiteral("25"));
    EXPECT_EQ(Setting(QStringLiteral("NoItems")).toInt(), 25);
    EXPECT_EQ(Setting(QStringLiteral("ThumbnailX")).toInt(), 40);
    EXPECT_EQ(Setting(QStringLiteral("ThumbnailY")).toInt(), 30);
    EXPECT_EQ(Setting(QStringLiteral("DefaultWidth")).toInt(), 320);
    EXPECT_FALSE(platform::ToBool(Setting(QStringLiteral("ShowThumbnails"))));
    // The number after the @ is the row's place in the list, not a running count of the checked
    // ones. The unchecked second row therefore leaves a gap between 1 and 3.
    EXPECT_EQ(StoredFields(), (QStringList{first + QStringLiteral("@1"), third + QStringLiteral("@3")}));
    // The setting holds a field name while the box shows captions, so the stored name is turned
    // into its caption before the two are compared.
    EXPECT_EQ(Caption(Setting(QStringLiteral("SubTitleField")).toString()), subTitleCaption);

    // The scroller shows what was stored.
    const qint64 item = AddItem(QStringLiteral("Hopper"));
    modGeneral::SetItemCount(1);
    uscHTMLScroller scroller;
    // Read back from the settings instead of reusing the dialog's values, so that the scroller is
    // tested with what Apply really stored.
    scroller.SetSubTitleField(modGeneral::SystemValue(false, QStringLiteral("SubTitleField")).toString());
    scroller.ClearHTML();
    scroller.AddItem(static_cast<long>(item), QStringLiteral("Hopper"), QString(), QString());
    scroller.ShowHTML();
    EXPECT_EQ(scroller.ThumbnailBounds(), QSize(40, 30));
    const auto block =
        scroller.Document()->ElementById(QStringLiteral("T") + uscHTMLScroller::ID6(static_cast<long>(item)));
    // The captions stand in strong elements with a colon after each. Their order must be that of
    // the stored places, first and then third.
    QStringList captions;
    for (const auto& strong : block->ElementsByTagName(QStringLiteral("strong")))
        captions << strong->InnerText();
    EXPECT_EQ(captions, (QStringList{Caption(first) + QLatin1Char(':'), Caption(third) + QLatin1Char(':')}));
    // Thumbnails were switched off, so the block has no picture even though the bounds of 40 x 30
    // are still in force.
    EXPECT_TRUE(block->ElementsByTagName(QStringLiteral("img")).empty());
}

TEST_F(frmConfigScrollerTest, MovingKeepsCheckedRowsWithTheirCaptionsAndLeavesUncheckedOnes)
{
    OpenCollection(QStringLiteral("Order"), 4);
    auto d = Open();
    ASSERT_GE(Child<QListWidget>(*d, "lstFields")->count(), 3);
    // Holds the order and the check marks together, so the comparison after the click covers a
    // changed mark as well as a moved row.
    const QStringList before = Rows(*d);
    QListWidgetItem* row = Child<QListWidget>(*d, "lstFields")->item(0);
    const QString caption = row->text();
    Child<QListWidget>(*d, "lstFields")->setCurrentItem(row);
    Child<QPushButton>(*d, "cmdDown")->click();  // unchecked: stays
    EXPECT_EQ(Rows(*d), before);
    // Apply is already enabled here although the list has not changed.
    EXPECT_TRUE(Child<QPushButton>(*d, "cmdApply")->isEnabled());

    row->setCheckState(Qt::Checked);
    Child<QPushButton>(*d, "cmdDown")->click();
    // The same item pointer is used throughout the test, so the move has to keep the item itself
    // and not replace it with a copy. Its caption, check mark and selection must come along with
    // it from row 0 to row 1.
    EXPECT_EQ(Child<QListWidget>(*d, "lstFields")->row(row), 1);
    EXPECT_EQ(row->text(), caption);
    EXPECT_EQ(row->checkState(), Qt::Checked);
    EXPECT_EQ(Child<QListWidget>(*d, "lstFields")->currentItem(), row);
    // The first click takes the row from 1 back to 0, and the second finds it at the top and must
    // leave it there.
    Child<QPushButton>(*d, "cmdUp")->click();
    Child<QPushButton>(*d, "cmdUp")->click();  // already first
    EXPECT_EQ(Child<QListWidget>(*d, "lstFields")->row(row), 0);
}

TEST_F(frmConfigScrollerTest, FieldsOfferedFollowTheCollectionType)
{
    // Type 2 offers Title but not the AlarmCode group of fields, and types 3 and 4 are the
    // reverse. The list of rows and the sub-title box must follow the same rule, so each field is
    // looked up in both.
    const struct {
        int type;
        bool title;
        bool alarmCode;
    } cases[] = {{2, true, false}, {4, false, true}, {3, false, true}};
    for (const auto& c : cases) {
        // A new collection is opened in each pass, and before Open(), because the dialog decides
        // what to offer from the collection open at that moment.
        OpenCollection(QStringLiteral("Type %1").arg(c.type), c.type);
        auto d = Open();
        const QString type = QString::number(c.type);
        EXPECT_EQ(Row(*d, QStringLiteral("Title")) != nullptr, c.title) << type.toStdString();
        EXPECT_EQ(SubTitleCaptions(*d).contains(Caption(QStringLiteral("Title"))), c.title) << type.toStdString();
        for (const char* field : {"AlarmCode", "DimensionsDepth", "DimensionsHeight", "DimensionsWidth", "Location"}) {
            EXPECT_EQ(Row(*d, QLatin1String(field)) != nullptr, c.alarmCode) << field << " " << type.toStdString();
            EXPECT_EQ(SubTitleCaptions(*d).contains(Caption(QLatin1String(field))), c.alarmCode) << field;
        }
        // These three are left out for all three types, unlike the fields above, which depend on
        // the type.
        for (const char* field : {"OriginalDate", "OriginalDateApprox", "DimensionsUnits"})
            EXPECT_FALSE(Row(*d, QLatin1String(field))) << field;
        EXPECT_TRUE(Row(*d, QStringLiteral("Category")));
        // The sub-title list is in caption order.
        QStringList sorted = SubTitleCaptions(*d);
        // Sorts a copy without regard to case. It equals the original only if the box was already
        // in that order.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(SubTitleCaptions(*d), sorted);
    }
}

TEST_F(frmConfigScrollerTest, SetDefaultsAsksAndStoresNothingBeforeApply)
{
    OpenCollection(QStringLiteral("Defaults"), 4);
    AddField(QStringLiteral("Category"), 1);
    // The values set here differ from their defaults, for instance 12 against 25 and 300 against
    // 0, so a reset that missed one of them would show.
    SetSetting(QStringLiteral("NoItems"), 12);
    SetSetting(QStringLiteral("ThumbnailX"), 0);
    SetSetting(QStringLiteral("DefaultWidth"), 300);
    SetSetting(QStringLiteral("ShowThumbnails"), false);
    SetSetting(QStringLiteral("BoldTitle"), false);
    SetSetting(QStringLiteral("SubTitleField"), QStringLiteral("Medium"));
    const QString question =
        QStringLiteral("All current values will be reset to their default values.\n\nDo you wish to continue?");
    const QString colour = modGeneral::FormColour();
    // Declared outside the inner block because its three answers, No, Yes and Yes, are used by two
    // dialogs in turn. AllShown() near the end confirms that the question was asked all three
    // times.
    ScriptedPrompter prompts;
    prompts.ExpectColoured(QStringLiteral("Warning"), question, colour, QStringLiteral("No"))
        .WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
    prompts.ExpectColoured(QStringLiteral("Warning"), question, colour, QStringLiteral("Yes"));
    prompts.ExpectColoured(QStringLiteral("Warning"), question, colour, QStringLiteral("Yes"));

    {
        auto d = Open();
        EXPECT_TRUE(Child<QCheckBox>(*d, "chkSubTitle")->isChecked());
        EXPECT_EQ(Child<QComboBox>(*d, "cmbSubTitle")->currentText(), Caption(QStringLiteral("Medium")));
        Child<QPushButton>(*d, "cmdDefaults")->click();  // No
        EXPECT_EQ(Child<QLineEdit>(*d, "txtNoItems")->text(), QStringLiteral("12"));
        EXPECT_FALSE(Child<QPushButton>(*d, "cmdApply")->isEnabled());
        // The defaults go only into the widgets. Closing here drops them, which the stored 12 and
        // the stored Category row confirm after the block.
        Child<QPushButton>(*d, "cmdDefaults")->click();  // Yes, then closed without Apply
        EXPECT_EQ(Child<QLineEdit>(*d, "txtNoItems")->text(), QStringLiteral("25"));
        EXPECT_FALSE(Child<QCheckBox>(*d, "chkSubTitle")->isChecked());
        Child<QPushButton>(*d, "cmdClose")->click();
        EXPECT_FALSE(d->ChangesMade());
    }
    EXPECT_EQ(Setting(QStringLiteral("NoItems")).toInt(), 12);
    EXPECT_EQ(StoredFields(), QStringList{QStringLiteral("Category@1")});

    // A second dialog starts again from the stored values, so the defaults saved below come from
    // its own reset and not from the one that was dropped.
    auto d = Open();
    Child<QPushButton>(*d, "cmdDefaults")->click();  // Yes
    Child<QPushButton>(*d, "cmdApply")->click();
    EXPECT_TRUE(prompts.AllShown());
    // The default is no chosen field at all, so Apply has to remove the Category row stored at the
    // start.
    EXPECT_TRUE(StoredFields().isEmpty());
    EXPECT_EQ(Setting(QStringLiteral("NoItems")).toInt(), 25);
    EXPECT_EQ(Setting(QStringLiteral("ThumbnailX")).toInt(), 50);
    EXPECT_EQ(Setting(QStringLiteral("ThumbnailY")).toInt(), 50);
    EXPECT_EQ(Setting(QStringLiteral("DefaultWidth")).toInt(), 0);
    EXPECT_TRUE(platform::ToBool(Setting(QStringLiteral("ShowThumbnails"))));
    EXPECT_TRUE(platform::ToBool(Setting(QStringLiteral("BoldTitle"))));
    EXPECT_TRUE(modGeneral::SystemValue(false, QStringLiteral("SubTitleField")).toString().isEmpty());
}

TEST_F(frmConfigScrollerTest, AFailedRewriteOfTheFieldsKeepsTheOldRows)
{
    OpenCollection(QStringLiteral("Atomic"), 4);
    AddField(QStringLiteral("Category"), 1);
    AddField(QStringLiteral("Medium"), 2);
    // Refuses the Artist row alone and lets other fields through. Rows may therefore have been
    // deleted and written again by the time of the failure, and the old list survives only if the
    // whole rewrite is undone.
    Db().Execute(
        QStringLiteral("CREATE TRIGGER refuse_artist BEFORE INSERT ON HTMLFields WHEN NEW.FieldName = 'Artist' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto d = Open();
    Row(*d, QStringLiteral("Artist"))->setCheckState(Qt::Checked);
    ScriptedModalRunner runner;
    QString reported;
    // The lambda fills reported during the click on Apply, so it is captured by reference and
    // declared beforehand. Hiding the window ends its modal run and lets Apply return.
    runner.Expect(QStringLiteral("frmError"), [&](QDialog& w) {
        reported = w.findChild<QLineEdit*>(QStringLiteral("txtProcedure"))->text();
        w.hide();
    });
    Child<QLineEdit>(*d, "txtNoItems")->setText(QStringLiteral("40"));
    Child<QPushButton>(*d, "cmdApply")->click();
    EXPECT_EQ(reported, QStringLiteral("SaveFields"));
    EXPECT_EQ(StoredFields(), (QStringList{QStringLiteral("Category@1"), QStringLiteral("Medium@2")}));
    EXPECT_EQ(Setting(QStringLiteral("NoItems")).toInt(), 40);  // the other settings are stored
}

TEST_F(frmConfigScrollerTest, ShownThroughTheModalRunnerAndClosedByItsTitleBar)
{
    OpenCollection(QStringLiteral("Modal"), 4);
    auto d = Open();
    ScriptedModalRunner runner;
    // The window is expected by its name, and the cast below relies on that: the runner passes on
    // a plain QDialog.
    runner.Expect(QStringLiteral("frmConfigScroller"), [](QDialog& w) {
        auto& dialog = static_cast<frmConfigScroller&>(w);
        // Emits the title bar's signal directly instead of clicking its button, so this covers
        // what the dialog does with the signal. RunModal() returns only because the dialog closes
        // in answer to it.
        emit Child<uscTitleBar>(dialog, "uscTitleBar1")->CloseClicked();
    });
    platform::ui::RunModal(*d);
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_FALSE(d->ChangesMade());
}

// Enter in a box of a window that names no default button presses nothing:
// what was typed stays, and the window stays open (the filter's Model box,
// the scroller's number of items).
TEST_F(frmConfigScrollerTest, EnterInABoxPressesNoButtonTheWindowDoesNotName)
{
    OpenCollection(QStringLiteral("Locos"), 4);
    // Holds functions that create the windows rather than the windows themselves, so each is built
    // in its own pass, after the collection has been opened.
    const struct {
        const char* box;
        std::function<std::unique_ptr<QDialog>()> open;
        const char* typed;
    } cases[] = {
        {"txtTitle", [] { return std::unique_ptr<QDialog>(new frmFilter); }, "Mall"},
        {"txtNoItems", [] { return std::unique_ptr<QDialog>(new frmConfigScroller); }, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        std::unique_ptr<QDialog> dialog = c.open();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), testsupport::kPatience));
        QStringList pressed;
        // Qt makes push buttons in a dialog auto-default unless told otherwise, and Enter then
        // presses one of them. All buttons are watched, and the name of any pressed one is
        // recorded so that a failure shows it.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            QObject::connect(button, &QPushButton::clicked, [&pressed, button] { pressed << button->objectName(); });
        QLineEdit* box = Child<QLineEdit>(*dialog, c.box);
        ASSERT_TRUE(testsupport::Focus(box));
        testsupport::Type(QLatin1String(c.typed));
        // Read back from the box rather than taken from the table, because the box may have held a
        // stored value before the typing. In the scroller's case the 0 must also not be replaced,
        // as Enter does not leave the box.
        const QString typed = box->text();
        testsupport::Key(Qt::Key_Return);
        EXPECT_EQ(pressed, QStringList());
        EXPECT_EQ(box->text(), typed);
        EXPECT_TRUE(dialog->isVisible());
    }
}

}  // namespace
