/*
 * Shows one item's costs in an embedded uscCostSchedule under the item's title, and launches the
 * cost report. The item ID goes straight to the embedded control and the title to a label, so the
 * window keeps no copy of either. Closing by the title bar, the button or Escape ends in reject,
 * which just hides the window. The report is built from the main window's current item and the
 * session's current collection, with the control's item ID as the fallback.
 */
#include "valuations/frmPennetCostSchedule.h"

#include "common/uscTitleBar.h"
#include "data/CItem.h"
#include "platform/core/Twips.h"
#include "platform/report/Report.h"
#include "platform/ui/Placement.h"
#include "printing/ReportLaunch.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/modErrorHandling.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"
#include "valuations/modValuations.h"
#include "valuations/uscCostSchedule.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using platform::ToPixels;

namespace {

// Twips, 1440 to the inch: the window is 6 inches wide. The frame and the buttons are placed from
// these values.
constexpr int kWidth = 8640;
constexpr int kHeight = 7440;

using platform::ui::Place;

}  // namespace

frmPennetCostSchedule::frmPennetCostSchedule(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPennetCostSchedule"));
    setWindowTitle(QStringLiteral("Costs"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);
    lblPennet = new QLabel(this);
    lblPennet->setObjectName(QStringLiteral("lblPennet"));
    lblPennet->setTextFormat(Qt::PlainText);
    QFont big = lblPennet->font();
    big.setBold(true);
    big.setPointSizeF(12);
    lblPennet->setFont(big);
    Place(lblPennet, 120, 690, kWidth - 240, 400);
    Frame1 = new QGroupBox(QStringLiteral("Schedule of Costs"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, 120, 1170, kWidth - 240, 5520);
    uscCostSchedule1 = new uscCostSchedule(Frame1);
    uscCostSchedule1->setObjectName(QStringLiteral("uscCostSchedule1"));
    // Keeps a margin of 120 twips on both sides of the frame, which is 8640 - 240 = 8400 wide: 120
    // + 8160 + 120.
    Place(uscCostSchedule1, 120, 300, 8160, 5040);
    cmdPrint = new QPushButton(QStringLiteral("&Display Report"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    Place(cmdPrint, 120, kHeight - 560, 1800, 375);
    cmdOK = new QPushButton(QStringLiteral("&Close"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    Place(cmdOK, kWidth - 120 - 1095, kHeight - 560, 1095, 375);

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmPennetCostSchedule::reject);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    connect(cmdOK, &QPushButton::clicked, this, &frmPennetCostSchedule::reject);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPennetCostSchedule::cmdPrint_Click);

    // Load.
    uscTitleBar1->SetCaption(QStringLiteral("Costs"));
    modGeneral::ApplyFormScheme(this);
    // The embedded control refreshes its own colours after the scheme has been applied to the
    // window, so this call stays behind ApplyFormScheme.
    uscCostSchedule1->UpdateColors();
    modGeneral::RegisterLoadedWindow(this);
}

frmPennetCostSchedule::~frmPennetCostSchedule() = default;

// The control is the one holder of the ID; cmdPrint_Click asks it back when the main window has no
// current item.
void frmPennetCostSchedule::SetPennetID(qint32 id) { uscCostSchedule1->SetPennetID(id); }

void frmPennetCostSchedule::SetPennetTitle(const QString& title) { lblPennet->setText(title); }

// Hiding also ends a modal exec loop, while the window object lives on until its owner unloads it.
void frmPennetCostSchedule::reject() { hide(); }

// Fills in a launch request and runs it. Exceptions are caught here because they must not pass
// from a slot into Qt's event loop.
void frmPennetCostSchedule::cmdPrint_Click()
{
    try {
        const auto currentItem = MainWindowLink::Current().CurrentItem();
        const qint32 itemId = currentItem ? currentItem->ID() : uscCostSchedule1->PennetID();
        ReportLaunch::Request request;
        request.entry = QStringLiteral("Costs");
        // The report's headings follow the collection type: it is set on
        // every launch, never left from an earlier one.
        request.functionType = Session::Current().CurrentCollectionType;
        // The callback captures nothing, so it does not depend on this window or on the local
        // variables, whenever it is called. It sets the report's title and hides the group footer.
        request.configure = [](platform::report::Report& report) {
            report.Get<platform::report::TextControl>(QStringLiteral("lblReportTitle"))
                .SetText(QStringLiteral("Railkeep - Cost Schedule"));
            report.GetSection(QStringLiteral("GroupFooter1")).SetVisible(false);
        };
        // The arg calls bind to the WHERE text alone, before the joining, so a percent sign in the
        // summary query is left untouched. Item 12 in collection 3 gives "WHERE Items.ID = 12 And
        // Items.CollectionID = 3". The text starts without a blank, so the summary query has to
        // end in white space.
        request.sql = ReportLaunch::SummaryQuery() + QStringLiteral("WHERE Items.ID = %1 And Items.CollectionID = %2")
                                                         .arg(itemId)
                                                         .arg(Session::Current().CurrentCollectionID);
        ReportLaunch::Run(request);
    } catch (const std::exception& e) {
        modErrorHandling::ReportError(QStringLiteral("frmPennetCostSchedule"), QStringLiteral("cmdPrint_Click"),
                                      modValuations::Describe(e));
    }
}
