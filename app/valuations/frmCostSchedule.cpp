/*
 * Edits one cost entry in a two-tab dialog, writing dates and texts into the shared entry as they
 * are typed and amounts when their box is left. The caller passes an entry already in edit to
 * SetCostSchedule, which fills the controls under m_filling so that the change handlers do not
 * take filling for typing. Saving first reads an amount box that still has the focus, then checks
 * both dates, applies the entry and reopens its edit before hiding. Leaving unsaved runs through
 * cmdCancel_Click, where the button's caption decides whether m_cancelled is set.
 */
#include "valuations/frmCostSchedule.h"

#include "common/uscTitleBar.h"
#include "data/CCostSchedule.h"
#include "platform/core/Dates.h"
#include "platform/core/NumberReader.h"
#include "platform/core/Twips.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypingLimit.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "valuations/modValuations.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using platform::ToPixels;
using namespace modValuations;

namespace {

// Twips, 1440 to the inch, so 6840 is 4.75 inches. Widths and button positions in the constructor
// are worked out from these two values and follow them.
constexpr int kWidth = 6840;
constexpr int kHeight = 6840;
constexpr int kAmountLength = 14;

using platform::ui::NewLabel;
using platform::ui::Place;

// Shares its name with the message function modValuations::Box, which is why calls to that one
// carry their namespace here.
QLineEdit* Box(QWidget* parent, const QString& name, bool amount)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (amount) {
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        platform::ui::LimitTyping(box, kAmountLength);
    }
    return box;
}

QPlainTextEdit* TextArea(QWidget* parent, const QString& name)
{
    auto* area = new QPlainTextEdit(parent);
    area->setObjectName(name);
    return area;
}

}  // namespace

