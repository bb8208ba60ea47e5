/*
 * Builds the backup and restore window and runs one job at a time from it. The constructor makes
 * the controls and Form_Load gives them their first state. Browse then sets the path and its
 * folder, EnableStart judges them, and the start button hands the settings to a job through
 * RunJob. From there the job drives the window by signals: its progress is shown, AnswerJob puts
 * its questions and returns the replies, and JobFinished frees the window after a failure or
 * closes it after a success. mblnCanClose, m_job and m_pointerBusy carry the state of a run
 * between these steps.
 */
#include "backup/frmMain.h"

#include "backup/BackupJob.h"
#include "backup/RestoreJob.h"
#include "backup/modBackup.h"
#include "common/uscTitleBar.h"
#include "platform/core/PassedOver.h"
#include "platform/core/Twips.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"
#include "tools/CVZGenericBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <zlib.h>

#include <cmath>

namespace RailkeepBackup {

namespace {

using platform::ui::Place;

// Turns null by itself when the window is destroyed, so Instance() cannot hand out a dangling
// pointer.
QPointer<frmMain> g_window;
const QString kNewLine = QStringLiteral("\r\n");

QFont TrebuchetFont()
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(8.25);
    return font;
}

// The back colour of the window, frames, options and path box: D8E9E7 as blue, green, red.
const QColor kBackColour(0xE7, 0xE9, 0xD8);

// Sets both roles because a line edit fills its text area from Base while plain widgets fill from
// Window. A child widget paints its own background only with autoFillBackground on.
void Paint(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kBackColour);
    p.setColor(QPalette::Base, kBackColour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QLatin1String(name));
    Paint(f);
    return f;
}

// The translucent background lets the colour of the frame behind show through the text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

// Creates every control before Form_Load runs, because Form_Load and the slots it sets off use
// them without null checks.
frmMain::frmMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    g_window = this;
    setObjectName(QStringLiteral("frmMain"));
    // An accepted close also deletes the window, so it has to live on the heap and nothing may use
    // a plain pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Railkeep Database Utility"));
    // Sizes and positions are in twips, 1440 to the inch. At 96 dots an inch that is 15 to a
    // pixel, so 8325 by 5880 comes to 555 by 392 pixels.
    setFixedSize(platform::ToPixels(8325), platform::ToPixels(5880));
    setFont(TrebuchetFont());
    Paint(this);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, 8325, uscTitleBar::kHeight);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmMain::cmdClose_Click);
    // The window has no system frame to drag, so the title bar control sends the new position, in
    // twips, and the window moves itself.
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this,
            [this](int x, int y) { move(platform::ToPixels(x), platform::ToPixels(y)); });

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    // The border spans the whole area below the title bar; mouse events have to pass through it.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Frame2 = MakeFrame(this, "Frame2", QString());
    Place(Frame2, 120, 660, 8055, 2835);
    lblMessage = MakeLabel(Frame2, "lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(lblMessage, 270, 240, 7545, 2145);
    lblCopyRight = MakeLabel(Frame2, "lblCopyRight");
    lblCopyRight->setAlignment(Qt::AlignCenter);
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSizeF(6.75);
    lblCopyRight->setFont(small);
    Place(lblCopyRight, 210, 2370, 7695, 405);

    fraOptions = MakeFrame(this, "fraOptions", QStringLiteral("Function"));
    Place(fraOptions, 120, 3600, 1785, 1575);
    optBackup = new QRadioButton(QStringLiteral("Backup Data"), fraOptions);
    optBackup->setObjectName(QStringLiteral("optBackup"));
    Paint(optBackup);
    Place(optBackup, 270, 390, 1365, 315);
    optRestore = new QRadioButton(QStringLiteral("Restore Data"), fraOptions);
    optRestore->setObjectName(QStringLiteral("optRestore"));
    Paint(optRestore);
    Place(optRestore, 270, 990, 1425, 315);
    // Switching options toggles both buttons, one off and one on. Acting only on the one going on
    // runs opt_Click once for each change.
    connect(optBackup, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            opt_Click();
    });
    connect(optRestore, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            opt_Click();
    });

    fraPath = MakeFrame(this, "fraPath", QStringLiteral("Backup File"));
    Place(fraPath, 2010, 3600, 6195, 1575);
    Label1 = MakeLabel(fraPath, "Label1", QStringLiteral("Path :"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(Label1, 90, 720, 675, 315);
    txtPath = new QLineEdit(fraPath);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    // Read-only keeps the path in step with mstrBackupFolder, since cmdBrowse_Click sets the two
    // together.
    txtPath->setReadOnly(true);
    Paint(txtPath);
    Place(txtPath, 870, 690, 3885, 315);
    connect(txtPath, &QLineEdit::textChanged, this, [this] { EnableStart(); });
    cmdBrowse = MakeButton(fraPath, "cmdBrowse", QStringLiteral("&Browse"));
    Place(cmdBrowse, 4920, 630, 1035, 435);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmMain::cmdBrowse_Click);
    chkFiles = new QCheckBox(QStringLiteral("&Include photographs, clips and documents"), fraPath);
    chkFiles->setObjectName(QStringLiteral("chkFiles"));
    Paint(chkFiles);
    Place(chkFiles, 870, 1140, 5085, 315);
    // Set before the signal is connected, so showing the remembered choice does not store it
    // again.
    chkFiles->setChecked(BackupJob::IncludeFilesChosen());
    connect(chkFiles, &QCheckBox::toggled, this, [](bool on) { BackupJob::RememberIncludeFiles(on); });
    lblFiles = MakeLabel(fraPath, "lblFiles");
    // Takes the same spot as chkFiles, so the two must not be visible together; opt_Click and
    // ShowFilesCount see to that.
    Place(lblFiles, 870, 1140, 5085, 315);
    lblFiles->hide();

    Frame1 = MakeFrame(this, "Frame1", QString());
    Place(Frame1, 120, 5280, 4305, 465);
    lblText = MakeLabel(Frame1, "lblText");
    Place(lblText, 90, 150, 2385, 345);
    panProgress = new QProgressBar(Frame1);
    panProgress->setObjectName(QStringLiteral("panProgress"));
    panProgress->setRange(0, 100);
    panProgress->setTextVisible(true);
    Place(panProgress, 1860, 120, 2415, 315);

    cmdCompact = MakeButton(this, "cmdCompact", QStringLiteral("&Start Backup"));
    Place(cmdCompact, 4620, 5340, 1725, 405);
    connect(cmdCompact, &QPushButton::clicked, this, &frmMain::cmdCompact_Click);
    cmdClose = MakeButton(this, "cmdClose", QStringLiteral("&Close"));
    Place(cmdClose, 6480, 5340, 1725, 405);
    connect(cmdClose, &QPushButton::clicked, this, &frmMain::cmdClose_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);

    Form_Load();
}

