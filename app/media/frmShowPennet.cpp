/*
 * Shows one photograph in a maximised window, fitted at first and then zoomed in steps.
 * ShowPhotograph drives it: it gets the single viewer, loads the picture, runs the window modally
 * and deletes it afterwards. The picture's size and place are kept in twips in the picture area,
 * which turns them into pixels only when painting. Loading and zooming set the size, while Centre
 * alone works out the position, so a change of size has to be followed by Centre. Closing hides
 * the window, and ShowPhotograph then unloads it.
 */
#include "media/frmShowPennet.h"

#include "common/uscTitleBar.h"
#include "data/CPhotograph.h"
#include "media/PictureFit.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ToolGlyphs.h"
#include "session/PictureLoadError.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

using platform::TwipsPerPixel;

constexpr int kDesignWidth = 11400;
constexpr int kDesignHeight = 7605;
constexpr int kMenuHeight = 480;
constexpr int kCloseMargin = 200;
const QColor kMenuColour(231, 233, 216);

// The one viewer made by Instance, or null. Unload deletes it, and the close-down closer reads it.
frmShowPennet* g_loaded = nullptr;

double Px(double twips) { return twips / TwipsPerPixel; }

// A whole twip, halves to even.
double WholeTwip(double twips) { return std::nearbyint(twips); }

}  // namespace

// ---- picture area ----------------------------------------------------------------

frmShowPennetArea::frmShowPennetArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pctBackDummy"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    setPalette(p);
}

// Draws the picture first and its outline second, each cut to the visible area. A picture with no
// width or height is passed over, which also keeps the scale divisions below from dividing by
// zero.
void frmShowPennetArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (pictureVisible && !picture.isNull() && pictureTwips.width() > 0 && pictureTwips.height() > 0) {
        // Only the visible part is drawn: the picture may be far larger than
        // the area, and the painter is handed small coordinates throughout.
        const QRectF target(Px(pictureTwips.left()), Px(pictureTwips.top()), Px(pictureTwips.width()),
                            Px(pictureTwips.height()));
        const QRectF shown = target.intersected(QRectF(rect()));
        if (!shown.isEmpty()) {
            const double sx = picture.width() / target.width();
            const double sy = picture.height() / target.height();
            // Maps the visible part back to picture pixels. With a target 1000 wide starting at
            // -100, an area 800 wide and a picture of 2000 pixels, sx is 2, so the source starts
            // at 200 and is 1600 wide.
            const QRectF source((shown.left() - target.left()) * sx, (shown.top() - target.top()) * sy,
                                shown.width() * sx, shown.height() * sy);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(shown, picture, source);
        }
    }
    if (frameVisible) {
        const QRectF frame(Px(frameTwips.left()), Px(frameTwips.top()), Px(frameTwips.width()),
                           Px(frameTwips.height()));
        // The clip reaches one pixel beyond the area, so a side of the frame that lies outside
        // stays out of sight instead of being drawn along the area's edge.
        const QRectF shown = frame.intersected(QRectF(rect()).adjusted(-1, -1, 1, 1));
        if (!shown.isEmpty()) {
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            // A one-pixel pen makes drawRect cover one pixel more than the given width and height,
            // hence the subtraction.
            painter.drawRect(shown.adjusted(0, 0, -1, -1));
        }
    }
}

// ---- window --------------------------------------------------------------------

