/*
 * Works out how large a picture appears in a box and reads picture files at that size. Box sizes
 * given in twips pass through Pixels, and both FitInto and ReadFitted take their sizes from
 * FitWithin. ReadFitted inspects a file before decoding it, so a bad one can be refused early. The
 * rest builds warning texts and handles chooser patterns.
 */
#include "media/PictureFit.h"

#include "platform/core/Twips.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <cmath>

namespace PictureFit {

namespace {
// Nearest whole number, halves to even (the default rounding mode).
long RoundEven(double value) { return std::lrint(value); }
}  // namespace

int Pixels(double twips) { return static_cast<int>(RoundEven(twips / platform::TwipsPerPixel)); }

QSize FitWithin(QSize picture, QSize box)
{
    double h = picture.height();
    double w = picture.width();
    if (h > box.height() && h > 0) {
        const double f = box.height() / h;
        h = RoundEven(h * f);
        w = RoundEven(w * f);
    }
    // Tests the width left by the first step. A 1000 by 400 picture in a 200 by 100 box becomes
    // 250 by 100, then 200 by 80.
    if (w > box.width() && w > 0) {
        const double f = box.width() / w;
        h = RoundEven(h * f);
        w = RoundEven(w * f);
    }
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

QSize FitInto(QSize picturePixels, int boxWidthTwips, int boxHeightTwips)
{
    return FitWithin(picturePixels, QSize(Pixels(boxWidthTwips), Pixels(boxHeightTwips)));
}

QImage ReadPicture(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || file.size() == 0)
        return QImage();
    return platform::photo::Read(path);
}

QImage ReadFitted(const QString& path, QSize box, QSize* shown, platform::photo::Problem* problem)
{
    const platform::photo::PhotoInfo info = platform::photo::Inspect(path);
    if (problem)
        *problem = info.problem;
    // The caller's size is left untouched here, so it means something only with a picture.
    if (!info.Ok())
        return QImage();
    // A long thin picture can round down to nothing: 2000 by 3 in a 200 by 100 box gives 200 by 0,
    // raised to 200 by 1.
    const QSize fitted = FitWithin(info.size, box).expandedTo(QSize(1, 1));
    if (shown)
        *shown = fitted;
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Twice the size is capped at the file's own: 200 by 80 from a 300 by 120 picture is decoded
    // at 300 by 120, not 400 by 160.
    const QSize decoded = ratio > 1 ? (fitted * 2).boundedTo(info.size) : fitted;
    return platform::photo::Read(path, decoded, problem);
}

QString LoadErrorText(const QString& path, platform::photo::Problem problem)
{
    return QStringLiteral("Error loading image file.\r\n\r\nCheck the file name, path and image format is correct.") +
           QStringLiteral("\r\n\r\n") + platform::photo::Describe(path, problem);
}

QString InvalidFormatText(const QString& path, platform::photo::Problem problem)
{
    return QStringLiteral("Invalid picture format\r\n\r\n") + platform::photo::Describe(path, problem);
}

platform::photo::Problem PictureProblem(const QString& path)
{
    const platform::photo::PhotoInfo info = platform::photo::Inspect(path);
    return info.Ok() ? platform::photo::CheckWhole(path) : info.problem;
}

bool MatchesPattern(const QString& name, const QString& pattern)
{
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString ending = part.trimmed().mid(1);  // "*.bmp" -> ".bmp"
        // "*.*" is cut down to ".*" and stands for any name, as does a lone "*".
        if (ending == QLatin1String(".*") || part.trimmed() == QLatin1String("*"))
            return true;
        if (name.endsWith(ending, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString ChooserFilter(const QString& entry, const QString& pattern)
{
    return QStringLiteral("%1 (%2)").arg(entry,
                                         pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' ')));
}

}  // namespace PictureFit
