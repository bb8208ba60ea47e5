#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// How the media windows fit a picture into a box: sizes turned into whole
// screen pixels (twips divided by the screen's twips per pixel, halves to
// even); a picture taller than the box is scaled to the box's height, then
// one wider than the box to its width, both keeping the aspect ratio and
// rounding to whole pixels. A smaller picture is never enlarged.
namespace PictureFit {

// Whole pixels of a twips value, halves to even.
int Pixels(double twips);
// The picture's size shown in a box, both in pixels: the one fitting of the
// item form, the item scroller and the media windows.
QSize FitWithin(QSize picture, QSize box);
// The picture's size (pixels) shown in a box of the given size (twips).
QSize FitInto(QSize picturePixels, int boxWidthTwips, int boxHeightTwips);

// The picture of a file, read by its content whatever its name says; a null
// image for a missing, empty or unreadable file.
QImage ReadPicture(const QString& path);

// True when `name` ends in one of the endings of a pattern such as
// "*.bmp;*.gif;*.jpg", compared without regard to letter case.
bool MatchesPattern(const QString& name, const QString& pattern);

// The chooser filter of a file type entry and its pattern, matched without
// regard to letter case: "Image Files (*.bmp *.gif *.jpg)".
QString ChooserFilter(const QString& entry, const QString& pattern);

}  // namespace PictureFit