frmShowPennet::frmShowPennet(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmShowPennet"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The design size counts only when no primary screen is found; otherwise the screen's working
    // area replaces it.
    resize(platform::ToPixels(kDesignWidth), platform::ToPixels(kDesignHeight));
    // Maximised: the window takes the screen's working area from the start.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));

    picMenu = new QWidget(this);
    picMenu->setObjectName(QStringLiteral("picMenu"));
    picMenu->setAutoFillBackground(true);
    QPalette menuPalette = picMenu->palette();
    menuPalette.setColor(QPalette::Window, kMenuColour);
    picMenu->setPalette(menuPalette);

    cmdZoomOut = new QToolButton(picMenu);
    cmdZoomOut->setObjectName(QStringLiteral("cmdZoomOut"));
    cmdZoomOut->setToolTip(QStringLiteral("Zoom Out"));
    cmdZoomOut->setIcon(platform::ui::ToolGlyph(platform::ui::Glyph::ZoomOut, 18));
    cmdZoomOut->setIconSize(QSize(18, 18));
    cmdZoomOut->setToolButtonStyle(Qt::ToolButtonIconOnly);
    cmdZoomOut->setAutoRaise(true);
    cmdZoomOut->setGeometry(4, 4, 24, 24);
    cmdZoomIn = new QToolButton(picMenu);
    cmdZoomIn->setObjectName(QStringLiteral("cmdZoomIn"));
    cmdZoomIn->setToolTip(QStringLiteral("Zoom In"));
    cmdZoomIn->setIcon(platform::ui::ToolGlyph(platform::ui::Glyph::ZoomIn, 18));
    cmdZoomIn->setIconSize(QSize(18, 18));
    cmdZoomIn->setToolButtonStyle(Qt::ToolButtonIconOnly);
    cmdZoomIn->setAutoRaise(true);
    cmdZoomIn->setGeometry(32, 4, 24, 24);
    lblClose = new QLabel(QStringLiteral("Close"), picMenu);
    lblClose->setObjectName(QStringLiteral("lblClose"));
    lblClose->setCursor(Qt::PointingHandCursor);
    lblClose->adjustSize();
    // A label has no clicked signal, so eventFilter watches its mouse releases and makes it act as
    // a button.
    lblClose->installEventFilter(this);

    pctBackDummy = new frmShowPennetArea(this);

    connect(cmdZoomIn, &QToolButton::clicked, this, &frmShowPennet::cmdZoomIn_Click);
    connect(cmdZoomOut, &QToolButton::clicked, this, &frmShowPennet::cmdZoomOut_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmShowPennet::CloseViewer);

    static bool closerRegistered = false;
    if (!closerRegistered) {
        closerRegistered = true;
        // Close-down ends a display that is up (its opener then unloads the
        // viewer) and unloads one left loaded by a failed display.
        modGeneral::RegisterSecondaryWindowCloser("frmShowPennet", [] {
            if (!g_loaded)
                return;
            // While the viewer is visible, ShowPhotograph is still waiting in RunModal with a
            // pointer to it, so it is only hidden here; deleting it would pull it from under that
            // call.
            if (g_loaded->isVisible())
                g_loaded->hide();
            else
                Unload();
        });
    }
    // All the children exist by now, which both calls need: they use them without null checks.
    Form_Load();
    Form_Resize();
}

frmShowPennet::~frmShowPennet()
{
    if (g_loaded == this)
        g_loaded = nullptr;
}

// Makes the viewer on first use, without a parent, so no other window deletes it; it lasts until
// Unload.
frmShowPennet* frmShowPennet::Instance()
{
    if (!g_loaded)
        g_loaded = new frmShowPennet();
    return g_loaded;
}

frmShowPennet* frmShowPennet::Loaded() { return g_loaded; }

// Does nothing when no viewer is loaded. Pointers obtained earlier from Instance or Loaded are
// dead after this call.
void frmShowPennet::Unload()
{
    delete g_loaded;
    g_loaded = nullptr;
}

// Returns false if the picture could not be read; the warning has been shown by then, and the
// viewer stays loaded but hidden, for the next call to reuse. Otherwise it returns true once the
// user has closed the window.
bool frmShowPennet::ShowPhotograph(const CPhotograph& photograph)
{
    frmShowPennet* viewer = Instance();
    viewer->DisplaySelectedPhotograph(photograph);
    if (!viewer->PhotoValid())
        return false;
    platform::ui::RunModal(*viewer);
    Unload();
    return true;
}

