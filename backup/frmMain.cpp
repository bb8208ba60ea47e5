#include "backup/frmMain.h"

#include "backup/CatalogueLock.h"
#include "backup/JetEngine.h"
#include "backup/modBackup.h"
#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Choosers.h"
#include "platform/zip/Zip.h"
#include "tools/CVZGenericBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

namespace RailkeepBackup {

namespace {

QPointer<frmMain> g_window;
frmMain::RenameHook g_rename;

const QString kCatalogue = QStringLiteral("objects.tda");
const QString kWorkingCopy = QStringLiteral("rkqbackup.tda");
const QString kSafetyCopy = QStringLiteral("objectstemp.tda");
const QString kNewLine = QStringLiteral("\r\n");
// E_FAIL: the compaction is tried once more with the other engine type.
constexpr qint32 kEFail = static_cast<qint32>(0x80004005u);

int Px(int twips) { return static_cast<int>(std::lround(double(twips) / platform::TwipsPerPixel)); }

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QFont TrebuchetFont()
{
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(8.25);
    return font;
}

// The back colour of the window, frames, options and path box: D8E9E7 as blue, green, red.
const QColor kBackColour(0xE7, 0xE9, 0xD8);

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

void Yield() { QCoreApplication::processEvents(); }

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

[[noreturn]] void FailFile(const QString& text)
{
    throw platform::ComError(kEFail, QStringLiteral("RailkeepBackup"), text);
}

QString SystemError() { return QString::fromLocal8Bit(strerror(errno)); }

bool Rename(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The files the database engine keeps beside a database: its journals.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

QStringList Companions(const QString& database)
{
    QStringList found;
    for (const char* suffix : kJournalSuffixes)
        if (QFileInfo::exists(database + QLatin1String(suffix)))
            found.append(database + QLatin1String(suffix));
    return found;
}

void RemoveWithCompanions(const QString& database)
{
    QFile::remove(database);
    for (const QString& journal : Companions(database))
        QFile::remove(journal);
}

// True when another program is using the database: it holds the engine's
// lock beyond the wait. Opening with the key also lets the engine roll back a
// journal left by a crash; a file that cannot be read at all is not in use.
bool CatalogueBusy(const QString& path)
{
    const auto& api = platform::db::Api();
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    int rc = api.open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray key = modBackup::DatabasePassword().toUtf8();
        api.key(db, key.constData(), int(key.size()));
        platform::db::RegisterJetFunctions(db, nullptr);
        api.busy_timeout(db, 2000);
        rc = api.exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            rc = api.extended_errcode(db);
    }
    if (db)
        api.close_v2(db);
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Copies a file whole or not at all: the copy takes its name only once it is
// complete and on the disk, so a run killed part-way never leaves half a copy
// under that name.
void CopyWhole(const QString& from, const QString& to)
{
    const QString partial = to + QStringLiteral(".partial");
    QFile in(from);
    QFile out(partial);
    struct Cleanup {
        QFile& out;
        bool keep = false;
        ~Cleanup()
        {
            if (!keep) {
                out.close();
                out.remove();
            }
        }
    } cleanup{out};
    if (!in.open(QIODevice::ReadOnly))
        FailFile(QStringLiteral("'%1' could not be read: %2").arg(from, in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FailFile(QStringLiteral("'%1' could not be written: %2").arg(partial, out.errorString()));
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size())
            FailFile(QStringLiteral("'%1' could not be written: %2").arg(partial, out.errorString()));
    }
    if (in.error() != QFileDevice::NoError)
        FailFile(QStringLiteral("'%1' could not be read: %2").arg(from, in.errorString()));
    if (!out.flush() || ::fsync(out.handle()) != 0)
        FailFile(QStringLiteral("'%1' could not be written to the disk.").arg(partial));
    out.close();
    if (!Rename(partial, to))
        FailFile(QStringLiteral("'%1' could not be written: %2").arg(to, SystemError()));
    cleanup.keep = true;
}

// Moves a safety copy (and its journals) left by an earlier run to a name of
// its own, made from the time it was written; gives the new path.
QString KeepEarlierSafetyCopy(const QString& safetyCopy)
{
    const QFileInfo info(safetyCopy);
    const QString stamp = info.lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept;
    for (int n = 1;; ++n) {
        kept = info.absoluteDir().filePath(
            QStringLiteral("%1-%2%3.tda")
                .arg(info.completeBaseName(), stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n)));
        bool free = !QFileInfo::exists(kept);
        for (const char* suffix : kJournalSuffixes)
            free = free && !QFileInfo::exists(kept + QLatin1String(suffix));
        if (free)
            break;
    }
    const QStringList journals = Companions(safetyCopy);
    if (!Rename(safetyCopy, kept))
        FailFile(QStringLiteral("The safety copy '%1' left by an earlier restore could not be kept as '%2': %3")
                     .arg(safetyCopy, kept, SystemError()));
    for (const QString& journal : journals)
        Rename(journal, kept + journal.mid(safetyCopy.size()));
    return kept;
}

}  // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    g_window = this;
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Railkeep Database Utility"));
    setFixedSize(Px(8325), Px(5880));
    setFont(TrebuchetFont());
    Paint(this);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, 8325, uscTitleBar::kHeight);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmMain::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(Px(x), Px(y)); });

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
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
    txtPath->setReadOnly(true);
    Paint(txtPath);
    Place(txtPath, 870, 690, 3885, 315);
    connect(txtPath, &QLineEdit::textChanged, this, [this] { EnableStart(); });
    cmdBrowse = MakeButton(fraPath, "cmdBrowse", QStringLiteral("&Browse"));
    Place(cmdBrowse, 4920, 630, 1035, 435);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmMain::cmdBrowse_Click);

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

    zip = new platform::zip::Zip(this);
    zip->setObjectName(QStringLiteral("zip"));
    connect(zip, &platform::zip::Zip::Progress, this, &frmMain::zip_Progress);
    connect(zip, &platform::zip::Zip::ResetTotal, this, &frmMain::zip_Reset);
    connect(zip, &platform::zip::Zip::ResetFile, this, &frmMain::zip_Reset);
    connect(zip, &platform::zip::Zip::Error, this, &frmMain::zip_Error);
    connect(zip, &platform::zip::Zip::DiskRequest, this, &frmMain::zip_DiskRequest);

    Form_Load();
}

