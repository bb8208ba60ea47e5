// The full-window photograph viewer: the fit in two-per-cent steps, centring,
// zooming both ways, and pictures that cannot be shown.
#include "MediaFixture.h"

#include "common/uscTitleBar.h"
#include "data/CPhotograph.h"
#include "media/frmShowPennet.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

constexpr double kTwips = 15;

class frmShowPennetTest : public testsupport::MediaFixture {
protected:
    void TearDown() override
    {
        frmShowPennet::Unload();
        MediaFixture::TearDown();
    }
    // A photograph of that file, as a caller hands it over.
    const CPhotograph& Photograph(const QString& path)
    {
        photo = std::make_unique<CPhotograph>();
        photo->BeginEdit();
        photo->SetPath(path);
        return *photo;
    }
    std::unique_ptr<CPhotograph> photo;
    // The picture is centred in the area, the frame 15 twips outside it.
    static void ExpectCentred(frmShowPennet& viewer, const char* when)
    {
        const QRectF picture = viewer.PictureTwips();
        const double areaW = Child<frmShowPennetArea>(viewer, "pctBackDummy")->width() * kTwips;
        const double areaH = Child<frmShowPennetArea>(viewer, "pctBackDummy")->height() * kTwips;
        EXPECT_DOUBLE_EQ(picture.left(), (areaW - picture.width()) / 2) << when;
        EXPECT_DOUBLE_EQ(picture.top(), (areaH - picture.height()) / 2) << when;
        EXPECT_EQ(viewer.FrameTwips(), picture.adjusted(-15, -15, 15, 15)) << when;
    }
};

TEST_F(frmShowPennetTest, APictureIsFittedToTheWindowInTwoPerCentSteps)
{
    const QSizeF window(9000, 6000);
    struct Case {
        QSizeF picture;
        QSizeF fitted;
    };
    // Larger: shrunk by two per cent of itself a step until both sides fit.
    QSizeF shrunk(12000, 3000);
    while (shrunk.width() > 9000 || shrunk.height() > 6000)
        shrunk = QSizeF(shrunk.width() - shrunk.width() / 100 * 2, shrunk.height() - shrunk.height() / 100 * 2);
    const Case cases[] = {
        {QSizeF(12000, 3000), shrunk},
        {QSizeF(9000, 6000), QSizeF(9000, 6000)},  // exactly the window: unchanged
        // Smaller: enlarged while the next step still fits both sides.
        {QSizeF(1500, 1500), QSizeF(5994, 5994)},
        {QSizeF(15, 15), QSizeF(15, 15)},  // one pixel: a step changes nothing
    };
    for (const Case& c : cases) {
        const QSizeF fitted = frmShowPennet::FitToWindow(c.picture, window);
        EXPECT_NEAR(fitted.width(), c.fitted.width(), 1e-6) << c.picture.width();
        EXPECT_NEAR(fitted.height(), c.fitted.height(), 1e-6) << c.picture.width();
        EXPECT_LE(fitted.width(), window.width());
        EXPECT_LE(fitted.height(), window.height());
    }
    // The enlarged square's next step would pass the window's height.
    EXPECT_GT(std::nearbyint(5994 / 100.0 * 2 + 5994), 6000);
    // A shrunk picture keeps its proportions.
    EXPECT_NEAR(shrunk.width() / shrunk.height(), 4.0, 1e-9);
}

