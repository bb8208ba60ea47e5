/*
 * Builds the getting-started dialog in code and words its buttons after the open collection's
 * captions. The constructor makes and places the controls, connects them, and then runs Form_Load,
 * which reads the captions and applies the colour scheme. A step button stores a word in the
 * session and hides the window; the work itself is left to whoever reads that word. Close hides
 * the window without storing one.
 */
#include "shell/frmGettingStarted.h"

#include "common/uscTitleBar.h"
#include "data/ShellQueries.h"
#include "data/modDatabase.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Placement.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "shell/frmMain.h"
#include "tools/LibraryWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using LibraryWindow::Place;
using platform::ToPixels;

// Sizes and positions in this window are in twips and are turned into pixels when applied. At 15
// twips to the pixel, 9135 by 7290 comes to 609 by 486.
constexpr int kWidth = 9135;
constexpr int kHeight = 7290;

// Left and top count from the parent, so a frame inside fraSteps is placed relative to that frame.
// The parent owns the new control and deletes it.
QGroupBox* Frame(QWidget* parent, const char* name, const QString& title, int left, int top, int width, int height)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(QLatin1String(name));
    Place(frame, left, top, width, height);
    return frame;
}

// The notes share one column: 240 plus a width of 3600 ends at 3840, clear of the inner frames
// that start at 4080.
QLabel* Note(QWidget* parent, const char* name, const QString& text, int top, int height)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(label, 240, top, 3600, height);
    return label;
}

// Left edge and size are fixed so that buttons line up in both frames: 200 plus 4200 ends at 4400,
// inside the frame width of 4600.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& toolTip, int top)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    Place(button, 200, top, 4200, 420);
    return button;
}

}  // namespace

// The window has no system frame, so the title bar control must supply closing and moving through
// its signals.
frmGettingStarted::frmGettingStarted(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmGettingStarted"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSizeF(8.25);
    setFont(font);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    // Ends at 700 + 5880 = 6580, just above the Close button's top at 6700.
    fraSteps = Frame(this, "fraSteps", QStringLiteral("Steps to getting started"), 120, 700, 8895, 5880);
    lblCaptions =
        Note(fraSteps, "lblCaptions",
             QStringLiteral("Railkeep allows you to define field names (captions) specific to your collection and "
                            "also to define allowed values for details input against those captions."),
             400, 1200);
    lblQuickStart =
        Note(fraSteps, "lblQuickStart",
             QStringLiteral("If you are a new user of Railkeep you can start building your collection simply by "
                            "clicking on the 'Add items to your collection' button on this screen or from the main "
                            "menu by selecting 'Items' and then 'New Item'. "),
             1750, 1500);
    lblPlannedStart =
        Note(fraSteps, "lblPlannedStart",
             QStringLiteral("Once you are familiar with Railkeep you will see the benefits of planning the way you "
                            "configure Railkeep to define your collection requirements. "),
             3400, 1200);

    fraQuickStart = Frame(fraSteps, "fraQuickStart", QStringLiteral("Quick Start"), 4080, 300, 4600, 900);
    cmdAddItem = Button(fraQuickStart, "cmdAddItem", QStringLiteral("Add items to your collection"),
                        QStringLiteral("Add an item title and add details for the item"), 330);

    fraPlannedStart = Frame(fraSteps, "fraPlannedStart", QStringLiteral("Planned Start"), 4080, 1320, 4600, 4400);
    // One row for each planned step. The first column points at the member that receives the
    // button, so the loop both makes the buttons and fills the members that ApplyCaptions uses
    // later. The last column is the word left in the session; whoever reads the answer must know
    // the same words.
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        const char* toolTip;
        const char* answer;
    } steps[] = {
        {&cmdCaptions, "cmdCaptions", "Set collection captions...",
         "Change the input field captions to match your collection", "Captions"},
        {&cmdCategoroies, "cmdCategoroies", "Configure categories...", "Define catogories for you collection",
         "Categories"},
        {&cmdSubCategories, "cmdSubCategories", "Configure sub-categories...",
         "Define sub category headings for your collection", "SubCategories"},
        {&cmdMedium, "cmdMedium", "Configure medium...", "Define the different medium types for your collection",
         "Medium"},
        {&cmdLocation, "cmdLocation", "Configure location...", "Define the item locations for your collection",
         "Location"},
        {&cmdArtist, "cmdArtist", "Configure artist library...",
         "Define details about the artists for the items in your collection", "Artist"},
        {&cmdAddItem2, "cmdAddItem2", "Add items to your collection...",
         "Add an item title and add details for the item", "AddItem"},
    };
    // Seven buttons, 570 apart, start at 330: the last one has its top at 3750 and ends at 4170,
    // within the frame's height of 4400. Another row would need a taller frame.
    int top = 330;
    for (const auto& step : steps) {
        *step.button = Button(fraPlannedStart, step.name, QString::fromLatin1(step.caption),
                              QString::fromLatin1(step.toolTip), top);
        // Copied into the handler by value, because the steps table is gone by the time a button
        // is clicked.
        const QString answer = QString::fromLatin1(step.answer);
        connect(*step.button, &QPushButton::clicked, this, [this, answer] { Choose(answer); });
        top += 570;
    }
    // Leaves the same word as cmdAddItem2, so both add buttons lead to the same step.
    connect(cmdAddItem, &QPushButton::clicked, this, [this] { Choose(QStringLiteral("AddItem")); });

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Place(cmdClose, 7695, 6700, 1320, 420);
    connect(cmdClose, &QPushButton::clicked, this, &frmGettingStarted::cmdClose_Click);
    // The title bar's close sign and the Close button share one handler.
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmGettingStarted::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, &frmGettingStarted::uscTitleBar1_MoveWindow);

    // Centred on its owner.
    platform::ui::CentreOnOwner(*this, owner);
    // Comes last, since it writes to the title bar and the buttons made above.
    Form_Load();
}

