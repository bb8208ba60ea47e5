/*
 * Builds the frameless about window in code, fills it from program files and settings, and runs it
 * as a modal dialog. ShowAboutWindow drives it: the constructor lays out the controls and ends in
 * Form_Load, ShowAsAboutBox then picks what the about box shows, and the modal run lasts until the
 * window is hidden. The buttons report through m_backupLaunched, which the caller reads after the
 * run to learn whether the backup program was started. A file-wide pointer to the current window
 * lets close-down hide it from outside.
 */
#include "shell/frmSplash.h"

#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/sys/Launcher.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/ModalRunner.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "tools/CVZGenericBox.h"
#include "tools/LibraryWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

// The program's version, given by the build.
#ifndef RAILKEEP_VERSION_MAJOR
#define RAILKEEP_VERSION_MAJOR 1
#endif
#ifndef RAILKEEP_VERSION_MINOR
// Each part of the number has its own fallback, so a build that defines only the major number, say
// 3, still compiles and shows 3.0.0.
#define RAILKEEP_VERSION_MINOR 0
#endif
#ifndef RAILKEEP_VERSION_REVISION
#define RAILKEEP_VERSION_REVISION 0
#endif

namespace {

using LibraryWindow::Place;
using platform::ToPixels;

const QColor kBackColour(0, 64, 64);

// The about window that is up, for close-down.
frmSplash* g_loaded = nullptr;

// The Window colour set here is painted only when a label also fills its background, as lblNoImage
// does; the other labels let the dialog's own colour show through.
QLabel* WhiteLabel(QWidget* parent, const char* name, const QString& family, double points, Qt::Alignment align)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font(family);
    font.setPointSizeF(points);
    label->setFont(font);
    label->setAlignment(align);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Window, kBackColour);
    label->setPalette(p);
    return label;
}

}  // namespace

frmSplash::frmSplash(frmMain* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_owner(owner)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Sizes and positions are given in twips and converted. At 15 twips to a pixel, 7425 by 6600
    // becomes 495 by 440 pixels.
    setFixedSize(ToPixels(7425), ToPixels(6600));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackColour);
    setPalette(palette);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Place(Image1, 0, 0, 7410, 5040);
    // Four thin lines frame the picture.
    const struct {
        // The far lines end on the picture's edges: 5025 + 15 = 5040 is its height and 7395 + 15 =
        // 7410 its width. Change these together with Image1's place.
        int left, top, width, height;
    } lines[] = {{0, 0, 7410, 15}, {0, 5025, 7410, 15}, {0, 0, 15, 5040}, {7395, 0, 15, 5040}};
    for (const auto& l : lines) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::NoFrame);
        line->setAutoFillBackground(true);
        QPalette lp = line->palette();
        lp.setColor(QPalette::Window, QColor(160, 200, 200));
        line->setPalette(lp);
        // A thickness of 15 twips could convert to 0 pixels; the minimum of 1 keeps the line
        // visible.
        line->setGeometry(ToPixels(l.left), ToPixels(l.top), std::max(1, ToPixels(l.width)),
                          std::max(1, ToPixels(l.height)));
    }

    // The notice lies over the picture's area. Being created after Image1, it is stacked above it,
    // and it stays hidden unless Form_Load fails to load the picture.
    lblNoImage = WhiteLabel(this, "lblNoImage", QStringLiteral("Verdana"), 20.25, Qt::AlignCenter);
    QFont bold = lblNoImage->font();
    bold.setBold(true);
    lblNoImage->setFont(bold);
    lblNoImage->setWordWrap(true);
    lblNoImage->setAutoFillBackground(true);
    lblNoImage->setText(
        QStringLiteral("Splash.jpg file in Schemes folder is missing or corrupted. Railkeep will continue to run. "
                       "Either replace this file or run the repair utility of the Railkeep install set."));
    Place(lblNoImage, 375, 780, 6465, 4065);
    lblNoImage->hide();

    lblCopyright = WhiteLabel(this, "lblCopyright", QStringLiteral("Tahoma"), 6.75, Qt::AlignRight | Qt::AlignVCenter);
    Place(lblCopyright, 120, 5070, 7170, 240);

    lblVersion = WhiteLabel(this, "lblVersion", QStringLiteral("Tahoma"), 8.25, Qt::AlignRight | Qt::AlignVCenter);
    Place(lblVersion, 5100, 6240, 2190, 255);

    lblTitle = WhiteLabel(this, "lblTitle", QStringLiteral("Tahoma"), 8.25, Qt::AlignCenter);
    lblTitle->setText(QStringLiteral("For technical support please e-mail:"));
    Place(lblTitle, 2400, 5430, 4890, 255);

    lblDetails = WhiteLabel(this, "lblDetails", QStringLiteral("Tahoma"), 11.25, Qt::AlignCenter);
    QFont underlined = lblDetails->font();
    underlined.setUnderline(true);
    lblDetails->setFont(underlined);
    lblDetails->setCursor(Qt::PointingHandCursor);
    Place(lblDetails, 2400, 5700, 4890, 345);
    // QLabel has no double-click signal, so the dialog watches the label's events and handles the
    // double click in eventFilter.
    lblDetails->installEventFilter(this);

    cmdBackup = new QPushButton(QStringLiteral("Backup/Restore Data"), this);
    cmdBackup->setObjectName(QStringLiteral("cmdBackup"));
    Place(cmdBackup, 120, 5640, 2115, 345);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Place(cmdClose, 120, 6060, 2115, 345);

    // Left from the window's days as a start-up splash; never started here.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1800);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    Place(ProgressBar1, 2400, 6480, 4890, 90);

    connect(cmdBackup, &QPushButton::clicked, this, &frmSplash::cmdBackup_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSplash::cmdClose_Click);

    // Centred on the screen.
    if (QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    // The closer is registered once per run, however many about windows are opened. It therefore
    // looks at g_loaded when called instead of capturing this window, which may be gone by then.
    static bool closerRegistered = false;
    if (!closerRegistered) {
        closerRegistered = true;
        // Close-down ends a modal display that is still up; its opener unloads the window.
        modGeneral::RegisterSecondaryWindowCloser("frmSplash", [] {
            if (g_loaded)
                g_loaded->hide();
        });
    }
    g_loaded = this;
    // Comes last because Form_Load sets texts and visibility on the controls made above.
    Form_Load();
}

