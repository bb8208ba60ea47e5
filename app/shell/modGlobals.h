#pragma once

#include <QString>
#include <memory>

class CFilter;
class CCaptionSet;
class CCollections;

// Program-wide values of the main program's shell: one value each for the
// whole process. Their owners and readers are named beside each value.
namespace modGlobals {

// Current collection type: a mode button's index, or the opened collection's
// type (1 layouts, 2 spotting, 3 spotting inventory, other values inventories).
inline int CurrentCollectionType = 0;
// ID of the collection being shown.
inline long CurrentCollectionID = 0;
// 800, 1024 or 1280 from the screen width; 0 below 800 pixels.
inline int ScreenClass = 0;

// True while start-up runs; the loading percentages advance only then.
inline bool StartupMark = false;
// Set while start-up, item ordering and page fill or list loading run: the
// main window drops menu clicks and keys and refuses to close.
inline bool LoadingMark = false;
// Set while a menu or toolbar command runs, a collection is opened or the item
// form handles a link; cleared when they end, also when they fail.
inline bool BusyMark = false;
// True while the current item list is empty.
inline bool NoItemsMark = false;
// True at start-up and after the open collection was removed.
inline bool NoCollectionMark = true;
// Cleared at start-up and when a collection is opened; set once its list was ordered.
inline bool ItemsOrganisedMark = false;
// False while the shell fills or selects the order combo.
inline bool OrderListReadyMark = false;
// Cleared before the media manager opens, set by it.
inline bool MediaChangedMark = false;
// Set by the print commands, cleared by the report chooser.
inline bool ReportForCurrentItemMark = false;
// True while the item form pane of the item browser is shown.
inline bool WebDisplaySwitch = false;
// The HTMLScroller setting, read once at start-up.
inline bool ItemScrollerSwitch = false;
// "ASC" or "DESC": every ORDER BY key of the item list.
inline QString SortDirection = QStringLiteral("ASC");
// The getting-started window's answer.
inline QString GettingStartedAnswer;

// The process-wide item filter, made at start-up.
inline std::shared_ptr<CFilter> ItemFilter;
// The open collection's captions; replaced, never changed in place.
inline std::shared_ptr<CCaptionSet> CaptionSet;
// The collections of the current collection type; replaced when reloaded.
inline std::shared_ptr<CCollections> CollectionList;

}  // namespace modGlobals
