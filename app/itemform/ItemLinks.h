#pragma once

// The item page's links as commands: "#val" (the valuation history, or the
// layout's or spotting's items), "#mul" (photographs, clips and documents),
// "#cos" (the cost schedule), "#sch" (search), "#cap" (captions), a
// thumbnail (the photograph full-window) and APPLY. After a dialog, the
// item is read afresh unless that would lose the collector's changes.
#include "platform/html/Browser.h"

#include <QObject>

#include <functional>
#include <memory>

class CItem;

class ItemLinks {
public:
    // `owner` is the form the links are of; `item` gives the item it shows;
    // `mediaChangedInEdit` is told when the media changed while the item
    // has unsaved changes.
    ItemLinks(QObject& owner, std::function<std::shared_ptr<CItem>()> item, std::function<void()> mediaChangedInEdit);

    // Acts on a navigation of the page that a link asked for; cancels what
    // is no page to go to.
    void Run(platform::html::NavigateRequest& request);

private:
    // A command of a link's fragment; false when the navigation was
    // cancelled and nothing more is to be done.
    bool RunFragment(platform::html::NavigateRequest& request, const QString& fragment);
    void ShowThumbnail(platform::html::NavigateRequest& request, const platform::html::Element& link);
    // Whether the collection has items and the shell shows them.
    static bool HasItemsToShow();
    void ValuationLink();
    void MediaLink();
    void CostLink();
    void SearchLink();

    QObject& m_owner;
    std::function<std::shared_ptr<CItem>()> m_item;
    std::function<void()> m_mediaChangedInEdit;
};
