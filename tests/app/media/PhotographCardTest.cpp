// The photograph card: its first look, its members, the picture's fit and
// place, the stand-in for a photograph not available, failures and clicks.
#include "MediaFixture.h"

#include "media/PictureProps.h"
#include "session/frmError.h"
#include "support/Child.h"
#include "support/RealInput.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using testsupport::Child;

using testsupport::ScriptedModalRunner;

namespace {

// Checks a photograph card on its own: each test builds a fresh PictureProps and reaches its
// labels, marks and frame through Child by object name, so renaming a child of the card breaks
// these tests. Positions are read in twips, 15 to a pixel, and the pixmap behind them in pixels.
// Picture files come from the fixture's folder. Where a load fails, the scripted runner has to be
// in place before SetPhotograph is called, because it answers the error window. Clicks are counted
// by a spy on the card's signal.
class PhotographCardTest : public testsupport::MediaFixture { };

TEST_F(PhotographCardTest, ANewCardShowsNoneTwiceTheTickAndNoPicture)
{
    PictureProps card;
    card.show();
    EXPECT_EQ(card.Title(), QStringLiteral("(none)"));
    EXPECT_EQ(card.Genre(), QStringLiteral("(none)"));
    EXPECT_TRUE(Child<QLabel>(card, "imgTickYes")->isVisible());
    EXPECT_FALSE(Child<QLabel>(card, "imgCrossNo")->isVisible());
    EXPECT_FALSE(Child<QFrame>(card, "shpMain")->isVisible());
    EXPECT_TRUE(Child<QLabel>(card, "Picture1")->pixmap().isNull());
    EXPECT_EQ(card.BackColour(), PictureProps::kInactiveBorder);

    // Unselecting is expected to give kActiveBorder, not the kInactiveBorder that a new card
    // starts with.
    card.SetSelected(false);
    EXPECT_EQ(card.BackColour(), PictureProps::kActiveBorder);
    card.SetSelected(true);
    EXPECT_EQ(card.BackColour(), QColor(Qt::white));

    // Marks: CanBeSaved swaps them, and both may show at one place.
    card.CanBeSaved(true);
    // CanBeSaved(true) brings up the cross and hides the tick, the reverse of what the name
    // suggests.
    EXPECT_TRUE(Child<QLabel>(card, "imgCrossNo")->isVisible());
    EXPECT_FALSE(Child<QLabel>(card, "imgTickYes")->isVisible());
    card.SetTickVisible(true);
    EXPECT_TRUE(Child<QLabel>(card, "imgTickYes")->isVisible());
    EXPECT_EQ(Child<QLabel>(card, "imgTickYes")->geometry(), Child<QLabel>(card, "imgCrossNo")->geometry());
    card.CanBeSaved(false);
    EXPECT_FALSE(Child<QLabel>(card, "imgCrossNo")->isVisible());
    card.SetCrossVisible(true);
    EXPECT_TRUE(Child<QLabel>(card, "imgCrossNo")->isVisible());

    card.SetTitle(QStringLiteral("Mallard"));
    card.SetGenre(QStringLiteral("A4 Pacific"));
    card.SetPennetID(4468);
    EXPECT_EQ(card.Title(), QStringLiteral("Mallard"));
    EXPECT_EQ(card.Genre(), QStringLiteral("A4 Pacific"));
    EXPECT_EQ(card.PennetID(), 4468);
}

TEST_F(PhotographCardTest, APictureIsFittedAndPlacedALittleAboveAndLeftOfTheCentre)
{
    PictureProps card;
    card.SetPhotograph(Picture(QStringLiteral("wide.bmp"), 800, 600));
    // 800 x 600 is reduced to 93 pixels wide, 93 * 15 = 1395 twips. The height would be 93 * 600 /
    // 800 = 69.75, which becomes 70 whole pixels, or 1050 twips.
    EXPECT_EQ(card.PictureTwips(), QRectF(15, 52.5, 1395, 1050));
    // The frame reaches one pixel, 15 twips, past the picture on every side: 52.5 - 15 = 37.5,
    // 1395 + 30 = 1425 and 1050 + 30 = 1080.
    EXPECT_EQ(card.FrameTwips(), QRectF(0, 37.5, 1425, 1080));
    // The card is never shown in this test, so isVisible would be false for any child; isVisibleTo
    // asks whether it would show with the card.
    EXPECT_TRUE(Child<QFrame>(card, "shpMain")->isVisibleTo(&card));
    EXPECT_EQ(Child<QLabel>(card, "Picture1")->size(), QSize(93, 70));

    // A smaller picture keeps its size.
    card.SetPhotograph(Picture(QStringLiteral("small.bmp"), 40, 20));
    EXPECT_EQ(card.PictureTwips().size(), QSizeF(600, 300));

    // "(not available)" shows the program's stand-in picture (100 by 100 pixels).
    card.SetPhotograph(QStringLiteral("(not available)"));
    // Here the height is the limit: 100 pixels would be 1500 twips, and 1155 is 77 pixels, less
    // than the 93 a wide picture may take.
    EXPECT_EQ(card.PictureTwips().size(), QSizeF(1155, 1155));
    // Decoded at the size it is shown, 1155 twips.
    EXPECT_EQ(Child<QLabel>(card, "Picture1")->pixmap().size(), QSize(77, 77));
}

TEST_F(PhotographCardTest, APictureThatCannotBeLoadedIsReportedAndTheCardKeepsItsPicture)
{
    PictureProps card;
    // 80 x 60 fits without reduction, so the pixmap size checked after each failure is the file's
    // own.
    card.SetPhotograph(Picture(QStringLiteral("first.bmp"), 80, 60));
    const QRectF before = card.PictureTwips();
    // One path names no file, the other a file whose bytes are text; both must end in the same
    // report.
    for (const QString& path : {folder.File(QStringLiteral("missing.bmp")), TextFile(QStringLiteral("notes.bmp"))}) {
        // A runner for each path, so that Shown() counts the windows of this path alone.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmError"), [](QDialog& d) {
            auto& error = static_cast<frmError&>(d);
            EXPECT_EQ(Child<QLineEdit>(error, "txtModule")->text(), QStringLiteral("PictureProps"));
            EXPECT_EQ(Child<QLineEdit>(error, "txtProcedure")->text(), QStringLiteral("Photograph (Let)"));
            d.hide();
        });
        card.SetPhotograph(path);
        EXPECT_EQ(runner.Shown(), 1) << path.toStdString();
        EXPECT_EQ(card.PictureTwips(), before);
        EXPECT_EQ(Child<QLabel>(card, "Picture1")->pixmap().size(), QSize(80, 60));
    }
}

TEST_F(PhotographCardTest, ClicksOnTheCardItsPictureAndItsLabelsRaiseClickedButNotOnTheMarksOrMargin)
{
    PictureProps card;
    card.SetPhotograph(Picture(QStringLiteral("p.bmp"), 40, 40));
    card.show();
    QSignalSpy clicked(&card, &PictureProps::Clicked);
    const struct {
        QWidget* where;
        QPoint at;
        bool raises;
    } cases[] = {
        {&card, QPoint(card.width() - 2, 2), true},
        {Child<QLabel>(card, "Picture1"), QPoint(2, 2), true},
        {Child<QLabel>(card, "lblTitle"), QPoint(2, 2), true},
        {Child<QLabel>(card, "lblGenre"), QPoint(2, 2), true},
        {Child<QWidget>(card, "pctBackDummy"), QPoint(1, 1), false},
        {Child<QLabel>(card, "imgTickYes"), QPoint(3, 3), false},
    };
    for (const auto& c : cases) {
        // Each case counts from zero, so a click that raises the signal twice fails as well.
        clicked.clear();
        testsupport::Click(c.where, c.at);
        EXPECT_EQ(clicked.count(), c.raises ? 1 : 0) << c.where->objectName().toStdString();
    }
}

}  // namespace
