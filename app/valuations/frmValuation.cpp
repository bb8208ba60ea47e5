/*
 * Edits one valuation of an item, either a fixed figure or a lower and upper range, and keeps the
 * item's mark for the current valuation on one record. LoadDialog runs from SetValuation or from
 * the first show, makes a new record if none was given, and lets the filled amount boxes decide
 * which option is chosen. Handlers then write changes into m_valuation, some while typing and some
 * when a box is left. Saving reads the focused box, runs four checks in order and writes
 * everything in one transaction.
 */
#include "valuations/frmValuation.h"

#include "common/uscTitleBar.h"
#include "data/CItem.h"
#include "data/CValuation.h"
#include "data/CValuations.h"
#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/NumberReader.h"
#include "platform/core/Twips.h"
#include "platform/db/Connection.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Placement.h"
#include "platform/ui/TypingLimit.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "valuations/modValuations.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <utility>

using platform::ToPixels;
using namespace modValuations;

namespace {

// Twips, 1440 to the inch, so 6300 is 4.375 inches. The frame and the two buttons are placed from
// these values.
constexpr int kWidth = 6300;
constexpr int kHeight = 7170;
constexpr int kAmountLength = 14;

using platform::ui::NewLabel;
using platform::ui::Place;

QLineEdit* AmountBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    platform::ui::LimitTyping(box, kAmountLength);
    return box;
}

void ReportFailure(const QString& procedure, const std::exception& e)
{
    modErrorHandling::ReportError(QStringLiteral("frmValuation"), procedure, Describe(e));
}

// The box shows an amount: typed or written text, or the stored value that
// is no amount that it says it keeps.
bool HoldsAmount(const QLineEdit* box) { return !box->text().trimmed().isEmpty() || ShowsKeptValue(box); }

// A range box's figure as the range check compares it: the stored amount
// past the range lies beyond every amount, below or above; text reads as an
// amount, or 0. A kept stored text that is no number has no place: nothing.
std::optional<std::pair<int, platform::Currency>> RangeFigure(const QLineEdit* box, const HeldMoney& held)
{
    // Without a figure the range check cannot order the two bounds, and RangeComplete then skips
    // the comparison instead of refusing the save.
    if (ShowsKeptValue(box) && !held.IsPastTheRange())
        return std::nullopt;
    if (ShowsKeptValue(box))
        return std::pair{held.Past(), platform::Currency()};
    // Pairs compare by their first part, and by the amount when those are equal. Two readable
    // boxes both have 0 there, so 250 against 100 compares as money, while a value past the range
    // is decided by its sign alone.
    return std::pair{0, platform::NumberReader::ReadMoney(box->text().trimmed()).value_or(platform::Currency())};
}

}  // namespace

