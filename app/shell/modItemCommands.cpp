/*
 * Carries out the item commands of the shell: adding, deleting, viewing a picture, searching text
 * and switching to the item browser. Dialogs that belong to other modules are called through
 * modWindows hooks, which are tested first because they may be unset. Adding and deleting both end
 * by reordering the item list, since the positions and page keys used to find an item come from
 * it. The commands act on the main window's current item and on the marks in the session.
 */
#include "shell/modItemCommands.h"

#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "data/CItemDesc.h"
#include "data/EntityRecord.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/core/Values.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "session/modGeneralSettings.h"
#include "shell/frmMain.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modWindows.h"
#include "tools/CVZGenericBox.h"
#include "tools/CVZInputBox.h"

#include <QApplication>
#include <QSplitter>

namespace modGeneral {

namespace {

QString Box(const QString& title, const QString& text, bool yes, bool no, bool ok)
{
    return CVZGenericBox::Instance().GenericBox(title, text, FormColour(), yes, no, ok, false);
}

}  // namespace

// Gives the pane width in twips, or a negative number when the width should be left alone. A
// stored width other than 0 is in pixels and wins over the screen class. With 0 stored, class 1024
// gives 3850, and a class not listed, such as 0 for a narrow screen, gives -1.
int ScrollerPaneWidth(int defaultWidth, int screenClass)
{
    if (defaultWidth != 0)
        return defaultWidth * platform::TwipsPerPixel;
    switch (screenClass) {
    case 800:
        return 2865;
    case 1024:
        return 3850;
    case 1280:
        return 4550;
    default:
        return -1;
    }
}

void AddItem()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("AddItem"));
    // An item always goes into the open collection, where its view lists it.
    if (Session::Current().NoCollectionMark || Session::Current().CurrentCollectionID <= 0 || !modWindows::NewItem)
        return;
    const modWindows::NewItemResult result = modWindows::NewItem();
    if (result.cancelled)
        return;
    ClearFilterFields();
    frmMain* main = frmMain::Instance();
    if (main && main->ItemForm().BlankItemForm())
        main->ItemForm().PopulateData();
    OrganiseItems(false);
    // Not cancelled, but no item came back: the rows now in view are fetched again and no item is
    // chosen.
    if (!result.newItem) {
        FetchPennets(CurrentFirst(), CurrentLast(), false);
        return;
    }
    const qint32 id = result.newItem->ID();
    // Positions count from 1, so 0 means the item was not found in the list.
    int position = 0;
    const auto& positions = ItemPositions();
    for (int i = 1; i < positions.size(); ++i)
        if (positions.ItemID(i) == id) {
            position = i;
            break;
        }
    if (!main)
        return;
    for (const QString& key : main->PageKeys()) {
        // A page key holds its first position in the six characters after the leading one and its
        // last position in the final six. A key with 000021 and 000040 there covers 21 to 40, both
        // included, so position 25 is on that page.
        const int first = key.mid(1, 6).toInt();
        const int last = key.right(6).toInt();
        if (position >= first && position <= last) {
            // Disabled so that clicks and keys cannot reach the window between the page change and
            // the choice of the new item.
            main->setEnabled(false);
            ChangePage(key, false);
            main->ChooseItem(id, false);
            main->setEnabled(true);
            break;
        }
    }
}