frmMain::~frmMain()
{
    // A run still going ends here: its open question takes Cancel, and its
    // thread is done before the window's controls go.
    delete m_job.data();
    // The override cursor belongs to the application, not to this window, and would stay a wait
    // cursor after the window has gone.
    SetPointerBusy(false);
}

// Null before a window is made and after it is destroyed, so callers have to check.
frmMain* frmMain::Instance() { return g_window.data(); }

void frmMain::Form_Load()
{
    mblnCanClose = true;
    panProgress->hide();
    lblMessage->setText(
        QStringLiteral(
            "This backup and restore utility is designed to backup your Railkeep database on to floppy disk(s) or "
            "other drives accessibible from your PC.") +
        kNewLine + kNewLine + QStringLiteral("To use this utility - ") + kNewLine + kNewLine +
        QStringLiteral("1) Select if you wish to backup or restore your database.") + kNewLine +
        QStringLiteral("2) Use the browse button to select the database backup files name and location.") + kNewLine +
        QStringLiteral(
            "3) Click on the Start button to start the backup or restore and follow any on screen instructions."));
    // zlibVersion() reports the library in use at run time, which can differ from the header this
    // was compiled with.
    lblCopyRight->setText(QStringLiteral("Build : %1.%2.%3  Copyright \u00A9 Railkeep. All rights reserved.")
                              .arg(RAILKEEP_VERSION_MAJOR)
                              .arg(RAILKEEP_VERSION_MINOR)
                              .arg(RAILKEEP_VERSION_REVISION) +
                          kNewLine +
                          QStringLiteral("Zip archives written with zlib %1").arg(QLatin1String(zlibVersion())));
    lblText->setText(QStringLiteral("Initialising. Please wait..."));
    QPalette p = lblText->palette();
    p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    lblText->setPalette(p);
    Timer1->start();
    uscTitleBar1->SetCaption(QStringLiteral("Backup and Restore Utility"));
    cmdCompact->setEnabled(false);
    cmdBrowse->setEnabled(false);
    // Without a usable database there is nothing to back up, so only restore is offered.
    if (modBackup::gblnDatabaseOK) {
        optBackup->setEnabled(true);
        optBackup->setChecked(true);
    } else {
        optBackup->setEnabled(false);
        optRestore->setChecked(true);
    }
    // Checking an option above already gets here through toggled; calling again gives the same
    // result and does not rely on that signal.
    opt_Click();
    // The path is still empty, so its last four characters are not ".rkb" and the start button
    // stays disabled.
    EnableStart();
    ArrangeBorder();
}

