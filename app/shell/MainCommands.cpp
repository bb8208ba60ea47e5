/*
 * Turns the name of a clicked tool into its action. Run looks the name up in one static table,
 * asks about unsaved changes where the entry wants that, and calls the entry's function with this
 * object. Short actions stand in the table itself, longer ones are private methods that work on
 * the main window, the Session and modGeneral. Windows opened through modWindows are hooks that
 * may be unset, so each is tested before its call. Page tools bypass the table.
 */
#include "shell/MainCommands.h"

#include "charts/CollectionChartsWindow.h"
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/CFilter.h"
#include "data/CItem.h"
#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "shell/frmMain.h"
#include "shell/modCollections.h"
#include "shell/modItemCommands.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modSpreadsheetCommands.h"
#include "shell/modWindows.h"

#include <QPointer>

MainCommands::MainCommands(frmMain& window) : m_window(window) { }

// A command of the menus and the tool bar: the tools that click it, whether
// the save-changes question comes first (Cancel skips the command), and what
// it does. Tools in no entry do nothing.
struct MainCommands::BarCommand {
    std::vector<const char*> tools;
    bool asksFirst;
    // A plain function pointer: the entries' lambdas can capture nothing and get the object they
    // work on as their argument.
    void (*run)(MainCommands&);
};

// Built on the first call and kept until the program ends, so the pointers FindBarCommand hands
// out stay valid.
const std::vector<MainCommands::BarCommand>& MainCommands::BarCommands()
{
    using M = MainCommands;
    // clang-format off
    static const std::vector<BarCommand> commands = {
        {{"mnuClose"}, false, [](M&) { modGeneral::ChangeToMainMode(); }},
        {{"mnuPrint", "btnPrint"}, false, [](M& m) { m.ShowReportChooser(); }},
        {{"mnuItemsCharts"}, true, [](M& m) { CollectionChartsWindow::ShowForOpenCollection(&m.m_window); }},
        {{"mnuSearchandReport", "mnuToolsSearch", "btnSearch"}, true, [](M&) { if (modWindows::Search) modWindows::Search(); }},
        {{"mnuTextSearch", "btnTextualSearch"}, true, [](M& m) { m.TextualSearch(); }},
        {{"mnuFileExit"}, true, [](M& m) { m.ExitProgram(); }},
        {{"mnuFileNewItem", "btnAdd"}, true, [](M&) { modGeneral::AddItem(); }},
        {{"mnuFileDeleteItem"}, false, [](M&) { modGeneral::RemoveCurrentItem(); }},
        {{"mnuImportSpreadsheet"}, true, [](M&) { modGeneral::ImportFromSpreadsheet(); }},
        {{"mnuExportSpreadsheet"}, true, [](M&) { modGeneral::ExportToSpreadsheet(); }},
        {{"mnuUndoImport"}, true, [](M&) { modGeneral::UndoLastImport(); }},
        {{"mnuHelpAbout"}, false, [](M& m) { m.m_window.ShowAboutBox(); }},
        {{"mnuFindMovedFiles"}, true, [](M& m) { m.FindMovedFiles(); }},
        {{"mnuHelpHomepage"}, false, [](M&) { modGeneral::SwitchToHomepage(); }},
        {{"mnuMultiAddPhotograph"}, false, [](M& m) { m.MediaStep(0); }},
        {{"mnuMultiAddVideoClip", "mnuMultiAddVoiceRecording"}, false, [](M& m) { m.MediaStep(1); }},
        {{"mnuMultiAddDocument"}, false, [](M& m) { m.MediaStep(2); }},
        {{"mnuConfigureCategories"}, false, [](M& m) { m.RunLookupEditor(QStringLiteral("Category"), &uscItemForm::SetCategory); }},
        {{"mnuConfigureSubCategories"}, false, [](M& m) { m.RunLookupEditor(QStringLiteral("SubCategory"), &uscItemForm::SetSubCategory); }},
        {{"mnuConfigureMedium"}, false, [](M& m) { m.RunLookupEditor(QStringLiteral("Medium"), &uscItemForm::SetMedium); }},
        {{"mnuConfigureLocations"}, false, [](M& m) { m.RunLookupEditor(QStringLiteral("Location"), &uscItemForm::SetLocation); }},
        {{"mnuConfigureArtistLibrary"}, false, [](M& m) { m.ShowArtistLibrary(); }},
        {{"mnuConfigureCollections", "btnCollections"}, true, [](M& m) { m.ShowCollectionsBrowser(); }},
        {{"mnuConfigureFilter", "btnFilter"}, true, [](M&) { modGeneral::SetupFilter(); }},
        {{"mnuPrefItemScroller"}, true, [](M&) { modGeneral::ConfigureItemScroller(); }},
        {{"mnuPrefCaptions"}, false, [](M&) { modGeneral::ConfigureCaptions(); }},
        {{"mnuContents", "btnHelp"}, false, [](M&) { modGeneral::OpenHelpFile(QStringLiteral("Railkeeper.html")); }},
        {{"mnuGettingStarted"}, true, [](M&) { if (modWindows::GettingStarted) modWindows::GettingStarted(true); }},
        {{"btnApply"}, false, [](M& m) { m.m_window.ItemForm().Apply(); }},
        {{"btnAZ"}, false, [](M& m) { m.SetSortDirection(true); }},
        {{"btnZA"}, false, [](M& m) { m.SetSortDirection(false); }},
    };
    // clang-format on
    return commands;
}

