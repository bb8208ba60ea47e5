#include "shell/modMenus.h"

#include "data/CCaptionSet.h"
#include "data/CFilter.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "shell/modGlobals.h"

namespace modGeneral {

namespace {

int g_itemCount = 0;

platform::ui::ToolBands* Bar()
{
    frmMain* main = frmMain::Instance();
    return main ? main->ActiveBar1 : nullptr;
}

void SetAll(const char* const* names, bool enabled)
{
    if (auto* bar = Bar())
        for (; *names; ++names)
            bar->SetEnabled(QString::fromLatin1(*names), enabled);
}

const char* const kNoItemsTools[] = {"mnuMedia", "mnuFileDeleteItem", "mnuPrint", "mnuSearchandReport", "mnuTextSearch",
                                     "mnuPages", "btnSearch", "btnTextualSearch", "btnPrint", nullptr};

}  // namespace

int ItemCount() { return g_itemCount; }
void SetItemCount(int count) { g_itemCount = count; }

void DisableMenus()
{
    static const char* const tools[] = {"mnuItems", "mnuConfigure", "mnuMedia", "mnuPages", "mnuPref", "mnuSearch",
                                        "mnuHelp", "btnSearch", "btnTextualSearch", "btnAdd", "btnFilter",
                                        "btnCollections", "cmbOrderBy", "btnAZ", "btnZA", "btnHelp", "btnPrint", nullptr};
    SetAll(tools, false);
}

void EnableMenus()
{
    auto* bar = Bar();
    if (!bar)
        return;
    static const char* const tools[] = {"mnuItems", "mnuConfigure", "mnuMedia", "mnuPages", "mnuPref", "mnuSearch",
                                        "mnuHelp", "btnSearch", "btnTextualSearch", "btnAdd", "btnFilter", nullptr};
    SetAll(tools, true);
    bar->SetEnabled(QStringLiteral("btnCollections"), modGlobals::CurrentCollectionType != 1);
    bar->SetEnabled(QStringLiteral("cmbOrderBy"), true);
    const bool ascending = modGlobals::SortDirection == QLatin1String("ASC");
    bar->SetEnabled(QStringLiteral("btnAZ"), !ascending);
    bar->SetEnabled(QStringLiteral("btnZA"), ascending);
    bar->SetEnabled(QStringLiteral("btnHelp"), true);
    if (g_itemCount > 0) {
        modGlobals::NoItemsMark = false;
        EnableNoItemsMenus();
    } else {
        modGlobals::NoItemsMark = true;
        DisableNoItemsMenus();
    }
}

void DisableNoItemsMenus() { SetAll(kNoItemsTools, false); }

void EnableNoItemsMenus() { SetAll(kNoItemsTools, true); }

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
    if (modGlobals::ItemFilter)
        modGlobals::ItemFilter->SetOrderBy(s.orderBy);
}

void SetLookupCaptions()
{
    auto* bar = Bar();
    if (!bar || !modGlobals::CaptionSet)
        return;
    const CCaptionSet& captions = *modGlobals::CaptionSet;
    bar->SetCaption(QStringLiteral("mnuConfigureCategories"), captions.Caption(QStringLiteral("Category")) + QStringLiteral("..."));
    bar->SetCaption(QStringLiteral("mnuConfigureSubCategories"), captions.Caption(QStringLiteral("SubCategory")) + QStringLiteral("..."));
    bar->SetCaption(QStringLiteral("mnuConfigureMedium"), captions.Caption(QStringLiteral("Medium")) + QStringLiteral("..."));
    bar->SetCaption(QStringLiteral("mnuConfigureLocations"), captions.Caption(QStringLiteral("Location")) + QStringLiteral("..."));
    bar->SetCaption(QStringLiteral("mnuConfigureArtistLibrary"), captions.Caption(QStringLiteral("Artist")) + QStringLiteral(" (Library)..."));
}

}  // namespace modGeneral