void frmMain::ArrangeBorder()
{
    const QRect inner = contentsRect();
    Shape1->setGeometry(inner.left(), platform::ToPixels(uscTitleBar::kHeight), inner.width(),
                        inner.height() - platform::ToPixels(uscTitleBar::kHeight));
    // Goes beneath its sibling controls so that the border is not drawn over them.
    Shape1->lower();
}

// Ends the three-second start-up wait and stops the timer, so it fires once. Browse is disabled
// until now and the start button needs a path from it, so the status text cleared here cannot be
// that of a run started from the button.
void frmMain::Timer1_Timer()
{
    cmdBrowse->setEnabled(true);
    Timer1->stop();
    lblText->setText(QString());
    QPalette p = lblText->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblText->setPalette(p);
}

void frmMain::opt_Click()
{
    cmdCompact->setText(optRestore->isChecked() ? QStringLiteral("&Start Restore") : QStringLiteral("&Start Backup"));
    // isHidden() tells whether the label itself was hidden, even before the window is shown.
    // isVisible() would be false for both reasons and could not tell them apart.
    chkFiles->setVisible(optBackup->isChecked() && lblFiles->isHidden());
    EnableStart();
}

// Restore needs the file itself to exist. Backup needs only its folder, because the file may be
// new. Both then need a name ending in ".rkb", compared with case.
void frmMain::EnableStart()
{
    const QString path = txtPath->text().trimmed();
    if (optRestore->isChecked() && !modBackup::FileExists(path)) {
        cmdCompact->setEnabled(false);
        return;
    }
    if (optBackup->isChecked() && !modBackup::FolderExists(mstrBackupFolder)) {
        cmdCompact->setEnabled(false);
        return;
    }
    cmdCompact->setEnabled(path.right(4) == QLatin1String(".rkb"));
}

// Changes the path only after a name has been chosen. A name without an extension gets one, so
// "trains" becomes "trains.rkb", while "trains.old" is kept as it is and leaves the start button
// disabled.
void frmMain::cmdBrowse_Click()
{
    platform::ui::FileChoice choice;
    // Save mode lets a backup name a file that does not exist yet; a restore has to pick one that
    // does.
    choice.mode = optBackup->isChecked() ? platform::ui::FileChoice::Mode::Save : platform::ui::FileChoice::Mode::Open;
    choice.title = QStringLiteral("Select the name and location of your backup file.");
    choice.filter = QStringLiteral("Railkeep Backup Files (*.rkb)");
    choice.initialPath = QStringLiteral("*.rkb");
    choice.kind = platform::ui::FileKind::Backups;
    // The backup asks its own overwrite question once the name is chosen.
    choice.confirmOverwrite = false;
    QString chosen;
    try {
        chosen = platform::ui::CurrentChooser().ChooseFile(choice);
    } catch (const std::exception& e) {
        // Any error of the dialog ends Browse silently and changes nothing, as
        // Cancel does; the log keeps it.
        platform::PassedOver("frmMain::cmdBrowse_Click", e);
        return;
    }
    // Cancel leaves everything as it was.
    if (chosen.isEmpty())
        return;
    // The default extension, as the dialog adds it to a name typed without one.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".rkb");
    // The folder of the name as the dialog gives it, which is the name the
    // backup writes: blanks around the file's name belong to that name and
    // are no part of the folder.
    mstrBackupFolder = QFileInfo(chosen).path();
    // setText sends no textChanged for an unchanged text, so the check is made directly here; the
    // file or folder may have appeared or gone since. The folder is set first because EnableStart
    // reads it as soon as the text changes.
    if (txtPath->text() == chosen)
        EnableStart();
    txtPath->setText(chosen);
}

void frmMain::cmdCompact_Click()
{
    // One run at a time: a second press queued behind the first starts nothing.
    if (Running())
        return;
    if (optBackup->isChecked())
        BackupDatabase();
    else
        RestoreDatabase();
}

void frmMain::cmdClose_Click() { close(); }

// Both the title bar and the Close button end up here through close(), so this one flag is enough
// to keep the window open during a run.
void frmMain::closeEvent(QCloseEvent* event)
{
    if (!mblnCanClose) {
        event->ignore();
        return;
    }
    event->accept();
}

QString frmMain::Box(const QString& title, const QString& text, bool yes, bool no, bool ok, bool cancel)
{
    return CVZGenericBox::Instance().GenericBox(title, text, kBoxColour, yes, no, ok, cancel);
}

// Clamps before rounding because QProgressBar ignores values outside its range: 130 shows as 100,
// and 42.6 as 43. m_bar keeps the figure as it was given.
void frmMain::SetBar(double percent)
{
    m_bar = percent;
    panProgress->setValue(static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0))));
}