TEST_F(frmShowPennetTest, TheViewerCentresItsPictureAndZoomsBothWays)
{
    frmShowPennet viewer;
    viewer.DisplaySelectedPhotograph(Photograph(Picture(QStringLiteral("loco.bmp"), 200, 100)));
    ASSERT_TRUE(viewer.PhotoValid());
    const QSizeF fitted = frmShowPennet::FitToWindow(QSizeF(3000, 1500), viewer.AreaTwips());
    EXPECT_EQ(viewer.PictureTwips().size(), fitted);
    EXPECT_GT(fitted.width(), 3000) << "a small picture is enlarged";

    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer, testsupport::kPatience));
    ExpectCentred(viewer, "shown");
    const QSizeF shown = viewer.PictureTwips().size();
    EXPECT_EQ(shown, fitted) << "a layout keeps the size";
    viewer.resize(viewer.width() - 100, viewer.height() - 60);
    ExpectCentred(viewer, "resized");
    EXPECT_EQ(viewer.PictureTwips().size(), shown);

    Child<QToolButton>(viewer, "cmdZoomIn")->click();
    EXPECT_NEAR(viewer.PictureTwips().width(), shown.width() * 1.1, 1e-6);
    EXPECT_NEAR(viewer.PictureTwips().height(), shown.height() * 1.1, 1e-6);
    ExpectCentred(viewer, "zoomed in");
    Child<QToolButton>(viewer, "cmdZoomOut")->click();
    EXPECT_NEAR(viewer.PictureTwips().width(), shown.width(), 1e-6);
    EXPECT_NEAR(viewer.PictureTwips().height(), shown.height(), 1e-6);
    ExpectCentred(viewer, "zoomed out");
    Child<QToolButton>(viewer, "cmdZoomOut")->click();
    EXPECT_NEAR(viewer.PictureTwips().width(), shown.width() / 1.1, 1e-6);
    ExpectCentred(viewer, "zoomed out again");

    // The label closes the viewer.
    testsupport::Click(Child<QLabel>(viewer, "lblClose"));
    EXPECT_FALSE(viewer.isVisible());
}

// The first view shows the whole photograph at each screen class: the fit
// compares with the picture area under the title bar and the menu strip, so
// a photograph as large as the window, or one that fits the window but not
// the area, is not cut at the top and the bottom.
TEST_F(frmShowPennetTest, TheFirstViewShowsTheWholePhotographInItsArea)
{
    const QSize screens[] = {{800, 600}, {1024, 768}, {1280, 1024}};
    for (const QSize& screen : screens) {
        const QSize pictures[] = {screen, {800, 600}, {3000, 1000}, {500, 2000}, {120, 90}};
        for (const QSize& size : pictures) {
            SCOPED_TRACE(QStringLiteral("%1x%2 on %3x%4")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(screen.width())
                             .arg(screen.height())
                             .toStdString());
            // The viewer as large as a screen of that class: what it takes maximised there.
            frmShowPennet viewer;
            viewer.setWindowState(Qt::WindowNoState);
            viewer.setGeometry(QRect(QPoint(0, 0), screen));
            viewer.DisplaySelectedPhotograph(
                Photograph(Picture(QStringLiteral("seen.png"), size.width(), size.height())));
            ASSERT_TRUE(viewer.PhotoValid());
            viewer.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer, testsupport::kPatience));
            const auto* area = Child<frmShowPennetArea>(viewer, "pctBackDummy");
            const QRectF areaTwips(0, 0, area->width() * kTwips, area->height() * kTwips);
            EXPECT_LT(area->height(), screen.height()) << "the area lies below the title bar and the menu strip";
            EXPECT_TRUE(areaTwips.contains(viewer.PictureTwips()))
                << viewer.PictureTwips().width() / kTwips << "x" << viewer.PictureTwips().height() / kTwips
                << " in an area of " << area->width() << "x" << area->height();
            // Fitted: a picture that fits is enlarged until one side meets the area.
            const QSizeF fitted = viewer.PictureTwips().size();
            EXPECT_TRUE(fitted.width() * 1.021 > areaTwips.width() || fitted.height() * 1.021 > areaTwips.height());
            ExpectCentred(viewer, "first view");
            viewer.hide();
        }
    }
}