// Case is ignored: "MNUPRINT" finds the entry of "mnuPrint". The first match wins, so a tool named
// in two entries would run only the earlier one.
const MainCommands::BarCommand* MainCommands::FindBarCommand(const QString& toolName)
{
    for (const BarCommand& command : BarCommands())
        for (const char* tool : command.tools)
            if (toolName.compare(QLatin1String(tool), Qt::CaseInsensitive) == 0)
                return &command;
    return nullptr;
}

void MainCommands::ShowReportChooser()
{
    // The chooser reports on the current item (DisplayedFromSearchForm False).
    Session::Current().ReportForCurrentItemMark = true;
    if (modWindows::Reports)
        modWindows::Reports();
}

// ShowCollectionsBrowser clears the flag tested here, so that results found before it are not
// offered again.
void MainCommands::TextualSearch()
{
    // The last results while there are any; otherwise a new search.
    if (modWindows::FreeTextMatchesFound && modWindows::ShowFreeTextResults)
        modWindows::ShowFreeTextResults();
    else
        modGeneral::FreeTextSearch();
}

void MainCommands::ExitProgram()
{
    // Cleared before the close, so that whatever the closing window runs finds the mark down.
    Session::Current().BusyMark = false;
    // Only a ComError is passed over; another exception still reaches the caller.
    try {
        m_window.close();
    } catch (const platform::ComError& e) {
        // A failure while the window unloads does not stop the program ending.
        platform::PassedOver("frmMain::ExitProgram", e);
    }
}

// `select` names the item form's method that belongs to `table`: mnuConfigureMedium passes
// "Medium" with SetMedium, so the editor is called for that table and SetMedium runs once it has
// returned. A new lookup needs both halves in its table entry.
void MainCommands::RunLookupEditor(const QString& table, void (uscItemForm::*select)())
{
    if (modWindows::LookupEditor)
        modWindows::LookupEditor(table);
    // An empty list has no item whose entry could be selected again.
    if (!Session::Current().NoItemsMark)
        (m_window.ItemForm().*select)();
}

void MainCommands::ShowArtistLibrary()
{
    if (modWindows::ArtistLibrary)
        modWindows::ArtistLibrary();
    // Runs with an empty item list too, unlike SetArtist, and comes first so that the artist is
    // set among the fresh entries.
    m_window.ItemForm().PopulateArtist();
    if (!Session::Current().NoItemsMark)
        m_window.ItemForm().SetArtist();
}

void MainCommands::ShowCollectionsBrowser()
{
    // The text search's results and the filter are dropped before the collections are listed, so
    // neither is carried over from the view being left.
    modWindows::FreeTextMatchesFound = false;
    Session::Current().ItemFilter->ClearFilter();
    m_window.uscCollections1->PopulateCollections(Session::Current().CurrentCollectionType);
    // The browser is the one view on show, the welcome page too gives way
    // when no mode was chosen yet.
    m_window.ShowOnly(m_window.uscCollections1);
    m_window.PrepareItemViewsWhenIdle();
}

