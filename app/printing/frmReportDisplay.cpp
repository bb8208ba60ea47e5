/*
 * Keeps at most one loaded report window behind a file-level pointer, and connects the shared
 * ReportWindow to the program's colours, error reporting and mail. Instance creates the window on
 * demand, Show runs it modally and Unload deletes it. An opener must therefore call Instance again
 * for each report and keep no reference past Show.
 */
#include "printing/frmReportDisplay.h"

#include "common/uscTitleBar.h"
#include "platform/core/Twips.h"
#include "platform/ui/ModalRunner.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"

using platform::ToPixels;

namespace {

const QString kModule = QStringLiteral("frmReportDisplay");

frmReportDisplay* g_window = nullptr;

platform::report::ReportWindow::Services ProgramServices()
{
    platform::report::ReportWindow::Services services;
    // The colour is asked for at each call, so a scheme changed while the window is open is
    // followed.
    services.questionColour = [] { return modGeneral::FormColour(); };
    services.tellFailure = [](const QString& procedure, const QString& description) {
        modErrorHandling::ReportError(kModule, procedure, description);
    };
    services.logonToMail = [] { return modGeneral::LogonToMail(); };
    services.composeMail = [](const QString& name, const QString& path) {
        modGeneral::ComposeMail(QString(), QString(), QString(), QString(), name, path);
    };
    return services;
}

}  // namespace

frmReportDisplay& frmReportDisplay::Instance()
{
    if (!g_window)
        g_window = new frmReportDisplay;
    return *g_window;
}

frmReportDisplay* frmReportDisplay::Loaded() { return g_window; }

void frmReportDisplay::Show()
{
    frmReportDisplay& window = Instance();
    // Unloaded however the display ends, a failure inside it included.
    struct UnloadAfter {
        ~UnloadAfter() { frmReportDisplay::Unload(); }
    } unload;
    platform::ui::RunModal(window);
}

void frmReportDisplay::Unload()
{
    // The pointer is cleared before the delete, so Loaded returns nullptr while the window is
    // being destroyed. A second Unload deletes a null pointer, which does nothing.
    frmReportDisplay* window = g_window;
    g_window = nullptr;
    delete window;
}

frmReportDisplay::frmReportDisplay(QWidget* parent) : ReportWindow(parent, ProgramServices())
{
    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &QDialog::accept);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    uscTitleBar1->SetCaption(QStringLiteral("Report Display"));
    SetTitleBar(uscTitleBar1);
    modGeneral::RegisterLoadedWindow(this);
}

frmReportDisplay::~frmReportDisplay()
{
    // Covers a window destroyed by another route than Unload; the test keeps it from clearing the
    // pointer to a different window.
    if (g_window == this)
        g_window = nullptr;
}
