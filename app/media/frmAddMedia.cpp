/*
 * Builds the shared add dialog and takes it from choosing a file to Save. Browse passes a chosen
 * file through AcceptFile and a length check, writes it to the path box and then calls FileTaken.
 * Changes to the text boxes decide again whether Save is enabled. Save looks in the database for
 * the same title under the same item and, if there is none, sets the changed flag and hides the
 * dialog. The caller reads the boxes afterwards, so the object must outlive its hiding. The
 * constructor leaves the boxes unplaced: a derived constructor has to call PlaceCommon.
 */
#include "media/frmAddMedia.h"

#include "common/uscTitleBar.h"
#include "data/modDatabase.h"
#include "media/PictureFit.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypingLimit.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "tools/CVZGenericBox.h"
#include "tools/LibraryWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using LibraryWindow::Place;
using platform::ToPixels;

// The design is copied, but its strings are bare pointers, so they must live as long as the
// dialog; the derived dialogs pass constants made of string literals.
frmAddMedia::frmAddMedia(const Design& design, qint32 pennetId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_design(design), m_pennetId(pennetId)
{
    setObjectName(QLatin1String(design.objectName));
    modGeneral::RegisterLoadedWindow(this);
    setFixedSize(ToPixels(design.width), ToPixels(design.height));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, design.width, uscTitleBar::kHeight);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFont(QFont(QStringLiteral("Trebuchet MS"), 9));

    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, Frame1);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblName = label("lblName", QStringLiteral("Name:"));
    txtName = new QLineEdit(Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    platform::ui::LimitTyping(txtName, 50);
    // The filter lets eventFilter see key presses before the name box handles them.
    txtName->installEventFilter(this);
    lblDescription = label("lblDescription", QStringLiteral("Description:"));
    txtDescription = new QPlainTextEdit(Frame1);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    platform::ui::LimitTyping(txtDescription, 255);
    lblPath = label("lblPath", QLatin1String(design.pathLabel));
    txtPath = new QLineEdit(Frame1);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    platform::ui::LimitTyping(txtPath, kMaxPath);
    // Read-only stops typing but not setText, so a path arrives through Browse and its checks.
    txtPath->setReadOnly(true);
    cmdBrowse = new QPushButton(QStringLiteral("&Browse"), Frame1);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));

    const QFont buttonFont(QStringLiteral("Trebuchet MS"), 9);
    cmdApply = new QPushButton(QStringLiteral("&Save"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setFont(buttonFont);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFont(buttonFont);

    // textChanged also fires for text set by code, so SetName and Browse refresh the Save button
    // without a call of their own.
    connect(txtName, &QLineEdit::textChanged, this, &frmAddMedia::CheckApplyEnabled);
    connect(txtDescription, &QPlainTextEdit::textChanged, this, &frmAddMedia::CheckApplyEnabled);
    connect(txtPath, &QLineEdit::textChanged, this, &frmAddMedia::CheckApplyEnabled);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmAddMedia::cmdBrowse_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmAddMedia::cmdApply_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmAddMedia::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmAddMedia::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, &frmAddMedia::uscTitleBar1_MoveWindow);
}

frmAddMedia::~frmAddMedia() = default;

// Widths follow the design width. At 6450 the path box is 6450 - 3120 = 3330 wide and ends at
// 4770, just before Browse at 6450 - 1560 = 4890.
void frmAddMedia::PlaceCommon(int frameHeight, int pathTop)
{
    const int width = m_design.width;
    Place(Frame1, 120, 700, width - 240, frameHeight);
    Place(lblName, 120, 240, 1300, 285);
    Place(txtName, 1440, 240, width - 1920, 315);
    Place(lblDescription, 120, 660, 1300, 285);
    Place(txtDescription, 1440, 660, width - 1920, 855);
    Place(lblPath, 120, pathTop, 1300, 285);
    Place(txtPath, 1440, pathTop, width - 3120, 315);
    Place(cmdBrowse, width - 1560, pathTop - 30, 1080, 375);
    // 700 is the frame's top and 160 the gap below it. A frame height of 3610 puts the buttons at
    // 4470, and they end at 4890.
    const int buttonsTop = 700 + frameHeight + 160;
    Place(cmdApply, width - 2760, buttonsTop, 1200, 420);
    Place(cmdClose, width - 1440, buttonsTop, 1200, 420);
}

void frmAddMedia::SetCaption(const QString& caption)
{
    m_caption = caption;
    uscTitleBar1->SetCaption(caption);
}

void frmAddMedia::showEvent(QShowEvent* event)
{
    // The colour scheme is applied at the first show and not in the constructor, because by then
    // the derived dialog has added its own controls.
    if (!m_loaded) {
        m_loaded = true;
        modGeneral::ApplyFormScheme(this);
    }
    // Settles Save before the dialog appears: a name offered through SetName, with no path yet,
    // leaves it disabled.
    CheckApplyEnabled();
    QDialog::showEvent(event);
}

