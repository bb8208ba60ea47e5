#include "session/modStartup.h"

#include "backup/CatalogueFiles.h"
#include "data/ShellQueries.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/spreadsheet/PartialFile.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/ComeForward.h"
#include "session/modErrorHandling.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <algorithm>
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

}  // namespace

bool ClaimSingleInstance(QString* holder, QString* holderProgram)
{
    if (!InstanceLock())
        InstanceLock() = std::make_unique<platform::sys::SingleInstance>(QStringLiteral("RailkeepApp"));
    if (!InstanceLock()->IsFirst()) {
        if (holder)
            *holder = InstanceLock()->Holder();
        if (holderProgram)
            *holderProgram = InstanceLock()->HolderProgram();
        InstanceLock().reset();
        return false;
    }
    InstanceLock()->AnswerCalls([] { platform::ui::BringProgramForward(); });
    return true;
}

void RemoveLeftoversOfStoppedRuns()
{
    RailkeepBackup::CatalogueFiles::RemoveLeftoversOfStoppedRuns(platform::sys::DataFolder());
    platform::spreadsheet::RemoveLeftoversOfKilledExports();
}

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
    // Every unload and the closing of the connection may fail without
    // effect on the steps after it, as shut-down's design has it: nothing is
    // written any more, and the process ends.
    const auto unload = [](const Closer& c) {
        try {
            c.unload();
        } catch (const std::exception&) {
            platform::PassedOver(
                "modGeneral::CloseDown",
                QStringLiteral("Unloading %1: %2")
                    .arg(QString::fromStdString(c.name), modErrorHandling::Describe(std::current_exception())));
        }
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
    } catch (const std::exception& e) {
        platform::PassedOver("modGeneral::CloseDown", e);
    }
    // The program has let go of the catalogue: the backup program may take it.
    InstanceLock().reset();
}

}  // namespace modGeneral
