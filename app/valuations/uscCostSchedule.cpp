/*
 * Builds a panel that lists the cost entries of one item with their budget, actual and balance
 * totals, and lets the user add, edit and remove entries. Setting the item's id fills the list;
 * after a dialog that was not cancelled or a confirmed removal it is loaded afresh instead of
 * being patched row by row. A row's key, "K" and the entry's id, leads from the selection back to
 * the record, which the handlers load anew. Failures while loading or saving are caught in the
 * method where they surface and reported under its name, so they don't escape into Qt's event
 * loop.
 */
#include "valuations/uscCostSchedule.h"

#include "data/CCostSchedule.h"
#include "data/CCostSchedules.h"
#include "platform/core/Dates.h"
#include "platform/core/Twips.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralAnswer.h"
#include "session/modGeneralSettings.h"
#include "valuations/frmCostSchedule.h"
#include "valuations/modValuations.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

using platform::ToPixels;
using platform::ToTwips;
using namespace modValuations;

namespace {

using platform::ui::Place;

// The bold font is set here because the constructor measures the widest amount with the label's
// own font metrics; made bold later, the text could outgrow the width worked out for it.
QLabel* TotalLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* PlainLabel(const QString& text, QWidget* parent, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

void ReportFailure(const QString& procedure, const std::exception& e)
{
    modErrorHandling::ReportError(QStringLiteral("uscCostSchedule"), procedure, Describe(e));
}

// The list's small picture of a cost entry.
QIcon CostIcon() { return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView); }

// The budget and actual totals of the entries. A stored value that is no
// amount has no figure to add: the total it is part of keeps the last such
// value in place of its figure.
struct CostTotals {
    platform::Currency budget;
    platform::Currency actual;
    std::optional<HeldMoney> budgetNone;
    std::optional<HeldMoney> actualNone;
};

// Items are numbered from 1 to Count(). Budget and actual are tested apart, so an entry whose
// budget is a text still adds its actual. With budgets 100, a text and 50, the budget comes to 150
// and budgetNone holds the text, which tells the caller not to show the 150.
CostTotals AddUp(CCostSchedules& entries)
{
    CostTotals totals;
    for (qint32 i = 1; i <= entries.Count(); ++i) {
        const auto entry = entries.Item(i);
        if (!entry->BudgetHeld().IsAmount())
            totals.budgetNone = entry->BudgetHeld();
        else
            totals.budget = totals.budget + entry->Budget();
        if (!entry->ActualHeld().IsAmount())
            totals.actualNone = entry->ActualHeld();
        else
            totals.actual = totals.actual + entry->Actual();
    }
    return totals;
}

}  // namespace

