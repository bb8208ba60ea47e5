#include "platform/report/BandLayout_p.h"

#include "platform/report/Report.h"

namespace platform::report::detail {

namespace {

// What part of its box a picture prints in: zoomed into the middle of it,
// stretched over it, or cut to it at the screen's 15 twips to the pixel.
QSize ClippedPictureSize(const Picture& picture)
{
    const QSize natural = picture.PictureSize();
    return QSize(std::min(natural.width(), picture.Width() / 15), std::min(natural.height(), picture.Height() / 15));
}

QRect PictureRect(const Picture& picture)
{
    const int left = picture.Left();
    const QSize box(picture.Width(), picture.Height());
    switch (picture.SizeMode()) {
    case PictureSizeMode::Zoom: {
        const QSize fitted = picture.PictureSize().scaled(box, Qt::KeepAspectRatio);
        return QRect(left + (box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2, fitted.width(),
                     fitted.height());
    }
    case PictureSizeMode::Clip: {
        const QSize shown = ClippedPictureSize(picture);
        return QRect(left, 0, shown.width() * 15, shown.height() * 15);
    }
    case PictureSizeMode::Stretch:
        break;
    }
    return QRect(left, 0, box.width(), box.height());
}

// What the page holds of a picture: a file with the size it prints at, or
// an image set by code, scaled once for its box.
void PutPicture(const Picture& picture, PageItem& item)
{
    if (picture.SizeMode() == PictureSizeMode::Clip) {
        const QSize shown = ClippedPictureSize(picture);
        item.image = picture.Image().copy(0, 0, shown.width(), shown.height());
    } else if (picture.File()) {
        item.pictureFile = picture.File();
        item.pixels = Picture::PrintedPixels(item.rect.size());
    } else {
        item.image = picture.PrintImage(QSize(picture.Width(), picture.Height()));
    }
}

}  // namespace

void LayoutPicture(const Picture& picture, QList<PageItem>& items)
{
    const int left = picture.Left();
    const int width = picture.Width();
    const QSize box(width, picture.Height());
    PageItem item;
    item.kind = PageItem::Kind::Image;
    item.rect = QRect(left, 0, width, picture.Height());
    item.lineColor = picture.LineColor();
    if (!picture.HasPicture() || box.isEmpty()) {
        // An empty box prints only its border, when it has one.
        if (item.lineColor.isValid()) {
            item.kind = PageItem::Kind::Rectangle;
            items.append(item);
        }
        return;
    }
    item.rect = PictureRect(picture);
    PutPicture(picture, item);
    if (!item.lineColor.isValid()) {
        items.append(item);
        return;
    }
    PageItem border;
    border.kind = PageItem::Kind::Rectangle;
    border.rect = QRect(left, 0, width, picture.Height());
    border.lineColor = item.lineColor;
    item.lineColor = QColor();
    items.append(item);
    items.append(border);
}

}  // namespace platform::report::detail
