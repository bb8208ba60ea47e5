/*
 * Fills the tool set with the main window's menus, tool bar and loose tools, in one pass from top
 * to bottom. Each menu is added together with the name of its band, and a local helper then fills
 * that band from a list of entries; the tool bar goes through the same helper, with spacers, a
 * label and a combo box added between its calls. The order of the calls is the order of the
 * entries. MainCommands finds its commands by the tool names given here, so a name changed in one
 * place must change in the other.
 */
#include "shell/MainMenuBar.h"

#include "platform/ui/ToolBands.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>

void MainMenuBar::Build(platform::ui::ToolBands& tools)
{
    // A pointer, so that the helper below can capture it by value.
    auto* bar = &tools;
    bar->SetMenuBarName(QStringLiteral("mnuMain"));
    bar->SetToolBarName(QStringLiteral("Toolbar"));
    // One entry of a band. A null `tooltip` leaves the action's tip as it is, and `separator` is
    // passed on to AddToBand.
    struct Entry {
        const char* name;
        const char* caption;
        const char* tooltip;
        bool separator;
    };
    // The texts are read as Latin-1, one byte to a character, so a caption with a character stored
    // as several UTF-8 bytes would come out garbled.
    auto fill = [bar](const char* band, std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) {
            QAction* a = bar->AddToBand(QString::fromLatin1(band), QString::fromLatin1(e.name),
                                        QString::fromLatin1(e.caption), e.separator);
            // AddToBand's result is tested, so an entry that yields no action just goes without
            // its tip.
            if (a && e.tooltip)
                a->setToolTip(QString::fromLatin1(e.tooltip));
        }
    };
    // The third argument is the band's name, and the fill call after it must use the same
    // spelling: "FileMenu" here, while the menu itself is "mnuItems".
    bar->AddMenu(QStringLiteral("mnuItems"), QStringLiteral("&Items"), QStringLiteral("FileMenu"));
    fill("FileMenu", {{"mnuFileNewItem", "New &Item...", "New Item", false},
                      {"mnuFileDeleteItem", "&Delete I&tem...", "Delete Item", false},
                      {"mnuImportSpreadsheet", "I&mport from a Spreadsheet...", nullptr, true},
                      {"mnuExportSpreadsheet", "Ex&port to a Spreadsheet...", nullptr, false},
                      {"mnuUndoImport", "&Undo Last Import", nullptr, false},
                      {"mnuFindMovedFiles", "Find Mo&ved Files...", "Find Moved Files", false},
                      {"mnuPrint", "&Report Display", nullptr, true},
                      {"mnuItemsCharts", "C&harts...", "Charts of the collection", false},
                      {"mnuFileExit", "E&xit", nullptr, false}});
    // This band's name has a space in it, "Configure Menu", and differs from the menu's name.
    bar->AddMenu(QStringLiteral("mnuConfigure"), QStringLiteral("&Configure"), QStringLiteral("Configure Menu"));
    fill("Configure Menu", {{"mnuPrefCaptions", "&Captions...", "Configure Captions", false},
                            {"mnuConfigureCategories", "&Categories...", "Setup Categories", true},
                            {"mnuConfigureSubCategories", "&Sub-Categories...", "Configure Sub-Categories", false},
                            {"mnuConfigureMedium", "&Medium...", "Configure Medium", false},
                            {"mnuConfigureLocations", "&Locations...", "Configure Locations", false},
                            {"mnuConfigureArtistLibrary", "&Artist Library...", "Show Artist Library", true},
                            {"mnuConfigureCollections", "C&ollections...", "Manage your collections", true}});
    // The band gets no entries here. MainCommands::Run takes page tools by the form of their
    // names, not from its table.
    bar->AddMenu(QStringLiteral("mnuPages"), QStringLiteral("&Pages"), QStringLiteral("Pages"),
                 QStringLiteral("Item Pages"));
    bar->AddMenu(QStringLiteral("mnuPref"), QStringLiteral("P&references"), QStringLiteral("Preferences"));
    fill("Preferences", {{"mnuPrefItemScroller", "&Item Scroller...", "Configure Item Scroller", false},
                         {"mnuPrefSchemes", "Display &Schemes...", "Configure Railkeep Schemes", false}});
    bar->AddMenu(QStringLiteral("mnuMedia"), QStringLiteral("&Media"), QStringLiteral("Media"),
                 QStringLiteral("Media"));
    // The video clip and the voice recording share one entry in MainCommands' table and start on
    // the same tab.
    fill("Media", {{"mnuMultiAddPhotograph", "Add &Photograph...", "Add Photograph", false},
                   {"mnuMultiAddVideoClip", "Add &Video Clip...", "Add Video Clip", false},
                   {"mnuMultiAddVoiceRecording", "Add Voice &Recording...", "Add Voice Recording", false},
                   {"mnuMultiAddDocument", "Add &Document...", nullptr, false}});
    // Menu and band share one name here, so "mnuSearch" stands for both.
    bar->AddMenu(QStringLiteral("mnuSearch"), QStringLiteral("&Search"), QStringLiteral("mnuSearch"));
    fill("mnuSearch", {{"mnuSearchandReport", "&Search and Report...", nullptr, false},
                       {"mnuTextSearch", "&Textual Search...", nullptr, false},
                       {"mnuConfigureFilter", "Filter...", "Filter", false}});
    bar->AddMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"), QStringLiteral("HelpMenu"));
    fill("HelpMenu", {{"mnuContents", "Contents and Index...", nullptr, false},
                      {"mnuGettingStarted", "Steps to getting started...", nullptr, false},
                      {"mnuHelpAbout", "&About Railkeep...", nullptr, true},
                      {"mnuHelpHomepage", "Railkeep on the web", nullptr, false}});
    // The Help menu is shown: it is the way to the about window, and from it
    // to the backup, on any screen.
    for (const char* hidden : {"mnuFileExit", "mnuPrefSchemes", "mnuHelpHomepage"}) {
        // Hiding and disabling are separate states, and the homepage entry has the second one
        // reversed further down.
        bar->SetVisible(QString::fromLatin1(hidden), false);
        bar->SetEnabled(QString::fromLatin1(hidden), false);
    }
    bar->SetEnabled(QStringLiteral("mnuHelp"), false);  // until the start enables the menus
    // Must come after the loop, which has just disabled this entry; it ends up enabled but still
    // hidden.
    bar->SetEnabled(QStringLiteral("mnuHelpHomepage"), true);
    // Until there is an import to take back.
    bar->SetEnabled(QStringLiteral("mnuUndoImport"), false);

    // The tool bar.
    QWidget* spacer = new QWidget(bar->ToolBar());
    // A fixed eight pixels of room before the first button. The tool bar is the parent and deletes
    // the spacer with itself.
    spacer->setFixedWidth(8);
    bar->ToolBar()->addWidget(spacer);
    // The four fill calls up to the filter button append to the same band, so together they act as
    // one list; a true last value marks the first button of each later group.
    fill("Toolbar", {{"btnAdd", "Add", "New Item", false}, {"btnApply", "Apply", "Apply", false}});
    fill("Toolbar", {{"btnPrint", "Print", "Report Display", true}});
    fill("Toolbar", {{"btnCollections", "Collections", "Configure Collections", true}});
    fill("Toolbar", {{"btnSearch", "Find", "Search and Report", true},
                     {"btnTextualSearch", "Textual Search", "Textual Search", false},
                     {"btnFilter", "Filter", "Filter", false}});
    bar->AddSeparator(QStringLiteral("Toolbar"));
    // Added straight to the tool bar, which appends at its end, so these lines must stay between
    // the filter button and the A-Z button for the label and the combo box to stand there.
    bar->ToolBar()->addWidget(new QLabel(QStringLiteral(" Order By: "), bar->ToolBar()));
    bar->AddCombo(QStringLiteral("cmbOrderBy"), QStringLiteral("Order Scoller By"));
    QWidget* sortSpacer = new QWidget(bar->ToolBar());
    sortSpacer->setFixedWidth(8);
    bar->ToolBar()->addWidget(sortSpacer);
    // MainCommands::SetSortDirection enables one of these two and disables the other, by these
    // names.
    fill("Toolbar", {{"btnAZ", "A-Z", "Ascending", false}, {"btnZA", "Z-A", "Descending", false}});
    // Tools of the tool set that stand in no band.
    bar->AddTool(QStringLiteral("mnuFileExut"), QString());
    bar->AddTool(QStringLiteral("mnuConfigureUseWebDisplay"), QStringLiteral("Use Web Display"));
    // Needs the tool to exist, so it follows the AddTool call.
    bar->SetChecked(QStringLiteral("mnuConfigureUseWebDisplay"), true);
    // This tool and btnHelp stand in no band, yet both have a command in MainCommands' table, so a
    // click sent under either name still works.
    bar->AddTool(QStringLiteral("mnuClose"), QStringLiteral("&Close"));
    bar->AddTool(QStringLiteral("btnRemove"), QStringLiteral("Remove"));
    bar->AddTool(QStringLiteral("btnHelp"), QStringLiteral("Help"));
    bar->AddTool(QStringLiteral("btnAddPhoto"), QStringLiteral("Add Photograph"));
    bar->AddTool(QStringLiteral("btnAddDocument"), QStringLiteral("Document"), QStringLiteral("Add Document"));
}
