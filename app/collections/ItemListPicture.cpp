/*
 * Finds out why a photograph cannot be shown, taking the cheapest test that settles it, and turns
 * the problem into the list's note.
 */
#include "collections/ItemListPicture.h"

#include "platform/photo/PhotoReader.h"
#include "platform/photo/ThumbnailCache.h"

namespace ItemListPicture {

namespace {

platform::photo::Problem ProblemOf(const QString& path, QSize shown)
{
    using platform::photo::ThumbnailCache;
    // Without a valid size the list has no thumbnail to show, so a None from Inspect is not the
    // answer: it becomes NotAPicture, and the item still gets a note.
    if (!shown.isValid()) {
        const platform::photo::Problem problem = platform::photo::Inspect(path).problem;
        return problem == platform::photo::Problem::None ? platform::photo::Problem::NotAPicture : problem;
    }
    // The page's thumbnail at the screen's pixel ratio: single or double.
    const ThumbnailCache& cache = ThumbnailCache::Instance();
    if (!cache.Ready(path, shown).isEmpty() || !cache.Ready(path, ThumbnailCache::ForScreen(shown, 2)).isEmpty())
        return platform::photo::Problem::None;
    return platform::photo::CheckWhole(path);
}

}  // namespace

QString NotShownText(const QString& path, QSize shown)
{
    const platform::photo::Problem problem = ProblemOf(path, shown);
    return problem == platform::photo::Problem::None ? QString() : platform::photo::Describe(path, problem);
}

}  // namespace ItemListPicture
