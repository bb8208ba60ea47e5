#pragma once

#include "platform/photo/PhotoReader.h"

#include <QDialog>
#include <QImage>
#include <QRectF>

#include <atomic>
#include <memory>

class CPhotograph;
class QLabel;
class QToolButton;
class uscTitleBar;

// The area under the viewer's menu strip: paints the photograph at its
// present size and place (twips, fractions kept) and the frame around it,
// drawing only the part that falls inside the area.
class frmShowPennetArea : public QWidget {
    Q_OBJECT
public:
    explicit frmShowPennetArea(QWidget* parent);

    // The photograph decoded at the size of its first view, and, zoomed in
    // past that, the part in view decoded at the size it is shown.
    QImage picture;
    QImage detail;
    QRectF detailTwips;
    QRectF pictureTwips;
    QRectF frameTwips;
    bool pictureVisible = false;
    bool frameVisible = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The full-window photograph viewer: the picture fitted to the window in
// steps of two per cent, centred, and zoomed by 1.1 a click. The caller hands
// it a photograph with DisplaySelectedPhotograph and shows it modally only
// when PhotoValid; closing hides it and its opener unloads it.
class frmShowPennet : public QDialog {
    Q_OBJECT
private:
    // Controls, each named after its member.
    uscTitleBar* uscTitleBar1 = nullptr;
    QWidget* picMenu = nullptr;
    QToolButton* cmdZoomOut = nullptr;
    QToolButton* cmdZoomIn = nullptr;
    QLabel* lblClose = nullptr;
    frmShowPennetArea* pctBackDummy = nullptr;

public:
    explicit frmShowPennet(QWidget* parent = nullptr);
    ~frmShowPennet() override;

    // The loaded viewer, loading one when there is none; Unload deletes it.
    static frmShowPennet* Instance();
    static frmShowPennet* Loaded();
    static void Unload();
    // Displays the photograph and, when it could be loaded, shows the viewer
    // modally and unloads it afterwards. False when it was not shown.
    static bool ShowPhotograph(const CPhotograph& photograph);

    // Loads and fits the photograph's picture; does not show the window.
    void DisplaySelectedPhotograph(const CPhotograph& photograph);
    // Loads and fits the picture of a file.
    void DisplayPicture(const QString& path);
    bool PhotoValid() const { return m_photoValid; }
    // What is painted: the first view's decode, and the zoomed part's.
    const QImage& ShownPicture() const { return pctBackDummy->picture; }
    const QImage& ShownDetail() const { return pctBackDummy->detail; }

    // The picture's place and size, and the frame's, in twips.
    QRectF PictureTwips() const { return pctBackDummy->pictureTwips; }
    QRectF FrameTwips() const { return pctBackDummy->frameTwips; }
    // The picture area's size in twips, as the fit compares with it.
    QSizeF AreaTwips() const;

    // The fit of a picture of natural size (twips) to an area (twips).
    static QSizeF FitToWindow(QSizeF picture, QSizeF window);
    // The largest picture side the viewer draws, in pixels.
    static constexpr double kMaxDrawablePixels = 16777215.0;

    void cmdZoomIn_Click();
    void cmdZoomOut_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Closing the window otherwise than by its Close label or title bar.
    void reject() override;

private:
    void Form_Load();
    void Form_Resize();
    void Zoom(bool in);
    void Centre();
    void CloseViewer();
    void Warn(const QString& path, platform::photo::Problem problem);
    // Has the part of the photograph in view decoded at the size it is
    // shown, when the first view's decode is too coarse for it.
    void RequestDetail();

    bool m_photoValid = false;
    QString m_path;
    QSize m_natural;  // the photograph's natural size, upright
    int m_detailRequest = 0;
    // The request the decoding threads are to serve; the earlier ones give up.
    std::shared_ptr<std::atomic_int> m_latestDetail = std::make_shared<std::atomic_int>(0);
};
