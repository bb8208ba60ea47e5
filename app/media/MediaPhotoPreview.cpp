/*
 * Shows one photograph fitted into a fixed area, using a label for the picture and a box frame
 * laid over it. Show reads the file through PictureFit, works out the centred place in twips, and
 * moves label and frame to match; Clear undoes this. Both keep m_shown in step with the label, and
 * Shown reads the two together.
 */
#include "media/MediaPhotoPreview.h"

#include "data/CPhotograph.h"
#include "media/MediaControls.h"
#include "media/PictureFit.h"
#include "platform/core/Twips.h"
#include "tools/LibraryWindow.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>

using LibraryWindow::Place;

MediaPhotoPreview::MediaPhotoPreview(QWidget* page, int left, int top)
{
    pctBackDummy = new QFrame(page);
    pctBackDummy->setObjectName(QStringLiteral("pctBackDummy"));
    pctBackDummy->setAutoFillBackground(true);
    QPalette area = pctBackDummy->palette();
    area.setColor(QPalette::Window, area.color(QPalette::Base));
    pctBackDummy->setPalette(area);
    Place(pctBackDummy, left, top, kAreaWidth, kAreaHeight);
    imgPhoto = new QLabel(pctBackDummy);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setScaledContents(true);
    imgPhoto->hide();
    shpFrame = new QFrame(pctBackDummy);
    shpFrame->setObjectName(QStringLiteral("shpFrame"));
    shpFrame->setFrameShape(QFrame::Box);
    shpFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    shpFrame->hide();
}

// isVisibleTo asks about the label relative to its area only, so this stays true while another tab
// covers the page.
bool MediaPhotoPreview::Shown() const { return imgPhoto->isVisibleTo(pctBackDummy) && !m_shown.isEmpty(); }

void MediaPhotoPreview::Clear()
{
    imgPhoto->clear();
    imgPhoto->hide();
    shpFrame->hide();
    m_shown = QRectF();
}

void MediaPhotoPreview::Show(const CPhotograph& photograph)
{
    MediaControls::Trap("DisplaySelectedPhotograph", [&] {
        QSize size;
        QImage picture;
        if (QFileInfo::exists(photograph.Path())) {
            picture = PictureFit::ReadFitted(
                photograph.Path(), QSize(PictureFit::Pixels(kBoxWidth), PictureFit::Pixels(kBoxHeight)), &size);
        } else {
            // This picture comes at its own size, so only the target size is computed; the label's
            // scaled contents do the shrinking.
            picture = photograph.LoadCustomPicture();
            size = PictureFit::FitInto(picture.size(), kBoxWidth, kBoxHeight);
        }
        imgPhoto->hide();
        if (picture.isNull()) {
            // An empty file or one that holds no whole picture: an empty preview.
            Clear();
            return;
        }
        const double w = static_cast<double>(size.width()) * platform::TwipsPerPixel;
        const double h = static_cast<double>(size.height()) * platform::TwipsPerPixel;
        m_shown = QRectF((kAreaWidth - w) / 2, (kAreaHeight - h) / 2, w, h);
        imgPhoto->setPixmap(QPixmap::fromImage(picture));
        Place(imgPhoto, m_shown);
        imgPhoto->show();
        // The frame lies one pixel outside the picture on each side: a 100 by 80 picture at (10,
        // 10) gets a 102 by 82 frame at (9, 9).
        shpFrame->setGeometry(imgPhoto->x() - 1, imgPhoto->y() - 1, size.width() + 2, size.height() + 2);
        shpFrame->show();
        shpFrame->raise();
    });
}