frmMain::~frmMain() { SetPointerBusy(false); }

frmMain* frmMain::Instance() { return g_window.data(); }

void frmMain::SetRenameForTesting(RenameHook hook) { g_rename = std::move(hook); }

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
    if (modBackup::gblnDatabaseOK) {
        optBackup->setEnabled(true);
        optBackup->setChecked(true);
    } else {
        optBackup->setEnabled(false);
        optRestore->setChecked(true);
    }
    opt_Click();
    EnableStart();
    ArrangeBorder();
}

void frmMain::ArrangeBorder()
{
    const QRect inner = contentsRect();
    Shape1->setGeometry(inner.left(), Px(uscTitleBar::kHeight), inner.width(),
                        inner.height() - Px(uscTitleBar::kHeight));
    Shape1->lower();
}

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
    EnableStart();
}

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

void frmMain::cmdBrowse_Click()
{
    platform::ui::FileChoice choice;
    choice.mode = optBackup->isChecked() ? platform::ui::FileChoice::Mode::Save : platform::ui::FileChoice::Mode::Open;
    choice.title = QStringLiteral("Select the name and location of your backup file.");
    choice.filter = QStringLiteral("Railkeep Backup Files (*.rkb)");
    choice.initialPath = QStringLiteral("*.rkb");
    // The backup asks its own overwrite question once the name is chosen.
    choice.confirmOverwrite = false;
    QString chosen;
    try {
        chosen = platform::ui::CurrentChooser().ChooseFile(choice);
    } catch (...) {
        return;
    }
    // Cancel leaves everything as it was.
    if (chosen.isEmpty())
        return;
    // The default extension, as the dialog adds it to a name typed without one.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".rkb");
    const QString title = QFileInfo(chosen).fileName().trimmed();
    const QString full = chosen.trimmed();
    mstrBackupFolder = full.left(std::max<qsizetype>(0, full.size() - title.size() - 1));
    if (txtPath->text() == chosen)
        EnableStart();
    txtPath->setText(chosen);
}

void frmMain::cmdCompact_Click()
{
    if (optBackup->isChecked())
        BackupDatabase();
    else
        RestoreDatabase();
}

void frmMain::cmdClose_Click() { close(); }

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

void frmMain::SetBar(double percent)
{
    m_bar = percent;
    panProgress->setValue(static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0))));
}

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
// Backup