frmCostSchedule::frmCostSchedule(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmCostSchedule"));
    setWindowTitle(QStringLiteral("Costs"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    Place(SSTab1, 120, 660, kWidth - 240, 5460);
    auto* schedule = new QWidget;
    auto* notes = new QWidget;
    SSTab1->addTab(schedule, QStringLiteral("Schedule"));
    SSTab1->addTab(notes, QStringLiteral("Additional Notes"));

    fraCostSchedule = new QGroupBox(schedule);
    fraCostSchedule->setObjectName(QStringLiteral("fraCostSchedule"));
    Place(fraCostSchedule, 60, 60, kWidth - 480, 4860);
    QWidget* f = fraCostSchedule;
    Label1 = NewLabel(QStringLiteral("Created Date:"), f, QStringLiteral("Label1"));
    Place(Label1, 120, 240, 1700, 285);
    dtCreated = Box(f, QStringLiteral("dtCreated"), false);
    Place(dtCreated, 1920, 210, 1600, 330);
    FilterDateKeys(dtCreated);
    Label2 = NewLabel(QStringLiteral("Details:"), f, QStringLiteral("Label2"));
    Place(Label2, 120, 660, 1700, 285);
    txtDetails = TextArea(f, QStringLiteral("txtDetails"));
    Place(txtDetails, 1920, 630, 4200, 900);
    Label3 = NewLabel(QStringLiteral("Budgeted Cost:"), f, QStringLiteral("Label3"));
    Place(Label3, 120, 1680, 1700, 285);
    txtBudget = Box(f, QStringLiteral("txtBudget"), true);
    Place(txtBudget, 1920, 1650, 1600, 330);
    Frame1 = new QFrame(f);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    Place(Frame1, 120, 2130, kWidth - 720, 30);
    Label6 = NewLabel(QStringLiteral("Follow-Up Date:"), f, QStringLiteral("Label6"));
    Place(Label6, 120, 2340, 1700, 285);
    dtFollowUp = Box(f, QStringLiteral("dtFollowUp"), false);
    Place(dtFollowUp, 1920, 2310, 1600, 330);
    FilterDateKeys(dtFollowUp);
    Label5 = NewLabel(QStringLiteral("Follow-up Details:"), f, QStringLiteral("Label5"));
    Place(Label5, 120, 2760, 1700, 285);
    txtFollowUpDetails = TextArea(f, QStringLiteral("txtFollowUpDetails"));
    Place(txtFollowUpDetails, 1920, 2730, 4200, 900);
    Label4 = NewLabel(QStringLiteral("Actual Cost:"), f, QStringLiteral("Label4"));
    Place(Label4, 120, 3780, 1700, 285);
    txtActual = Box(f, QStringLiteral("txtActual"), true);
    Place(txtActual, 1920, 3750, 1600, 330);

    fraNotes = new QGroupBox(notes);
    fraNotes->setObjectName(QStringLiteral("fraNotes"));
    Place(fraNotes, 60, 60, kWidth - 480, 4860);
    txtNotes = TextArea(fraNotes, QStringLiteral("txtNotes"));
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Place(txtNotes, 120, 240, kWidth - 720, 4500);

    cmdApply = new QPushButton(QStringLiteral("&Save"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // Placed from the right edge: 6840 - 120 - 2 * 1095 - 100 = 4430, so Save ends at 5525 and
    // Cancel starts 100 twips further on, at 5625.
    Place(cmdApply, kWidth - 120 - 2 * 1095 - 100, kHeight - 560, 1095, 375);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Place(cmdCancel, kWidth - 120 - 1095, kHeight - 560, 1095, 375);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmCostSchedule::cmdCancel_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    // Text that does not yet read as a date is ignored, so the entry keeps the last readable date
    // while the collector is typing. The box and the entry can therefore differ, and
    // cmdApply_Click checks the box's text again before saving.
    connect(dtCreated, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_entry)
            return;
        const QString stored = StoredDateOf(text);
        if (stored.isEmpty())
            return;
        m_entry->SetCreatedDate(stored);
        cmdApply->setEnabled(true);
    });
    // Unlike the created date, this one may be empty: blank text clears the stored date, while
    // text that is neither blank nor a date leaves the entry as it was.
    connect(dtFollowUp, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_entry)
            return;
        const bool blank = text.trimmed().isEmpty();
        const QString stored = StoredDateOf(text);
        if (!blank && stored.isEmpty())
            return;
        m_entry->SetFollowUpDate(stored);
        cmdApply->setEnabled(true);
    });
    connect(txtDetails, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || !m_entry)
            return;
        m_entry->SetDetails(txtDetails->toPlainText());
        cmdApply->setEnabled(true);
    });
    connect(txtFollowUpDetails, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || !m_entry)
            return;
        m_entry->SetFollowUpDetails(txtFollowUpDetails->toPlainText());
        cmdApply->setEnabled(true);
    });
    connect(txtNotes, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling || !m_entry)
            return;
        m_entry->SetAdditionalNotes(txtNotes->toPlainText());
        cmdApply->setEnabled(true);
    });
    // Typing an amount just offers Save. The figure goes into the entry through AmountLeft once
    // the box loses the focus, as half-typed text is not yet the amount meant.
    for (QLineEdit* amount : {txtBudget, txtActual})
        connect(amount, &QLineEdit::textChanged, this, [this] { cmdApply->setEnabled(true); });
    new FocusOutWatcher(txtBudget, [this] { AmountLeft(txtBudget, false); });
    new FocusOutWatcher(txtActual, [this] { AmountLeft(txtActual, true); });
    connect(cmdApply, &QPushButton::clicked, this, &frmCostSchedule::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCostSchedule::cmdCancel_Click);

    // Load.
    modGeneral::ApplyFormScheme(this);
    uscTitleBar1->SetCaption(QStringLiteral("Costs"));
    SSTab1->setCurrentIndex(0);
    // Until the caller hands in an entry, a new one stands ready (today's
    // date shown, not written into it).
    m_entry = std::make_shared<CCostSchedule>();
    // Setting text from code fires textChanged just as typing does. Without the flag the handler
    // would write today's date into the new entry and enable Save.
    m_filling = true;
    dtCreated->setText(platform::FormatTypedDate(platform::Today()));
    m_filling = false;
    m_entry->BeginEdit();
    modGeneral::RegisterLoadedWindow(this);
}

frmCostSchedule::~frmCostSchedule() = default;

// The entry must not be null, as filling reads it at once. It is shared with the caller, who sees
// the typed changes in the same object even before they are saved. It must also be in edit, or
// AmountLeft drops the amounts.
void frmCostSchedule::SetCostSchedule(std::shared_ptr<CCostSchedule> entry)
{
    m_entry = std::move(entry);
    PopulateCostEntry();
}

void frmCostSchedule::PopulateCostEntry()
{
    m_filling = true;
    const auto date = [](const QString& stored) {
        return stored.trimmed().isEmpty() ? QString() : platform::FormatStoredDateTyped(stored);
    };
    dtCreated->setText(date(m_entry->CreatedDate()));
    txtDetails->setPlainText(m_entry->Details());
    ShowAmountIn(txtBudget, m_entry->BudgetHeld());
    dtFollowUp->setText(date(m_entry->FollowUpDate()));
    txtFollowUpDetails->setPlainText(m_entry->FollowUpDetails());
    ShowAmountIn(txtActual, m_entry->ActualHeld());
    txtNotes->setPlainText(m_entry->AdditionalNotes());
    m_filling = false;
}

