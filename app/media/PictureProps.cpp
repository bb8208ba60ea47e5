/*
 * A card widget that shows a framed picture, a title, a genre and a tick or cross, and emits
 * Clicked when used as a button. The constructor lays out the children and puts an event filter on
 * them. Clicks on the bare card reach mouseReleaseEvent, while those on children are settled in
 * eventFilter. SetPhotograph fits a file into the picture area and moves the frame with it.
 */
#include "media/PictureProps.h"

#include "media/PictureFit.h"
#include "platform/core/Twips.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Placement.h"
#include "session/modErrorHandling.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

using platform::ToPixels;
using platform::TwipsPerPixel;
using platform::ui::Place;

// In twips. The box is 60 smaller than the area each way, which leaves 30 on each side before
// SetPhotograph shifts the picture.
constexpr int kAreaLeft = 60, kAreaTop = 60, kAreaWidth = 1455, kAreaHeight = 1215;
constexpr int kBoxWidth = 1395, kBoxHeight = 1155;

// A 32-pixel box with a green tick or a red cross.
QPixmap Mark(bool tick)
{
    QPixmap pixmap(32, 32);
    // A new pixmap holds undefined pixels, so it is cleared before the antialiased strokes are
    // drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(3, 3, 25, 25);
    if (tick) {
        p.setPen(QPen(QColor(0, 150, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygon({QPoint(8, 16), QPoint(14, 22), QPoint(24, 9)}));
    } else {
        p.setPen(QPen(QColor(200, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(9, 9, 22, 22);
        p.drawLine(22, 9, 9, 22);
    }
    return pixmap;
}

QLabel* MarkLabel(QWidget* parent, const char* name, bool tick)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(Mark(tick));
    label->setScaledContents(true);
    // Both marks get this same place, so they are meant to show in turn, as CanBeSaved does it.
    Place(label, 3960, 1020, 480, 480);
    return label;
}

}  // namespace

// Relative to the program's folder; SetPhotograph resolves it with ProgramFile.
QString PictureProps::NotAvailablePicturePath() { return QStringLiteral("openweb800/unav.bmp"); }

PictureProps::PictureProps(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureProps"));
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(ToPixels(4560), ToPixels(1560));

    pctBackDummy = new QWidget(this);
    pctBackDummy->setObjectName(QStringLiteral("pctBackDummy"));
    pctBackDummy->setAutoFillBackground(true);
    Place(pctBackDummy, kAreaLeft, kAreaTop, kAreaWidth, kAreaHeight);
    shpMain = new QFrame(pctBackDummy);
    shpMain->setObjectName(QStringLiteral("shpMain"));
    shpMain->setFrameShape(QFrame::Box);
    shpMain->hide();
    Picture1 = new QLabel(pctBackDummy);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setScaledContents(true);

    lblTitle = new QLabel(QStringLiteral("(none)"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Keeps a title that contains markup from being read as rich text.
    lblTitle->setTextFormat(Qt::PlainText);
    QFont bold(QStringLiteral("Tahoma"), 8);
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTitle->setWordWrap(true);
    Place(lblTitle, 1620, 60, 2475, 495);
    lblGenre = new QLabel(QStringLiteral("(none)"), this);
    lblGenre->setObjectName(QStringLiteral("lblGenre"));
    lblGenre->setTextFormat(Qt::PlainText);
    Place(lblGenre, 1620, 660, 2475, 195);

    imgCrossNo = MarkLabel(this, "imgCrossNo", false);
    imgCrossNo->hide();
    imgTickYes = MarkLabel(this, "imgTickYes", true);

    for (QWidget* w :
         {static_cast<QWidget*>(pctBackDummy), static_cast<QWidget*>(Picture1), static_cast<QWidget*>(lblTitle),
          static_cast<QWidget*>(lblGenre), static_cast<QWidget*>(imgTickYes), static_cast<QWidget*>(imgCrossNo),
          static_cast<QWidget*>(shpMain)})
        w->installEventFilter(this);
    // Comes after pctBackDummy is made, since SetBackColour changes that widget's palette as well.
    SetBackColour(kInactiveBorder);
}

// Colours the card but sets the picture area to kInactiveBorder each time, so selecting a card
// does not recolour the space around its picture.
void PictureProps::SetBackColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    QPalette area = pctBackDummy->palette();
    area.setColor(QPalette::Window, kInactiveBorder);
    pctBackDummy->setPalette(area);
}

QColor PictureProps::BackColour() const { return palette().color(QPalette::Window); }

// True shows the cross and false the tick, and one hides the other. SetCrossVisible and
// SetTickVisible each touch a single mark, so calling them can leave both or neither showing.
void PictureProps::CanBeSaved(bool blnCanBeSaved)
{
    imgCrossNo->setVisible(blnCanBeSaved);
    imgTickYes->setVisible(!blnCanBeSaved);
}

void PictureProps::SetCrossVisible(bool blnCrossVisible) { imgCrossNo->setVisible(blnCrossVisible); }

void PictureProps::SetTickVisible(bool blnTickVisible) { imgTickYes->setVisible(blnTickVisible); }

QString PictureProps::Genre() const { return lblGenre->text(); }

void PictureProps::SetGenre(const QString& strGenre) { lblGenre->setText(strGenre); }

QString PictureProps::Title() const { return lblTitle->text(); }

void PictureProps::SetTitle(const QString& strTitle) { lblTitle->setText(strTitle); }

// A card taken out of selection gets kActiveBorder, not the kInactiveBorder it was built with.
void PictureProps::SetSelected(bool blnSelected) { SetBackColour(blnSelected ? QColor(Qt::white) : kActiveBorder); }

void PictureProps::SetPhotograph(const QString& strPath)
{
    QString path = strPath;
    // Only this exact text brings in the substitute picture; an empty path goes on to the read as
    // it is.
    if (path == QLatin1String("(not available)"))
        path = platform::sys::ProgramFile(NotAvailablePicturePath());
    QSize size;
    const QImage picture =
        PictureFit::ReadFitted(path, QSize(PictureFit::Pixels(kBoxWidth), PictureFit::Pixels(kBoxHeight)), &size);
    if (picture.isNull()) {
        // The card keeps the picture, size and frame it had.
        modErrorHandling::ReportError(QStringLiteral("PictureProps"), QStringLiteral("Photograph (Let)"),
                                      QFileInfo::exists(path) ? QStringLiteral("Invalid picture")
                                                              : QStringLiteral("File not found"));
        return;
    }
    const double w = static_cast<double>(size.width()) * TwipsPerPixel;
    const double h = static_cast<double>(size.height()) * TwipsPerPixel;
    // A little left of and above the centre of the picture area.
    m_picture = QRectF((kAreaWidth - w) / 2 - 15, (kAreaHeight - h) / 2 - 30, w, h);
    // A picture 1395 twips wide lies (1455 - 1395) / 2 - 15 = 15 from the left, and its frame, 15
    // wider on each side, starts at 0.
    m_frame = m_picture.adjusted(-15, -15, 15, 15);
    Picture1->setPixmap(QPixmap::fromImage(picture));
    Place(Picture1, m_picture);
    Place(shpMain, m_frame);
    shpMain->show();
}

void PictureProps::mouseReleaseEvent(QMouseEvent* event)
{
    // A button released after being dragged off the card does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

// Takes over presses, releases and double clicks for the watched children; other events go on as
// usual. Clicked is emitted only for a left release inside the picture, title or genre.
bool PictureProps::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    if (watched == Picture1 || watched == lblTitle || watched == lblGenre) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* w = static_cast<QWidget*>(watched);
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
            w->rect().contains(mouse->position().toPoint()))
            emit Clicked();
        // Returning true stops the event here, so mouseReleaseEvent does not see the same release
        // and emit Clicked a second time.
        return true;
    }
    // The picture area's margin and the two marks take their clicks silently.
    return true;
}
