/*
 * Answers requests that other windows make through MainWindowLink, so that they need not know the
 * shell. Requests go one of four ways: to the loaded main window, to the modGeneral functions, to
 * the opener slots in modWindows, or to a dialog run here. The main window, the search window and
 * the openers are looked up afresh at each request, since they may come and go while the link
 * stays installed.
 */
#include "shell/ShellWindowLink.h"

#include "session/MainWindowLink.h"

#include "collections/frmCollection.h"
#include "data/CItem.h"
#include "data/CItemDesc.h"
#include "itemform/frmNewItem.h"
#include "platform/ui/ModalRunner.h"
#include "search/frmSearch.h"
#include "shell/frmMain.h"
#include "shell/modCollections.h"
#include "shell/modItemCommands.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modWindows.h"

namespace {

// The windows' requests, answered by the main window while it is loaded, the
// item list and the slots of the window openers. A request for the main
// window does nothing while none is loaded.
class ShellWindowLink final : public MainWindowLink {
public:
    // Null while no main window exists: frmMain sets its instance in its constructor and clears it
    // in its destructor.
    QWidget* MainWindow() override { return frmMain::Instance(); }

    std::shared_ptr<CItem> CurrentItem() override
    {
        frmMain* main = frmMain::Instance();
        return main ? main->CurrentItem() : nullptr;
    }

    // With no main window there is no item to save, so the answer is No and the caller goes on.
    // With one, Cancel can also mean that the form is still taking in typed keys; the step passed
    // as again is then run later, so it must be fit to run after the caller has returned.
    modGeneral::Answer CheckIfItemNeedsSaved(std::function<void()> again) override
    {
        frmMain* main = frmMain::Instance();
        return main ? main->CheckIfItemNeedsSaved(std::move(again)) : modGeneral::Answer::No;
    }

    void ChooseItem(long itemId, bool ignoreBookmark) override
    {
        if (frmMain* main = frmMain::Instance())
            main->ChooseItem(itemId, ignoreBookmark);
    }

    void SetCaption(const QString& caption) override
    {
        if (frmMain* main = frmMain::Instance())
            main->SetCaption(caption);
    }

    void RefreshContactGroups() override
    {
        if (frmMain* main = frmMain::Instance())
            main->RefreshContactGroups();
    }

    QString TitleSuffix(int collectionType) override { return modGeneral::TitleSuffix(collectionType); }

    const CItemDescList& ItemPositions() override { return modGeneral::ItemPositions(); }
    int ItemCount() override { return modGeneral::ItemCount(); }

    // The names of the tools in the main window's Pages band, or an empty list without a window.
    QStringList PageKeys() override
    {
        frmMain* main = frmMain::Instance();
        return main ? main->PageKeys() : QStringList();
    }

    QString CurrentPageKey() override { return modGeneral::CurrentPageKey(); }
    void ChangePage(const QString& pageKey, bool selectFirst) override { modGeneral::ChangePage(pageKey, selectFirst); }
    void EnableNoItemsMenus() override { modGeneral::EnableNoItemsMenus(); }
    void DisableNoItemsMenus() override { modGeneral::DisableNoItemsMenus(); }

    void GetCollections() override { modGeneral::GetCollections(); }
    void RemoveCollection(long collectionId) override { modGeneral::RemoveCollection(collectionId); }
    void ConfigureCaptions() override { modGeneral::ConfigureCaptions(); }

    // A search window can be loaded yet hidden, so both are tested.
    bool SearchOnShow() override
    {
        const frmSearch* search = frmSearch::LoadedInstance();
        return search && search->isVisible();
    }

    // Asks a loaded search window even if it is hidden; without one the list is empty.
    QList<qint32> SearchSelectedItemIDs() override
    {
        const frmSearch* search = frmSearch::LoadedInstance();
        return search ? search->SelectedItemIDs() : QList<qint32>();
    }

    // The openers in modWindows are slots filled elsewhere. Each is tested before the call, so a
    // request whose slot is empty does nothing; the openers below follow the same rule.
    void ShowSearch() override
    {
        if (modWindows::Search)
            modWindows::Search();
    }

    void ShowReportsFromSearch() override
    {
        if (modWindows::ReportsFromSearch)
            modWindows::ReportsFromSearch();
    }

    void ShowLayoutItems() override
    {
        if (modWindows::LayoutItems)
            modWindows::LayoutItems();
    }

    void ShowSpottingItems() override
    {
        if (modWindows::SpottingItems)
            modWindows::SpottingItems();
    }

    void ShowSpottedItems() override
    {
        if (modWindows::SpottedItems)
            modWindows::SpottedItems();
    }

    // The item is moved on to the opener, so it must not be used here after the call.
    void ShowValuationHistory(std::shared_ptr<CItem> item) override
    {
        if (modWindows::ValuationHistory)
            modWindows::ValuationHistory(std::move(item));
    }

    void ShowMedia(qint16 startTab, std::shared_ptr<CItem> item) override
    {
        if (modWindows::Media)
            modWindows::Media(startTab, std::move(item));
    }

    void ShowCostSchedule(qint32 pennetId, const QString& pennetTitle) override
    {
        if (modWindows::CostSchedule)
            modWindows::CostSchedule(pennetId, pennetTitle);
    }

    void ShowFullScreenImage(qint32 photographId) override { modGeneral::ShowFullScreenImage(photographId); }
    // Runs the new-item dialog over the given window and returns true unless it was cancelled. The
    // dialog lives on the stack, so its outcome is read before the function ends.
    bool AddItem(QWidget* over, qint32 collectionId, long inventoryFunction) override
    {
        frmNewItem dialog(over);
        dialog.SetCollectionID(collectionId);
        // Zero means no particular function: the dialog then keeps its own setting.
        if (inventoryFunction != 0)
            dialog.SetInventoryFunction(inventoryFunction);
        platform::ui::RunModal(dialog);
        return !dialog.Cancelled();
    }

    // Same pattern as AddItem, but the result tells whether the dialog made changes.
    bool AddCollection(QWidget* over, int inventoryFunction, const QString& caption) override
    {
        frmCollection dialog(over);
        // No existing collection is handed over, as this request adds one.
        dialog.SetCollection(nullptr);
        dialog.SetInventoryFunction(inventoryFunction);
        dialog.SetCaption(caption);
        platform::ui::RunModal(dialog);
        return dialog.ChangesMade();
    }

    void FreeTextSearch() override { modGeneral::FreeTextSearch(); }
    // The flag lives in modWindows and is shared with the main window, which resets it to false
    // when the mode changes.
    bool FreeTextMatchesFound() override { return modWindows::FreeTextMatchesFound; }
    void SetFreeTextMatchesFound(bool found) override { modWindows::FreeTextMatchesFound = found; }
};

}  // namespace

void InstallShellWindowLink()
{
    // Made at the first call and kept until the program ends, so the installed link does not go
    // out of scope when this function returns.
    static ShellWindowLink link;
    link.Install();
}