// Qt stacks override cursors, so each set needs exactly one restore. The flag keeps at most one on
// the stack, however often this is called with the same value.
void frmMain::SetPointerBusy(bool busy)
{
    if (busy == m_pointerBusy)
        return;
    m_pointerBusy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Takes back what RunJob and the Busy handler changed. The start button goes through EnableStart
// instead of simply being enabled, since the file or folder may have gone during the run.
void frmMain::BackToIdle(bool enableStart)
{
    SetPointerBusy(false);
    lblText->setText(QString());
    if (enableStart)
        EnableStart();
    panProgress->hide();
    mblnCanClose = true;
    fraOptions->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Backup and restore: the work runs as a job on a thread of its own; the
// window shows its progress and asks its questions.

void frmMain::BackupDatabase()
{
    BackupJob::Settings settings = BackupJob::CurrentSettings(txtPath->text());
    // The tick box as it stands at the press decides, whatever CurrentSettings filled in.
    settings.includeFiles = chkFiles->isChecked();
    RunJob(new BackupJob(settings, this));
}

void frmMain::RestoreDatabase() { RunJob(new RestoreJob(RestoreJob::CurrentSettings(txtPath->text()), this)); }

// Everything is connected before the job starts, so no early signal is missed. The receivers live
// on the window's thread, so signals emitted from the job's thread are queued to it and the
// controls are touched there alone.
void frmMain::RunJob(Job* job)
{
    // Busy from here: the window refuses to close and offers no second run.
    mblnCanClose = false;
    fraOptions->setEnabled(false);
    mblnCancelled = false;
    m_job = job;
    connect(job, &Job::Busy, this, [this] {
        SetPointerBusy(true);
        // The start button goes grey only when the job reports Busy. A press before that is turned
        // away by the Running() check in cmdCompact_Click.
        cmdCompact->setEnabled(false);
    });
    connect(job, &Job::Status, lblText, &QLabel::setText);
    connect(job, &Job::Bar, this, &frmMain::SetBar);
    connect(job, &Job::BarShown, panProgress, &QWidget::setVisible);
    connect(job, &Job::Asked, this, &frmMain::AnswerJob);
    connect(job, &Job::FilesCounted, this, &frmMain::ShowFilesCount);
    connect(job, &Job::Finished, this, &frmMain::JobFinished);
    // Sent before Start() so that listeners can connect to the job before it does anything.
    emit JobCreated(*job);
    job->Start();
}

// Shows a folder chooser, a system box or the program's own box, as the question asks, and passes
// the resulting text back to the job. The job is remembered at the start because events keep
// running while a box is open, and m_job may have changed by the time it closes.
void frmMain::AnswerJob(const Question& question)
{
    Job* job = m_job.data();
    if (!job)
        return;
    // A box is answered with the normal pointer.
    const bool wasBusy = m_pointerBusy;
    SetPointerBusy(false);
    QString pressed;
    if (question.chooseFolder) {
        platform::ui::FileChoice choice;
        choice.mode = platform::ui::FileChoice::Mode::Folder;
        choice.title = question.text;
        choice.initialPath = question.folder;
        pressed = platform::ui::CurrentChooser().ChooseFile(choice);
    } else {
        pressed = question.systemBox
                      ? platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, question.title, question.text)
                      : Box(question.title, question.text, question.yes, question.no, question.ok, question.cancel);
    }
    // Puts back the pointer as it was, so a question asked before the job turned busy does not
    // leave a wait cursor behind.
    SetPointerBusy(wasBusy);
    // The window may have been closed while the box was up; the job then has its answer already.
    if (m_job == job)
        job->Answer(pressed);
}

// A text replaces the tick box with the count; an empty one hides the label and brings the tick
// box back, but only while backup is selected.
void frmMain::ShowFilesCount(const QString& text)
{
    // The text is made on the job's thread, which keeps a share of it; the
    // label holds a copy of its own, made and freed on this thread alone.
    lblFiles->setText(QString(text.constData(), text.size()));
    lblFiles->setVisible(!text.isEmpty());
    chkFiles->setVisible(text.isEmpty() && optBackup->isChecked());
}

// Runs for both outcomes. m_job is cleared first, so a question still on screen finds no job to
// answer and the destructor has none to delete.
void frmMain::JobFinished(bool succeeded)
{
    Job* job = m_job.data();
    m_job = nullptr;
    if (job) {
        mblnCancelled = job->Cancelled();
        // Deleted later, not at once, because this slot is answering the job's own signal and the
        // job may still be in use further up the call.
        job->deleteLater();
    }
    if (!succeeded) {
        BackToIdle();
        emit RunEnded();
        return;
    }
    // A successful run ends the program.
    SetPointerBusy(false);
    lblText->setText(QString());
    EnableStart();
    // Has to be set before close() below, or closeEvent would refuse it.
    mblnCanClose = true;
    fraOptions->setEnabled(true);
    // Sent before close(), while the window is still there for its listeners.
    emit RunEnded();
    close();
}

}  // namespace RailkeepBackup
