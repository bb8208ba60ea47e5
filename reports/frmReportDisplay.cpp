/*
 * Fits the shared report window out for the library: the constructor hands the base class a set of
 * functions for colour, failure boxes and mail, then adds the title bar and ties its signals to
 * the dialog. The functions capture nothing and read the library-wide settings when called, so a
 * later change of the colour shows at the next question.
 */
#include "reports/frmReportDisplay.h"

#include "reports/LibrarySettings.h"
#include "reports/modGeneral.h"

#include "common/uscTitleBar.h"
#include "platform/core/Twips.h"
#include "platform/ui/Prompt.h"

namespace RailkeepReportorium {

using platform::ToPixels;

namespace {

platform::report::ReportWindow::Services LibraryServices()
{
    platform::report::ReportWindow::Services services;
    services.questionColour = [] { return Library().formColor; };
    // A file that cannot be written is told in a box and the window stays open.
    services.tellFailure = [](const QString& procedure, const QString& description) {
        // The procedure name picks the title: "EmailReport" gives "E-mail", any other name
        // "Export".
        const QString title =
            procedure == QLatin1String("EmailReport") ? QStringLiteral("E-mail") : QStringLiteral("Export");
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, title, description);
    };
    services.logonToMail = [] { return modGeneral::LogonToEmail(); };
    services.composeMail = [](const QString& name, const QString& path) {
        // Only the attachment is passed on; the result is dropped because ComposeEmail shows its
        // own box on failure.
        modGeneral::ComposeEmail(QString(), QString(), QString(), QString(), name, path);
    };
    return services;
}

}  // namespace

frmReportDisplay::frmReportDisplay(QWidget* parent) : ReportWindow(parent, LibraryServices())
{
    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    uscTitleBar1->SetCaption(QStringLiteral("Report Display"));
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &QDialog::accept);
    // The signal carries twips, while move() takes pixels.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    SetTitleBar(uscTitleBar1);
}

frmReportDisplay::~frmReportDisplay() = default;

}  // namespace RailkeepReportorium