frmValuation::frmValuation(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmValuation"));
    setWindowTitle(QStringLiteral("Valuation"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    fraValuationEntry = new QGroupBox(QStringLiteral("Details"), this);
    fraValuationEntry->setObjectName(QStringLiteral("fraValuationEntry"));
    Place(fraValuationEntry, 120, 660, kWidth - 240, 5820);
    QWidget* f = fraValuationEntry;

    lblValuationDate = NewLabel(QStringLiteral("Valuation Date:"), f, QStringLiteral("lblValuationDate"));
    Place(lblValuationDate, 120, 300, 1500, 285);
    dtValuationDate = new QLineEdit(f);
    dtValuationDate->setObjectName(QStringLiteral("dtValuationDate"));
    Place(dtValuationDate, 1680, 270, 1600, 330);
    FilterDateKeys(dtValuationDate);

    Label1 = NewLabel(QStringLiteral("Valuation Type:"), f, QStringLiteral("Label1"));
    Place(Label1, 120, 720, 1500, 285);
    lstTypes = ReportList(f, QStringLiteral("lstTypes"), {QStringLiteral("ValuationType")});
    lstTypes->setHeaderHidden(true);
    Place(lstTypes, 1680, 690, 4140, 1260);

    Label2 = NewLabel(QStringLiteral("Notes:"), f, QStringLiteral("Label2"));
    Place(Label2, 120, 2070, 1500, 285);
    txtNotes = new QPlainTextEdit(f);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Place(txtNotes, 1680, 2040, 4140, 1050);

    chkPresent = new QCheckBox(QStringLiteral("Current Valuation?"), f);
    chkPresent->setObjectName(QStringLiteral("chkPresent"));
    Place(chkPresent, 1680, 3180, 2500, 300);

    optRange = new QRadioButton(QStringLiteral("Range"), f);
    optRange->setObjectName(QStringLiteral("optRange"));
    Place(optRange, 120, 3630, 1500, 300);
    lblLower = NewLabel(QStringLiteral("Lower:"), f, QStringLiteral("lblLower"));
    Place(lblLower, 1620, 3630, 780, 285);
    txtLower = AmountBox(f, QStringLiteral("txtLower"));
    Place(txtLower, 2400, 3600, 1500, 330);
    lblUpper = NewLabel(QStringLiteral("Upper:"), f, QStringLiteral("lblUpper"));
    Place(lblUpper, 1620, 4050, 780, 285);
    txtUpper = AmountBox(f, QStringLiteral("txtUpper"));
    Place(txtUpper, 2400, 4020, 1500, 330);

    // Both radio buttons have the same parent, so Qt unchecks one when the other is checked. Each
    // change fires toggled on both, and the handlers act just on the button turned on, so
    // OptionClick runs once.
    optFixed = new QRadioButton(QStringLiteral("Fixed Figure"), f);
    optFixed->setObjectName(QStringLiteral("optFixed"));
    Place(optFixed, 120, 4620, 1500, 300);
    Label3 = NewLabel(QStringLiteral("Amount:"), f, QStringLiteral("Label3"));
    Place(Label3, 1620, 4620, 780, 285);
    txtAmount = AmountBox(f, QStringLiteral("txtAmount"));
    Place(txtAmount, 2400, 4590, 1500, 330);

    cmdApply = new QPushButton(QStringLiteral("&Save"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    Place(cmdApply, kWidth - 120 - 2 * 1095 - 100, kHeight - 560, 1095, 375);
    cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    Place(cmdClose, kWidth - 120 - 1095, kHeight - 560, 1095, 375);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmValuation::cmdClose_Click);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    // Unreadable text leaves the last readable date in the record. DateReads looks at the box
    // itself when saving, so that older date is not stored unnoticed.
    connect(dtValuationDate, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_filling || !m_valuation)
            return;
        const QString stored = StoredDateOf(text);
        if (stored.isEmpty())
            return;
        m_valuation->SetValuationDate(stored);
        cmdApply->setEnabled(true);
    });
    platform::ui::OnClick(lstTypes, this, [this](QTreeWidgetItem* row) {
        if (m_filling || !m_valuation || !row)
            return;
        const QString key = KeyOf(row);
        // "(not specified)" changes nothing: a type once chosen stays.
        if (key == QLatin1String("T0"))
            return;
        m_valuation->SetValuationType(IdOfKey(key));
        cmdApply->setEnabled(true);
    });
    connect(txtNotes, &QPlainTextEdit::textChanged, this, [this] { cmdApply->setEnabled(true); });
    // Notes reach the record when the box is left, not while typing. TakeFocusedBox covers a save
    // made while the cursor is still in the box.
    new FocusOutWatcher(txtNotes, [this] {
        if (m_filling || !m_valuation)
            return;
        m_valuation->SetValuationNotes(txtNotes->toPlainText());
        cmdApply->setEnabled(true);
    });
    // The m_filling test keeps PopulateValuation from writing the stored mark back into a record
    // that is not yet in edit.
    connect(chkPresent, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling || !m_valuation)
            return;
        m_valuation->SetValuationPresent(on);
        cmdApply->setEnabled(true);
    });
    connect(optRange, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptionClick();
    });
    connect(optFixed, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptionClick();
    });
    for (QLineEdit* box : {txtAmount, txtLower, txtUpper})
        connect(box, &QLineEdit::textChanged, this, [this] { cmdApply->setEnabled(true); });
    new FocusOutWatcher(txtAmount, [this] { AmountLeft(txtAmount, false); });
    new FocusOutWatcher(txtLower, [this] { AmountLeft(txtLower, false); });
    new FocusOutWatcher(txtUpper, [this] { AmountLeft(txtUpper, true); });
    connect(cmdApply, &QPushButton::clicked, this, &frmValuation::cmdApply_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmValuation::cmdClose_Click);
    modGeneral::RegisterLoadedWindow(this);
}

