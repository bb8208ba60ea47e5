/*
 * Runs the import, export and undo commands on the open collection. A completed import hands its
 * undo data and summary to LastImport, which the undo command reads later, and the undo tool is
 * switched to match what LastImport holds. Import and undo reorganise the item list once they
 * succeed; export only reads it.
 */
#include "shell/modSpreadsheetCommands.h"

#include "data/CItemDesc.h"
#include "data/CollectionQueries.h"
#include "data/modDatabase.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "shell/frmMain.h"
#include "shell/modItemList.h"
#include "spreadsheet/ExportDialog.h"
#include "spreadsheet/ImportWizard.h"
#include "spreadsheet/LastImport.h"

namespace modGeneral {

namespace {

const QString kUndoTool = QStringLiteral("mnuUndoImport");

// Export dereferences the shared connection without testing it again, so this check must come
// first.
bool HasCollection()
{
    return !Session::Current().NoCollectionMark && Session::Current().CurrentCollectionID > 0 &&
           modDatabase::SharedConnection();
}

void ShowUndo(bool enabled)
{
    if (frmMain* main = frmMain::Instance())
        main->Tools().SetEnabled(kUndoTool, enabled);
}

}  // namespace

void ImportFromSpreadsheet()
{
    if (!HasCollection())
        return;
    ImportWizard wizard(qint32(Session::Current().CurrentCollectionID), frmMain::Instance());
    platform::ui::RunModal(wizard);
    // Leaving here keeps an earlier import's undo data, since Keep has not been called.
    if (!wizard.Imported())
        return;
    LastImport::Keep(wizard.Undo(), wizard.Summary());
    ShowUndo(true);
    OrganiseItems(true);
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::Information, QStringLiteral("Import from a Spreadsheet"),
                                wizard.Summary());
}

void ExportToSpreadsheet()
{
    if (!HasCollection())
        return;
    const qint32 collection = qint32(Session::Current().CurrentCollectionID);
    QList<qint32> shown;
    const auto& positions = ItemPositions();
    // Positions run from 1 to Count() inclusive, so position 1 becomes shown[0] and the list's
    // order is kept.
    for (int i = 1; i <= positions.Count(); ++i)
        shown.append(positions.ItemID(i));
    const int all = CollectionQueries::ItemCount(*modDatabase::SharedConnection(), collection).toInt();
    ExportDialog dialog(collection, shown, all, frmMain::Instance());
    platform::ui::RunModal(dialog);
    if (dialog.Exported())
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Information, QStringLiteral("Export to a Spreadsheet"),
                                    dialog.Summary());
}

void UndoLastImport()
{
    if (!LastImport::Has()) {
        ShowUndo(false);
        return;
    }
    const QString answer = platform::ui::ShowSystemBox(
        platform::ui::PromptIcon::Question, QStringLiteral("Undo Last Import"),
        QStringLiteral("Take out what the last import added and put back what it changed?\n\n") +
            LastImport::Description(),
        {QStringLiteral("Yes"), QStringLiteral("No")});
    if (answer != QLatin1String("Yes"))
        return;
    QString why;
    const bool undone = LastImport::Undo(&why);
    // Set before the failure return and from what is still held, so the tool is right whether or
    // not the undo succeeded.
    ShowUndo(LastImport::Has());
    if (!undone) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Undo Last Import"), why);
        return;
    }
    OrganiseItems(true);
}

void ForgetLastImport()
{
    // Dropping the data and disabling the tool go together, or the menu would offer an undo with
    // nothing behind it.
    LastImport::Forget();
    ShowUndo(false);
}

}  // namespace modGeneral
