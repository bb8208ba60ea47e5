#include "shell/modStartup.h"

#include "collections/uscHTMLScroller.h"
#include "data/CFilter.h"
#include "data/ShellQueries.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/Screen.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Prompt.h"
#include "shell/Session.h"
#include "shell/frmLoading.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/modCollections.h"
#include "shell/modErrorHandling.h"
#include "shell/modGeneralSettings.h"
#include "shell/modGettingStarted.h"
#include "shell/modRegistry.h"
#include "shell/modWindows.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace modGeneral {

namespace {

struct Closer {
    std::string name;
    std::function<void()> unload;
};

std::vector<Closer>& Closers()
{
    static std::vector<Closer> closers;
    return closers;
}

// Held from start-up to shut-down: a second copy ends at once, and the backup
// program knows the catalogue is in use.
std::unique_ptr<platform::sys::SingleInstance>& InstanceLock()
{
    static std::unique_ptr<platform::sys::SingleInstance> lock;
    return lock;
}

// For the start-up benchmark (RAILKEEP_END_AT_FIRST_PAINT=1 in the
// environment): the process ends as soon as the main window has been painted
// once, which is when the collector first sees it. Not a setting of the program.
class EndAtFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_ending) {
            m_ending = true;
            // The children are painted in the same pass: end once it is done.
            QTimer::singleShot(0, [] {
                InstanceLock().reset();
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_ending = false;
};

void SetPercentage(int percentage)
{
    if (Session::Current().StartupMark)
        if (frmLoading* loading = frmLoading::Current())
            loading->SetPercentage(percentage);
}

}  // namespace

int ScreenClassForWidth(int widthPixels)
{
    if (widthPixels >= 1280)
        return 1280;
    if (widthPixels >= 1024)
        return 1024;
    if (widthPixels >= 800)
        return 800;
    return 0;
}

void RegisterSecondaryWindowCloser(const char* windowName, std::function<void()> unload)
{
    Closers().push_back({windowName, std::move(unload)});
}

void RegisterLoadedWindow(QWidget* window)
{
    static std::map<std::string, QPointer<QWidget>> loaded;
    const std::string name = window->objectName().toStdString();
    const bool known = loaded.count(name) > 0;
    loaded[name] = window;
    if (!known)
        RegisterSecondaryWindowCloser(name.c_str(), [name] {
            if (QWidget* w = loaded[name])
                w->hide();
        });
}

int Main()
{
    int exitCode = 0;
    if (!Start(&exitCode))
        return exitCode;
    return QApplication::exec();
}

bool Start(int* exitCode)
{
    *exitCode = 0;
    // The state of this run, at its start values: current from here on, and
    // the main window's once it is shown. When start-up ends early it goes
    // with this function.
    auto session = std::make_unique<Session>();
    session->Install();
    try {
        modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("Main"));
        Session::Current().StartupMark = true;
        const int width = platform::sys::ScreenWidthPixels();

        if (!InstanceLock())
            InstanceLock() = std::make_unique<platform::sys::SingleInstance>(QStringLiteral("RailkeepApp"));
        if (!InstanceLock()->IsFirst()) {
            InstanceLock().reset();
            Session::Current().StartupMark = false;
            return false;
        }

        if (width < 800) {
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
        modErrorHandling::CreateTracer(platform::sys::ProgramFile(QStringLiteral("RailkeepCoreExceptions.LOG")));
        modRegistry::CheckRegistryKeys();

        if (!modDatabase::OpenPennetsConnection()) {
            platform::ui::ShowSystemBox(
                platform::ui::PromptIcon::Critical, QStringLiteral("Database Error"),
                QStringLiteral("There was an error establishing the database connection.\r\n\r\n"
                               "Railkeep will now shut down."));
            Session::Current().StartupMark = false;
            Session::Current().LoadingMark = false;
            *exitCode = 1;
            return false;
        }

        auto* loading = new frmLoading;
        loading->show();
        loading->SetPercentage(10);
        Session::Current().ItemScrollerSwitch = GetUseHTMLScroller();
        loading->SetPercentage(20);
        Session::Current().ItemFilter = std::make_shared<CFilter>();
        frmMain::SetAboutHandler(&ShowAboutWindow);
        modWindows::GettingStarted = &DisplayGettingStarted;
        InitialiseMainControls();
        loading->SetPercentage(100);
        frmMain* main = frmMain::Instance();
        main->AdoptSession(std::move(session));
        if (qEnvironmentVariableIntValue("RAILKEEP_END_AT_FIRST_PAINT") == 1)
            main->installEventFilter(new EndAtFirstPaint(main));
        main->showMaximized();
        Session::Current().LoadingMark = false;
        delete loading;
        Session::Current().StartupMark = false;
        return true;
    } catch (const std::exception& e) {
        // A start-up step without a trap of its own failed: report it and end cleanly.
        const QString description = dynamic_cast<const platform::ComError*>(&e)
                                        ? static_cast<const platform::ComError&>(e).Description()
                                        : QString::fromLocal8Bit(e.what());
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("Main"), description);
        delete frmLoading::Current();
        delete frmMain::Instance();
        modDatabase::ReleaseSharedConnection();
        Session::Current().StartupMark = false;
        Session::Current().LoadingMark = false;
        *exitCode = 1;
        return false;
    }
}

