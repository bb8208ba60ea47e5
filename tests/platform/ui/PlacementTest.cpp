// Controls placed from their design's twips: one rule turns every edge into
// pixels, and what meets or fills in the design does so on the screen.
#include "platform/ui/Placement.h"
#include "platform/core/Twips.h"

#include <QFrame>
#include <QRectF>
#include <QWidget>
#include <gtest/gtest.h>

using platform::ToPixels;
using platform::ui::Place;

namespace {

// The whole pixels a place in twips spans, the part of a pixel left over
// dropped: the backup window's and the dialogs' designs, all in whole pixels
// (multiples of 15), keep them exactly.
TEST(PlacementTest, TwipsGoToTheWholePixelsTheySpan)
{
    const std::pair<double, int> cases[] = {{0, 0},      {14, 0},     {15, 1},   {29, 1}, {30, 2},   {52.5, 3},
                                            {8325, 555}, {5880, 392}, {-60, -4}, {-7, 0}, {585, 39}, {1300, 86}};
    for (const auto& [twips, pixels] : cases)
        EXPECT_EQ(ToPixels(twips), pixels) << twips << " twips";
    for (int pixels = -5; pixels <= 1000; ++pixels)
        ASSERT_EQ(ToPixels(platform::ToTwips(pixels)), pixels);
}

// A control that ends at its parent's edge in twips ends there in pixels, and
// two that meet in twips meet in pixels, neither overlapping nor leaving a
// gap, wherever within a pixel their edges fall.
TEST(PlacementTest, WhatMeetsInTwipsMeetsInPixels)
{
    for (int left = 0; left < 45; ++left) {
        for (int width = 0; width < 45; ++width) {
            QWidget parent;
            parent.resize(ToPixels(left + width), 10);
            QWidget first(&parent);
            QWidget second(&parent);
            Place(&first, left, 0, width, 15);
            Place(&second, left + width, 0, 30, 15);
            ASSERT_EQ(first.x() + first.width(), parent.width()) << left << " + " << width;
            ASSERT_EQ(first.x() + first.width(), second.x()) << left << " + " << width;
        }
    }
}

// Inside a frame with a border (a picture box) the inner area is the origin;
// elsewhere the parent's corner is. Places in parts of a twip and moves keep
// to the same rule.
TEST(PlacementTest, APictureBoxPlacesItsChildrenInsideItsBorder)
{
    QWidget window;
    auto* box = new QFrame(&window);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(2);
    box->setGeometry(0, 0, 200, 100);
    auto* inBox = new QWidget(box);
    platform::ui::PlaceInside(inBox, 300, 45, 1215, 255);
    EXPECT_EQ(inBox->geometry(), QRect(2 + 20, 2 + 3, 81, 17));

    auto* plain = new QWidget(&window);
    platform::ui::PlaceInside(plain, 300, 45, 1215, 255);
    EXPECT_EQ(plain->geometry(), QRect(20, 3, 81, 17));

    Place(plain, QRectF(15, 52.5, 1395, 1050));
    EXPECT_EQ(plain->geometry(), QRect(1, 3, 93, 70));
    platform::ui::Move(plain, 550, 130);
    EXPECT_EQ(plain->geometry(), QRect(36, 8, 93, 70));
}

}  // namespace
