// The spot dialog: a new spot with its untouched time "00:00", the time
// check, edits that keep the occasion and item, Cancel, and the notes.
#include "LayoutsFixture.h"

#include "layouts/frmSpot.h"
#include "session/modGeneral.h"
#include "support/Child.h"
#include "support/RealInput.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using testsupport::Child;

namespace {

// Opens the spot dialog on new and on stored spots, types into it and compares the SpottingItems
// row with what was entered. NewSpot and EditSpot stand for the two ways in: id 0 with an occasion
// and an item, or the id of a stored spot alone, from which the dialog finds the rest. SetUp
// provides two items and two occasions so that a mix-up between spots shows. Results are read back
// through Stored, since the dialog is hidden once it has been saved or cancelled.
class frmSpotTest : public testsupport::LayoutsFixture {
protected:
    void SetUp() override
    {
        LayoutsFixture::SetUp();
        const qint64 inventory = AddCollection(QStringLiteral("Engines"), 3);
        const qint64 group = AddCollection(QStringLiteral("Outings"), 2);
        tornado = AddItem(inventory, QStringLiteral("Tornado"));
        mallard = AddItem(inventory, QStringLiteral("Mallard"));
        // Both occasions have a blank title and are told apart by their dates, which is also what
        // the dialog shows for them in txtDate.
        outing = AddItem(group, QStringLiteral(" "), {{"OriginalDate", QStringLiteral("20260301")}});
        later = AddItem(group, QStringLiteral(" "), {{"OriginalDate", QStringLiteral("20260412")}});
    }
    // Id 0 marks the spot as not yet stored. The three ids are set before show, so the dialog
    // appears with its item and date already known.
    std::unique_ptr<frmSpot> NewSpot(qint64 occasion, qint64 item)
    {
        auto dialog = std::make_unique<frmSpot>();
        dialog->SetID(0);
        dialog->SetSpottingID(static_cast<qint32>(occasion));
        dialog->SetItemID(static_cast<qint32>(item));
        dialog->show();
        return dialog;
    }
    // Needs the id of an existing spot, because SetID throws for one that has no row. The item and
    // occasion are deliberately not passed: whatever the dialog shows for them came from the
    // stored spot.
    std::unique_ptr<frmSpot> EditSpot(qint64 spot)
    {
        auto dialog = std::make_unique<frmSpot>();
        dialog->SetID(static_cast<qint32>(spot));
        dialog->show();
        return dialog;
    }
    QVariant Stored(const QString& column, qint64 spot)
    {
        // A column name cannot be a bound parameter, so it is put into the SQL text while the id
        // is bound. Pass literal column names only.
        return Db().Scalar(QStringLiteral("SELECT %1 FROM SpottingItems WHERE ID = ?").arg(column), {spot});
    }
    void TypeTime(frmSpot& dialog, const QString& digits)
    {
        testsupport::Focus(Child<QLineEdit>(dialog, "txtTime"));
        // Puts the cursor at the start without selecting anything, so the digits replace those
        // already there from the left and the colon is passed over: "0930" over "00:00" gives
        // "09:30", and "7" gives "70:00".
        Child<QLineEdit>(dialog, "txtTime")->home(false);
        testsupport::Type(digits);
    }

    qint64 tornado = 0;
    qint64 mallard = 0;
    qint64 outing = 0;
    qint64 later = 0;
};

TEST_F(frmSpotTest, ANewSpotSavedUntouchedIsStoredAtMidnightWithItsNotesTrimmed)
{
    auto dialog = NewSpot(outing, tornado);
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtItem")->text(), QStringLiteral("Tornado"));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtDate")->text(), modGeneral::FormatStoredDate(QStringLiteral("20260301")));
    EXPECT_TRUE(Child<QLineEdit>(*dialog, "txtItem")->isReadOnly());
    EXPECT_EQ(dialog->TimeText(), QStringLiteral("00:00"));
    // "00:00" counts as a valid time, so a new spot can be saved without touching the time.
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdApply")->isEnabled());
    testsupport::Focus(Child<QPlainTextEdit>(*dialog, "txtNotes"));
    testsupport::Type(QStringLiteral("  at King's Cross  "));
    Child<QPushButton>(*dialog, "cmdApply")->click();
    EXPECT_TRUE(dialog->ChangesMade());
    EXPECT_FALSE(dialog->isVisible());
    // The new spot's id is taken from the table: it was the last one stored, so it has the highest
    // id.
    const qint64 spot = Db().Scalar(QStringLiteral("SELECT Max(ID) FROM SpottingItems")).toLongLong();
    EXPECT_EQ(Stored(QStringLiteral("SpotTime"), spot).toString(), QStringLiteral("00:00"));
    EXPECT_EQ(Stored(QStringLiteral("Notes"), spot).toString(), QStringLiteral("at King's Cross"));
    EXPECT_EQ(Stored(QStringLiteral("SpottingID"), spot).toLongLong(), outing);
    EXPECT_EQ(Stored(QStringLiteral("ItemID"), spot).toLongLong(), tornado);
}