// Returning true ends the key press here, before the line edit can handle it. Text set by SetName
// is no key press and does not pass this way.
bool frmAddMedia::eventFilter(QObject* watched, QEvent* event)
{
    // A typed apostrophe never reaches the name box.
    if (watched == txtName && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->text() == QLatin1String("'"))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Both boxes are trimmed first, so a name made only of blanks counts as empty.
void frmAddMedia::CheckApplyEnabled()
{
    cmdApply->setEnabled(!txtPath->text().trimmed().isEmpty() && !txtName->text().trimmed().isEmpty());
}

void frmAddMedia::ShowBox(const QString& title, const QString& text)
{
    CVZGenericBox::Instance().GenericBox(title, text, modGeneral::FormColour(), false, false, true, false);
}

// By default an existing file is taken whatever it holds; frmAddPhoto overrides this to insist on
// a readable picture.
bool frmAddMedia::AcceptFile(const QString&) { return true; }

// The path box is written only after every check has passed, so a cancelled or refused choice
// leaves the earlier path in place.
void frmAddMedia::cmdBrowse_Click()
{
    try {
        platform::ui::FileChoice choice;
        choice.title = QLatin1String(m_design.browseTitle);
        choice.kind = m_design.browseKind;
        choice.initialPath = QLatin1String(m_design.browsePattern);
        if (choice.kind == platform::ui::FileKind::Pictures)
            choice.initialPath = platform::ui::WithPicturePatterns(choice.initialPath);
        else if (choice.kind == platform::ui::FileKind::Clips)
            choice.initialPath = platform::ui::WithClipPatterns(choice.initialPath);
        // Built after the patterns were widened above, so the filter lists the added ones too.
        // Documents keep their single pattern, *.*.
        choice.filter = PictureFit::ChooserFilter(QLatin1String(m_design.browseEntry), choice.initialPath);
        choice.ignoreCase = true;
        const QString chosen = platform::ui::CurrentChooser().ChooseFile(choice);
        // A blank answer means that nothing was chosen.
        if (chosen.trimmed().isEmpty())
            return;
        // A folder, or a name with no file behind it, is dropped without a message.
        if (!QFileInfo(chosen).isFile())
            return;
        if (!AcceptFile(chosen))
            return;
        // A path of 255 characters passes and one of 256 is refused. This runs after AcceptFile,
        // so a file that is both unreadable and too long gets the message of AcceptFile.
        if (chosen.trimmed().size() > kMaxPath) {
            ShowBox(QStringLiteral("Path Error"),
                    QStringLiteral("File name path cannot be greater than 255 characters."));
            return;
        }
        // Setting the text raises textChanged, which runs CheckApplyEnabled before FileTaken is
        // called.
        txtPath->setText(chosen);
        FileTaken(chosen);
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QLatin1String(m_design.objectName), QStringLiteral("cmdBrowse_Click"),
                                      e.Description());
    }
}

void frmAddMedia::cmdApply_Click()
{
    try {
        // Titles are held filled with blanks; the comparison ignores letter case.
        const qlonglong count =
            modDatabase::SharedConnection()
                ->Scalar(
                    QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE PennetID = ? AND Trim(Title) COLLATE JETTEXT = ?")
                        .arg(QLatin1String(m_design.table)),
                    {m_pennetId, txtName->text().trimmed()})
                .toLongLong();
        // On a duplicate the dialog stays open with its boxes untouched, so the user can change
        // the name and save again.
        if (count > 0) {
            ShowBox(QStringLiteral("Information"), QStringLiteral("The title for this %1 already exists for this item.")
                                                       .arg(QLatin1String(m_design.kind)));
            return;
        }
        // Set before hiding, since hiding ends a modal display and the caller may read ChangesMade
        // straight after.
        m_changesMade = true;
        hide();
    } catch (const platform::ComError& e) {
        modErrorHandling::ReportError(QLatin1String(m_design.objectName), QStringLiteral("cmdApply_Click"),
                                      e.Description());
    }
}

// Clears the flag as well, so a dialog saved once, shown again and then closed reports no change.
void frmAddMedia::cmdClose_Click()
{
    m_changesMade = false;
    hide();
}

// QDialog also calls this when the window system asks a visible dialog to close, so that way out
// clears the flag too.
void frmAddMedia::reject() { cmdClose_Click(); }

// The title bar reports the position in twips, while move takes pixels.
void frmAddMedia::uscTitleBar1_MoveWindow(int x, int y) { move(ToPixels(x), ToPixels(y)); }

void frmAddMedia::SetName(const QString& name) { txtName->setText(name); }

QString frmAddMedia::Name() const { return txtName->text(); }

QString frmAddMedia::Description() const { return txtDescription->toPlainText(); }

QString frmAddMedia::Path() const { return txtPath->text(); }
