#pragma once

#include <QRectF>
#include <QWidget>

class QFrame;
class QLabel;

// The photograph card: one photograph as a small card with its picture fitted
// into a framed box, a bold title, a second line (the genre) and a tick or a
// cross mark. A click on the card, its picture, title or genre raises
// Clicked. The card keeps an item ID for its owner. Geometry is fixed, in twips.
class PictureProps : public QWidget {
    Q_OBJECT
private:
    // Controls, each named after its member.
    QWidget* pctBackDummy = nullptr;
    QLabel* Picture1 = nullptr;
    QFrame* shpMain = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblGenre = nullptr;
    QLabel* imgTickYes = nullptr;
    QLabel* imgCrossNo = nullptr;

public:
    explicit PictureProps(QWidget* parent = nullptr);

    // The desktop's colours of window borders that the card's background takes.
    static inline const QColor kInactiveBorder = QColor(0xF4, 0xF7, 0xFC);
    static inline const QColor kActiveBorder = QColor(0xB4, 0xB4, 0xB4);
    // The stand-in shown for a photograph "(not available)", in the program folder.
    static QString NotAvailablePicturePath();

    // True shows the cross and hides the tick; False the reverse.
    void CanBeSaved(bool blnCanBeSaved);
    qint32 PennetID() const { return m_pennetId; }
    void SetPennetID(qint32 lngPennetID) { m_pennetId = lngPennetID; }
    void SetCrossVisible(bool blnCrossVisible);
    QString Genre() const;
    void SetGenre(const QString& strGenre);
    // Shows the picture of the file; "(not available)" shows the stand-in.
    void SetPhotograph(const QString& strPath);
    // White when selected, the active-border colour when not.
    void SetSelected(bool blnSelected);
    void SetTickVisible(bool blnTickVisible);
    QString Title() const;
    void SetTitle(const QString& strTitle);

    // The card's background colour.
    QColor BackColour() const;
    // The picture's and frame's places in the picture area, in twips.
    QRectF PictureTwips() const { return m_picture; }
    QRectF FrameTwips() const { return m_frame; }

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetBackColour(const QColor& colour);

    qint32 m_pennetId = 0;
    QRectF m_picture;
    QRectF m_frame;
};
