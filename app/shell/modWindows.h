#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class CItem;

// How the shell opens the dialogs behind its commands. Each slot opens one
// window modally, lets it do its work and unloads it, handing back what the
// shell reads; a slot left empty means the window is not part of this build,
// and its command does nothing. The slots of the windows that exist start
// with their real openers (modWindows.cpp); tests may put their own in.
namespace modWindows {

// frmNewItem: Cancelled, and the stored NewItem.
struct NewItemResult {
    bool cancelled = true;
    std::shared_ptr<CItem> newItem;
};
extern std::function<NewItemResult()> NewItem;
// frmCaptions: CaptionChanged.
extern std::function<bool()> Captions;
// frmConfigScroller: ChangesMade.
extern std::function<bool()> ConfigScroller;
// frmFilter: true unless Cancelled.
extern std::function<bool()> Filter;
// frmSearch.
extern std::function<void()> Search;
// frmReports, opened from the main window (DisplayedFromSearchForm False).
inline std::function<void()> Reports;
// frmReports, opened from the search dialog's Standard Reports button
// (DisplayedFromSearchForm True) over the search dialog, which stays loaded
// and visible: the chooser reads the selected rows through
// frmSearch::LoadedInstance().
inline std::function<void()> ReportsFromSearch;
// frmMedia with its start tab (0 photographs, 1 clips, 2 documents) and item.
extern std::function<void(qint16 startTab, std::shared_ptr<CItem> item)> Media;
// frmArtistLibrary.
extern std::function<void()> ArtistLibrary;
// frmLayoutItems, frmSpottingItems and frmSpottedItems, each working on the
// main window's current item.
extern std::function<void()> LayoutItems;
extern std::function<void()> SpottingItems;
extern std::function<void()> SpottedItems;
// frmValuationHistory for the item.
extern std::function<void(std::shared_ptr<CItem> item)> ValuationHistory;
// frmPennetCostSchedule for an item's ID and title.
extern std::function<void(qint32 pennetId, const QString& pennetTitle)> CostSchedule;
// frmShowPennet: shows the photograph; false when it could not be shown.
extern std::function<bool(qint32 photographId)> ShowPhotograph;

// Find Moved Files: the number of links it changed.
extern std::function<qint64()> FindMovedFiles;

// The look-up table editor of "Category", "SubCategory", "Medium" or "Location".
extern std::function<void(const QString& table)> LookupEditor;
// The getting-started window's loop (DisplayGettingStarted).
inline std::function<void(bool show)> GettingStarted;

// Every window and panel the program can show, by the class name its
// meta-object gives (with the library's namespace), or by object name for a
// window that has no class of its own. The screen checks walk through each of
// them; a window that is not listed here is one they cannot see.
const QStringList& RegisteredWindows();

// frmFreeText: runs a search for the text and shows the window when it found
// rows; MatchesFound tells whether the last search found any.
extern std::function<void(const QString& text)> FreeTextSearch;
extern std::function<void()> ShowFreeTextResults;
inline bool FreeTextMatchesFound = false;

}  // namespace modWindows