// Shows a wait cursor on the main window, if there is one, while the captions are read and the
// scheme is applied.
void frmGettingStarted::Form_Load()
{
    uscTitleBar1->SetCaption(QStringLiteral("Getting Started"));
    frmMain* main = frmMain::Instance();
    if (main)
        main->setCursor(Qt::WaitCursor);
    ApplyCaptions();
    // Must run before the loop below, which takes back the label backgrounds for the title bar.
    modGeneral::ApplyFormScheme(this);
    // The title bar keeps its own look: its labels stay transparent.
    for (QLabel* label : uscTitleBar1->findChildren<QLabel*>())
        label->setAutoFillBackground(false);
    if (main)
        main->unsetCursor();
}

// Rewords the look-up buttons with the collection's captions. A field without a record keeps the
// text set by the constructor. With the caption "Genre" for Category, the button reads "Configure
// genre..." and its tip "Define genre for your collection".
void frmGettingStarted::ApplyCaptions()
{
    platform::db::Recordset rs =
        ShellQueries::CaptionNames(*modDatabase::SharedConnection(), Session::Current().CurrentCollectionID);
    // Holds the button pointers themselves, so the buttons must exist by now. Field names are
    // matched exactly, case included.
    const struct {
        const char* fieldName;
        QPushButton* button;
    } lookups[] = {{"Category", cmdCategoroies},
                   {"SubCategory", cmdSubCategories},
                   {"Medium", cmdMedium},
                   {"Location", cmdLocation}};
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString field = modGeneral::NullToEmpty(rs.Field(QStringLiteral("FieldName"))).toString();
        // Put in lower case because the caption stands in the middle of a sentence.
        const QString caption = modGeneral::NullToEmpty(rs.Field(QStringLiteral("Caption"))).toString().toLower();
        // Handled apart from the table because its wording adds "(library)".
        if (field == QLatin1String("Artist")) {
            cmdArtist->setText(QStringLiteral("Configure ") + caption + QStringLiteral(" (library)..."));
            cmdArtist->setToolTip(QStringLiteral("Define ") + caption +
                                  QStringLiteral(" (library) for your collection"));
            continue;
        }
        for (const auto& lookup : lookups) {
            if (field == QLatin1String(lookup.fieldName)) {
                lookup.button->setText(QStringLiteral("Configure ") + caption + QStringLiteral("..."));
                lookup.button->setToolTip(QStringLiteral("Define ") + caption + QStringLiteral(" for your collection"));
            }
        }
    }
}

// The word is stored before the window is hidden: hiding a dialog that runs modally ends its event
// loop, and the waiting caller can then read the answer.
void frmGettingStarted::Choose(const QString& answer)
{
    Session::Current().GettingStartedAnswer = answer;
    hide();
}

// Hides the window and leaves the session's answer untouched.
void frmGettingStarted::cmdClose_Click() { hide(); }

// The title bar reports the new position in twips, while move() takes pixels.
void frmGettingStarted::uscTitleBar1_MoveWindow(int x, int y) { move(ToPixels(x), ToPixels(y)); }
