/*
 * Builds the thumbnail list of an item as HTML and corrects it while the thumbnails are being
 * made. Take reads the picture sizes into m_entries, Markup turns the entries into a table, and
 * MakeThumbnails requests the sizes the cache does not have ready. Take has to run first, since
 * the other two work from its entries. An answer that reports a problem removes its entry, warns,
 * and writes the whole section again.
 */
#include "itemform/ImagesSection.h"

#include "data/CPhotograph.h"
#include "data/CPhotographs.h"
#include "media/PictureFit.h"
#include "platform/html/Dom.h"
#include "platform/photo/ThumbnailCache.h"

#include <algorithm>

using platform::html::HtmlEscape;

// With its border a 696 by 1056 picture measures 700 by 1060, and is shown at 175 by 265.
QSize ImagesSection::Fit(QSize picture)
{
    // The measuring box has a two-pixel border on each side.
    return PictureFit::FitWithin(picture + QSize(4, 4), QSize(175, 265));
}

void ImagesSection::Take(const CPhotographs& photographs, const Warn& warn)
{
    ++m_generation;
    m_entries.clear();
    for (int i = 1; i <= photographs.Count(); ++i) {
        const auto photograph = photographs.Item(i);
        if (!photograph)
            continue;
        const QString path = photograph->Path();
        if (path.isEmpty())
            break;
        const platform::photo::PhotoInfo info = platform::photo::Inspect(path);
        if (!info.Ok()) {
            warn(path, info.problem);
            continue;
        }
        // The number is the place in the list, so a photograph left out leaves a gap: with the
        // second unreadable, the captions run #1, #3.
        m_entries.push_back(Entry{photograph->ID(), i, Fit(info.size), path, photograph->Title()});
    }
}

QString ImagesSection::Markup() const
{
    QString markup = QStringLiteral("<table width=200 border=0><tr><td>");
    // Path and title go in through one arg call, so a path that contains "%6" is not mistaken for
    // the title's place.
    for (const Entry& entry : m_entries)
        markup +=
            QStringLiteral(
                "<a id=fsc%1 border=0 href='fullscreen.htm'><img id=image%2 width=%3 height=%4 border=1 src='%5'></a>"
                "<div id=image1caption class=bodytext>#%2: %6</div><br>")
                .arg(entry.id)
                .arg(entry.number)
                .arg(entry.shown.width())
                .arg(entry.shown.height())
                .arg(HtmlEscape(entry.path, true), HtmlEscape(entry.title, true));
    return markup + QStringLiteral("</td></tr></table>");
}

void ImagesSection::MakeThumbnails(qreal pixelRatio, const Warn& warn, const Write& write)
{
    platform::photo::ThumbnailCache& cache = platform::photo::ThumbnailCache::Instance();
    const int generation = m_generation;
    for (const Entry& entry : m_entries) {
        const QSize size = platform::photo::ThumbnailCache::ForScreen(entry.shown, pixelRatio);
        if (!cache.Ready(entry.path, size).isEmpty())
            continue;
        // The callback keeps its own copies of id and path, because m_entries can change before
        // the answer comes.
        cache.Request(
            entry.path, size, this,
            [this, generation, id = entry.id, path = entry.path, warn, write](const platform::photo::Thumbnail& made) {
                // Answers for an item no longer shown are dropped.
                if (generation != m_generation || made.problem == platform::photo::Problem::None)
                    return;
                const auto gone =
                    std::remove_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
                if (gone == m_entries.end())
                    return;
                m_entries.erase(gone, m_entries.end());
                warn(path, made.problem);
                write(Markup());
            });
    }
}