// Ascending disables btnAZ and enables btnZA, descending the reverse, so the button left to click
// is the one that changes the order. The direction is stored before the items are organised again.
void MainCommands::SetSortDirection(bool ascending)
{
    Session::Current().SortDirection = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    m_window.Tools().SetEnabled(QStringLiteral("btnAZ"), !ascending);
    m_window.Tools().SetEnabled(QStringLiteral("btnZA"), ascending);
    modGeneral::OrganiseItems(true);
}

// Relinked files show at once: the page and the item are read again.
void MainCommands::FindMovedFiles()
{
    // The middle test is what opens the window, so the order matters: the hook is checked first,
    // and the items are counted only after the relinking. A result of zero or less means there is
    // nothing to read again.
    if (!modWindows::FindMovedFiles || modWindows::FindMovedFiles() <= 0 || modGeneral::ItemCount() <= 0)
        return;
    // Disabled while page and item are read again, so that no click or key reaches the window in
    // between.
    m_window.setEnabled(false);
    modGeneral::ChangePage(modGeneral::CurrentPageKey(), false);
    // Asked after the page change, since there may be no current item by then.
    if (m_window.CurrentItem())
        m_window.ItemList().ForceChooseItem(m_window.CurrentItem()->ID(), true);
    m_window.setEnabled(true);
}

// `startTab` comes from the command table: 0 for a photograph, 1 for a video clip or a voice
// recording, 2 for a document.
void MainCommands::MediaStep(qint16 startTab)
{
    if (modGeneral::ItemCount() <= 0 || !modWindows::Media)
        return;
    // Lowered first, so that a mark found up afterwards comes from this visit to the media window.
    Session::Current().MediaChangedMark = false;
    modWindows::Media(startTab, m_window.CurrentItem());
    // An item without unsaved changes is chosen again in any case, and its page is read again only
    // when media changed. An item with unsaved changes is not chosen again, which would read it
    // anew over the typing.
    if (m_window.CurrentItem() && !m_window.CurrentItem()->IsDirty()) {
        m_window.setEnabled(false);
        if (Session::Current().MediaChangedMark)
            modGeneral::ChangePage(modGeneral::CurrentPageKey(), false);
        m_window.ItemList().ForceChooseItem(m_window.CurrentItem()->ID(), true);
        m_window.setEnabled(true);
    } else if (m_window.CurrentItem() && Session::Current().MediaChangedMark) {
        // For an item with unsaved changes only the scroller is marked for a refresh.
        m_window.ItemForm().SetRefreshScroller(true);
    }
}

void MainCommands::Run(const QString& toolName)
{
    // False only when the answer is Cancel. The function handed over clicks the same tool again;
    // it may run after this call has returned, so it holds its own copy of the name and a
    // QPointer, which turns null if the window is gone.
    const auto asked = [this, toolName] {
        return m_window.CheckIfItemNeedsSaved([self = QPointer<frmMain>(&m_window), toolName] {
            if (self)
                self->ActiveBar1_Click(toolName);
        }) != modGeneral::Answer::Cancel;
    };
    // Stands before both the page branch and the table, so it covers every tool name.
    if (Session::Current().NoCollectionMark && modGeneral::NeedsCollection(toolName))
        return;  // nothing may be stored where no view shows it
    // A page of the item list: "P" and the positions of its first and last item.
    if (toolName.size() == 13 && toolName.startsWith(QLatin1Char('P'))) {
        // Thirteen characters are the P and twelve more for the two positions. The P must be a
        // capital, and no tool in the table starts with one, so the two kinds of name cannot be
        // confused.
        if (asked())
            modGeneral::ChangePage(toolName, true);
        // Page names end here after a Cancel too, and are not looked up in the table.
        return;
    }
    // The question comes only for a known command that wants it: an unknown name asks nothing, and
    // mnuPrint runs straight away.
    const BarCommand* command = FindBarCommand(toolName);
    if (command && (!command->asksFirst || asked()))
        command->run(*this);
}
