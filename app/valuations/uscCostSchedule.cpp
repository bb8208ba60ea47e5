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

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

using platform::ToPixels;
using namespace modValuations;

namespace {

using platform::ui::Place;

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

}  // namespace

uscCostSchedule::uscCostSchedule(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscCostSchedule"));
    resize(ToPixels(8160), ToPixels(5040));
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
    Place(Label1, 4200, 3420, 1600, 285);
    lblTotBudget = TotalLabel(this, QStringLiteral("lblTotBudget"));
    Place(lblTotBudget, 5880, 3420, 2280, 285);
    Label2 = PlainLabel(QStringLiteral("Total Actual:"), this, QStringLiteral("Label2"));
    Place(Label2, 4200, 3780, 1600, 285);
    lblTotActual = TotalLabel(this, QStringLiteral("lblTotActual"));
    Place(lblTotActual, 5880, 3780, 2280, 285);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Place(Line1, 4200, 4140, 3960, 30);
    Label3 = PlainLabel(QStringLiteral("Balance:"), this, QStringLiteral("Label3"));
    Place(Label3, 4200, 4230, 1600, 285);
    lblBalance = TotalLabel(this, QStringLiteral("lblBalance"));
    Place(lblBalance, 5880, 4230, 2280, 285);

    connect(cmdAdd, &QPushButton::clicked, this, &uscCostSchedule::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &uscCostSchedule::cmdEdit_Click);
    connect(lstCosts, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, &uscCostSchedule::cmdRemove_Click);
}

uscCostSchedule::~uscCostSchedule() = default;

void uscCostSchedule::SetPennetID(qint32 id)
{
    m_pennetId = id;
    PopulateCostSchedule();
}

void uscCostSchedule::PopulateCostSchedule()
{
    try {
        CCostSchedules entries;
        entries.Load2(m_pennetId);
        lstCosts->clear();
        platform::Currency budget;
        platform::Currency actual;
        for (qint32 i = 1; i <= entries.Count(); ++i) {
            const auto entry = entries.Item(i);
            QTreeWidgetItem* row = AddRow(lstCosts, QStringLiteral("K%1").arg(entry->ID()),
                                          {modGeneral::FormatStoredDate(entry->CreatedDate()), entry->Details(),
                                           Money(entry->Budget()), Money(entry->Actual()), entry->FollowUpDetails()});
            row->setIcon(0, CostIcon());
            budget = budget + entry->Budget();
            actual = actual + entry->Actual();
        }
        m_budget = budget;
        m_actual = actual;
        const platform::Currency balance = budget - actual;
        lblTotBudget->setText(Money(budget));
        lblTotActual->setText(Money(actual));
        lblBalance->setText(Money(balance));
        QPalette p = lblBalance->palette();
        p.setColor(QPalette::WindowText, balance > platform::Currency() ? QColor(Qt::black) : QColor(Qt::red));
        lblBalance->setPalette(p);
        cmdAdd->setEnabled(true);
        const bool any = lstCosts->topLevelItemCount() > 0;
        if (any) {
            lstCosts->setCurrentItem(lstCosts->topLevelItem(0));
            lstCosts->topLevelItem(0)->setSelected(true);
        }
        cmdRemove->setEnabled(any);
        cmdEdit->setEnabled(any);
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("PopulateCostSchedule"), e);
    }
}

void uscCostSchedule::UpdateColors() { SetBackgroundColorsUserControl(); }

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
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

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
        QCoreApplication::processEvents();
        if (!dialog.Cancelled())
            PopulateCostSchedule();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdAdd_Click"), e);
    }
}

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
        if (modGeneral::AnswerOf(Box(QStringLiteral("Confirmation"),
                                     QStringLiteral("Are you sure you want to remove this cost entry?"), true, true,
                                     false)) != modGeneral::Answer::Yes)
            return;
        CCostSchedule entry;
        entry.Load(IdOfKey(key));
        entry.BeginEdit();
        entry.Delete();
        entry.ApplyEdit();
        PopulateCostSchedule();
    } catch (const std::exception& e) {
        ReportFailure(QStringLiteral("cmdRemove_Click"), e);
    }
}