TEST_F(frmShowPennetTest, AOnePixelPictureNeitherHangsNorZoomsBelowAPixel)
{
    const QString dot = Picture(QStringLiteral("dot.bmp"), 1, 1);
    frmShowPennet viewer;
    // Fitting ends with the step that leaves the picture as it is: the call
    // returns, and the size below is that step's.
    viewer.DisplaySelectedPhotograph(Photograph(dot));
    ASSERT_TRUE(viewer.PhotoValid());
    EXPECT_EQ(viewer.PictureTwips().size(), QSizeF(15, 15));
    viewer.show();
    Child<QToolButton>(viewer, "cmdZoomOut")->click();  // below one pixel: skipped
    EXPECT_EQ(viewer.PictureTwips().size(), QSizeF(15, 15));
    ExpectCentred(viewer, "after a skipped step");
    for (int i = 0; i < 30; ++i)
        Child<QToolButton>(viewer, "cmdZoomIn")->click();
    EXPECT_NEAR(viewer.PictureTwips().width(), 15 * std::pow(1.1, 30), 1e-6);
    viewer.grab();  // paints without trouble

    // A huge picture zoomed far in stops at the largest size that can be
    // drawn; every step before it was taken.
    viewer.DisplaySelectedPhotograph(Photograph(Picture(QStringLiteral("big.bmp"), 600, 400)));
    for (int i = 0; i < 400; ++i)
        Child<QToolButton>(viewer, "cmdZoomIn")->click();
    EXPECT_LE(viewer.PictureTwips().width() / kTwips, frmShowPennet::kMaxDrawablePixels);
    EXPECT_GT(viewer.PictureTwips().width() * 1.1 / kTwips, frmShowPennet::kMaxDrawablePixels);
    viewer.grab();
}

TEST_F(frmShowPennetTest, AMissingOrUnreadablePictureWarnsAndTheShellShowsNoViewer)
{
    AddPhotograph(itemId, QStringLiteral("Gone"), folder.File(QStringLiteral("gone.jpg")), true);
    const QString text = TextFile(QStringLiteral("text.jpg"));
    AddPhotograph(itemId, QStringLiteral("Text"), text, false);
    AddPhotograph(itemId, QStringLiteral("Real"), Picture(QStringLiteral("real.bmp"), 64, 48), false);
    const auto id = [&](const char* title) {
        return Db()
            .Scalar(QStringLiteral("SELECT ID FROM Photographs WHERE Title = ?"), {QLatin1String(title)})
            .toInt();
    };
    // The warning names the file and what is wrong with it.
    const QString warning =
        QStringLiteral("Error loading image file.\r\n\r\nCheck the file name, path and image format is correct.");
    ScriptedPrompter prompts;
    prompts
        .ExpectColoured(
            QStringLiteral("Warning"),
            warning +
                QStringLiteral("\r\n\r\nThe file \"%1\" cannot be found.").arg(folder.File(QStringLiteral("gone.jpg"))),
            Colour())
        .WithButtons({QStringLiteral("OK")});
    prompts.ExpectColoured(
        QStringLiteral("Warning"),
        warning +
            QStringLiteral("\r\n\r\nThe file \"%1\" is not a picture.").arg(folder.File(QStringLiteral("text.jpg"))),
        Colour());
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmShowPennet"), [](QDialog& d) {
        auto& viewer = static_cast<frmShowPennet&>(d);
        EXPECT_TRUE(viewer.isMaximized() || viewer.windowState().testFlag(Qt::WindowMaximized));
        EXPECT_GT(viewer.PictureTwips().width(), 64 * kTwips);
        Child<uscTitleBar>(viewer, "uscTitleBar1")->CloseClicked();
    });
    ASSERT_TRUE(modWindows::ShowPhotograph);
    EXPECT_FALSE(modWindows::ShowPhotograph(id("Gone")));
    EXPECT_FALSE(modWindows::ShowPhotograph(id("Text")));
    EXPECT_NE(frmShowPennet::Loaded(), nullptr) << "a failed display leaves the viewer loaded, hidden";
    EXPECT_TRUE(modWindows::ShowPhotograph(id("Real")));
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_TRUE(prompts.AllShown());
    EXPECT_EQ(frmShowPennet::Loaded(), nullptr);
}

}  // namespace
