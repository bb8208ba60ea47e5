#include "shell/modProgramStart.h"

#include "collections/uscHTMLScroller.h"
#include "data/CFilter.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/db/CatalogueHome.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/Screen.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Prompt.h"
#include "session/Session.h"
#include "session/frmLoading.h"
#include "session/modErrorHandling.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "shell/FirstScreen.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/modCollections.h"
#include "shell/modGettingStarted.h"
#include "shell/modRegistry.h"
#include "shell/modWindows.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <future>
#include <memory>
#include <stdexcept>

namespace modGeneral {

namespace {

// The main window whose item views have been initialised.
QPointer<frmMain> g_initialisedMain;

void SetPercentage(int percentage)
{
    if (Session::Current().StartupMark)
        if (frmLoading* loading = frmLoading::Current())
            loading->SetPercentage(percentage);
}

}  // namespace

int Main()
{
    int exitCode = 0;
    if (!Start(&exitCode, [](bool started) {
            if (!started)
                QCoreApplication::exit(1);
        }))
        return exitCode;
    return QApplication::exec();
}

namespace {

// A start whose loading window is up: the run's state, and who is told how
// the start ended.
struct PendingStart {
    std::unique_ptr<Session> session;
    StartFinished finished;
    bool begun = false;
};

// A start-up step without a trap of its own failed: report it, take down
// what was made, and end the start cleanly.
void AbandonStart(const std::exception& e)
{
    const QString description = dynamic_cast<const platform::ComError*>(&e)
                                    ? static_cast<const platform::ComError&>(e).Description()
                                    : QString::fromLocal8Bit(e.what());
    modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("Main"), description);
    delete frmLoading::Current();
    delete frmMain::Instance();
    modDatabase::ReleaseSharedConnection();
    Session::Current().StartupMark = false;
    Session::Current().LoadingMark = false;
}

// The start's steps under the loading window, each drawn as it is reached;
// they run once, when the window system has shown the window.
void LoadFirstScreen(PendingStart& start)
{
    if (start.begun)
        return;
    start.begun = true;
    bool started = false;
    try {
        frmLoading* loading = frmLoading::Current();
        if (!loading)
            throw std::runtime_error("The loading window was closed before the start.");
        loading->SetPercentage(10);
        Session::Current().ItemScrollerSwitch = GetUseHTMLScroller();
        loading->SetPercentage(20);
        Session::Current().ItemFilter = std::make_shared<CFilter>();
        frmMain::SetAboutHandler(&ShowAboutWindow);
        modWindows::GettingStarted = &DisplayGettingStarted;
        InitialiseFirstScreen();
        loading->SetPercentage(100);
        frmMain* main = frmMain::Instance();
        main->AdoptSession(std::move(start.session));
        main->showMaximized();
        Session::Current().LoadingMark = false;
        delete loading;
        Session::Current().StartupMark = false;
        started = true;
    } catch (const std::exception& e) {
        AbandonStart(e);
        // The run's state goes with the start; the standby session answers again.
        start.session.reset();
    }
    if (start.finished)
        start.finished(started);
}

// The first box of a start whose catalogue could not be written into the
// data folder, in place of the open's: why, with the folder and what to do.
void TellCatalogueNotWritten(const platform::db::CatalogueHome& home)
{
    using Outcome = platform::db::CatalogueHome::Outcome;
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, QStringLiteral("Database Error"),
                                home.outcome == Outcome::NotMoved ? platform::db::NotMovedText(home) : home.problem);
}

// A second catalogue in the program folder is named with the one in use, and
// kept safe in the data folder when the collector says so; neither is deleted.
void OfferToKeepSecondCatalogue(const platform::db::CatalogueHome& home, const QString& password)
{
    if (home.second.isEmpty())
        return;
    const QString answer = platform::ui::ShowSystemBox(platform::ui::PromptIcon::Question, QStringLiteral("Railkeep"),
                                                       platform::db::SecondCatalogueQuestion(home, password),
                                                       {QStringLiteral("Yes"), QStringLiteral("No")});
    if (answer != QLatin1String("Yes"))
        return;
    const QString copy = platform::db::SecondCatalogueCopy(home);
    QString problem;
    if (platform::db::KeepSecondCatalogue(home, &problem))
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Information, QStringLiteral("Railkeep"),
                                    QStringLiteral("A copy of '%1' is kept safe as\r\n\r\n%2")
                                        .arg(QDir::toNativeSeparators(home.second), QDir::toNativeSeparators(copy)));
    else
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Railkeep"),
                                    QStringLiteral("No copy of '%1' could be kept: %2\r\n\r\nIt stays where it is.")
                                        .arg(QDir::toNativeSeparators(home.second), problem));
}

