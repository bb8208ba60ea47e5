#include "shell/uscMainTitleBar.h"
#include "platform/core/Twips.h"
#include "session/Session.h"
#include "session/frmLoading.h"
#include "support/Child.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::Child;

using platform::ToPixels;

namespace {

QString LongTitle()
{
    return QStringLiteral("Railkeep - Inventories [Great Western Railway Swindon Works Collection WW]");
}

// The bar shown too narrow for a long title, with the title set.
void ShowNarrow(uscMainTitleBar& bar, const QString& caption)
{
    bar.resize(800, 10);
    bar.show();
    bar.SetCaption(caption);
}

}  // namespace

TEST(uscMainTitleBarTest, ButtonsSitFromTheRightAndTheRestoreButtonSlotsBetween)
{
    uscMainTitleBar bar;
    bar.resize(800, 10);
    bar.show();
    EXPECT_EQ(bar.height(), ToPixels(510));
    EXPECT_EQ(Child<QToolButton>(bar, "imgClose")->x(),
              800 - (Child<QToolButton>(bar, "imgClose")->width() + ToPixels(100)));
    EXPECT_EQ(Child<QToolButton>(bar, "imgMinimise")->x(),
              Child<QToolButton>(bar, "imgClose")->x() -
                  (Child<QToolButton>(bar, "imgMinimise")->width() + ToPixels(80)));
    bar.SetNormalVisible(true);
    EXPECT_EQ(Child<QToolButton>(bar, "imgNormal")->x(),
              Child<QToolButton>(bar, "imgClose")->x() -
                  (Child<QToolButton>(bar, "imgNormal")->width() + ToPixels(80)));
    EXPECT_EQ(Child<QToolButton>(bar, "imgMinimise")->x(),
              Child<QToolButton>(bar, "imgNormal")->x() -
                  (Child<QToolButton>(bar, "imgMinimise")->width() + ToPixels(80)));
}

TEST(uscMainTitleBarTest, CaptionShowsInBothLabelsAndButtonsRaiseTheirEvents)
{
    uscMainTitleBar bar;
    EXPECT_FALSE(Child<QLabel>(bar, "lblCaption")->isVisibleTo(&bar));
    bar.SetCaption(QStringLiteral("Railkeep"));
    bar.SetCaption(QStringLiteral("Railkeep - Diary"));
    EXPECT_EQ(Child<QLabel>(bar, "lblCaption")->text(), QStringLiteral("Railkeep - Diary"));
    EXPECT_EQ(Child<QLabel>(bar, "lblCaption2")->text(), QStringLiteral("Railkeep - Diary"));
    EXPECT_TRUE(Child<QLabel>(bar, "lblCaption")->isVisibleTo(&bar));
    EXPECT_EQ(Child<QLabel>(bar, "lblCaption2")->x() - Child<QLabel>(bar, "lblCaption")->x(), ToPixels(40));

    QSignalSpy close(&bar, &uscMainTitleBar::CloseClicked);
    QSignalSpy minimise(&bar, &uscMainTitleBar::MinimisedClicked);
    QSignalSpy normal(&bar, &uscMainTitleBar::NormalClicked);
    Child<QToolButton>(bar, "imgClose")->click();
    Child<QToolButton>(bar, "imgMinimise")->click();
    Child<QToolButton>(bar, "imgNormal")->click();
    EXPECT_EQ(close.count(), 1);
    EXPECT_EQ(minimise.count(), 1);
    EXPECT_EQ(normal.count(), 1);
}

// A collection's name is the collector's text: one that looks like markup is
// shown as written, tags and all, never in italics.
TEST(uscMainTitleBarTest, ACollectionNameThatLooksLikeMarkupIsShownAsWritten)
{
    uscMainTitleBar bar;
    const QString caption = QStringLiteral("Railkeep - Spot <i>test</i>");
    bar.SetCaption(caption);
    for (const char* name : {"lblCaption", "lblCaption2"}) {
        auto* label = Child<QLabel>(bar, name);
        EXPECT_EQ(label->text(), caption) << name;
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(caption)) << name;
    }
}

// A collection's name of the full 50 characters: at 800 pixels the title
// ends in an ellipsis before the buttons, and the whole title is its tip;
// on a wider bar it shows whole again.
TEST(uscMainTitleBarTest, ALongTitleEndsBeforeTheButtons)
{
    const QString caption = LongTitle();
    uscMainTitleBar bar;
    ShowNarrow(bar, caption);
    EXPECT_EQ(bar.Caption(), caption);
    const int buttons = Child<QToolButton>(bar, "imgMinimise")->x();
    for (const char* name : {"lblCaption", "lblCaption2"}) {
        auto* label = Child<QLabel>(bar, name);
        EXPECT_LT(label->geometry().right(), buttons) << name;
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << name << " " << label->text().toStdString();
        EXPECT_TRUE(caption.startsWith(label->text().chopped(1))) << name;
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text())) << name;
        EXPECT_EQ(label->toolTip(), caption) << name;
    }
    // With the restore button on show, the title still ends before the first button.
    bar.SetNormalVisible(true);
    EXPECT_LT(Child<QLabel>(bar, "lblCaption2")->geometry().right(), Child<QToolButton>(bar, "imgMinimise")->x());

    bar.resize(1600, 10);
    for (const char* name : {"lblCaption", "lblCaption2"}) {
        auto* label = Child<QLabel>(bar, name);
        EXPECT_EQ(label->text(), caption) << name;
        EXPECT_TRUE(label->toolTip().isEmpty()) << name;
    }
}

// A page move sets the same title again: the labels keep what they show,
// and a title set again after their font changed is fitted to the new font.
TEST(uscMainTitleBarTest, TheSameTitleSetAgainFollowsAFontChange)
{
    const QString caption = LongTitle();
    uscMainTitleBar bar;
    ShowNarrow(bar, caption);
    auto* label = Child<QLabel>(bar, "lblCaption");
    const QString shown = label->text();
    bar.SetCaption(caption);
    EXPECT_EQ(label->text(), shown);

    QFont larger = label->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    label->setFont(larger);
    bar.SetCaption(caption);
    EXPECT_NE(label->text(), shown);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LT(label->geometry().right(), Child<QToolButton>(bar, "imgMinimise")->x());
    EXPECT_GE(label->width(), QFontMetrics(larger).horizontalAdvance(label->text()));
}

TEST(frmLoadingTest, PercentageGrowsOnlyWhileStartingAndNeverPast100)
{
    frmLoading loading;
    QList<int> seen;
    QObject::connect(&loading, &frmLoading::PercentageChanged, [&](int p) { seen << p; });
    loading.SetPercentage(10);
    Session::Current().StartupMark = true;
    {
        uscMainTitleBar bar;
    }
    Session::Current().StartupMark = false;
    {
        uscMainTitleBar bar;
    }  // after start-up the window is left alone
    EXPECT_EQ(seen, (QList<int>{10, 15}));

    loading.SetPercentage(95);
    loading.AddToPercentage(5);  // exactly 100 is applied
    EXPECT_EQ(loading.Percentage(), 100);
    loading.SetPercentage(97);
    loading.AddToPercentage(5);  // past 100 is dropped whole
    EXPECT_EQ(loading.Percentage(), 97);
}