frmValuation::~frmValuation() = default;

void frmValuation::SetValuation(std::shared_ptr<CValuation> valuation)
{
    m_valuation = std::move(valuation);
    LoadDialog();
}

// Loads here when no valuation was set before showing, which leads to a new record. m_loaded stops
// a later show from filling the controls again over what has been typed.
void frmValuation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        LoadDialog();
}

// Fills the dialog for a new or a given valuation and leaves the record in edit. AmountLeft and
// OptionClick write just to a record in edit, so BeginEdit has to come before the collector can
// change anything.
void frmValuation::LoadDialog()
{
    m_loaded = true;
    try {
        modGeneral::ApplyFormScheme(this);
        PopulateValuationTypes();
        if (!m_valuation) {
            m_valuation = std::make_shared<CValuation>();
            // The edit starts before the defaults are set: the item's ID (0 without an item),
            // today's date and a zero amount, which makes a new valuation open as a fixed figure.
            m_valuation->BeginEdit();
            m_valuation->SetPennetID(m_pennet ? m_pennet->ID() : 0);
            m_valuation->SetValuationDate(platform::ToStoredDate(platform::Today()));
            m_valuation->SetAmount(platform::Currency());
            optFixed->setChecked(true);
            OptionClick();
            PopulateValuation();
        } else {
            PopulateValuation();
            m_valuation->BeginEdit();
        }
        // The amounts decide between a fixed figure and a range.
        if (HoldsAmount(txtAmount))
            optFixed->setChecked(true);
        else if (HoldsAmount(txtLower))
            optRange->setChecked(true);
        else
            optFixed->setChecked(true);
        // Called outright because setChecked fires no signal on a button that is already checked.
        // The boxes' enabled state and the record's range flag would then not be brought into
        // line.
        OptionClick();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("Form_Load"), e);
    }
}

void frmValuation::PopulateValuationTypes()
{
    try {
        lstTypes->clear();
        AddRow(lstTypes, QStringLiteral("T0"), {QStringLiteral("(not specified)")});
        auto rs = modDatabase::SharedConnection()->Query(QStringLiteral("SELECT * FROM ValuationTypes"));
        // A type's row key is T and its ID, so ID 7 becomes T7. T0 is the placeholder added first,
        // and the click handler ignores it.
        for (; !rs.Eof(); rs.MoveNext())
            AddRow(lstTypes, QStringLiteral("T%1").arg(rs.Field(QStringLiteral("ID")).toInt()),
                   {modGeneral::NullToEmpty(rs.Field(QStringLiteral("Name"))).toString()});
        rs.Close();
        SelectType(m_valuation ? m_valuation->ValuationType() : 0);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("PopulateValuationTypes"), e);
    }
}

void frmValuation::SelectType(qint32 typeId)
{
    // A type the list lacks (removed since) shows as "(not specified)"; the
    // record keeps its stored type until the collector picks another.
    QTreeWidgetItem* row = RowByKey(lstTypes, QStringLiteral("T%1").arg(typeId));
    if (!row)
        row = lstTypes->topLevelItem(0);
    if (row) {
        lstTypes->setCurrentItem(row);
        row->setSelected(true);
    }
}

// Shows the record without changing it: m_filling blocks the handlers that write, and it is
// cleared on the error path too, or later typing would be ignored. The boxes of the form not in
// use are left alone, and LoadDialog relies on that when it picks the option from the boxes that
// hold an amount.
void frmValuation::PopulateValuation()
{
    m_filling = true;
    try {
        dtValuationDate->setText(platform::FormatStoredDateTyped(m_valuation->ValuationDate()));
        txtNotes->setPlainText(m_valuation->ValuationNotes());
        if (m_valuation->IsRange()) {
            ShowAmountIn(txtLower, m_valuation->AmountHeld());
            ShowAmountIn(txtUpper, m_valuation->AmountUpperHeld());
        } else {
            ShowAmountIn(txtAmount, m_valuation->AmountHeld());
        }
        chkPresent->setChecked(m_valuation->ValuationPresent());
        SelectType(m_valuation->ValuationType());
        // Filling the notes and amounts fires textChanged, whose handlers enable Save without
        // looking at m_filling. Disabling it has to come after all of that.
        cmdApply->setEnabled(false);
    } catch (const std::exception& e) {
        m_filling = false;
        ReportFailure(QStringLiteral("PopulateValuation"), e);
        return;
    }
    m_filling = false;
}