// The collector whose catalogue was moved out of the program folder is told
// where it now lives; one whose catalogue could not be moved, why; one whose
// data folder held a journal without its catalogue, where it was kept.
void TellWhereTheCatalogueLives(const platform::db::CatalogueHome& home)
{
    using Outcome = platform::db::CatalogueHome::Outcome;
    for (const QString& journal : home.journalsSetAside)
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Information, QStringLiteral("Railkeep"),
                                    platform::db::JournalSetAsideText(journal));
    if (home.outcome == Outcome::Moved) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Information, QStringLiteral("Railkeep"),
                                    platform::db::MovedCatalogueText(home));
    } else if (home.outcome == Outcome::NotMoved && !home.writeFailed) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Railkeep"),
                                    platform::db::NotMovedText(home));
    } else if (home.outcome == Outcome::Missing && !home.problem.isEmpty() && !home.writeFailed) {
        // The open that follows tells the collector the catalogue is missing;
        // the log keeps why none was made.
        platform::PassedOver("modGeneral::Start", home.problem);
    }
}

// A later start while a copy runs: the running main program comes forward.
// The backup program holds the catalogue while it backs up or restores: the
// collector is told why Railkeep does not start, and its window comes forward.
void ComeToTheRunningCopy(const QString& holderProgram)
{
    if (holderProgram != QLatin1String("RailkeepBackup")) {
        if (!platform::sys::SingleInstance::CallHolder(QStringLiteral("RailkeepApp")))
            platform::PassedOver("modGeneral::Start",
                                 QStringLiteral("the running copy did not answer the call to come forward"));
        return;
    }
    platform::ui::LoadFirstScreenFonts();
    platform::ui::ShowSystemBox(
        platform::ui::PromptIcon::Information, QStringLiteral("Railkeep"),
        QStringLiteral("The backup utility is backing up or restoring your catalogue, so Railkeep cannot start now."
                       "\r\n\r\nStart Railkeep again once the backup utility has finished."));
    platform::sys::SingleInstance::CallHolder(QStringLiteral("RailkeepBackup"));
}

// How long the start waits for the window system to show the loading
// window before it goes on without it: one that never shows it does not keep
// the program from starting.
constexpr int kLoadingShownPatienceMs = 2000;

}  // namespace