void frmShowPennet::Form_Load() { uscTitleBar1->SetCaption(QStringLiteral("Photograph Viewer")); }

QSizeF frmShowPennet::AreaTwips() const
{
    return QSizeF(static_cast<double>(pctBackDummy->width()) * TwipsPerPixel,
                  static_cast<double>(pctBackDummy->height()) * TwipsPerPixel);
}

// Fits in steps of two per cent, not exactly. Shrinking 10000 by 5000 into 9700 by 9000 goes
// through 9800 by 4900 and stops at 9604 by 4802. Growing 1000 by 500 into 1050 by 1000 gives 1020
// by 510, then 1040 by 520; the next width, 1061, would be too wide.
QSizeF frmShowPennet::FitToWindow(QSizeF picture, QSizeF window)
{
    double w = picture.width();
    double h = picture.height();
    const double W = window.width();
    const double H = window.height();
    // Written as a negation so that a side that is not a number is caught as well. Without this
    // test, a window with no area would shrink the picture towards nothing.
    if (!(w > 0 && h > 0 && W > 0 && H > 0))
        return picture;
    if (w > W || h > H) {
        // Each side loses two per cent of itself a step, so the proportions stay.
        while (w > W || h > H) {
            w = w - w / 100 * 2;
            h = h - h / 100 * 2;
        }
    } else if (w < W || h < H) {
        while (w < W || h < H) {
            // The next size is tried before it is taken, so growing never passes the window.
            // Rounding can swallow a step: 24 gives 24.48 and stays 24, while 26 gives 26.52 and
            // becomes 27.
            const double nextW = WholeTwip(w / 100 * 2 + w);
            const double nextH = WholeTwip(h / 100 * 2 + h);
            if (nextW > W || nextH > H)
                break;
            // A picture so small that a step, rounded, leaves it as it is
            // stays at that size.
            if (nextW == w && nextH == h)
                break;
            w = nextW;
            h = nextH;
        }
    }
    return QSizeF(w, h);
}

void frmShowPennet::DisplaySelectedPhotograph(const CPhotograph& photograph) { DisplayPicture(photograph.Path()); }

// Reads the file, fits it and leaves it centred in the area. On failure the area stays hidden and
// PhotoValid turns false, which ShowPhotograph checks before it shows the window.
void frmShowPennet::DisplayPicture(const QString& path)
{
    m_photoValid = true;
    pctBackDummy->hide();
    pctBackDummy->pictureVisible = false;
    const QImage picture = PictureFit::ReadPicture(path);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        Warn(path);
        m_photoValid = false;
        return;
    }
    pctBackDummy->picture = picture;
    const QSizeF natural(static_cast<double>(picture.width()) * TwipsPerPixel,
                         static_cast<double>(picture.height()) * TwipsPerPixel);
    // Fitted to the area the picture is shown in, below the title bar and the
    // menu strip: fitted to the whole window, it would be cut at the top and
    // the bottom at its first view.
    Form_Resize();
    // The picture's pixels were turned into twips above, because the area is measured in twips
    // too.
    const QSizeF fitted = FitToWindow(natural, AreaTwips());
    QRectF& place = pctBackDummy->pictureTwips;
    // Only the size is set here; the old position remains until the closing Form_Resize calls
    // Centre.
    place.setSize(fitted);
    pctBackDummy->frameTwips = place.adjusted(-15, -15, 15, 15);
    pctBackDummy->frameVisible = true;
    pctBackDummy->show();
    // The first layout gave the area its size for the fitting; this one centres the picture at its
    // new size and places the frame again to match.
    Form_Resize();
}

void frmShowPennet::Warn(const QString& path)
{
    CVZGenericBox::Instance().GenericBox(QStringLiteral("Warning"), PictureLoadError(path), modGeneral::FormColour(),
                                         false, false, true, false);
}