// Brings the record's range flag and the enabled boxes into line with the chosen option.
// RangeComplete later reads the enabled state of txtUpper as the sign that a range is being
// entered.
void frmValuation::OptionClick()
{
    const bool range = optRange->isChecked();
    if (!m_filling && m_valuation && m_valuation->IsEditing())
        m_valuation->SetIsRange(range);
    for (QWidget* w : std::initializer_list<QWidget*>{lblLower, txtLower, lblUpper, txtUpper})
        w->setEnabled(range);
    Label3->setEnabled(!range);
    txtAmount->setEnabled(!range);
}

// Takes one amount box into the record. The fixed figure and the lower bound share the record's
// Amount, so upper is false for both; the upper bound has its own value.
void frmValuation::AmountLeft(QLineEdit* box, bool upper)
{
    if (m_filling || !m_valuation || !m_valuation->IsEditing())
        return;
    // A box whose text the collector did not change writes nothing back: it
    // shows the amount rounded to the currency's decimals, or says that the
    // stored value is no amount and keeps it. Leaving it offers Save all the
    // same, as leaving any amount box does.
    const QString text = box->text();
    const HeldMoney held = upper ? m_valuation->AmountUpperHeld() : m_valuation->AmountHeld();
    // Comparing with the shown form protects the decimals that are not displayed: a stored 12.3456
    // shown as 12.35 stays 12.3456 when the box is left untouched.
    if (!held.IsAmount() ? ShowsKeptValue(box) : text == Money(held.Amount())) {
        cmdApply->setEnabled(true);
        return;
    }
    // Text that is no number is 0.
    const std::optional<platform::Currency> read =
        platform::NumberReader::Read(text) ? platform::NumberReader::ReadMoney(text) : platform::Currency();
    // Text such as "abc" has become 0 by now, so what is missing here is a number that does not
    // fit. This differs from the cost dialog, which puts the kept amount back for such text.
    if (!read) {
        // Too large for money: the record keeps its amount, and the box shows it.
        Box(QStringLiteral("Input Error"), QStringLiteral("The amount is too large."), false, false, true);
        ShowAmountIn(box, held);
        return;
    }
    const platform::Currency amount = *read;
    if (upper)
        m_valuation->SetAmountUpper(amount);
    else
        m_valuation->SetAmount(amount);
    ShowAmountIn(box, amount);
    cmdApply->setEnabled(true);
}

// The focused box is read first because the checks use the record as well as the boxes. They stop
// at the first that fails, so errors in the input are reported before the collector is asked to
// confirm anything.
void frmValuation::cmdApply_Click()
{
    try {
        TakeFocusedBox();
        if (!DateReads() || !RangeComplete() || !FutureDateConfirmed() || !MoreRecentConfirmed())
            return;
        SaveValuation();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdApply_Click"), e);
    }
}

// The record must exist. The date, type and mark need no case here, as their handlers write them
// at once.
void frmValuation::TakeFocusedBox()
{
    // A box left by a keyboard shortcut has not been read yet.
    QWidget* focused = QApplication::focusWidget();
    if (focused == txtAmount || focused == txtLower)
        AmountLeft(static_cast<QLineEdit*>(focused), false);
    else if (focused == txtUpper)
        AmountLeft(txtUpper, true);
    else if (focused == txtNotes)
        m_valuation->SetValuationNotes(txtNotes->toPlainText());
}

bool frmValuation::DateReads()
{
    if (ReadDate(dtValuationDate->text()).isValid())
        return true;
    Box(QStringLiteral("Input Error"), QStringLiteral("Valuation Date - Invalid date format."), false, false, true);
    return false;
}

// A disabled upper box means a fixed figure, which passes unchecked. In a range both bounds must
// be given and the upper may not be below the lower: 100 to 100 passes, 100 to 90 is refused.
bool frmValuation::RangeComplete()
{
    if (!txtUpper->isEnabled())
        return true;
    const bool lower = HoldsAmount(txtLower);
    const bool upper = HoldsAmount(txtUpper);
    if (lower && upper) {
        const auto upperFigure = RangeFigure(txtUpper, m_valuation->AmountUpperHeld());
        const auto lowerFigure = RangeFigure(txtLower, m_valuation->AmountHeld());
        if (upperFigure && lowerFigure && *upperFigure < *lowerFigure) {
            Box(QStringLiteral("Warning"),
                QStringLiteral("The upper valuation value cannot be less than the lower valuation value."), false,
                false, true);
            return false;
        }
    }
    if (!lower || !upper) {
        Box(QStringLiteral("Warning"), QStringLiteral("Upper and lower valuations must be supplied."), false, false,
            true);
        return false;
    }
    return true;
}

