// The full-window photograph viewer as the collector sees it, maximised by
// the window manager at each screen class: its first view shows the whole
// photograph, all four edges of it inside the picture area.
#include "OnScreen.h"
#include "ProgramFixture.h"
#include "ProgramWindows.h"

#include "data/CItem.h"
#include "media/frmShowPennet.h"
#include "platform/sys/ProgramFolder.h"
#include "shell/modWindows.h"
#include "support/Waits.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <algorithm>

namespace screens {
namespace {

constexpr double kTwips = 15;

// The colours of the bands along a photograph's edges.
const QColor kTop(230, 20, 20);
const QColor kBottom(20, 20, 230);
const QColor kLeft(230, 230, 20);
const QColor kRight(230, 20, 230);

// A photograph with a band of its own colour along each edge, a fiftieth of
// its side wide, so that each edge can be seen on the screen whatever the
// scale it is shown at.
QString EdgedPhotograph(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x3C, 0x5A, 0x50));
    {
        QPainter p(&image);
        const int band = std::max(3, size.height() / 50);
        const int side = std::max(3, size.width() / 50);
        p.fillRect(0, 0, size.width(), band, kTop);
        p.fillRect(0, size.height() - band, size.width(), band, kBottom);
        p.fillRect(0, band, side, size.height() - 2 * band, kLeft);
        p.fillRect(size.width() - side, band, side, size.height() - 2 * band, kRight);
    }
    const QString path = QDir(platform::sys::ProgramFolder())
                             .filePath(QStringLiteral("edged-%1x%2.png").arg(size.width()).arg(size.height()));
    EXPECT_TRUE(image.save(path));
    return path;
}

// Whether the screenshot shows the colour (as drawn, smoothed at its edges).
bool Shows(const QImage& shot, const QColor& colour)
{
    int found = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24 &&
                std::abs(c.blue() - colour.blue()) < 24 && ++found >= 4)
                return true;
        }
    return false;
}

class PhotographViewerTest : public ProgramFixture { };

TEST_F(PhotographViewerTest, TheFirstViewShowsTheWholePhotograph)
{
    const ScreenSize screen = ScreenClasses().front();
    frmMain* main = Start(screen);
    ASSERT_TRUE(main);
    OpenFullCollection(*main, 4);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // As large as the screen, the size of a camera of the day, a panorama and
    // a tall picture.
    const QSize photographs[] = {{screen.width, screen.height}, {800, 600}, {3000, 1000}, {500, 2000}};
    for (const QSize& size : photographs) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        auto row = Db().NewRow(QStringLiteral("Photographs"));
        row.Set(QStringLiteral("PennetID"), main->CurrentItem()->ID());
        row.Set(QStringLiteral("Title"), QStringLiteral("Edged"));
        row.Set(QStringLiteral("Path"), EdgedPhotograph(size));
        const auto id = static_cast<qint32>(row.Update());
        bool looked = false;
        WindowProbe probe([&](const QWidget& window) {
            if (window.objectName() != QLatin1String("frmShowPennet"))
                return;
            looked = true;
            EXPECT_EQ(SettledOnScreen(window), desktop) << "the viewer is not maximised";
            const auto& viewer = static_cast<const frmShowPennet&>(window);
            const auto* area = Child<frmShowPennetArea>(viewer, "pctBackDummy");
            const QRect areaShown = OnScreen(*area);
            ASSERT_FALSE(areaShown.isEmpty());
            EXPECT_TRUE(desktop.contains(areaShown));
            const QRectF picture = viewer.PictureTwips();
            const QRectF pictureShown(areaShown.left() + picture.left() / kTwips,
                                      areaShown.top() + picture.top() / kTwips, picture.width() / kTwips,
                                      picture.height() / kTwips);
            EXPECT_TRUE(QRectF(areaShown).contains(pictureShown))
                << "the picture " << pictureShown.width() << "x" << pictureShown.height() << " at "
                << pictureShown.top() << " in an area of " << areaShown.width() << "x" << areaShown.height() << " at "
                << areaShown.top();
            // What the screen shows of the area: each edge of the photograph.
            QImage shot;
            const auto edges = [&] {
                shot = QGuiApplication::primaryScreen()
                           ->grabWindow(0, areaShown.x(), areaShown.y(), areaShown.width(), areaShown.height())
                           .toImage();
                return Shows(shot, kTop) && Shows(shot, kBottom) && Shows(shot, kLeft) && Shows(shot, kRight);
            };
            EXPECT_TRUE(testsupport::WaitUntil(edges, kWait))
                << "top " << Shows(shot, kTop) << ", bottom " << Shows(shot, kBottom) << ", left " << Shows(shot, kLeft)
                << ", right " << Shows(shot, kRight);
        });
        EXPECT_TRUE(modWindows::ShowPhotograph(id));
        EXPECT_TRUE(looked);
    }
}

}  // namespace
}  // namespace screens
