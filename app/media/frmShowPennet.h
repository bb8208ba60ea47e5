#pragma once

#include <QDialog>
#include <QImage>
#include <QRectF>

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

    QImage picture;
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
    void Warn(const QString& path);

    bool m_photoValid = false;
};
