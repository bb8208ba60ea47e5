#pragma once

#include "platform/photo/PhotoReader.h"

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

// The picture of a file, read by its content whatever its name says and
// turned upright; a null image for a missing, empty or unreadable file.
QImage ReadPicture(const QString& path);

// The picture of a file fitted into a box (pixels) as FitWithin fits it,
// decoded at that size (twice it on a high-density screen) and upright;
// `shown` takes the fitted size. A null image, with what is wrong, for a
// file that cannot be shown.
QImage ReadFitted(const QString& path, QSize box, QSize* shown, platform::photo::Problem* problem = nullptr);

// The warnings of a picture that cannot be loaded or is no picture: the
// program's words, then the file named with what is wrong with it.
QString LoadErrorText(const QString& path, platform::photo::Problem problem);
QString InvalidFormatText(const QString& path, platform::photo::Problem problem);
// What is wrong with a chosen picture file, without decoding it.
platform::photo::Problem PictureProblem(const QString& path);

// True when `name` ends in one of the endings of a pattern such as
// "*.bmp;*.gif;*.jpg", compared without regard to letter case.
bool MatchesPattern(const QString& name, const QString& pattern);

// The chooser filter of a file type entry and its pattern, matched without
// regard to letter case: "Image Files (*.bmp *.gif *.jpg)".
QString ChooserFilter(const QString& entry, const QString& pattern);

}  // namespace PictureFit
