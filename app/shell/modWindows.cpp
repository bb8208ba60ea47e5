/*
 * Fills the shell's window slots with their working openers. Most build the dialog as a local
 * object, hand it its input, run it modally and read the answer off it before the lambda ends and
 * destroys it. Captions, photographs and free text go through static functions of their window
 * classes, look-up tables through modTypes. The two report slots are filled by an initialiser that
 * runs with the program's static objects. RegisteredWindows stands apart from the slots: it is a
 * hand-kept list of names, so adding a slot here does not add its window there.
 */
#include "shell/modWindows.h"

#include "collections/frmCaptions.h"
#include "collections/frmConfigScroller.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/modDatabase.h"
#include "itemform/frmNewItem.h"
#include "layouts/frmLayoutItems.h"
#include "layouts/frmSpottedItems.h"
#include "layouts/frmSpottingItems.h"
#include "media/frmMedia.h"
#include "media/frmShowPennet.h"
#include "movedfiles/MovedFilesDialog.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/ModalRunner.h"
#include "printing/frmReports.h"
#include "shell/frmMain.h"
#include "valuations/frmArtistLibrary.h"
#include "valuations/frmPennetCostSchedule.h"
#include "valuations/frmValuationHistory.h"

#include "search/frmFilter.h"
#include "search/frmFreeText.h"
#include "search/frmSearch.h"
#include "shell/modTypes.h"

