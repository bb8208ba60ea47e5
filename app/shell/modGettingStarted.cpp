/*
 * Runs the getting-started window in a loop and carries out the step picked in it. The choice
 * travels through GettingStartedAnswer in the session: the window leaves its step there, CarryOut
 * acts on it, and the loop goes on while CarryOut returns true and the answer is not empty.
 * Exceptions from the steps end the loop and are reported once, after the main window has been
 * made usable again.
 */
#include "shell/modGettingStarted.h"

#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/ui/ModalRunner.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "shell/frmGettingStarted.h"
#include "shell/frmMain.h"
#include "shell/modCollections.h"
#include "shell/modItemCommands.h"
#include "shell/modTypes.h"
#include "shell/modWindows.h"
#include "tools/CVZGenericBox.h"

#include <QStringList>
#include <exception>
#include <memory>

namespace modGeneral {

namespace {

// Shows the window once; it leaves the chosen step in the answer.
void ShowGettingStartedWindow()
{
    // Each round gets a new window, destroyed on return, so the chosen step runs with no
    // getting-started window left open.
    auto window = std::make_unique<frmGettingStarted>(frmMain::Instance());
    platform::ui::RunModal(*window);
}

// Steps that work on the open collection are refused, with the reason,
// while none is open.
bool RefusedWithoutCollection(const QString& answer)
{
    static const QStringList needsCollection = {QStringLiteral("AddItem"),       QStringLiteral("Categories"),
                                                QStringLiteral("SubCategories"), QStringLiteral("Medium"),
                                                QStringLiteral("Location"),      QStringLiteral("Artist")};
    // "Captions" is not in the list, so that step goes ahead even with no collection open.
    if (!Session::Current().NoCollectionMark || !needsCollection.contains(answer))
        return false;
    CVZGenericBox::Instance().GenericBox(QStringLiteral("Warning"),
                                         QStringLiteral("Please open a collection first: choose Inventory, Layouts or "
                                                        "Spotting, then the collection to work on."),
                                         FormColour(), false, false, true, false);
    return true;
}

// Carries out one step; false when the loop ends with it.
bool CarryOut(const QString& answer)
{
    // A refused step brings the window back so the user can choose again, except AddItem, which
    // ends the loop as it does when carried out.
    if (RefusedWithoutCollection(answer))
        return answer != QLatin1String("AddItem");
    if (answer == QLatin1String("AddItem")) {
        // The parameter refers to this same session text, so clearing it empties the parameter
        // too; do not read it after this line.
        Session::Current().GettingStartedAnswer.clear();
        AddItem();
        return false;
    }
    if (answer == QLatin1String("Captions"))
        ConfigureCaptions();
    else if (answer == QLatin1String("Categories"))
        modTypes::SetupCategories();
    else if (answer == QLatin1String("SubCategories"))
        modTypes::SetupSubCategories();
    else if (answer == QLatin1String("Medium"))
        modTypes::SetupMedium();
    else if (answer == QLatin1String("Location"))
        modTypes::SetupLocations();
    else if (answer == QLatin1String("Artist")) {
        // The artist library, when this build has it; the item form's artist
        // list is reloaded either way.
        if (modWindows::ArtistLibrary)
            modWindows::ArtistLibrary();
        if (frmMain* main = frmMain::Instance())
            main->ItemForm().PopulateArtist();
    } else
        return false;
    return true;
}

}  // namespace

void DisplayGettingStarted(bool show)
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("DisplayGettingStarted"));
    if (!show)
        return;
    QString description;
    try {
        // Any non-empty text would do here: it only lets the loop begin and is cleared before the
        // window opens.
        Session::Current().GettingStartedAnswer = QStringLiteral("Start");
        while (!Session::Current().GettingStartedAnswer.isEmpty()) {
            // Cleared in each round so that closing the window without a choice leaves an empty
            // answer, which CarryOut turns into false.
            Session::Current().GettingStartedAnswer.clear();
            ShowGettingStartedWindow();
            if (!CarryOut(Session::Current().GettingStartedAnswer))
                break;
        }
        Session::Current().GettingStartedAnswer.clear();
        return;
    } catch (const platform::ComError& e) {
        // Only the text is kept here. The report waits until the main window is enabled again,
        // because the error window is modal and would hold that up.
        description = e.Description();
    } catch (const std::exception& e) {
        description = QString::fromLocal8Bit(e.what());
    }
    // A failed step leaves the main window usable: enabled, without the hourglass.
    Session::Current().GettingStartedAnswer.clear();
    if (frmMain* main = frmMain::Instance()) {
        main->setEnabled(true);
        main->unsetCursor();
    }
    modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("DisplayGettingStarted"), description);
}

}  // namespace modGeneral
