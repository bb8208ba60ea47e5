#include "itemform/ItemLinks.h"

#include "data/CItem.h"
#include "data/CollectionType.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/modGeneral.h"

#include <QPointer>
#include <QWidget>

using namespace platform::html;

ItemLinks::ItemLinks(QObject& owner, std::function<std::shared_ptr<CItem>()> item,
                     std::function<void()> mediaChangedInEdit)
    : m_owner(owner), m_item(std::move(item)), m_mediaChangedInEdit(std::move(mediaChangedInEdit))
{ }

void ItemLinks::Run(NavigateRequest& request)
{
    // Commands come from the links of the pages, by their own href. A page
    // the form moves to itself (its detail page's "#pnt") is no command: only
    // the rule for other anchors applies, read from the address it asked for.
    const ElementPtr& link = request.source;
    if (!link || !(link->Is("a") || link->Is("area"))) {
        if (request.url.hasFragment() && !HasItemsToShow())
            request.cancel = true;
        return;
    }
    const QString& href = request.href;
    const int hash = href.indexOf(QLatin1Char('#'));
    if (hash >= 0 && !RunFragment(request, href.mid(hash)))
        return;
    if (href.contains(QLatin1String("fullscreen.htm")))
        ShowThumbnail(request, *link);
    // The APPLY link's own click handler saves.
    if (href.contains(QLatin1String("apply")))
        request.cancel = true;
}

bool ItemLinks::HasItemsToShow()
{
    return MainWindowLink::Current().ItemCount() >= 1 && !Session::Current().NoItemsMark;
}

bool ItemLinks::RunFragment(NavigateRequest& request, const QString& fragment)
{
    if (Session::Current().NoCollectionMark) {
        // No collection bound: the links have nothing to act on.
        request.cancel = true;
        return false;
    }
    const bool ready = MainWindowLink::Current().ItemCount() > 0 && !Session::Current().BusyMark;
    if (fragment == QLatin1String("#val")) {
        if (ready)
            ValuationLink();
    } else if (fragment == QLatin1String("#mul")) {
        if (ready)
            MediaLink();
    } else if (fragment == QLatin1String("#cos")) {
        if (ready)
            CostLink();
    } else if (fragment == QLatin1String("#sch")) {
        if (!HasItemsToShow()) {
            request.cancel = true;
            return false;
        }
        SearchLink();
    } else if (fragment == QLatin1String("#cap")) {
        MainWindowLink::Current().ConfigureCaptions();
    } else if (!HasItemsToShow()) {
        request.cancel = true;
        return false;
    }
    return true;
}

void ItemLinks::ShowThumbnail(NavigateRequest& request, const platform::html::Element& link)
{
    // A thumbnail (the clicked anchor's id is "fsc" and the photograph's ID)
    // opens the photograph full-window; it never loads a page.
    request.cancel = true;
    if (!m_item())
        return;
    bool ok = false;
    const qint32 photographId = link.Id().mid(3).toInt(&ok);
    if (ok)
        MainWindowLink::Current().ShowFullScreenImage(photographId);
}

void ItemLinks::ValuationLink()
{
    switch (static_cast<CollectionType>(Session::Current().CurrentCollectionType)) {
    case CollectionType::Layouts:
        MainWindowLink::Current().ShowLayoutItems();
        break;
    case CollectionType::SpottingGroup:
        MainWindowLink::Current().ShowSpottingItems();
        break;
    case CollectionType::SpottingInventory:
        MainWindowLink::Current().ShowSpottedItems();
        break;
    default:
        // The history is of the bound item: with none bound (its load failed)
        // there is nothing to show, as for the media and cost links.
        if (const std::shared_ptr<CItem> item = m_item()) {
            MainWindowLink::Current().ShowValuationHistory(item);
        }
        break;
    }
    // The item is read afresh unless that would lose the user's changes.
    MainWindowLink& link = MainWindowLink::Current();
    QWidget* main = link.MainWindow();
    const auto current = link.CurrentItem();
    if (main && current && !current->IsDirty()) {
        main->setEnabled(false);
        link.ChooseItem(current->ID(), true);
        main->setEnabled(true);
    }
}

void ItemLinks::MediaLink()
{
    Session::Current().BusyMark = true;
    Session::Current().MediaChangedMark = false;
    MainWindowLink::Current().ShowMedia(0, m_item());
    Session::Current().BusyMark = false;
    const std::shared_ptr<CItem> item = m_item();
    if (!item)
        return;
    if (item->IsDirty()) {
        if (Session::Current().MediaChangedMark)
            m_mediaChangedInEdit();
        return;
    }
    MainWindowLink& link = MainWindowLink::Current();
    QWidget* main = link.MainWindow();
    if (!main)
        return;
    main->setEnabled(false);
    if (Session::Current().MediaChangedMark)
        link.ChangePage(link.CurrentPageKey(), false);
    link.ChooseItem(item->ID(), true);
    main->setEnabled(true);
}

void ItemLinks::SearchLink()
{
    // Taken again once the page has passed on the last keys typed.
    const QPointer<QObject> owner(&m_owner);
    if (MainWindowLink::Current().CheckIfItemNeedsSaved([owner, this] {
            if (owner)
                SearchLink();
        }) != modGeneral::Answer::Cancel)
        MainWindowLink::Current().ShowSearch();
}

void ItemLinks::CostLink()
{
    Session::Current().BusyMark = true;
    if (const std::shared_ptr<CItem> item = m_item()) {
        MainWindowLink::Current().ShowCostSchedule(item->ID(), item->Title());
    }
    Session::Current().BusyMark = false;
}
