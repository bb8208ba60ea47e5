/*
 * Switches the main window's tools on and off to suit the open collection, its item count and the
 * sort direction, and sets the captions that vary with mode and collection. Null-ended tables of
 * tool names are walked by one helper, and a tool may stand in several tables, so the last setting
 * made decides. EnableMenus works the whole state out afresh from the session's marks and the
 * stored item count, which must therefore be up to date before it runs. Page fetching and closing
 * a collection both rely on this.
 */
#include "shell/modMenus.h"

#include "data/CCaptionSet.h"
#include "data/CFilter.h"
#include "data/CItem.h"
#include "data/CollectionType.h"
#include "itemform/uscItemForm.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "shell/frmMain.h"
#include "shell/modCollections.h"

namespace modGeneral {

namespace {

// Size of the last ordered list: OrganiseItems stores it through SetItemCount, and closing the
// collection zeroes it. EnableMenus tells an empty list from a filled one by this number alone.
int g_itemCount = 0;

// Looked up afresh on each use and null while there is no main window, so callers must test the
// result.
platform::ui::ToolBands* Bar()
{
    frmMain* main = frmMain::Instance();
    return main ? &main->Tools() : nullptr;
}

// The table must end in nullptr, the loop's only stop. Without a main window nothing happens.
void SetAll(const char* const* names, bool enabled)
{
    if (auto* bar = Bar())
        for (; *names; ++names)
            bar->SetEnabled(QString::fromLatin1(*names), enabled);
}

// Enabled at load and while a collection is open, in no list of their own.
const char* const kCollectionOnlyTools[] = {"mnuFileNewItem",
                                            "mnuPrefItemScroller",
                                            "mnuConfigureCategories",
                                            "mnuConfigureSubCategories",
                                            "mnuConfigureMedium",
                                            "mnuConfigureLocations",
                                            "mnuConfigureArtistLibrary",
                                            "mnuConfigureFilter",
                                            "mnuMultiAddPhotograph",
                                            "mnuMultiAddVideoClip",
                                            "mnuMultiAddVoiceRecording",
                                            "mnuMultiAddDocument",
                                            "btnAddPhoto",
                                            "btnAddDocument",
                                            "mnuToolsSearch",
                                            "btnRemove",
                                            "mnuClose",
                                            "mnuImportSpreadsheet",
                                            nullptr};
// Serves two purposes: these tools go off when no collection is open, and NeedsCollection looks
// names up here. With a collection that has items, EnableMenus brings them back through its
// several lists, except btnApply, which it never touches, and whichever of btnAZ and btnZA matches
// the direction in force. A tool added here also needs a place in one of those lists, or it stays
// off.
const char* const kCollectionTools[] = {"mnuFileNewItem",
                                        "btnAdd",
                                        "mnuFileDeleteItem",
                                        "mnuPrefItemScroller",
                                        "mnuConfigureCategories",
                                        "mnuConfigureSubCategories",
                                        "mnuConfigureMedium",
                                        "mnuConfigureLocations",
                                        "mnuConfigureArtistLibrary",
                                        "mnuConfigureFilter",
                                        "btnFilter",
                                        "mnuPages",
                                        "mnuMedia",
                                        "mnuMultiAddPhotograph",
                                        "mnuMultiAddVideoClip",
                                        "mnuMultiAddVoiceRecording",
                                        "mnuMultiAddDocument",
                                        "btnAddPhoto",
                                        "btnAddDocument",
                                        "mnuPrint",
                                        "btnPrint",
                                        "mnuSearchandReport",
                                        "mnuToolsSearch",
                                        "btnSearch",
                                        "mnuTextSearch",
                                        "btnTextualSearch",
                                        "cmbOrderBy",
                                        "btnAZ",
                                        "btnZA",
                                        "btnApply",
                                        "btnRemove",
                                        "mnuClose",
                                        "mnuImportSpreadsheet",
                                        "mnuExportSpreadsheet",
                                        nullptr};

// Tools that need at least one item, such as deleting, printing and exporting. Some also stand in
// the general list of EnableMenus, so this table has to be applied after that one.
const char* const kNoItemsTools[] = {
    "mnuMedia",  "mnuFileDeleteItem", "mnuPrint", "mnuSearchandReport",   "mnuTextSearch", "mnuPages",
    "btnSearch", "btnTextualSearch",  "btnPrint", "mnuExportSpreadsheet", nullptr};

}  // namespace

int ItemCount() { return g_itemCount; }
// Only stores the number; the tools follow at the next EnableMenus.
void SetItemCount(int count) { g_itemCount = count; }

// Used while a long page fetch shows its progress window. It leaves the session's marks and the
// item count alone, so EnableMenus can rebuild the right state afterwards.
void DisableMenus()
{
    static const char* const tools[] = {
        "mnuItems",  "mnuConfigure",     "mnuMedia", "mnuPages",  "mnuPref",        "mnuSearch",  "mnuHelp",
        "btnSearch", "btnTextualSearch", "btnAdd",   "btnFilter", "btnCollections", "cmbOrderBy", "btnAZ",
        "btnZA",     "btnHelp",          "btnPrint", nullptr};
    SetAll(tools, false);
}

// Goes from the general to the particular: a broad list is switched on first, then the later steps
// take back what the present state does not allow. Reordering the steps would leave tools such as
// mnuMedia enabled without items.
void EnableMenus()
{
    auto* bar = Bar();
    if (!bar)
        return;
    static const char* const tools[] = {"mnuItems",         "mnuConfigure", "mnuMedia",  "mnuPages",
                                        "mnuPref",          "mnuSearch",    "mnuHelp",   "btnSearch",
                                        "btnTextualSearch", "btnAdd",       "btnFilter", nullptr};
    SetAll(tools, true);
    if (Session::Current().NoCollectionMark) {
        // Nothing to add to, order or search: only the collection choice,
        // help and the menus themselves work.
        bar->SetEnabled(QStringLiteral("btnCollections"),
                        Session::Current().CurrentCollectionType != CollectionType::Layouts);
        bar->SetEnabled(QStringLiteral("btnHelp"), true);
        // Has to follow the broad enabling above, which has just switched on btnAdd, btnFilter,
        // mnuPages and others that need a collection.
        DisableNoCollectionMenus();
        return;
    }
    SetAll(kCollectionOnlyTools, true);
    bar->SetEnabled(QStringLiteral("btnCollections"),
                    Session::Current().CurrentCollectionType != CollectionType::Layouts);
    bar->SetEnabled(QStringLiteral("cmbOrderBy"), true);
    // The button of the direction in force is disabled, leaving the other to reverse the list:
    // "ASC" gives btnAZ off and btnZA on. Any other text counts as descending.
    const bool ascending = Session::Current().SortDirection == QLatin1String("ASC");
    bar->SetEnabled(QStringLiteral("btnAZ"), !ascending);
    bar->SetEnabled(QStringLiteral("btnZA"), ascending);
    bar->SetEnabled(QStringLiteral("btnHelp"), true);
    // A filter that matches nothing also ends here with a count of 0, although the collection
    // itself is open.
    if (g_itemCount > 0) {
        Session::Current().NoItemsMark = false;
        EnableNoItemsMenus();
    } else {
        Session::Current().NoItemsMark = true;
        DisableNoItemsMenus();
    }
}

void DisableNoItemsMenus() { SetAll(kNoItemsTools, false); }

// Letter case is ignored for the listed names. A page tool is known by its shape, a capital P and
// 13 characters in all, as in P000001000050 for positions 1 to 50; the digits themselves are not
// checked.
bool NeedsCollection(const QString& toolName)
{
    for (const char* const* name = kCollectionTools; *name; ++name)
        if (toolName.compare(QLatin1String(*name), Qt::CaseInsensitive) == 0)
            return true;
    // The page tools of the Pages menu.
    return toolName.size() == 13 && toolName.startsWith(QLatin1Char('P'));
}

void DisableNoCollectionMenus()
{
    SetAll(kCollectionTools, false);
    // Without a collection there are no items either, so the two marks agree; the stored count is
    // left to the caller.
    Session::Current().NoItemsMark = true;
}

// The session's marks are set before the window is touched and hold even without one. As
// NoCollectionMark stays set, a later EnableMenus keeps the collection's tools off.
void CloseCurrentCollection()
{
    Session::Current().NoCollectionMark = true;
    Session::Current().CurrentCollectionID = 0;
    g_itemCount = 0;
    frmMain* main = frmMain::Instance();
    if (main) {
        main->SetCurrentItem(nullptr);
        std::shared_ptr<CItem> none;
        main->ItemForm().Use(none);
        main->ItemForm().EnableApply(false);
        main->ClearOrderList();
        // The page tools were made from the closed collection's list and must not remain on offer.
        main->Tools().ClearBand(QStringLiteral("Pages"));
        // The title bar named the collection that is no longer open.
        main->SetCaption(QStringLiteral("Railkeep") + TitleSuffix(Session::Current().CurrentCollectionType));
    }
    DisableNoCollectionMenus();
}

// Despite the name, this is for a list that has items: it switches on the tools an empty list must
// not offer.
void EnableNoItemsMenus() { SetAll(kNoItemsTools, true); }

// The mode, 0 to 2, is the row of the table below; another value changes nothing. EnableMenus
// later sets btnCollections again from the session's collection type, so type and mode have to
// agree for the button to keep its state.
void ApplyModeSettings(int mode)
{
    auto* bar = Bar();
    if (!bar)
        return;
    struct Settings {
        bool locations;
        bool collections;
        const char* caption;
        const char* tooltip;
        // Order code handed to the item filter; under code 11 the list's abbreviations are
        // formatted as dates.
        int orderBy;
    };
    static const Settings settings[] = {
        {true, true, "Configure Inventories...", "Configure Inventories", 14},
        {true, false, "Configure Layouts...", "", 14},
        {false, true, "Configure Spotting Groups...", "Configure Spotting Groups", 11},
    };
    if (mode < 0 || mode > 2)
        return;
    const Settings& s = settings[mode];
    bar->SetVisible(QStringLiteral("mnuConfigureLocations"), s.locations);
    bar->SetEnabled(QStringLiteral("mnuConfigureCollections"), s.collections);
    bar->SetEnabled(QStringLiteral("btnCollections"), s.collections);
    bar->SetCaption(QStringLiteral("mnuConfigureCollections"), QString::fromLatin1(s.caption));
    bar->SetToolTip(QStringLiteral("btnCollections"), QString::fromLatin1(s.tooltip));
    // This only records the order: the list keeps its arrangement until OrganiseItems next reads
    // the code.
    if (Session::Current().ItemFilter)
        Session::Current().ItemFilter->SetOrderBy(s.orderBy);
}

// The menu entries carry the collection's own field names: a Category field captioned "Class"
// reads "Class...". The texts are copied, so this must run again when another caption set comes
// into force; without a set the old captions stay.
void SetLookupCaptions()
{
    auto* bar = Bar();
    if (!bar || !Session::Current().CaptionSet)
        return;
    const CCaptionSet& captions = *Session::Current().CaptionSet;
    bar->SetCaption(QStringLiteral("mnuConfigureCategories"),
                    captions.Caption(QStringLiteral("Category")) + QStringLiteral("..."));
    bar->SetCaption(QStringLiteral("mnuConfigureSubCategories"),
                    captions.Caption(QStringLiteral("SubCategory")) + QStringLiteral("..."));
    bar->SetCaption(QStringLiteral("mnuConfigureMedium"),
                    captions.Caption(QStringLiteral("Medium")) + QStringLiteral("..."));
    bar->SetCaption(QStringLiteral("mnuConfigureLocations"),
                    captions.Caption(QStringLiteral("Location")) + QStringLiteral("..."));
    bar->SetCaption(QStringLiteral("mnuConfigureArtistLibrary"),
                    captions.Caption(QStringLiteral("Artist")) + QStringLiteral(" (Library)..."));
}

}  // namespace modGeneral
