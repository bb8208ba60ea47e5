#pragma once

#include "session/modGeneralAnswer.h"

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class CItem;
class CItemDescList;
class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcMainWindowLink)

// What a window asks of the main window, the item list and the commands above
// it. The windows sit below the shell and never see its classes: the
// program's main installs the shell's link (shell/ShellWindowLink.h) once its
// application object exists, and each request goes to the main window, its
// item list or the opener of another window from there.
//
// Until a link is installed the standby link answers as a program without a
// main window would: no window, no current item, no items, and requests that
// do nothing. A request that reaches the standby link while a main window is
// loaded is a fault of the program's start, written as a critical message to
// the logging category "railkeep.mainwindowlink" (the test programs fail the
// test that made it).
class MainWindowLink {
public:
    MainWindowLink() = default;
    MainWindowLink(const MainWindowLink&) = delete;
    MainWindowLink& operator=(const MainWindowLink&) = delete;
    // A link that goes while installed hands back to the standby link.
    virtual ~MainWindowLink();

    // The installed link, else the standby link of the process.
    static MainWindowLink& Current();
    // Makes this link the one Current() gives until it goes or another is installed.
    void Install();

    // The main window while it is loaded, else nullptr: dialogs centre on it
    // and long work disables it.
    virtual QWidget* MainWindow() { return nullptr; }
    // The item the main window shows, loaded with its media and valuations.
    virtual std::shared_ptr<CItem> CurrentItem() { return nullptr; }
    // The save-changes question for the current item (No while there is none).
    // While the item's page is asked for keys it has not passed on yet, the
    // answer is Cancel and `again` is called once they are in: the step that
    // asked is taken again then.
    virtual modGeneral::Answer CheckIfItemNeedsSaved(std::function<void()> again) { return modGeneral::Answer::No; }
    // Chooses an item in the item list and shows it in the item form.
    virtual void ChooseItem(long itemId, bool ignoreBookmark) { }
    // The caption of the main window's title bar.
    virtual void SetCaption(const QString& caption) { }
    // Fills the contacts view's group list again.
    virtual void RefreshContactGroups() { }
    // The title suffix of a collection type: " - Layouts", " - Spotting" or " - Inventories".
    virtual QString TitleSuffix(int collectionType) { return {}; }

    // The item list: the ordered positions 1 to the item count, the count,
    // the keys of its pages and the page on show.
    virtual const CItemDescList& ItemPositions();
    virtual int ItemCount() { return 0; }
    virtual QStringList PageKeys() { return {}; }
    virtual QString CurrentPageKey() { return {}; }
    virtual void ChangePage(const QString& pageKey, bool selectFirst) { }
    // The tools that need items, enabled or disabled as the list fills or empties.
    virtual void EnableNoItemsMenus() { }
    virtual void DisableNoItemsMenus() { }

    // The collections of the current type, loaded again.
    virtual void GetCollections() { }
    // Asks, then removes a collection with the rows that belong to it.
    virtual void RemoveCollection(long collectionId) { }
    // The captions dialog for the open collection.
    virtual void ConfigureCaptions() { }

    // The search dialog: whether it is loaded and on show, and the items
    // chosen in its results while it is loaded (none while it is not).
    virtual bool SearchOnShow() { return false; }
    virtual QList<qint32> SearchSelectedItemIDs() { return {}; }

    // Other windows, each opened modally and unloaded when it closes.
    virtual void ShowSearch() { }
    virtual void ShowReportsFromSearch() { }
    virtual void ShowLayoutItems() { }
    virtual void ShowSpottingItems() { }
    virtual void ShowSpottedItems() { }
    virtual void ShowValuationHistory(std::shared_ptr<CItem> item) { }
    virtual void ShowMedia(qint16 startTab, std::shared_ptr<CItem> item) { }
    virtual void ShowCostSchedule(qint32 pennetId, const QString& pennetTitle) { }
    virtual void ShowFullScreenImage(qint32 photographId) { }
    // The new-item dialog over a window, adding to the collection with the
    // inventory function given (0 for the collection's own); true unless it
    // was cancelled.
    virtual bool AddItem(QWidget* over, qint32 collectionId, long inventoryFunction) { return false; }
    // The collection dialog over a window, adding a collection of the
    // inventory function, under the caption; true when it made changes.
    virtual bool AddCollection(QWidget* over, int inventoryFunction, const QString& caption) { return false; }
    // Asks for an expression and searches the open collection's items for it.
    virtual void FreeTextSearch() { }
    // Whether the last textual search found any rows.
    virtual bool FreeTextMatchesFound() { return false; }
    virtual void SetFreeTextMatchesFound(bool found) { }
};
