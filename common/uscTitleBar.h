#pragma once

#include <QPointF>
#include <QWidget>

class QLabel;

// The title bar that stands in for the system caption of every dialog: the
// program's icon, the dialog's title and the product name (each with a
// shadow), a close picture, and dragging the bar to move the dialog.
//
// Geometry is kept in twips (15 to a pixel). The bar's height is always 585.
// Two variants are compiled from this one source: the dialog variant shows
// the close picture and has a logo area that passes presses on to the drag
// handling; the utilities variant (RAILKEEP_TITLEBAR_UTILITIES) hides the
// close picture, has no logo area and puts the product name against the
// right edge.
//
// A host sets Caption, treats CloseClicked as its Close or Cancel command and
// handles MoveWindow by moving its window's top-left corner to (x, y) twips.
class uscTitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 585;

    explicit uscTitleBar(QWidget* parent = nullptr);

    // Write-only: the title shown in the bar.
    void SetCaption(const QString& caption);

    // True for the utilities variant (no close picture, no logo area).
    static bool IsUtilitiesVariant();

    // Whether a drag has started and not yet ended.
    bool IsDragging() const { return m_dragging; }

signals:
    void CloseClicked();
    // The position in twips, in screen coordinates, for the host window's top-left corner.
    void MoveWindow(int x, int y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void MoveProductNameRight();
    // Moves an element to a place in twips, which it keeps for the next layout.
    void PlaceTwips(QWidget* w, int left, int top);
    static int Twips(const QWidget* w, int pixels);
    int WidthTwips() const;
    // The drag handling, with the press or release position in the bar's twips.
    void Press(Qt::MouseButtons buttons, Qt::MouseButton button, QPointF twips);
    void Release(Qt::MouseButtons buttons, Qt::MouseButton button, QPointF globalPixels);

    QLabel* m_caption = nullptr;  // lblCaption: the white title
    QLabel* m_captionShadow = nullptr;  // lblCaption2
    QLabel* m_product = nullptr;  // lblCaption3: the white product name
    QLabel* m_productShadow = nullptr;  // lblCaption4
    QLabel* m_icon = nullptr;  // imgIcon
    QLabel* m_close = nullptr;  // imgClose
    QWidget* m_logo = nullptr;  // imgLogo (dialog variant only)

    // Element places in twips (left, top); the widgets follow them.
    QPoint m_iconAt{30, 50};
    bool m_dragging = false;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_closePressed = false;
};
