#include "platform/html/PageFiles.h"

#include "platform/photo/ThumbnailCache.h"
#include "platform/ui/Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace platform::html {

namespace {

// Whether the view may serve the file; `shown` takes the largest size a
// page's picture shows it at, when the pages give one.
bool MayServe(Browser& browser, const QString& path, QSize* shown)
{
    if (!QFileInfo(path).isFile())
        return false;
    const QString clean = QDir::cleanPath(path);
    bool allowed = false;
    // The program's font faces.
    for (const platform::ui::PageFontFace& face : platform::ui::PageFontFaces())
        if (QDir::cleanPath(face.file) == clean)
            return true;
    std::vector<const Frame*> frames{&browser.Top()};
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame* frame = frames[i];
        for (const auto& child : frame->Frames())
            frames.push_back(child.get());
        if (!frame->Url().isLocalFile())
            continue;
        // The files beside the pages (style sheet, pictures of the templates).
        if (QFileInfo(clean).absolutePath() == QFileInfo(frame->Url().toLocalFile()).absolutePath())
            return true;
        // Pictures the pages show by their path.
        for (const ElementPtr& img : frame->Doc()->ElementsByTagName(QStringLiteral("img"))) {
            const QUrl src = frame->Doc()->ResolveResource(img->Attribute(QStringLiteral("src")).trimmed());
            if (!src.isLocalFile() || QDir::cleanPath(src.toLocalFile()) != clean)
                continue;
            allowed = true;
            if (!shown)
                return true;
            const QSize size(img->Attribute(QStringLiteral("width")).trimmed().toInt(),
                             img->Attribute(QStringLiteral("height")).trimmed().toInt());
            if (!size.isEmpty())
                *shown = shown->expandedTo(size);
        }
    }
    return allowed;
}

SchemeAnswer ServePicture(const QString& path, QSize shown, qreal pixelRatio, QObject* receiver)
{
    // The page is served a thumbnail made at the size it shows the picture,
    // twice that on a high-density screen, never the photograph itself.
    const QSize size = photo::ThumbnailCache::ForScreen(shown, pixelRatio);
    const auto answerOf = [](const photo::Thumbnail& made) {
        SchemeAnswer answer;
        if (!made.file.isEmpty()) {
            answer.kind = SchemeAnswer::Kind::File;
            answer.file = made.file;
        } else if (!made.data.isEmpty()) {
            answer.kind = SchemeAnswer::Kind::Data;
            answer.data = made.data;
        } else {
            return answer;
        }
        answer.mimeType = made.file.endsWith(QLatin1String(".png")) || made.data.startsWith("\x89PNG")
                              ? QByteArrayLiteral("image/png")
                              : QByteArrayLiteral("image/jpeg");
        return answer;
    };
    photo::ThumbnailCache& cache = photo::ThumbnailCache::Instance();
    if (const QString file = cache.Ready(path, size); !file.isEmpty())
        return answerOf(photo::Thumbnail{file, photo::Problem::None, {}});
    // The page goes on showing; the picture fills in once it is made.
    SchemeAnswer answer;
    answer.kind = SchemeAnswer::Kind::Later;
    answer.later = [receiver, path, size, answerOf](std::function<void(const SchemeAnswer&)> reply) {
        photo::ThumbnailCache::Instance().Request(
            path, size, receiver, [reply, answerOf](const photo::Thumbnail& made) { reply(answerOf(made)); });
    };
    return answer;
}

}  // namespace

SchemeAnswer ServePageFile(Browser& browser, const QString& path, qreal pixelRatio, QObject* receiver)
{
    SchemeAnswer answer;
    QSize shown;
    if (!MayServe(browser, path, &shown)) {
        answer.kind = SchemeAnswer::Kind::Denied;
        return answer;
    }
    if (!shown.isEmpty())
        return ServePicture(path, shown, pixelRatio, receiver);
    answer.kind = SchemeAnswer::Kind::File;
    answer.file = path;
    answer.mimeType = QMimeDatabase().mimeTypeForFile(path).name().toUtf8();
    return answer;
}

}  // namespace platform::html
