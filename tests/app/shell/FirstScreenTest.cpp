// The start's reading ahead on a thread of its own, without the windows: the
// thread sanitizer's build runs this program in place of the window suites.
#include "shell/FirstScreen.h"
#include "platform/ui/Fonts.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// While the faces and the welcome picture are read on their own thread, the
// program's thread goes on using the faces' table and may make a main window
// (which takes the picture); once the reading is done the faces are
// registered and the picture read ahead is given to one window only.
TEST(FirstScreenTest, TheReadingAheadIsHandedToTheProgramsThreadOnce)
{
    testsupport::TempProgramFolder folder(false);
    ASSERT_TRUE(QFile::exists(folder.File(QStringLiteral("Schemes/Splash.jpg"))));

    std::future<void> reading = FirstScreen::StartReading();
    EXPECT_FALSE(platform::ui::SubstituteFontFamily(QStringLiteral("Arial")).isEmpty());
    const QImage early = FirstScreen::TakeWelcomePicture();
    reading.get();
    platform::ui::LoadFirstScreenFonts();

    EXPECT_FALSE(early.isNull());
    EXPECT_LE(early.width(), 480);
    // The picture read ahead waits for the next window, whether or not the
    // early one came before the reading had stored it; after that the file
    // is read again, and a file gone gives no picture.
    FirstScreen::TakeWelcomePicture();
    ASSERT_TRUE(QFile::remove(folder.File(QStringLiteral("Schemes/Splash.jpg"))));
    EXPECT_TRUE(FirstScreen::TakeWelcomePicture().isNull()) << "the picture read ahead was given twice";
}

}  // namespace
