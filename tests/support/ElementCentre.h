#pragma once

#include "platform/html/PageView.h"

#include <QPoint>
#include <QString>
#include <QVariantList>

namespace testsupport {

// The middle of an element of a frame ("1.1": the second frame's second), in
// the view's coordinates, scrolled into view first: where a test's mouse
// click lands on it.
inline QPoint ElementCentre(platform::html::PageView& view, const QString& frame, const QString& id, int waitMs)
{
    const QVariantList xy =
        view.Evaluate(frame,
                      QStringLiteral(
                          "(function () { var el = document.getElementById('%1'); el.scrollIntoView(false);"
                          " var r = el.getBoundingClientRect(); var x = r.left + r.width / 2, y = r.top + r.height / 2;"
                          " for (var w = window; w.frameElement; w = w.parent) {"
                          " var f = w.frameElement.getBoundingClientRect(); x += f.left; y += f.top; }"
                          " return [x, y]; })()")
                          .arg(id),
                      waitMs)
            .toList();
    return QPoint(qRound(xy.value(0).toDouble()), qRound(xy.value(1).toDouble()));
}

}  // namespace testsupport