void frmMain::BackupDatabase()
{
    const QString folder = platform::sys::ProgramFolder();
    const QString workingCopy = modBackup::ProgramFile(kWorkingCopy);
    JetEngine engine;
    mblnCanClose = false;
    fraOptions->setEnabled(false);
    mblnCancelled = false;
    SetPointerBusy(true);
    cmdCompact->setEnabled(false);
    SetBar(0);
    panProgress->show();
    lblText->setText(QStringLiteral("Initialising..."));
    Yield();

    // The name tested is the chosen one with "001" before the extension.
    auto numberedName = [this] {
        const QString p = txtPath->text();
        return p.left(p.size() - 4) + QStringLiteral("001.rkb");
    };
    if (modBackup::FileExists(numberedName())) {
        SetPointerBusy(false);
        const QString answer =
            Box(QStringLiteral("Backup Utility"), QStringLiteral("File already exists. Do you want to overwrite it?"),
                true, true, false, false);
        if (answer != QLatin1String("Yes")) {
            BackToIdle();
            return;
        }
        SetPointerBusy(true);
        Yield();
        const QString name = numberedName();
        QFile file(name);
        if (!file.remove()) {
            SetPointerBusy(false);
            Box(QStringLiteral("Backup Utility"),
                QStringLiteral("Failed to overwrite file. It maybe locked by another process.") + kNewLine + kNewLine +
                    file.errorString(),
                false, false, true, false);
            BackToIdle();
            return;
        }
    }
    QFile::remove(workingCopy);

    QString engineType = QStringLiteral("4");
    for (;;) {
        try {
            engine.CompactDatabase(modBackup::ProgramFile(kCatalogue), workingCopy, modBackup::DatabasePassword(),
                                   engineType);
            break;
        } catch (const platform::ComError& e) {
            SetPointerBusy(false);
            if (e.Number() == kEFail && engineType != QLatin1String("5")) {
                engineType = QStringLiteral("5");
                SetPointerBusy(true);
                continue;
            }
            Box(QStringLiteral("Backup Utility"),
                QStringLiteral("Failed to backup database.") + kNewLine + e.Description(), false, false, true, false);
            BackToIdle();
            return;
        }
    }

    try {
        lblText->setText(QStringLiteral("Processing backup..."));
        Yield();
        zip->SetEntryName(kWorkingCopy);
        zip->SetSourceFolder(folder);
        zip->SetArchiveName(txtPath->text());
        zip->SetVolumeSize(platform::sys::ProgramSetting(QStringLiteral("Backup/VolumeSize"), 0).toLongLong());
        zip->Compress();
    } catch (const platform::ComError& e) {
        SetPointerBusy(false);
        if (!mblnCancelled)
            Box(QStringLiteral("Backup Utility"),
                QStringLiteral("Failed to backup database.") + kNewLine + kNewLine + e.Description(), false, false,
                true, false);
        BackToIdle();
        return;
    }
    if (mblnCancelled) {
        BackToIdle();
        return;
    }
    QFile::remove(workingCopy);
    lblText->setText(QString());
    SetPointerBusy(false);
    Box(QStringLiteral("Backup Utility"), QStringLiteral("Backup completed successfully."), false, false, true, false);
    EnableStart();
    mblnCanClose = true;
    fraOptions->setEnabled(true);
    close();
}

// ---------------------------------------------------------------------------
// Restore

