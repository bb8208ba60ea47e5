#pragma once

// The fixture of the end-to-end roads: the real program on a program folder
// and a registry of its own, on a screen of a chosen width, driven as the
// collector drives it: clicks where the links are shown, the tool bar's
// commands, dialogs answered through the modal seam. What the program stored
// is read back with the database's own tool.
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class QDialog;
class frmMain;
class uscCollections;
namespace platform::html {
class PageView;
}

namespace endtoend {

constexpr int kWait = testsupport::kPatience;

// Runs a program of the machine to its end (it must end well) and gives
// what it printed.
QString RunTool(const QString& program, const QStringList& arguments);

class ProgramRoad : public ::testing::Test {
protected:
    explicit ProgramRoad(int screenWidth = 1280) : m_screenWidth(screenWidth) { }
    void SetUp() override;
    void TearDown() override;

    // Starts the program as from the desktop and waits for its main window.
    frmMain& StartProgram();
    // Closes the main window as the collector does and lets it go.
    void CloseProgram(frmMain& main);

    // Inventory mode: the collections browser on show.
    uscCollections& ChooseInventory(frmMain& main);
    // Inventory mode, a new collection of the type chosen by its entry in
    // the dialog's type box added in the browser and opened by its card.
    void OpenNewCollection(frmMain& main, const QString& name, int typeEntry = 2);

    // A click where the collector sees the link with that address, in a
    // frame of a view.
    static void ClickLink(platform::html::PageView& view, const QString& frame, const QString& href);
    static void ClickLink(uscCollections& browser, const QString& frame, const QString& href);

    // The new-item command, answered with a title (or an occasion's date).
    static void AddItem(frmMain& main, const QString& title);
    static testsupport::ScriptedModalRunner::Step NewItem(const QString& title);

    // The text of the item scroller and of the browser's collection cards.
    static QString ScrollerText(frmMain& main);
    static QString ShownCards(uscCollections& browser);

    // The report studio registered in the program folder, as the build
    // registers it in its own; the machine roots the registration writes go
    // along to the test's registry folder, which the program reads.
    void RegisterReportStudio();
    // The report studio's custom report designer, as the collector fills it:
    // the title (the order column it offers first) and the first two other
    // fields chosen, saved and the report displayed. Gives the captions of
    // the three fields in their order.
    static QStringList ComposeThreeFields(QDialog& designer);
    // A report viewer window (the program's or the report studio's) saves
    // what it shows through its Export link into the file, which the
    // extension's filter names, and is closed.
    static void ExportAndClose(QDialog& viewer, const QString& file);
    // The text of a PDF file as pdftotext prints it.
    static QString TextOfPdf(const QString& file);

    // The ID of the item added last.
    static qint64 LastItemID();

    // The values the database's own tool prints for a select on the
    // program's database whose rows start with "v:" (the prefix taken off);
    // with the program folder's text extension loaded when asked.
    QStringList ToolRows(const QString& select, bool withTextExtension = false);
    // The first of them, or "<nothing>".
    QString Tool(const QString& select, bool withTextExtension = false);

    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;

private:
    int m_screenWidth;
};

}  // namespace endtoend