TEST_F(frmSpotTest, SaveIsOnExactlyForTimesOfTheDayAndMidnightAtTheEnd)
{
    // Hours run to 23 with minutes to 59, and 24 is accepted only with 00 minutes: 2400 passes,
    // 2401 and 2430 do not. 1260 fails on its minutes, and a lone 7 fails because it lands in the
    // tens of the hours.
    const struct {
        const char* typed;
        const char* reads;
        bool valid;
    } cases[] = {
        {"0930", "09:30", true},  {"2359", "23:59", true},  {"2400", "24:00", true},  {"2430", "24:30", false},
        {"2401", "24:01", false}, {"2500", "25:00", false}, {"1260", "12:60", false}, {"7", "70:00", false},
    };
    for (const auto& c : cases) {
        // Each case gets a new dialog because typing overwrites only as many digits as it has: "7"
        // typed after "1260" would read "72:60" instead of "70:00".
        auto dialog = NewSpot(outing, tornado);
        TypeTime(*dialog, QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog->TimeText(), QString::fromLatin1(c.reads)) << c.typed;
        EXPECT_EQ(Child<QPushButton>(*dialog, "cmdApply")->isEnabled(), c.valid) << c.typed;
    }
    // Typing the hours 25 disables Save until they are corrected.
    auto dialog = NewSpot(outing, tornado);
    // The two digits change the hours alone, giving "25:00"; typing 15 from the start again gives
    // "15:00".
    TypeTime(*dialog, QStringLiteral("25"));
    EXPECT_FALSE(Child<QPushButton>(*dialog, "cmdApply")->isEnabled());
    TypeTime(*dialog, QStringLiteral("15"));
    EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdApply")->isEnabled());
    EXPECT_EQ(dialog->TimeText(), QStringLiteral("15:00"));
}

TEST_F(frmSpotTest, EditingChangesOnlyTheTimeAndNotes)
{
    // The two spots differ in occasion, item, time and notes, so a value taken from the wrong one
    // is noticed. This one has a blank time, which must open as midnight.
    const qint64 spot = Spot(later, mallard, QStringLiteral("  "), QStringLiteral("first"));
    const qint64 other = Spot(outing, tornado, QStringLiteral("10:15"), QStringLiteral("second"));
    auto dialog = EditSpot(spot);
    EXPECT_EQ(dialog->TimeText(), QStringLiteral("00:00")) << "an empty stored time";
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtItem")->text(), QStringLiteral("Mallard"));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtDate")->text(), modGeneral::FormatStoredDate(QStringLiteral("20260412")));
    TypeTime(*dialog, QStringLiteral("1742"));
    Child<QPlainTextEdit>(*dialog, "txtNotes")->setPlainText(QStringLiteral("second look"));
    Child<QPushButton>(*dialog, "cmdApply")->click();
    EXPECT_TRUE(dialog->ChangesMade());
    EXPECT_EQ(Stored(QStringLiteral("SpotTime"), spot).toString(), QStringLiteral("17:42"));
    EXPECT_EQ(Stored(QStringLiteral("Notes"), spot).toString(), QStringLiteral("second look"));
    // The occasion and the item are not entered in this dialog, so saving an edit must write back
    // the ones the spot already had.
    EXPECT_EQ(Stored(QStringLiteral("SpottingID"), spot).toLongLong(), later);
    EXPECT_EQ(Stored(QStringLiteral("ItemID"), spot).toLongLong(), mallard);

    // The next edit shows its own spot's item and occasion.
    auto next = EditSpot(other);
    EXPECT_EQ(Child<QLineEdit>(*next, "txtItem")->text(), QStringLiteral("Tornado"));
    EXPECT_EQ(Child<QLineEdit>(*next, "txtDate")->text(), modGeneral::FormatStoredDate(QStringLiteral("20260301")));
    EXPECT_EQ(next->TimeText(), QStringLiteral("10:15"));

    // Cancel stores nothing.
    TypeTime(*next, QStringLiteral("2000"));
    Child<QPlainTextEdit>(*next, "txtNotes")->setPlainText(QStringLiteral("changed"));
    Child<QPushButton>(*next, "cmdClose")->click();
    // ChangesMade is how a caller tells Cancel from Save; the stored values below confirm that the
    // typed ones were dropped.
    EXPECT_FALSE(next->ChangesMade());
    EXPECT_FALSE(next->isVisible());
    EXPECT_EQ(Stored(QStringLiteral("SpotTime"), other).toString(), QStringLiteral("10:15"));
    EXPECT_EQ(Stored(QStringLiteral("Notes"), other).toString(), QStringLiteral("second"));
}

TEST_F(frmSpotTest, NotesStopAtTheirLengthAndAVanishedSpotCannotBeOpened)
{
    auto dialog = NewSpot(outing, tornado);
    // Pasted past the limit, the notes keep what fits.
    ASSERT_TRUE(testsupport::Focus(Child<QPlainTextEdit>(*dialog, "txtNotes")));
    // 300 characters must remain more than frmSpot::kNotesLength, or the paste would never reach
    // the limit.
    QGuiApplication::clipboard()->setText(QString(300, QLatin1Char('n')));
    testsupport::Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Child<QPlainTextEdit>(*dialog, "txtNotes")->toPlainText().size(), frmSpot::kNotesLength);

    frmSpot edit;
    // SetID itself reports the missing spot, before anything is shown. The id only has to be one
    // that no spot has.
    EXPECT_THROW(edit.SetID(99999), platform::ComError);
}

}  // namespace