void frmMain::RestoreDatabase()
{
    const QString folder = platform::sys::ProgramFolder();
    const QString catalogue = modBackup::ProgramFile(kCatalogue);
    const QString workingCopy = modBackup::ProgramFile(kWorkingCopy);
    const QString safetyCopy = modBackup::ProgramFile(kSafetyCopy);

    mblnCanClose = false;
    fraOptions->setEnabled(false);
    const QString answer =
        Box(QStringLiteral("Question"),
            QStringLiteral("Performing a restore will overwrite your exisitng Railkeep data. Are you sure you "
                           "want to continue?"),
            true, true, false, false);
    if (answer != QLatin1String("Yes")) {
        mblnCanClose = true;
        fraOptions->setEnabled(true);
        return;
    }

    mblnCancelled = false;
    SetPointerBusy(true);
    cmdCompact->setEnabled(false);
    lblText->setText(QStringLiteral("Initialising..."));
    Yield();
    // A journal of an older working copy would play into the new one at its test-open.
    RemoveWithCompanions(workingCopy);
    QFile::remove(workingCopy + QStringLiteral(".partial"));
    QFile::remove(safetyCopy + QStringLiteral(".partial"));
    SetBar(0);
    panProgress->show();

    auto failed = [this](const QString& description) {
        SetPointerBusy(false);
        Box(QStringLiteral("Restore Utility"), QStringLiteral("Restore failed.") + kNewLine + kNewLine + description,
            false, false, true, false);
    };
    // A refused archive leaves nothing of itself behind: what it extracted goes.
    auto invalid = [&](const QString& description) {
        RemoveWithCompanions(workingCopy);
        SetPointerBusy(false);
        Box(QStringLiteral("Restore Utility"),
            QStringLiteral("Invalid Backup file.") + kNewLine + kNewLine + description, false, false, true, false);
        BackToIdle();
    };

    // The catalogue is checked before anything is extracted: while the main
    // program runs, or another program holds the file, the archive is not
    // read at all. The lock is held from here to the end, so that the main
    // program cannot start meanwhile.
    const bool catalogueThere = QFileInfo::exists(catalogue);
    CatalogueLock lock;
    if (!lock.Taken() || (catalogueThere && CatalogueBusy(catalogue))) {
        failed(lock.Taken() ? CatalogueLock::InUseText() : lock.Refusal());
        BackToIdle();
        return;
    }

    QString refusal;
    try {
        lblText->setText(QStringLiteral("Processing restore..."));
        Yield();
        zip->SetArchiveName(txtPath->text());
        zip->SetEntryName(kWorkingCopy);
        zip->SetExtractSwitch(true);
        zip->SetDestinationFolder(folder);
        // A backup holds one catalogue: with two of that name it is not known
        // which one is the collector's, so none is taken.
        if (zip->EntryNames().count(kWorkingCopy) > 1)
            refusal = QStringLiteral("%1 holds more than one file named %2.").arg(txtPath->text(), kWorkingCopy);
        else
            zip->Extract();
    } catch (const platform::ComError& e) {
        if (!mblnCancelled)
            failed(e.Description());
        BackToIdle();
        return;
    }
    if (!refusal.isEmpty()) {
        invalid(refusal);
        return;
    }
    if (mblnCancelled) {
        BackToIdle();
        return;
    }
    SetBar(0);
    modBackup::SetADOProvider();
    SetBar(92);
    Yield();
    if (!modBackup::OpenBackupConnection()) {
        invalid(modBackup::LastError());
        return;
    }
    SetBar(95);
    Yield();
    SetBar(97);
    Yield();

    modBackup::CloseTestConnection();
    bool madeSafetyCopy = false;
    QString keptEarlier;
    // Journals of objects.tda moved beside the safety copy, to be put back if the swap fails.
    QList<std::pair<QString, QString>> journalsAside;
    auto undo = [&] {
        for (const auto& [from, to] : journalsAside)
            Rename(to, from);
        if (madeSafetyCopy)
            RemoveWithCompanions(safetyCopy);
    };
    // Whatever becomes of this run, the collector learns where the earlier copy went.
    auto tellKept = [&] {
        if (keptEarlier.isEmpty())
            return;
        SetPointerBusy(false);
        Box(QStringLiteral("Restore Utility"),
            QStringLiteral("A safety copy left by an earlier restore that did not finish has been kept as") + kNewLine +
                kNewLine + keptEarlier,
            false, false, true, false);
        SetPointerBusy(true);
    };
    // A catalogue another program took while the archive was read is kept,
    // and the working copy goes, as before the extraction.
    bool inUse = false;
    try {
        // A catalogue that cannot be read is replaced like any other: that is
        // when a restore is needed most. Only one in use by another program is kept.
        if (catalogueThere && CatalogueBusy(catalogue)) {
            inUse = true;
            FailFile(CatalogueLock::InUseText());
        }
        // A safety copy left by an earlier run that was killed may be the only
        // copy of that data: it keeps a name of its own, and this run makes its own.
        if (QFileInfo::exists(safetyCopy)) {
            keptEarlier = KeepEarlierSafetyCopy(safetyCopy);
        } else {
            for (const QString& journal : Companions(safetyCopy))
                QFile::remove(journal);
        }
        if (catalogueThere) {
            CopyWhole(catalogue, safetyCopy);
            madeSafetyCopy = true;
        }
        // A journal left beside objects.tda would play into the restored file at
        // its first open. It goes with the safety copy, whose journal it is;
        // without a catalogue there is nothing it belongs to.
        for (const QString& journal : Companions(catalogue)) {
            const QString suffix = journal.mid(catalogue.size());
            if (madeSafetyCopy) {
                if (!Rename(journal, safetyCopy + suffix))
                    FailFile(QStringLiteral("'%1' could not be set aside: %2").arg(journal, SystemError()));
                journalsAside.append({journal, safetyCopy + suffix});
            } else if (!QFile::remove(journal)) {
                FailFile(QStringLiteral("'%1' could not be removed.").arg(journal));
            }
        }
        // The restored file keeps who may read the one it replaces.
        if (catalogueThere) {
            struct stat old { };
            if (::stat(QFile::encodeName(catalogue).constData(), &old) != 0 ||
                ::chmod(QFile::encodeName(workingCopy).constData(), old.st_mode & 07777) != 0)
                FailFile(QStringLiteral("The permissions of '%1' could not be given to '%2': %3")
                             .arg(catalogue, workingCopy, SystemError()));
        }
    } catch (const platform::ComError& e) {
        undo();
        if (inUse)
            RemoveWithCompanions(workingCopy);
        tellKept();
        failed(e.Description());
        BackToIdle();
        return;
    }
    tellKept();

    SetBar(99);
    Yield();
    // One step: objects.tda is the old file or the restored one, never neither.
    const bool renamed = g_rename ? g_rename(workingCopy, catalogue) : Rename(workingCopy, catalogue);
    if (!renamed) {
        const QString description = g_rename ? QStringLiteral("The file could not be renamed.") : SystemError();
        // objects.tda is unchanged: only its journals go back.
        undo();
        failed(description);
        BackToIdle();
        return;
    }
    SyncFolder(folder);
    lblText->setText(QString());

    RemoveWithCompanions(safetyCopy);
    SetBar(100);
    Yield();
    SetPointerBusy(false);
    Box(QStringLiteral("Restore Utility"), QStringLiteral("Restore completed successfully."), false, false, true,
        false);
    mblnCanClose = true;
    fraOptions->setEnabled(true);
    close();
}

