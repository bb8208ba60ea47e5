#pragma once

#include "platform/html/PageView.h"
#include "support/RealInput.h"

#include <QPoint>
#include <QString>
#include <QVariantList>

namespace testsupport {

namespace detail {

// The middle of the element a script expression gives, in a frame ("1.1":
// the second frame's second), in the view's coordinates, scrolled into view
// first; nothing when the expression finds no element.
inline QVariantList CentreOf(platform::html::PageView& view, const QString& frame, const QString& element, int waitMs)
{
    return view
        .Evaluate(frame,
                  QStringLiteral(
                      "(function () { var el = %1; if (!el) return []; el.scrollIntoView(false);"
                      " var r = el.getBoundingClientRect(); var x = r.left + r.width / 2, y = r.top + r.height / 2;"
                      " for (var w = window; w.frameElement; w = w.parent) {"
                      " var f = w.frameElement.getBoundingClientRect(); x += f.left; y += f.top; }"
                      " return [x, y]; })()")
                      .arg(element),
                  waitMs)
        .toList();
}

inline QPoint PointOf(const QVariantList& xy)
{
    return QPoint(qRound(xy.value(0).toDouble()), qRound(xy.value(1).toDouble()));
}

}  // namespace detail

// The middle of an element of a frame, by its id: where a test's mouse click
// lands on it.
inline QPoint ElementCentre(platform::html::PageView& view, const QString& frame, const QString& id, int waitMs)
{
    return detail::PointOf(
        detail::CentreOf(view, frame, QStringLiteral("document.getElementById('%1')").arg(id), waitMs));
}

// A click at the first link of a frame whose address ends in `href`, where
// the page shows it, once the view has shown its page.
inline void ClickLink(platform::html::PageView& view, const QString& frame, const QString& href, int waitMs)
{
    view.WaitUntilShown(waitMs);
    const QVariantList xy =
        detail::CentreOf(view, frame, QStringLiteral("document.querySelector(\"a[href$='%1']\")").arg(href), waitMs);
    ASSERT_EQ(xy.size(), 2) << "no link to " << href.toStdString();
    QWidget* target = view.focusProxy() ? view.focusProxy() : &view;
    Click(target, detail::PointOf(xy));
}

}  // namespace testsupport