// A resize moves the picture back to the middle but keeps its size, so the zoom reached so far is
// not lost.
void frmShowPennet::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmShowPennet::Form_Resize()
{
    try {
        const int top = uscTitleBar::kHeight + kMenuHeight;
        uscTitleBar1->setGeometry(0, 0, width(), platform::ToPixels(uscTitleBar::kHeight));
        picMenu->setGeometry(0, platform::ToPixels(uscTitleBar::kHeight), width(), platform::ToPixels(kMenuHeight));
        // The picture area takes what is left below the title bar and menu strip. In a window
        // shorter than those two its height becomes zero, not negative.
        pctBackDummy->setGeometry(0, platform::ToPixels(top), width(), std::max(0, height() - platform::ToPixels(top)));
        lblClose->move(width() - platform::ToPixels(kCloseMargin) - lblClose->width(),
                       (picMenu->height() - lblClose->height()) / 2);
        Centre();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmShowPennet"), QStringLiteral("Form_Resize"), e.Description());
    }
}

// Needs the area's final geometry, so Form_Resize calls it last.
void frmShowPennet::Centre()
{
    pctBackDummy->pictureVisible = false;
    QRectF& place = pctBackDummy->pictureTwips;
    const double areaW = static_cast<double>(pctBackDummy->width()) * TwipsPerPixel;
    const double areaH = static_cast<double>(pctBackDummy->height()) * TwipsPerPixel;
    // A picture larger than the area gets a negative offset and is cut equally on both sides:
    // 12000 wide in an area of 9000 starts at -1500.
    place.moveTo((areaW - place.width()) / 2, (areaH - place.height()) / 2);
    // The frame is derived from the picture's place each time, 15 twips outside it, so the two
    // cannot drift apart.
    pctBackDummy->frameTwips = place.adjusted(-15, -15, 15, 15);
    pctBackDummy->pictureVisible = !pctBackDummy->picture.isNull();
    pctBackDummy->update();
}

// Zooming out divides by the factor used for zooming in, so one step each way returns to the
// starting size, apart from floating-point rounding: 1000 becomes 1100 and then 1000 again.
// Multiplying by 0.9 would end at 990.
void frmShowPennet::Zoom(bool in)
{
    QRectF& place = pctBackDummy->pictureTwips;
    const double h = in ? place.height() * 1.1 : place.height() / 1.1;
    const double w = in ? place.width() * 1.1 : place.width() / 1.1;
    // A step to a size that cannot be drawn, or below one pixel, is skipped.
    const auto drawable = [](double twips) {
        return std::isfinite(twips) && twips >= TwipsPerPixel && twips / TwipsPerPixel <= kMaxDrawablePixels;
    };
    // Both sides are tested before anything is stored, so a refused step leaves the picture as it
    // was and never changes one side alone.
    if (!drawable(h) || !drawable(w))
        return;
    pctBackDummy->pictureVisible = false;
    place.setSize(QSizeF(w, h));
    Centre();
}

void frmShowPennet::cmdZoomIn_Click() { Zoom(true); }

void frmShowPennet::cmdZoomOut_Click() { Zoom(false); }

bool frmShowPennet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblClose && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The label keeps the mouse while a button is down, so a release elsewhere arrives here
        // too. Testing the position lets the user drag off the label to call off the click.
        if (mouse->button() == Qt::LeftButton && lblClose->rect().contains(mouse->position().toPoint())) {
            CloseViewer();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Leaving out the base handler keeps QDialog from turning Escape into reject or Enter into a press
// of a default button.
void frmShowPennet::keyPressEvent(QKeyEvent* event)
{
    // The viewer has no keyboard commands, Escape among them.
    event->accept();
}

// Only hides: this runs inside the viewer's own event handling, so deleting it is left to
// ShowPhotograph once RunModal has returned.
void frmShowPennet::CloseViewer() { hide(); }

// A close request from the window system reaches a visible dialog through reject, so it ends the
// display in the same way.
void frmShowPennet::reject() { CloseViewer(); }
