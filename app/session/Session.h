#pragma once

#include <QString>
#include <memory>

class CFilter;
class CCaptionSet;
class CCollections;

// The shell's state for one run of the program: the open collection, the
// marks that keep commands from running into each other, the item filter.
//
// Start-up makes one session for its run and hands it to the main window,
// which owns it until it closes. The modules and windows reach it through
// Current() rather than being handed the main window, which most of them
// must not depend on. Until a session is installed (the first steps of
// start-up, a test of one window) a standby session of the process answers,
// so Current() always has a session to give.
//
// A test puts the whole state back in one statement:
//   Session::Current() = Session{};
class Session {
public:
    Session() = default;
    Session(const Session&) = default;
    Session& operator=(const Session&) = default;
    Session(Session&&) = default;
    Session& operator=(Session&&) = default;
    // A session that goes while installed hands back to the standby session.
    ~Session();

    // The installed session, else the standby session of the process.
    static Session& Current();
    // Makes this session the one Current() gives until it goes or another is installed.
    void Install();

    // Current collection type: a mode button's index, or the opened collection's
    // type (CollectionType: 1 layouts, 2 spotting, 3 spotting inventory, other
    // values inventories).
    int CurrentCollectionType = 0;
    // ID of the collection being shown.
    long CurrentCollectionID = 0;
    // 800, 1024 or 1280 from the screen width; 0 below 800 pixels.
    int ScreenClass = 0;

    // True while start-up runs; the loading percentages advance only then.
    bool StartupMark = false;
    // Set while start-up, item ordering and page fill or list loading run: the
    // main window drops menu clicks and keys and refuses to close.
    bool LoadingMark = false;
    // Set while a menu or toolbar command runs, a collection is opened or the item
    // form handles a link; cleared when they end, also when they fail.
    bool BusyMark = false;
    // True while the current item list is empty.
    bool NoItemsMark = false;
    // True at start-up and after the open collection was removed.
    bool NoCollectionMark = true;
    // Cleared at start-up and when a collection is opened; set once its list was ordered.
    bool ItemsOrganisedMark = false;
    // False while the shell fills or selects the order combo.
    bool OrderListReadyMark = false;
    // Cleared before the media manager opens, set by it.
    bool MediaChangedMark = false;
    // Set by the print commands, cleared by the report chooser.
    bool ReportForCurrentItemMark = false;
    // True while the item form pane of the item browser is shown.
    bool WebDisplaySwitch = false;
    // The HTMLScroller setting, read once at start-up.
    bool ItemScrollerSwitch = false;
    // "ASC" or "DESC": every ORDER BY key of the item list.
    QString SortDirection = QStringLiteral("ASC");
    // The getting-started window's answer.
    QString GettingStartedAnswer;

    // The run's item filter, made at start-up.
    std::shared_ptr<CFilter> ItemFilter;
    // The open collection's captions; replaced, never changed in place.
    std::shared_ptr<CCaptionSet> CaptionSet;
    // The collections of the current collection type; replaced when reloaded.
    std::shared_ptr<CCollections> CollectionList;
};
