#pragma once

#include <QString>
#include <vector>

class frmMain;
class uscItemForm;

// What the main window's menus and tool bar do, by tool name: each command
// with the tools that click it and whether the save-changes question comes
// first, and the steps of the commands that take more than a call. The
// entries themselves are MainMenuBar's.
class MainCommands {
public:
    explicit MainCommands(frmMain& window);

    // Runs the command of a clicked tool; a page of the item list is a tool
    // too ("P" and the positions of its first and last item). Tools in no
    // command do nothing, and nothing that stores runs while no collection
    // is open.
    void Run(const QString& toolName);

private:
    struct BarCommand;
    static const std::vector<BarCommand>& BarCommands();
    static const BarCommand* FindBarCommand(const QString& toolName);

    void ShowReportChooser();
    void TextualSearch();
    void ExitProgram();
    void MediaStep(qint16 startTab);
    void RunLookupEditor(const QString& table, void (uscItemForm::*select)());
    void ShowArtistLibrary();
    void FindMovedFiles();
    void ShowCollectionsBrowser();
    void SetSortDirection(bool ascending);

    frmMain& m_window;
};
