/*
 * Keeps the session's collection list, its caption set and the main title in step with the open
 * collection, and runs the commands that remove a collection or change its settings. A reload puts
 * a new object in the session instead of refilling the old one. ChooseCollection works from the
 * collection ID and type in the session, so both must be set before it runs, and for types other
 * than layouts the list must already hold that collection. The loading routines report a ComError
 * themselves, so their caller carries on after a failed load.
 */
#include "shell/modCollections.h"

#include "data/CCaptionSet.h"
#include "data/CCollections.h"
#include "data/CollectionType.h"
#include "data/ShellQueries.h"
#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "shell/frmMain.h"

namespace modGeneral {

namespace {

// The name the collection list holds for the open collection, or the empty text.
QString OpenCollectionName()
{
    const auto& list = Session::Current().CollectionList;
    if (!list || Session::Current().NoCollectionMark)
        return {};
    // Collections are keyed by the letter C and their ID, so ID 12 is looked up as "C12". A
    // collection the list does not hold gives the empty text.
    const auto collection = list->Item(QStringLiteral("C%1").arg(Session::Current().CurrentCollectionID));
    return collection ? collection->CollectionName() : QString();
}

// A renamed open collection shows its new name in the main title at once,
// wherever the title names it ("Railkeep - Inventories [name]", filtered or not).
void RetitleOpenCollection(const QString& before)
{
    frmMain* main = frmMain::Instance();
    const QString after = OpenCollectionName();
    // An empty name on either side means that no collection is open or that the list in use does
    // not hold it. The title is then left alone, as it is when the name did not change.
    if (!main || before.isEmpty() || after.isEmpty() || after == before)
        return;
    QString caption = main->Caption();
    const QString named = QStringLiteral(" [") + before;
    const qsizetype at = caption.lastIndexOf(named);
    if (at < 0)
        return;
    caption.replace(at, named.size(), QStringLiteral(" [") + after);
    main->SetCaption(caption);
}

}  // namespace

void GetCollections()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("GetCollections"));
    try {
        // The old name must be read first: it comes from the list that the next line replaces.
        const QString before = OpenCollectionName();
        Session::Current().CollectionList = std::make_shared<CCollections>();
        // The new list is already in the session while it loads. If loading fails, the old list is
        // not put back and the title is not touched.
        Session::Current().CollectionList->LoadAll(static_cast<qint16>(Session::Current().CurrentCollectionType));
        RetitleOpenCollection(before);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("GetCollections"), e.Description());
    }
}

void LoadCaptionSet()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("LoadCaptionSet"));
    try {
        Session::Current().CaptionSet = std::make_shared<CCaptionSet>();
        Session::Current().CaptionSet->LoadForCollection(static_cast<qint32>(Session::Current().CurrentCollectionID));
        // Reached only when the captions were loaded; after a failure the item form is not
        // refreshed.
        if (frmMain* main = frmMain::Instance())
            main->ItemForm().PopulateCaptionSet();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("LoadCaptionSet"), e.Description());
    }
}

QString TitleSuffix(int collectionType)
{
    switch (static_cast<CollectionType>(collectionType)) {
    case CollectionType::Layouts:
        return QStringLiteral(" - Layouts");
    case CollectionType::SpottingGroup:
        return QStringLiteral(" - Spotting");
    // Every type without a case of its own gets the inventories suffix, unknown values included.
    default:
        return QStringLiteral(" - Inventories");
    }
}

}  // namespace modGeneral

#include "collections/uscHTMLScroller.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "platform/ui/ToolBands.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "shell/modItemList.h"
#include "shell/modMenus.h"
#include "shell/modWindows.h"
#include "shell/uscMainTitleBar.h"
#include "tools/CVZGenericBox.h"

#include <QApplication>

namespace modGeneral {

void ChooseCollection()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("ChooseCollection"));
    try {
        // Both the normal end and the handler below clear the mark, and the handler does so before
        // the modal error window opens.
        Session::Current().BusyMark = true;
        LoadCaptionSet();
        FillOrderByList();
        SetLookupCaptions();
        QString title = QStringLiteral("Railkeep") + TitleSuffix(Session::Current().CurrentCollectionType);
        if (Session::Current().CurrentCollectionType != CollectionType::Layouts) {
            auto collection = Session::Current().CollectionList
                                  ? Session::Current().CollectionList->Item(
                                        QStringLiteral("C%1").arg(Session::Current().CurrentCollectionID))
                                  : nullptr;
            // Raised as a ComError so that the handler below clears the busy mark and reports it.
            // The captions and the order list have been applied by then, but the title keeps its
            // old text.
            if (!collection)
                throw platform::ComError(91, QStringLiteral("RailkeepApp"),
                                         QStringLiteral("Object variable or With block variable not set"));
            title += QStringLiteral("[") + collection->CollectionName() + QStringLiteral("]");
        }
        if (frmMain* main = frmMain::Instance())
            main->SetCaption(title);
        Session::Current().BusyMark = false;
    } catch (const platform::ComError& e) {
        Session::Current().BusyMark = false;
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("ChooseCollection"),
                                      e.Description());
    }
}

void RemoveCollection(long collectionId)
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("RemoveCollection"));
    try {
        const QString answer = CVZGenericBox::Instance().GenericBox(
            QStringLiteral("Warning"),
            QStringLiteral("The remove function will also remove all associated items and references. Are you sure you "
                           "wish to continue?"),
            FormColour(), true, true, false, false);
        if (AnswerOf(answer) == Answer::No)
            return;
        // Noted before anything is deleted, so the decision to close rests on the collection that
        // was open when the user answered.
        const bool wasOpen = collectionId == Session::Current().CurrentCollectionID;
        auto& cn = *modDatabase::SharedConnection();
        {
            // The collection goes with all its rows, or nothing goes.
            platform::db::Transaction transaction(cn);
            // A failure here leaves through the handler, past the closing and the reload below, so
            // an open collection stays open and the list stays as it was.
            ShellQueries::RemoveCollectionRows(cn, collectionId);
            transaction.Commit();
        }
        if (wasOpen) {
            // Nothing may write to the rows that are gone, or add to them.
            CloseCurrentCollection();
        }
        // Runs after the commit, and also when another collection was removed, because the list in
        // the session was loaded before the rows went.
        GetCollections();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("RemoveCollection"),
                                      e.Description());
    }
}

void ConfigureCaptions()
{
    // The dialog is reached through a hook that may be unset; the command then does nothing.
    if (!modWindows::Captions)
        return;
    if (!modWindows::Captions())
        return;
    ChooseCollection();
    // The item scroller shows captions too: show the current page again.
    frmMain* main = frmMain::Instance();
    // A page is shown again only if the scroller is in use, the list has items and a page has been
    // chosen.
    if (main && Session::Current().ItemScrollerSwitch && ItemCount() > 0 && !CurrentPageKey().isEmpty()) {
        ChangePage(CurrentPageKey(), false);
        if (main->CurrentItem())
            main->ChooseItem(main->CurrentItem()->ID(), true);
    }
}

void ConfigureItemScroller()
{
    if (!modWindows::ConfigScroller)
        return;
    // A false answer skips the reordering, so closing the dialog without a change leaves the list
    // as it is.
    if (modWindows::ConfigScroller())
        OrganiseItems(true);
}

}  // namespace modGeneral