// ---------------------------------------------------------------------------
// The zip component's events

void frmMain::zip_Progress(double percent)
{
    if (optBackup->isChecked() && percent <= 100)
        SetBar(percent);
    else if (percent <= 90)
        SetBar(percent);
    else if (optRestore->isChecked())
        lblText->setText(QStringLiteral("Checking file..."));
    Yield();
}

void frmMain::zip_Reset()
{
    SetBar(0);
    Yield();
}

void frmMain::zip_Error(int code, const QString&)
{
    if (code == platform::zip::errors::kUserCancelled)
        mblnCancelled = true;
}

void frmMain::zip_DiskRequest(int request, int volume, int count, const QString& drive, int* answer)
{
    lblText->setText(QStringLiteral("Processing disk(s)..."));
    SetPointerBusy(false);
    const QString v = QString::number(volume);
    const QString c = QString::number(count);
    QString pressed;
    bool forcedCancel = false;
    auto barFromVolume = [&] {
        if (count != 0)
            SetBar(double(volume - 1) / double(count) * 100.0);
    };
    switch (request) {
    case 1:
        pressed =
            Box(QStringLiteral("Question"), QStringLiteral("Overwrite previous disk No ") + v + QStringLiteral("."),
                false, false, true, true);
        break;
    case 2:
        pressed = Box(QStringLiteral("Question"),
                      QStringLiteral("Overwrite previousfile ") + zip->FileName() + QStringLiteral("."), true, true,
                      false, false);
        break;
    case 3:
        Box(QStringLiteral("Information"),
            QStringLiteral("This disk (") + drive + QStringLiteral(") has not enough free space available."), false,
            false, true, false);
        pressed = QStringLiteral("CANCEL");
        forcedCancel = true;
        break;
    case 4:
        pressed =
            Box(QStringLiteral("Action"),
                QStringLiteral("Please insert disk volume ") + v + QStringLiteral(" of ") + c + QStringLiteral("."),
                false, false, true, true);
        barFromVolume();
        break;
    case 5:
        pressed = Box(QStringLiteral("Action"), QStringLiteral("Please insert disk volume ") + v + QStringLiteral("."),
                      false, false, true, true);
        break;
    case 7:
        pressed = Box(QStringLiteral("Action"),
                      QStringLiteral("Please insert disk volume ") + v + QStringLiteral(" of ") + c +
                          QStringLiteral(" in drive ") + drive + QStringLiteral("."),
                      false, false, true, true);
        barFromVolume();
        break;
    case 8:
        pressed =
            Box(QStringLiteral("Action"), QStringLiteral("Please insert last disk in set."), false, false, true, true);
        barFromVolume();
        break;
    default:
        break;
    }
    if (forcedCancel)
        mblnCancelled = true;
    if (!pressed.isEmpty()) {
        const QString upper = pressed.toUpper();
        if (upper == QLatin1String("OK")) {
            *answer = platform::zip::answers::kOK;
        } else if (upper == QLatin1String("CANCEL")) {
            *answer = platform::zip::answers::kCancel;
            mblnCancelled = true;
        } else if (upper == QLatin1String("YES")) {
            *answer = platform::zip::answers::kYes;
        } else if (upper == QLatin1String("NO")) {
            *answer = platform::zip::answers::kNo;
            mblnCancelled = true;
        }
    }
    SetPointerBusy(true);
    Yield();
}

}  // namespace RailkeepBackup
