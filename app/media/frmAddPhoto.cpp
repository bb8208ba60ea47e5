/*
 * Adds a picture test and a preview to the shared add dialog. Browse in the base class calls
 * AcceptFile, which reads the file and refuses it if no picture comes out, and after the path box
 * is set FileTaken leads to DisplaySelectedPhotograph, which reads the file again and shows it
 * fitted. The preview's size is worked out in pixels but kept and placed in twips.
 */
#include "media/frmAddPhoto.h"

#include "media/PictureFit.h"
#include "platform/core/Twips.h"
#include "platform/ui/TypingLimit.h"
#include "session/PictureLoadError.h"
#include "tools/LibraryWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using LibraryWindow::Place;

namespace {
const frmAddMedia::Design kDesign{
    "frmAddPhoto",       "Photographs", "photograph", "Image Path:", "Open Item Image",
    "*.bmp;*.gif;*.jpg", "Image Files", 6495,         7920,          platform::ui::FileKind::Pictures};
constexpr int kAreaLeft = 1440;
constexpr int kAreaTop = 1620;
}  // namespace

frmAddPhoto::frmAddPhoto(qint32 pennetId, QWidget* parent) : frmAddMedia(kDesign, pennetId, parent)
{
    // A second pointer to the base class's box, not a new control; only the object name changes,
    // and base code goes on using txtName.
    txtPhotoName = txtName;
    txtPhotoName->setObjectName(QStringLiteral("txtPhotoName"));

    // Photograph notes are not asked for here: the box stays hidden and empty.
    lblNotes = new QLabel(QStringLiteral("Notes:"), Frame1);
    lblNotes->setObjectName(QStringLiteral("lblNotes"));
    lblNotes->hide();
    txtNotes = new QPlainTextEdit(Frame1);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    platform::ui::LimitTyping(txtNotes, 255);
    txtNotes->hide();

    lblImage = new QLabel(QStringLiteral("Image:"), Frame1);
    lblImage->setObjectName(QStringLiteral("lblImage"));
    Place(lblImage, 120, kAreaTop, 1300, 285);
    pctImage = new QFrame(Frame1);
    pctImage->setObjectName(QStringLiteral("pctImage"));
    Place(pctImage, kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight);
    imgPicture = new QLabel(pctImage);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    // The label scales its pixmap to its own size, so the full picture can be handed over and the
    // label's geometry does the fitting.
    imgPicture->setScaledContents(true);
    imgPicture->hide();
    // The frame is a sibling of the area so that it can lie outside it.
    shpFrame = new QFrame(Frame1);
    shpFrame->setObjectName(QStringLiteral("shpFrame"));
    shpFrame->setFrameShape(QFrame::Box);
    // The frame lies on top of the picture, so mouse events have to pass through it.
    shpFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    shpFrame->hide();

    // The image area ends at 1620 + 2775 = 4395, so the path row starts below it at 4620.
    PlaceCommon(6280, 4620);
}

// The base handler goes first because it applies the colour scheme at the first show; the fill is
// switched off after that.
void frmAddPhoto::showEvent(QShowEvent* event)
{
    frmAddMedia::showEvent(event);
    // The frame is a line around the picture: it never paints over it.
    shpFrame->setAutoFillBackground(false);
}

bool frmAddPhoto::AcceptFile(const QString& path)
{
    if (!PictureFit::ReadPicture(path).isNull())
        return true;
    // A file that holds no picture is refused: the path box keeps what it held.
    cmdApply->setEnabled(false);
    // Save was just disabled and stays so, even with an earlier path in the box, until a text
    // change or a new show runs CheckApplyEnabled.
    ShowBox(QStringLiteral("Warning"), QStringLiteral("Invalid picture format"));
    return false;
}

// An empty path or an unreadable picture returns before anything is changed, so the earlier
// preview stays.
void frmAddPhoto::DisplaySelectedPhotograph(const QString& path)
{
    if (path.isEmpty())
        return;
    const QImage picture = PictureFit::ReadPicture(path);
    if (picture.isNull()) {
        ShowBox(QStringLiteral("Warning"), PictureLoadError(path));
        return;
    }
    pctImage->hide();
    const QSize size = PictureFit::FitInto(picture.size(), kAreaWidth, kAreaHeight);
    const double w = static_cast<double>(size.width()) * platform::TwipsPerPixel;
    const double h = static_cast<double>(size.height()) * platform::TwipsPerPixel;
    m_preview = QRectF(0, 0, w, h);
    imgPicture->setPixmap(QPixmap::fromImage(picture));
    Place(imgPicture, 0, 0, static_cast<int>(w), static_cast<int>(h));
    imgPicture->show();
    // The frame stands 15 twips outside the picture on each side: a 3000 by 2000 picture gets a
    // frame at 1425, 1605 of 3030 by 2030.
    Place(shpFrame, kAreaLeft - 15, kAreaTop - 15, static_cast<int>(w) + 30, static_cast<int>(h) + 30);
    shpFrame->show();
    shpFrame->raise();
    pctImage->show();
}

QString frmAddPhoto::Notes() const { return txtNotes->toPlainText(); }
