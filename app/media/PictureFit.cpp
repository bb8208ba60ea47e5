#include "media/PictureFit.h"

#include "platform/core/Twips.h"

#include <QFileInfo>
#include <QImageReader>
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
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

bool MatchesPattern(const QString& name, const QString& pattern)
{
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString ending = part.trimmed().mid(1);  // "*.bmp" -> ".bmp"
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