// Takes one amount box into the entry: actual picks the actual cost, otherwise the budget.
// Afterwards the box shows either the new amount in its standard form or, where the text was
// refused, the amount kept.
void frmCostSchedule::AmountLeft(QLineEdit* box, bool actual)
{
    if (!m_entry || !m_entry->IsEditing())
        return;
    const HeldMoney kept = actual ? m_entry->ActualHeld() : m_entry->BudgetHeld();
    // A box whose text the collector did not change writes nothing back: it
    // shows the amount rounded to the currency's decimals, or says that the
    // stored amount is past the money range and keeps it.
    if (!kept.IsAmount() ? ShowsKeptValue(box) : box->text() == Money(kept.Amount()))
        return;
    // ReadMoney gives nothing both for text that is no number and for a number too large for
    // money. The plain Read below tells the two apart: a number gets the message, other text is
    // silently replaced by the kept amount.
    const std::optional<platform::Currency> read = platform::NumberReader::ReadMoney(box->text());
    if (!read) {
        // Not an amount: the entry keeps its amount, and the box shows it.
        if (platform::NumberReader::Read(box->text()))
            modValuations::Box(QStringLiteral("Input Error"), QStringLiteral("The amount is too large."), false, false,
                               true);
        ShowAmountIn(box, kept);
        return;
    }
    const platform::Currency amount = *read;
    if (actual)
        m_entry->SetActual(amount);
    else
        m_entry->SetBudget(amount);
    // Rewriting the box in the form Money gives lets the comparison above match next time, so
    // leaving the box again without typing writes nothing.
    ShowAmountIn(box, amount);
    cmdApply->setEnabled(true);
}

void frmCostSchedule::cmdApply_Click()
{
    // A box left by a keyboard shortcut has not been read yet.
    QWidget* focused = QApplication::focusWidget();
    if (focused == txtBudget)
        AmountLeft(txtBudget, false);
    else if (focused == txtActual)
        AmountLeft(txtActual, true);
    // The box is checked, not the entry: the entry still holds the last readable date, and saving
    // would quietly store that one in place of what is on screen.
    if (!ReadDate(dtCreated->text()).isValid()) {
        modValuations::Box(QStringLiteral("Input Error"), QStringLiteral("Created Date - Invalid date format."), false,
                           false, true);
        return;
    }
    if (!dtFollowUp->text().trimmed().isEmpty() && !ReadDate(dtFollowUp->text()).isValid()) {
        modValuations::Box(QStringLiteral("Input Error"), QStringLiteral("Follow Up Date - Invalid date format."),
                           false, false, true);
        return;
    }
    try {
        m_cancelled = false;
        cmdApply->setEnabled(false);
        // The caption is also state: once it reads Close, a later click on this button no longer
        // counts as cancelling.
        cmdCancel->setText(QStringLiteral("Close"));
        m_entry->ApplyEdit();
        // AmountLeft ignores an entry that is not in edit, so the edit is reopened for a dialog
        // shown again with the same entry. Hiding comes last: if the write throws, the dialog
        // stays open behind the error report.
        m_entry->BeginEdit();
        hide();
    } catch (const std::exception& e) {
        modErrorHandling::ReportError(QStringLiteral("frmCostSchedule"), QStringLiteral("cmdApply_Click"), Describe(e));
    }
}

// Hides the dialog without applying anything. The flag is set just when the caption is Cancel, so
// a caller that set Close does not see the dialog as cancelled.
void frmCostSchedule::cmdCancel_Click()
{
    // The mnemonic sign is stripped first, so "&Cancel" and "Cancel" both match. The removal works
    // on a copy, and the button keeps its text.
    if (cmdCancel->text().remove(QLatin1Char('&')) == QLatin1String("Cancel"))
        m_cancelled = true;
    hide();
}

// Qt calls this for Escape and when the window is closed, so those ways out set the flag by the
// same rule as the button.
void frmCostSchedule::reject() { cmdCancel_Click(); }

// The wording matters beyond display: cmdCancel_Click compares it with "Cancel", so another word
// there means that leaving is not reported as cancelled.
void frmCostSchedule::SetCancelCaption(const QString& caption) { cmdCancel->setText(caption); }