bool Start(int* exitCode, StartFinished finished)
{
    *exitCode = 0;
    // The state of this run, at its start values: current from here on, and
    // the main window's once it is shown. When start-up ends early it goes
    // with the start.
    auto session = std::make_unique<Session>();
    session->Install();
    try {
        modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("Main"));
        Session::Current().StartupMark = true;
        const int width = platform::sys::ScreenWidthPixels();

        QString holder;
        QString holderProgram;
        if (!ClaimSingleInstance(&holder, &holderProgram)) {
            // A running instance is asked to come forward, so that the
            // collector sees the program started; a lock whose holder cannot
            // be checked says what holds it, or it would keep the program out
            // for good without a reason.
            Session::Current().StartupMark = false;
            if (holder.isEmpty())
                ComeToTheRunningCopy(holderProgram);
            if (!holder.isEmpty()) {
                platform::ui::LoadFirstScreenFonts();
                platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Railkeep"),
                                            QStringLiteral("Railkeep cannot start on this catalogue.\r\n\r\n") +
                                                holder);
                *exitCode = 1;
            }
            return false;
        }
        RemoveLeftoversOfStoppedRuns();

        if (width < 800) {
            platform::ui::LoadFirstScreenFonts();
            platform::ui::ShowSystemBox(
                platform::ui::PromptIcon::Exclamation, QStringLiteral("Warning"),
                QStringLiteral("Railkeep requires a screen resolution of at least 800x600 to run correctly."));
            Session::Current().ScreenClass = 0;
        } else {
            Session::Current().ScreenClass = ScreenClassForWidth(width);
        }
        Session::Current().LoadingMark = true;
        modDatabase::SetADOProvider();
        Session::Current().SortDirection = QStringLiteral("ASC");
        Session::Current().ItemsOrganisedMark = false;
        Session::Current().NoCollectionMark = true;
        Session::Current().CurrentCollectionID = 0;  // no collection is open at start-up
        // The tracer gets its log file and mode 0; the tracing switch stays off.
        modErrorHandling::CreateTracer(
            QDir(platform::sys::LogFolder()).filePath(QStringLiteral("RailkeepCoreExceptions.LOG")));
        // The first screen's faces and its welcome picture are read on
        // another core while this one derives the catalogue's key (tens of
        // milliseconds each); the windows need them once it is open.
        std::future<void> firstScreen = FirstScreen::StartReading();
        modRegistry::CheckRegistryKeys();
        // The libraries this folder loads by name are its own, wherever it was
        // moved; an installed folder is never written and keeps its registrations.
        if (platform::sys::IsPortableFolder(platform::sys::ProgramFolder()))
            platform::sys::RegisterLibrariesByFileName();
        // The catalogue in the collector's data folder: made on the first
        // start, or moved there from the program folder of an earlier build.
        const QString password = platform::sys::ProgramSetting(QStringLiteral("Database/Password")).toString();
        const platform::db::CatalogueHome home = platform::db::SetUpCatalogue(password);
        if (home.writeFailed)
            TellCatalogueNotWritten(home);
        const bool open = !home.writeFailed && modDatabase::OpenPennetsConnection();
        firstScreen.get();
        platform::ui::LoadFirstScreenFonts();
        TellWhereTheCatalogueLives(home);
        if (open)
            OfferToKeepSecondCatalogue(home, password);

        if (!open) {
            platform::ui::ShowSystemBox(
                platform::ui::PromptIcon::Critical, QStringLiteral("Database Error"),
                QStringLiteral("There was an error establishing the database connection.\r\n\r\n"
                               "Railkeep will now shut down."));
            Session::Current().StartupMark = false;
            Session::Current().LoadingMark = false;
            *exitCode = 1;
            return false;
        }

        // The rest of the start runs from the event loop once the window
        // system has shown the loading window, so that each of its steps is
        // drawn as it is reached without this thread running anything else.
        auto start = std::make_shared<PendingStart>(PendingStart{std::move(session), std::move(finished)});
        auto* loading = new frmLoading;
        QObject* const loop = QCoreApplication::instance();
        QObject::connect(
            loading, &frmLoading::Shown, loop, [start] { LoadFirstScreen(*start); }, Qt::QueuedConnection);
        QTimer::singleShot(kLoadingShownPatienceMs, loading, [start] { LoadFirstScreen(*start); });
        loading->show();
        return true;
    } catch (const std::exception& e) {
        AbandonStart(e);
        *exitCode = 1;
        return false;
    }
}

namespace {

// The main window, made on first use, with no item view initialised yet and
// the panels of the modes it does not show first left until they are needed.
void MakeMainWindow()
{
    if (!frmMain::Instance())
        new frmMain(nullptr, true);
    g_initialisedMain = nullptr;
}

// The loading window's last steps: the scroller's, the start time, the
// collections.
void FinishLoading()
{
    SetPercentage(60);
    if (Session::Current().ItemScrollerSwitch)
        SetPercentage(70);
    UpdateLastTimeRun();
    SetPercentage(80);
    GetCollections();
    SetPercentage(90);
}

}  // namespace

void InitialiseFirstScreen()
{
    MakeMainWindow();
    // The loading window climbs as it always has.
    FinishLoading();
}

void EnsureMainControlsInitialised()
{
    frmMain* main = frmMain::Instance();
    if (!main || g_initialisedMain == main)
        return;
    g_initialisedMain = main;
    modErrorHandling::TraceMessage(QStringLiteral("modGeneral"), QStringLiteral("Main"),
                                   QStringLiteral("About to initialise uscItemForm1"));
    main->ItemForm().Initialise();
    if (Session::Current().ItemScrollerSwitch) {
        modErrorHandling::TraceMessage(QStringLiteral("modGeneral"), QStringLiteral("Main"),
                                       QStringLiteral("About to initialise uscHTMLScroller1"));
        main->ItemList().Initialise();
    }
}

}  // namespace modGeneral
