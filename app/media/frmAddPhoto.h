#pragma once

#include "media/frmAddMedia.h"

#include <QRectF>

// The add-photograph dialog: a name, a description and a picture file,
// previewed fitted into its image area; a file that holds no picture is refused.
class frmAddPhoto : public frmAddMedia {
    Q_OBJECT
private:
    // The name box under its own name.
    QLineEdit* txtPhotoName = nullptr;
    QLabel* lblNotes = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QLabel* lblImage = nullptr;
    QFrame* pctImage = nullptr;
    QLabel* imgPicture = nullptr;
    QFrame* shpFrame = nullptr;

public:
    explicit frmAddPhoto(qint32 pennetId, QWidget* parent = nullptr);

    // Shows the picture at that path fitted into the preview area.
    void DisplaySelectedPhotograph(const QString& path);
    // The preview picture's place in the image area, in twips.
    QRectF PreviewTwips() const { return m_preview; }

    // The notes box, read by the media manager after Save.
    QString Notes() const;

    static constexpr int kAreaWidth = 4335;
    static constexpr int kAreaHeight = 2775;

protected:
    void showEvent(QShowEvent* event) override;
    bool AcceptFile(const QString& path) override;
    void FileTaken(const QString& path) override { DisplaySelectedPhotograph(path); }

private:
    QRectF m_preview;
};