void RemoveCurrentItem()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("RemoveCurrentItem"));
    frmMain* main = frmMain::Instance();
    try {
        if (!main || !main->CurrentItem()) {
            Box(QStringLiteral("Warning"), QStringLiteral("There are no items to remove."), false, false, true);
            return;
        }
        const QString answer = Box(QStringLiteral("Confirmation"),
                                   QStringLiteral("Are you sure you wish to delete this item?"), true, true, false);
        // Anything other than a clear Yes keeps the item.
        if (AnswerOf(answer) != Answer::Yes)
            return;
        CItem& item = *main->CurrentItem();
        try {
            // The media, the valuations and the item go together or not at
            // all; on a failure the item and its lists are as stored again.
            RecordTransaction transaction;
            item.Photographs().RemoveAll();
            item.Clips().RemoveAll();
            item.Documents().RemoveAll();
            item.Valuations().RemoveAll();
            // The item may already be in an edit begun elsewhere, so a new one is begun only when
            // there is none.
            if (!item.IsEditing())
                item.BeginEdit();
            // Delete only marks the item; ApplyEdit carries the deletion out. Until the commit,
            // leaving this block undoes both.
            item.Delete();
            item.ApplyEdit();
            transaction.Commit();
        } catch (const std::exception&) {
            // The item stays the current item, as stored, in its edit: a later
            // save must not carry out the failed deletion.
            if (!item.IsEditing())
                item.BeginEdit();
            // The transaction object is already gone when this handler runs, so the deletion mark
            // is taken off after the rollback.
            item.Undelete();
            // Passed on so that the success message and the list refresh are skipped. The outer
            // handler reports a ComError; other exceptions go on to the caller.
            throw;
        }
        modWindows::FreeTextMatchesFound = false;
        Box(QStringLiteral("Information"), QStringLiteral("Item successfully deleted"), false, false, true);
        // The main window lets go of the deleted item before the list is rebuilt. The reference
        // taken above must not be used from here on.
        main->SetCurrentItem(nullptr);
        OrganiseItems(true);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("RemoveCurrentItem"),
                                      e.Description());
    }
}

void ShowFullScreenImage(qint32 photographId)
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("ShowFullScreenImage"));
    platform::ui::Hourglass busy;
    try {
        if (modWindows::ShowPhotograph) {
            // The normal cursor comes back before the picture window opens, or the hourglass would
            // stay while the user looks at it. The handler does the same before the error window.
            busy.Restore();
            modWindows::ShowPhotograph(photographId);
        }
    } catch (const platform::ComError& e) {
        busy.Restore();
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("ShowFullScreenImage"),
                                      e.Description());
    }
}

void FreeTextSearch()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("FreeTextSearch"));
    try {
        const QString answer = CVZInputBox::Instance().VZInputBox2(
            QStringLiteral("Textual Search"), QStringLiteral("Enter a text expression to search for"), QString(),
            FormColour(), false, 0);
        // The input box reports Cancel through this text, which keeps it apart from an empty
        // entry; the empty entry gets a warning below.
        if (answer == QLatin1String("<<CANCELLED>>"))
            return;
        if (answer.trimmed().isEmpty()) {
            Box(QStringLiteral("Warning"), QStringLiteral("There was no text expression supplied."), false, false,
                true);
            return;
        }
        if (modWindows::FreeTextSearch)
            modWindows::FreeTextSearch(answer.trimmed());
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("FreeTextSearch"), e.Description());
    }
}

void ChangeToMainMode()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("ChangeToMainMode"));
    try {
        // SetMainMode traps its own ComErrors, so the handler here serves a failure in
        // EnableMenus.
        EnableMenus();
        SetMainMode();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("ChangeToMainMode"),
                                      e.Description());
    }
}

void SetMainMode()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("SetMainMode"));
    frmMain* main = frmMain::Instance();
    if (!main)
        return;
    try {
        Session::Current().WebDisplaySwitch = true;
        const int width =
            ScrollerPaneWidth(static_cast<int>(platform::ToLong(SystemValue(false, QStringLiteral("DefaultWidth")))),
                              Session::Current().ScreenClass);
        // A negative width leaves the list pane as wide as it is.
        if (width >= 0)
            main->SetItemListWidth(platform::ToPixels(width));
        main->ItemList().setVisible(true);
        main->ItemForm().setVisible(Session::Current().WebDisplaySwitch);
        // The list is ordered on the first switch only. The mark is set after the ordering, so if
        // that raises an error the next switch tries again.
        if (!Session::Current().ItemsOrganisedMark) {
            OrganiseItems(true);
            Session::Current().ItemsOrganisedMark = true;
        }
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("SetMainMode"), e.Description());
    }
}

void SwitchToHomepage() { }

}  // namespace modGeneral