frmSplash::~frmSplash()
{
    // Clears the pointer only if it still refers to this window, so a window opened later stays
    // reachable for close-down.
    if (g_loaded == this)
        g_loaded = nullptr;
}

QString frmSplash::BuildText()
{
    return QStringLiteral("Build %1.%2.%3")
        .arg(RAILKEEP_VERSION_MAJOR)
        .arg(RAILKEEP_VERSION_MINOR)
        .arg(RAILKEEP_VERSION_REVISION);
}

QString frmSplash::CopyrightNotice() { return QStringLiteral("Copyright \u00A9 Railkeep. All rights reserved."); }

QString frmSplash::SupportAddress()
{
    return platform::sys::ProgramSetting(QStringLiteral("Support/Email"), QStringLiteral("support@railkeep.example"))
        .toString();
}

void frmSplash::Form_Load()
{
    modErrorHandling::TraceEnter(QStringLiteral("frmSplash"), QStringLiteral("Form_Load"));
    lblCopyright->setText(CopyrightNotice());
    m_backupLaunched = false;
    // Without the backup program's file beside the program there is nothing to start, so the
    // button is not offered.
    if (!modGeneral::FileExists(platform::sys::ProgramFile(kBackupProgram)))
        cmdBackup->hide();
    lblDetails->setText(SupportAddress());
    lblVersion->setText(BuildText());
    // Hidden only until ShowAsAboutBox shows it again, so that call must follow construction.
    lblTitle->hide();

    // A missing or unreadable picture is shown as a notice in its place; nothing is reported.
    QPixmap picture;
    if (picture.load(platform::sys::ProgramFile(kSplashPicture)) && !picture.isNull()) {
        Image1->setPixmap(picture);
    } else {
        Image1->clear();
        lblNoImage->show();
    }
}

// Goes through save check, warning and launch in that order; each can end the attempt with the
// about window still open and m_backupLaunched unchanged.
void frmSplash::cmdBackup_Click()
{
    try {
        frmMain* main = m_owner ? m_owner : frmMain::Instance();
        // Taken again once the item's page has passed on the last keys typed.
        const QPointer<frmSplash> self(this);
        // Cancel also comes back while the item's page still holds keys; the callback then runs
        // this whole handler again. It holds a QPointer because the window may have been destroyed
        // in the meantime. With no main window there is nothing to save and the check is skipped.
        if (main && main->CheckIfItemNeedsSaved([self] {
                if (self)
                    self->cmdBackup_Click();
            }) == modGeneral::Answer::Cancel)
            return;
        const QString answer = CVZGenericBox::Instance().GenericBox(
            QStringLiteral("Warning"),
            QStringLiteral(
                "The backup/restore utility requires Railkeep to be shut down. If you continue, Railkeep will be "
                "shut down.\r\nDo you wish to continue?"),
            modGeneral::FormColour(), true, true, false, false);
        // Any answer but Yes stops here, before anything has been started.
        if (modGeneral::AnswerOf(answer) != modGeneral::Answer::Yes)
            return;
        // The backup program runs on its own: no arguments, not waited for.
        const QString program = platform::sys::ProgramFile(kBackupProgram);
        if (!platform::sys::CurrentLauncher().StartProgram(program, {})) {
            // The main program keeps running: the collector can carry on or try again.
            modErrorHandling::ReportError(QStringLiteral("frmSplash"), QStringLiteral("cmdBackup_Click"),
                                          QStringLiteral("The backup/restore utility could not be started (") +
                                              program + QStringLiteral("). Railkeep will continue to run."));
            return;
        }
        // Set only after a successful start. Hiding ends the modal run, and ShowAboutWindow then
        // hands this flag to its caller.
        m_backupLaunched = true;
        hide();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QStringLiteral("frmSplash"), QStringLiteral("cmdBackup_Click"), e.Description());
    }
}

void frmSplash::cmdClose_Click()
{
    m_backupLaunched = false;
    hide();
}

// The label's text serves as the address, so the mail goes to whatever Form_Load put there. If the
// mail logon fails, no message is composed.
void frmSplash::lblDetails_DblClick()
{
    const QString address = lblDetails->text();
    if (modGeneral::LogonToMail())
        modGeneral::ComposeMail(address, address, QString(), QString(), QString(), QString());
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblDetails && event->type() == QEvent::MouseButtonDblClick) {
        lblDetails_DblClick();
        // True ends the handling of the double click here; other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSplash::ShowAsAboutBox()
{
    Timer1->stop();
    Timer2->stop();
    ProgressBar1->hide();
    lblDetails->show();
    lblTitle->show();
    cmdClose->show();
}

bool ShowAboutWindow(frmMain& main)
{
    // The window lives on the stack, so hiding is enough to end it and nothing else may delete it.
    // Its destructor takes it out of the main window's children, and the flag is read before that.
    frmSplash splash(&main);
    splash.ShowAsAboutBox();
    platform::ui::RunModal(splash);
    return splash.BackupLaunched();
}