// Positions and sizes are in twips on a form 8160 wide; what Qt measures in pixels goes through
// ToTwips first. The controls are children of this widget, so Qt deletes them with it.
uscCostSchedule::uscCostSchedule(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscCostSchedule"));
    resize(ToPixels(8160), ToPixels(5040));
    // The order of the headings is relied on by PopulateCostSchedule, which fills the cells in the
    // same order and sets tool tips on columns 2 (Budget) and 3 (Actual).
    lstCosts = ReportList(this, QStringLiteral("lstCosts"),
                          {QStringLiteral("Date"), QStringLiteral("Detail"), QStringLiteral("Budget"),
                           QStringLiteral("Actual"), QStringLiteral("Follow-Up")});
    Place(lstCosts, 0, 0, 8160, 3300);
    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    Place(cmdAdd, 0, 3420, 1095, 375);
    cmdRemove = new QPushButton(QStringLiteral("&Remove"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    Place(cmdRemove, 1195, 3420, 1095, 375);
    cmdEdit = new QPushButton(QStringLiteral("&Edit"), this);
    cmdEdit->setObjectName(QStringLiteral("cmdEdit"));
    Place(cmdEdit, 2390, 3420, 1095, 375);

    Label1 = PlainLabel(QStringLiteral("Total Budget:"), this, QStringLiteral("Label1"));
    lblTotBudget = TotalLabel(this, QStringLiteral("lblTotBudget"));
    Label2 = PlainLabel(QStringLiteral("Total Actual:"), this, QStringLiteral("Label2"));
    lblTotActual = TotalLabel(this, QStringLiteral("lblTotActual"));
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Label3 = PlainLabel(QStringLiteral("Balance:"), this, QStringLiteral("Label3"));
    lblBalance = TotalLabel(this, QStringLiteral("lblBalance"));
    // Every total fits whole, up to the widest amount the money range holds;
    // the captions stand just left of the totals.
    const int widest = std::max(lblTotBudget->fontMetrics().horizontalAdvance(
                                    Money(platform::Currency::FromRaw(std::numeric_limits<qint64>::min()))),
                                lblTotBudget->fontMetrics().horizontalAdvance(
                                    Money(platform::Currency::FromRaw(std::numeric_limits<qint64>::max()))));
    // The totals stand against the right edge and are at least 2280 wide, which puts their left
    // edge at 8160 - 2280 = 5880. Wider amounts push that edge to the left.
    const int totalWidth = std::max(2280, ToTwips(widest + 8));
    const int totalLeft = 8160 - totalWidth;
    int captionWidth = 0;
    for (QLabel* caption : {Label1, Label2, Label3})
        captionWidth = std::max(captionWidth, ToTwips(caption->sizeHint().width() + 4));
    // Captions start at 4200 unless that leaves them too little room before the totals. With
    // captions 1000 wide and totals 2280 wide, 5880 - 80 - 1000 = 4800, so 4200 holds; with totals
    // 3000 wide, 5160 - 80 - 1000 = 4080 is taken instead.
    const int captionLeft = std::min(4200, totalLeft - 80 - captionWidth);
    // From here on the width is the whole space from the captions' left edge to 80 short of the
    // totals, no longer the widest caption.
    captionWidth = totalLeft - 80 - captionLeft;
    Place(Label1, captionLeft, 3420, captionWidth, 285);
    Place(lblTotBudget, totalLeft, 3420, totalWidth, 285);
    Place(Label2, captionLeft, 3780, captionWidth, 285);
    Place(lblTotActual, totalLeft, 3780, totalWidth, 285);
    Place(Line1, captionLeft, 4140, 8160 - captionLeft, 30);
    Place(Label3, captionLeft, 4230, captionWidth, 285);
    Place(lblBalance, totalLeft, 4230, totalWidth, 285);

    connect(cmdAdd, &QPushButton::clicked, this, &uscCostSchedule::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &uscCostSchedule::cmdEdit_Click);
    // The signal carries an item and a column that cmdEdit_Click does not take; the handler works
    // from the selected row.
    connect(lstCosts, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, &uscCostSchedule::cmdRemove_Click);
}

uscCostSchedule::~uscCostSchedule() = default;

// The id must be stored before the list is filled, as PopulateCostSchedule loads by it. Setting
// the same id again also reloads.
void uscCostSchedule::SetPennetID(qint32 id)
{
    m_pennetId = id;
    PopulateCostSchedule();
}

// Rebuilds the rows, button states and totals from the stored entries. The selection goes back to
// the first row on each call, whichever row was selected before.
void uscCostSchedule::PopulateCostSchedule()
{
    try {
        CCostSchedules entries;
        // Loading comes before anything is cleared: if it throws, the rows and totals already on
        // display stay as they were.
        entries.Load2(m_pennetId);
        lstCosts->clear();
        // A total that cannot be worked out (an overflow) is shown as none.
        for (QLabel* total : {lblTotBudget, lblTotActual, lblBalance})
            total->clear();
        // Reset before the entries are added up, so that TotalBudget and TotalActual give zero,
        // not the figures of the former list, if the adding fails.
        m_budget = m_actual = platform::Currency();
        for (qint32 i = 1; i <= entries.Count(); ++i) {
            const auto entry = entries.Item(i);
            // The key needs exactly one character before the number, because IdOfKey skips the
            // first: "K12" gives 12 when the row is edited or removed.
            QTreeWidgetItem* row =
                AddRow(lstCosts, QStringLiteral("K%1").arg(entry->ID()),
                       {modGeneral::FormatStoredDate(entry->CreatedDate()), entry->Details(),
                        AmountText(entry->BudgetHeld()), AmountText(entry->ActualHeld()), entry->FollowUpDetails()});
            row->setIcon(0, CostIcon());
            for (const auto& [column, amount] : {std::pair{2, entry->BudgetHeld()}, std::pair{3, entry->ActualHeld()}})
                if (!amount.IsAmount())
                    row->setToolTip(column, amount.Explained());
        }
        // The date column is as wide as its longest date in the installed
        // font (with the row's picture), so that no date is cut short.
        const QAbstractItemView& view = *lstCosts;
        // The call goes through the base class because QTreeView declares sizeHintForColumn
        // protected. Taking the larger width means the column is widened here but not narrowed.
        lstCosts->setColumnWidth(0, std::max(lstCosts->columnWidth(0), view.sizeHintForColumn(0)));
        cmdAdd->setEnabled(true);
        const bool any = lstCosts->topLevelItemCount() > 0;
        if (any) {
            // Clearing the list dropped the selection; choosing the first row gives Edit and
            // Remove an entry to work on. With no rows both buttons are disabled below.
            lstCosts->setCurrentItem(lstCosts->topLevelItem(0));
            lstCosts->topLevelItem(0)->setSelected(true);
        }
        cmdRemove->setEnabled(any);
        cmdEdit->setEnabled(any);
        // Every entry is listed before the totals are added up: a total past
        // the money range leaves each entry to be seen, edited and removed.
        // A stored value that is no amount has no figure to add: each total it
        // is part of says so in its place (an amount past the range decides
        // the balance's colour by its side where it can).
        const auto [budget, actual, budgetNone, actualNone] = AddUp(entries);
        m_budget = budget;
        m_actual = actual;
        // The actual's side is subtracted just as the actual is in the balance. If Past() gives 1
        // for both, 1 - 1 = 0 and the balance does not count as above zero.
        const int balancePast = (budgetNone ? budgetNone->Past() : 0) - (actualNone ? actualNone->Past() : 0);
        const bool noFigure = budgetNone || actualNone;
        // The sums may be partial when a value has no figure, so they are not subtracted; the zero
        // used instead is not displayed, since the balance label then shows words.
        const platform::Currency balance = noFigure ? platform::Currency() : budget - actual;
        const auto show = [](QLabel* total, const std::optional<HeldMoney>& none, platform::Currency amount) {
            total->setText(none ? none->Words() : Money(amount));
            // The labels live on from one fill to the next, so the tip is emptied when the total
            // has a figure; otherwise an old explanation would stay on it.
            total->setToolTip(
                none ? QStringLiteral(
                           "A value of this total is stored that is no amount (past the range of money, or text): "
                           "the total cannot be worked out.")
                     : QString());
        };
        show(lblTotBudget, budgetNone, budget);
        show(lblTotActual, actualNone, actual);
        // When both totals lack a figure, the balance shows the budget's words.
        show(lblBalance, budgetNone ? budgetNone : actualNone, balance);
        // Black is kept for a balance above zero: 250 - 100 = 150 is black, while 100 - 100 = 0
        // and 100 - 120 = -20 are red.
        const bool aboveZero = noFigure ? balancePast > 0 : balance > platform::Currency();
        QPalette p = lblBalance->palette();
        p.setColor(QPalette::WindowText, aboveZero ? QColor(Qt::black) : QColor(Qt::red));
        lblBalance->setPalette(p);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("PopulateCostSchedule"), e);
    }
}

void uscCostSchedule::UpdateColors() { SetBackgroundColorsUserControl(); }

// Paints the panel and its labels in one scheme colour. A colour text that is not six characters
// long leaves the present colours alone.
void uscCostSchedule::SetBackgroundColorsUserControl()
{
    const QString rrggbb = modGeneral::SystemColor(false, 6);
    if (rrggbb.size() != 6)
        return;
    const QColor colour(QLatin1Char('#') + rrggbb);
    QList<QWidget*> painted{this};
    for (QLabel* label : findChildren<QLabel*>())
        painted << label;
    for (QWidget* w : painted) {
        // Each palette is copied and only its Window role changed, so the red or black that
        // PopulateCostSchedule gave the balance text survives.
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        w->setPalette(p);
        // Without this a label or plain widget does not paint its Window colour.
        w->setAutoFillBackground(true);
    }
}

// The new entry is tied to the current item and dated today before the dialog opens. Cancelling
// leaves the list as it is, with its selection.
void uscCostSchedule::cmdAdd_Click()
{
    try {
        auto entry = std::make_shared<CCostSchedule>();
        entry->BeginEdit();
        entry->SetPennetID(m_pennetId);
        entry->SetCreatedDate(platform::ToStoredDate(platform::Today()));
        frmCostSchedule dialog;
        dialog.SetCostSchedule(entry);
        dialog.SetCancelCaption(QStringLiteral("Cancel"));
        platform::ui::RunModal(dialog);
        if (!dialog.Cancelled())
            PopulateCostSchedule();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdAdd_Click"), e);
    }
}

// The entry is loaded again by its id, so the dialog starts from the stored record and not from
// the formatted texts in the row. Without a selected row nothing happens.
void uscCostSchedule::cmdEdit_Click()
{
    const QString key = SelectedKey(lstCosts);
    if (key.isEmpty())
        return;
    try {
        auto entry = std::make_shared<CCostSchedule>();
        entry->Load(IdOfKey(key));
        entry->BeginEdit();
        frmCostSchedule dialog;
        dialog.SetCancelCaption(QStringLiteral("Close"));
        dialog.SetCostSchedule(entry);
        platform::ui::RunModal(dialog);
        if (!dialog.Cancelled())
            PopulateCostSchedule();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdEdit_Click"), e);
    }
}

void uscCostSchedule::cmdRemove_Click()
{
    const QString key = SelectedKey(lstCosts);
    if (key.isEmpty())
        return;
    try {
        // Box returns the caption of the pressed button and AnswerOf turns it into an answer. Any
        // answer but Yes ends here, before the entry is loaded.
        if (modGeneral::AnswerOf(Box(QStringLiteral("Confirmation"),
                                     QStringLiteral("Are you sure you want to remove this cost entry?"), true, true,
                                     false)) != modGeneral::Answer::Yes)
            return;
        CCostSchedule entry;
        entry.Load(IdOfKey(key));
        // The deletion runs inside an edit: BeginEdit opens it, Delete acts within it and
        // ApplyEdit completes it. The list is refilled after that, so it no longer reads the
        // removed entry.
        entry.BeginEdit();
        entry.Delete();
        entry.ApplyEdit();
        PopulateCostSchedule();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdRemove_Click"), e);
    }
}