namespace modWindows {

// Both answers are read after the modal run has ended and while the dialog still exists. The
// result holds the item through a shared pointer, so the item can outlive the dialog that made it.
std::function<NewItemResult()> NewItem = [] {
    frmNewItem dialog;
    platform::ui::RunModal(dialog);
    NewItemResult result;
    result.cancelled = dialog.Cancelled();
    result.newItem = dialog.NewItem();
    return result;
};

std::function<bool()> Captions = [] { return frmCaptions::ShowCaptions(); };

// ChangesMade has to be asked after RunModal, when the user has finished, and before the local
// dialog goes out of scope; the bool is all that is left of the window afterwards.
std::function<bool()> ConfigScroller = [] {
    frmConfigScroller dialog;
    platform::ui::RunModal(dialog);
    return dialog.ChangesMade();
};

std::function<void(qint16 startTab, std::shared_ptr<CItem> item)> Media = [](qint16 startTab,
                                                                             std::shared_ptr<CItem> item) {
    // Tab and item go in before RunModal, which comes back only once the window is done; set any
    // later, they would reach a window nobody sees. The item is moved because the lambda has no
    // further use for its own pointer.
    frmMedia window;
    window.SetStartTab(startTab);
    window.SetPennet(std::move(item));
    platform::ui::RunModal(window);
};

// The caller needs only the ID: the photograph is loaded into a local object that lives until
// ShowPhotograph returns, and that call's answer is passed on unchanged.
std::function<bool(qint32 photographId)> ShowPhotograph = [](qint32 photographId) {
    CPhotograph photograph;
    photograph.Load(photographId);
    return frmShowPennet::ShowPhotograph(photograph);
};

std::function<void()> LayoutItems = [] {
    frmLayoutItems dialog;
    platform::ui::RunModal(dialog);
};

std::function<void()> SpottingItems = [] {
    frmSpottingItems dialog;
    platform::ui::RunModal(dialog);
};

std::function<void()> SpottedItems = [] {
    frmSpottedItems dialog;
    platform::ui::RunModal(dialog);
};

// The shared connection is dereferenced to build the dialog, so it must exist before this slot is
// called. The count is read once the modal run is over, when it covers the whole of the user's
// work in the dialog.
std::function<qint64()> FindMovedFiles = [] {
    MovedFilesDialog dialog(*modDatabase::SharedConnection(), platform::sys::DataFolder());
    platform::ui::RunModal(dialog);
    return dialog.Relinked();
};

std::function<void()> ArtistLibrary = [] {
    frmArtistLibrary window;
    platform::ui::RunModal(window);
};

std::function<void(std::shared_ptr<CItem> item)> ValuationHistory = [](std::shared_ptr<CItem> item) {
    frmValuationHistory window;
    window.SetPennet(std::move(item));
    platform::ui::RunModal(window);
};

// The window gets the ID and title as two separate values and both must be set before the modal
// run, so the caller has to see that they belong to the same item.
std::function<void(qint32 pennetId, const QString& pennetTitle)> CostSchedule = [](qint32 pennetId,
                                                                                   const QString& pennetTitle) {
    frmPennetCostSchedule window;
    window.SetPennetID(pennetId);
    window.SetPennetTitle(pennetTitle);
    platform::ui::RunModal(window);
};

std::function<bool()> Filter = [] {
    frmFilter dialog;
    platform::ui::RunModal(dialog);
    return !dialog.Cancelled();
};

std::function<void()> Search = [] {
    frmSearch dialog;
    platform::ui::RunModal(dialog);
};

std::function<void(const QString& text)> FreeTextSearch = [](const QString& text) { frmFreeText::SearchFor(text); };

std::function<void()> ShowFreeTextResults = [] { frmFreeText::ShowResults(); };

namespace {

// The report chooser from the main window's print command, or over the
// search dialog, which stays loaded so that its selected rows can be read.
void ShowReports(bool fromSearch)
{
    QWidget* owner = nullptr;
    if (fromSearch)
        owner = frmSearch::LoadedInstance();
    // This also catches a call meant for the search dialog when none is loaded. If there is no
    // main window either, the owner stays null and the chooser is built without a parent.
    if (!owner)
        owner = frmMain::Instance();
    frmReports dialog(owner);
    // The flag follows the command that was used, not the owner found above, so it stays true even
    // when the main window had to stand in as owner. It must be set before the modal run starts.
    dialog.SetDisplayedFromSearchForm(fromSearch);
    platform::ui::RunModal(dialog);
}

// The two report slots are declared with the slots' header; their openers
// are put in here, after the header's own (empty) initialisation.
const bool g_reportSlotsSet = [] {
    // The lambda runs for its side effect, and the constant exists only so that it is called once
    // during static initialisation. Removing the constant as unread would leave both report slots
    // empty.
    Reports = [] { ShowReports(false); };
    ReportsFromSearch = [] { ShowReports(true); };
    return true;
}();

}  // namespace

// The list is built on the first call and the same object is returned from then on, so the
// reference stays valid for callers that keep it. Names are plain strings the compiler cannot
// check: renaming a window class means changing its entry too. The namespace is part of the name,
// so "frmMain" and "RailkeepLister::frmMain" are two different windows.
const QStringList& RegisteredWindows()
{
    static const QStringList windows = {
        // The main window, its parts and its views.
        QStringLiteral("frmMain"),
        QStringLiteral("uscMainTitleBar"),
        QStringLiteral("uscTitleBar"),
        QStringLiteral("frmLoading"),
        QStringLiteral("uscCollections"),
        QStringLiteral("uscHTMLScroller"),
        QStringLiteral("uscItemForm"),
        QStringLiteral("uscDiary"),
        QStringLiteral("DiaryCalendar"),
        QStringLiteral("uscContacts"),
        QStringLiteral("uscMessages"),
        QStringLiteral("uscLinkMessage"),
        QStringLiteral("uscOpening"),
        // The shell's windows.
        QStringLiteral("frmSplash"),
        QStringLiteral("frmGettingStarted"),
        QStringLiteral("frmError"),
        QStringLiteral("HelpViewer"),
        // Items, their media and their links.
        QStringLiteral("frmNewItem"),
        QStringLiteral("frmMedia"),
        QStringLiteral("frmAddMedia"),
        QStringLiteral("frmAddPhoto"),
        QStringLiteral("frmAddClip"),
        QStringLiteral("frmAddDoc"),
        QStringLiteral("frmShowPennet"),
        QStringLiteral("frmShowPennetArea"),
        QStringLiteral("frmLayoutItems"),
        QStringLiteral("frmSpottingItems"),
        QStringLiteral("frmSpottedItems"),
        QStringLiteral("frmSpot"),
        // Collections.
        QStringLiteral("frmCollection"),
        QStringLiteral("frmCollections"),
        QStringLiteral("frmCaptions"),
        QStringLiteral("frmConfigScroller"),
        // Valuations, costs and artists.
        QStringLiteral("frmValuationHistory"),
        QStringLiteral("frmValuation"),
        QStringLiteral("frmPennetCostSchedule"),
        QStringLiteral("uscCostSchedule"),
        QStringLiteral("frmCostSchedule"),
        QStringLiteral("frmArtistLibrary"),
        QStringLiteral("MovedFilesDialog"),
        // Searches and reports.
        QStringLiteral("frmSearch"),
        QStringLiteral("frmFilter"),
        QStringLiteral("frmFreeText"),
        QStringLiteral("frmReports"),
        QStringLiteral("frmReportDisplay"),
        QStringLiteral("platform::report::ReportViewer"),
        // Diary and contacts.
        QStringLiteral("frmDiaryReport"),
        QStringLiteral("frmContactDetails"),
        // The web control's dialogs.
        QStringLiteral("frmAddFavourite"),
        QStringLiteral("frmInternetOptions"),
        // The libraries' windows.
        QStringLiteral("frmGenericBox"),
        QStringLiteral("frmProgress"),
        QStringLiteral("RailkeepLister::frmMain"),
        QStringLiteral("RailkeepLister::frmNewItem"),
        QStringLiteral("RailkeepLister::frmWarning"),
        QStringLiteral("RailkeepReportorium::frmReportDisplay"),
        QStringLiteral("RailkeepReportorium::frmCustomInventory"),
    };
    return windows;
}

// The name must match exactly, including case: "Category" opens its editor, while "category" or an
// unknown name falls through and does nothing. The ID each editor returns is dropped here, as
// modTypes itself asks the main window to rebuild the field's list.
std::function<void(const QString& table)> LookupEditor = [](const QString& table) {
    if (table == QLatin1String("Category"))
        modTypes::SetupCategories();
    else if (table == QLatin1String("SubCategory"))
        modTypes::SetupSubCategories();
    else if (table == QLatin1String("Medium"))
        modTypes::SetupMedium();
    else if (table == QLatin1String("Location"))
        modTypes::SetupLocations();
};

}  // namespace modWindows