void InitialiseMainControls()
{
    modErrorHandling::TraceMessage(QStringLiteral("modGeneral"), QStringLiteral("Main"),
                                   QStringLiteral("About to initialise uscItemForm1"));
    frmMain* main = frmMain::Instance();
    if (!main)
        main = new frmMain;
    main->ItemForm().Initialise();
    SetPercentage(60);
    if (Session::Current().ItemScrollerSwitch) {
        modErrorHandling::TraceMessage(QStringLiteral("modGeneral"), QStringLiteral("Main"),
                                       QStringLiteral("About to initialise uscHTMLScroller1"));
        main->ItemList().Initialise();
        SetPercentage(70);
    }
    UpdateLastTimeRun();
    SetPercentage(80);
    GetCollections();
    SetPercentage(90);
}

void UpdateLastTimeRun()
{
    modErrorHandling::TraceEnter(QStringLiteral("modGeneral"), QStringLiteral("UpdateLastTimeRun"));
    try {
        const QString now = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        ShellQueries::StampLastTimeRun(*modDatabase::SharedConnection(), now);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("modGeneral"), QStringLiteral("UpdateLastTimeRun"),
                                      e.Description());
    }
}

void CloseDown()
{
    // The secondary windows go in this order; any other window that
    // registered follows in the order it registered.
    static const char* const order[] = {"frmAddClip",         "frmAddDoc",      "frmAddPhoto",
                                        "frmArtistLibrary",   "frmCaptions",    "frmPennetCostSchedule",
                                        "frmCollection",      "frmCollections", "frmConfigScroller",
                                        "frmCostSchedule",    "frmError",       "frmFilter",
                                        "frmFreeText",        "frmMedia",       "frmNewItem",
                                        "frmReportDisplay",   "frmReports",     "frmSearch",
                                        "frmShowPennet",      "frmSplash",      "frmValuation",
                                        "frmValuationHistory"};
    const auto unload = [](const Closer& c) {
        try {
            c.unload();
        } catch (...) { }
    };
    const auto listed = [](const std::string& name) {
        return std::find(std::begin(order), std::end(order), name) != std::end(order);
    };
    // A closer may register another (a window made as it unloads): walk a copy.
    const std::vector<Closer> closers = Closers();
    for (const char* name : order)
        for (const Closer& c : closers)
            if (c.name == name)
                unload(c);
    for (const Closer& c : closers)
        if (!listed(c.name))
            unload(c);
    try {
        modDatabase::ReleaseSharedConnection();
    } catch (...) { }
    // The program has let go of the catalogue: the backup program may take it.
    InstanceLock().reset();
}

}  // namespace modGeneral
