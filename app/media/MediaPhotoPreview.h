#pragma once

#include <QRectF>

class CPhotograph;
class QFrame;
class QLabel;
class QWidget;

// The preview on the media manager's photographs tab: the chosen photograph
// fitted into its box, upright, centred in a plain area with a thin frame
// around it. Places are kept in twips, as the window lays out its controls.
class MediaPhotoPreview {
public:
    // The preview box and the area around it.
    static constexpr int kBoxWidth = 4035;
    static constexpr int kBoxHeight = 2635;
    static constexpr int kAreaWidth = 4155;
    static constexpr int kAreaHeight = 3105;

    // Makes the area on `page`, its top left corner at (left, top) twips.
    MediaPhotoPreview(QWidget* page, int left, int top);

    // Shows the photograph, decoded at the size the box shows it; a missing
    // file shows the stand-by picture, one that holds no whole picture none.
    void Show(const CPhotograph& photograph);
    void Clear();

    // The picture's place in the area (twips); empty when none is shown.
    QRectF Twips() const { return m_shown; }
    bool Shown() const;

private:
    QFrame* pctBackDummy = nullptr;
    QLabel* imgPhoto = nullptr;
    QFrame* shpFrame = nullptr;
    QRectF m_shown;
};
