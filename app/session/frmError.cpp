/*
 * Builds a frameless error dialog in code, paints it in the scheme's colour and shows the three
 * texts handed to SetError. The constructor makes the controls, connects the close and move
 * signals and ends with Form_Load, which sets the caption and calls ApplyColour. Closing only
 * hides the window, so the object and its texts last until its owner deletes it.
 */
#include "session/frmError.h"

#include "common/uscTitleBar.h"
#include "platform/core/Twips.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Placement.h"
#include "session/modGeneral.h"
#include "session/modStartup.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using platform::ToPixels;
using platform::ui::Place;

// The right edge falls at 120 + 1080 = 1200, which leaves a gap of 100 before the boxes at 1300.
// The height of 300 is that of the one-line boxes, so vertically centred text lines up with a box
// placed at the same top.
QLabel* RightLabel(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(label, 120, top, 1080, 300);
    return label;
}

QString SupportAddress()
{
    return platform::sys::ProgramSetting(QStringLiteral("Support/Email"), QStringLiteral("support@railkeep.example"))
        .toString();
}

}  // namespace

frmError::frmError(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmError"));
    modGeneral::RegisterLoadedWindow(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(ToPixels(5550), ToPixels(5310));
    // Centred on the screen.
    platform::ui::CentreOnScreen(*this);
    setFont(QFont(QStringLiteral("Trebuchet MS"), 9));

    // A frameless window gets no title bar from the system, so this control shows the caption, and
    // its signals, connected below, are what close and drag the window.
    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, 5550, uscTitleBar::kHeight);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Place(Frame1, 120, 700, 5310, 2900);
    // The rows start 420 apart, at 200, 620 and 1040. The description box ends at 1040 + 1700 =
    // 2740, inside the frame's height of 2900.
    lblModule = RightLabel(Frame1, "lblModule", QStringLiteral("Module:"), 200);
    txtModule = new QLineEdit(Frame1);
    txtModule->setObjectName(QStringLiteral("txtModule"));
    Place(txtModule, 1300, 200, 3850, 300);
    lblProcedure = RightLabel(Frame1, "lblProcedure", QStringLiteral("Procedure:"), 620);
    txtProcedure = new QLineEdit(Frame1);
    txtProcedure->setObjectName(QStringLiteral("txtProcedure"));
    Place(txtProcedure, 1300, 620, 3850, 300);
    lblDescription = RightLabel(Frame1, "lblDescription", QStringLiteral("Description:"), 1040);
    txtDescription = new QPlainTextEdit(Frame1);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Place(txtDescription, 1300, 1040, 3850, 1700);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::Box);
    Place(Frame2, 120, 3700, 5310, 900);
    lblNote = new QLabel(QStringLiteral("If the system fails to continue after closing this dialog, please e-mail ") +
                             SupportAddress() + QStringLiteral(" for further assistance."),
                         Frame2);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    Place(lblNote, 120, 100, 5070, 700);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // The right edge, 4110 + 1320 = 5430, lines up with that of the frames, 120 + 5310.
    Place(cmdClose, 4110, 4740, 1320, 420);

    connect(cmdClose, &QPushButton::clicked, this, &frmError::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmError::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, &frmError::uscTitleBar1_MoveWindow);
    // Has to come last: it uses the title bar, frames, labels and button made above, which are
    // null until then.
    Form_Load();
}

void frmError::Form_Load()
{
    uscTitleBar1->SetCaption(QStringLiteral("Error"));
    ApplyColour();
}

void frmError::ApplyColour()
{
    // The error window reports nothing itself: an unreadable form colour
    // gives the fixed colour instead of a further error window.
    QString colour;
    // A colour name may also have other lengths, so the size test is needed to hold m_colour to
    // six digits: "FFF" passes as "#FFF" but has three characters, and D4D0C8 is used.
    if (!modGeneral::ReadSystemColor(6, colour) || !QColor::isValidColorName(QLatin1Char('#') + colour) ||
        colour.size() != 6)
        colour = kFallbackColour;
    m_colour = colour;
    const QColor back(QLatin1Char('#') + colour);
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2),
          static_cast<QWidget*>(lblModule), static_cast<QWidget*>(lblProcedure), static_cast<QWidget*>(lblDescription),
          static_cast<QWidget*>(lblNote), static_cast<QWidget*>(cmdClose)}) {
        // Changing a copy of the widget's own palette leaves its other roles, such as the text
        // colour, as they were.
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::Button, back);
        w->setPalette(palette);
        // Labels and frames do not fill their background by default, so without this they would
        // not paint the Window colour set above.
        w->setAutoFillBackground(true);
    }
}

// Hiding a dialog also ends its exec() loop, so a caller that shows the window modally goes on
// from here. The button and the title bar both close through this slot.
void frmError::cmdClose_Click() { hide(); }

// x and y are the window's new position, not a distance to move by, in the same units as the
// layout figures above.
void frmError::uscTitleBar1_MoveWindow(int x, int y) { move(ToPixels(x), ToPixels(y)); }

void frmError::SetError(const QString& moduleName, const QString& procedureName, const QString& description)
{
    txtModule->setText(moduleName);
    txtProcedure->setText(procedureName);
    // Set as plain text, so that angle brackets or tags in a message appear as written. Each call
    // replaces the texts of the one before.
    txtDescription->setPlainText(description);
}