// Today's date passes without a question and tomorrow's asks. Refusing turns Save off until a
// later change offers it again.
bool frmValuation::FutureDateConfirmed()
{
    const QDate date = platform::FromStoredDate(m_valuation->ValuationDate());
    if (!date.isValid() || date <= platform::Today())
        return true;
    if (modGeneral::AnswerOf(Box(QStringLiteral("Warning"),
                                 QStringLiteral("The valuation date is in the future. Continue to save?"), true, true,
                                 false)) == modGeneral::Answer::Yes)
        return true;
    cmdApply->setEnabled(false);
    return false;
}

// Concerns just a valuation marked as current. Marking one dated 2020 while a stored one is dated
// 2021 asks once, however many later ones there are, because the first match settles the result.
// Equal dates and dates that cannot be read raise no question.
bool frmValuation::MoreRecentConfirmed()
{
    if (!m_valuation->ValuationPresent())
        return true;
    const QDate date = platform::FromStoredDate(m_valuation->ValuationDate());
    CValuations stored;
    stored.LoadForPennet(PennetID());
    // The collection counts from 1, so the loop includes Count.
    for (qint32 i = 1; i <= stored.Count(); ++i) {
        const QDate other = platform::FromStoredDate(stored.Item(i)->ValuationDate());
        if (!other.isValid() || !date.isValid() || other <= date)
            continue;
        if (modGeneral::AnswerOf(Box(QStringLiteral("Confirmation"),
                                     QStringLiteral("Other valuations have a date more recent than the specified "
                                                    "present valuation. Continue to save?"),
                                     true, true, false)) == modGeneral::Answer::Yes)
            return true;
        cmdApply->setEnabled(false);
        return false;
    }
    return true;
}

void frmValuation::SaveValuation()
{
    {
        // Moving the current mark and writing the record go together:
        // a failed write leaves the item's marks as they were.
        platform::db::Transaction transaction(*modDatabase::SharedConnection());
        // The mark is taken from the item's other records before this one is written, so that the
        // item ends with one current valuation. A record without the mark leaves the others as
        // they are.
        if (m_valuation->ValuationPresent()) {
            CValuations present;
            present.LoadPresent(PennetID());
            for (qint32 i = 1; i <= present.Count(); ++i) {
                auto other = present.Item(i);
                // The stored copy of the record being edited is passed over, since its changes are
                // in m_valuation and are written below. A new record cannot be among the stored
                // ones, so its ID is not compared.
                if (!m_valuation->IsNew() && other->ID() == m_valuation->ID())
                    continue;
                other->BeginEdit();
                other->SetValuationPresent(false);
                other->ApplyEdit();
            }
        }
        m_valuation->ApplyEdit();
        transaction.Commit();
    }
    // The record goes back into edit because the amount and option handlers ignore one that is
    // not. This and m_changed come after the commit, so a failed write does not count as a change.
    m_valuation->BeginEdit();
    m_changed = true;
    cmdApply->setEnabled(false);
    hide();
}

// The item handed in goes before the ID in the record. Without an item, m_valuation must be set,
// as it is once LoadDialog has run.
qint32 frmValuation::PennetID() const { return m_pennet ? m_pennet->ID() : m_valuation->PennetID(); }

// Nothing is applied or undone: changes already taken into m_valuation stay in that object and are
// not written to the database.
void frmValuation::cmdClose_Click() { hide(); }

// Escape and closing the window reach this through Qt, and so end the same way as the button.
void frmValuation::reject() { cmdClose_Click(); }

void frmValuation::SetCaption(const QString& caption) { uscTitleBar1->SetCaption(caption); }

// Works through the checkbox, so with a valuation loaded a real change also sets the record's mark
// and offers Save. Before loading it changes just the box, which PopulateValuation later sets from
// the record.
void frmValuation::SetPresent(bool present) { chkPresent->setChecked(present); }
