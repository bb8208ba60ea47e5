#pragma once

// The files a page view (PageView.h) serves its pages besides their
// documents: the files of the folders its pages come from, the program's
// font faces, and the pictures that IMG elements of its current documents
// name (the collector's photographs by absolute path). A picture shown at a
// size the page gives is served as a thumbnail made at that size (twice it
// on a high-density screen), never as the photograph itself; nothing else is
// served.
//
//     return ServePageFile(browser, url.path(QUrl::FullyDecoded), devicePixelRatioF(), this);

#include "platform/html/Browser.h"
#include "platform/html/Engine.h"

#include <QObject>
#include <QString>

namespace platform::html {

// The answer to a page's request of the file at `path`: denied unless the
// pages may have it; a thumbnail not made yet is answered once it is, unless
// `receiver` has gone by then.
SchemeAnswer ServePageFile(Browser& browser, const QString& path, qreal pixelRatio, QObject* receiver);

}  // namespace platform::html
