/*
 * Asks for a first and a last day and runs the diary report over them. The two text boxes are the
 * only state the report is built from: ValidateDates reads them at each change to enable the
 * button, and ReportTitle and ReportStatement read them again when it is pressed. ShowDiaryReport
 * puts title and statement into one request and hands it to ReportLaunch. An exception on that way
 * ends in the error report, and the dialog stays open.
 */
#include "diary/frmDiaryReport.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/Twips.h"
#include "platform/report/Report.h"
#include "platform/ui/Placement.h"
#include "printing/ReportLaunch.h"
#include "session/modErrorHandling.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::ToPixels;
using platform::ui::Place;

namespace {

constexpr int kWidth = 4665;
constexpr int kHeight = 3225;

// A ComError gives its own description; for other exceptions what() is read as text in the local
// 8-bit encoding.
QString Describe(const std::exception& e)
{
    if (const auto* com = dynamic_cast<const platform::ComError*>(&e))
        return com->Description();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

frmDiaryReport::frmDiaryReport(const QDate& diaryDate, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmDiaryReport"));
    setWindowTitle(QStringLiteral("Diary Report"));
    setFixedSize(ToPixels(kWidth), ToPixels(kHeight));
    // Centred on its owner, the window it is opened from.
    platform::ui::CentreOnOwner(*this);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    Place(uscTitleBar1, 0, 0, kWidth, uscTitleBar::kHeight);

    Frame1 = new QGroupBox(QStringLiteral("Enter diary date range you wish to report on"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Place(Frame1, 165, 720, 4335, 1965);

    Label1 = platform::ui::NewLabel(QStringLiteral("Date From:"), Frame1, QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(Label1, 255, 495, 1110, 375);
    txtDateFrom = new QLineEdit(Frame1);
    txtDateFrom->setObjectName(QStringLiteral("txtDateFrom"));
    Place(txtDateFrom, 1485, 495, 2490, 375);

    Label2 = platform::ui::NewLabel(QStringLiteral("Date To:"), Frame1, QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(Label2, 225, 1185, 1125, 375);
    txtDateTo = new QLineEdit(Frame1);
    txtDateTo->setObjectName(QStringLiteral("txtDateTo"));
    Place(txtDateTo, 1470, 1185, 2505, 375);

    const QFont trebuchet(QStringLiteral("Trebuchet MS"), 9);
    cmdPrint = platform::ui::NewButton(QStringLiteral("&Display Report"), this, QStringLiteral("cmdPrint"));
    cmdPrint->setFont(trebuchet);
    Place(cmdPrint, 150, 2760, 1545, 405);
    cmdClose = platform::ui::NewButton(QStringLiteral("&Cancel"), this, QStringLiteral("cmdClose"));
    cmdClose->setFont(trebuchet);
    Place(cmdClose, 2970, 2760, 1545, 405);

    // Either box triggers a check of both, since one unreadable date is enough to disable the
    // button.
    connect(txtDateFrom, &QLineEdit::textChanged, this, &frmDiaryReport::ValidateDates);
    connect(txtDateTo, &QLineEdit::textChanged, this, &frmDiaryReport::ValidateDates);
    connect(cmdPrint, &QPushButton::clicked, this, &frmDiaryReport::ShowDiaryReport);
    connect(cmdClose, &QPushButton::clicked, this, &frmDiaryReport::reject);
    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &frmDiaryReport::reject);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });

    // Both boxes start on the diary's day, so the button starts enabled.
    const QString day = platform::FormatShortDate(diaryDate);
    txtDateFrom->setText(day);
    txtDateTo->setText(day);
    // setText raises textChanged only when the text really changes, so an empty day text would not
    // have run the check. This call settles the button in that case too.
    ValidateDates();
    modGeneral::RegisterLoadedWindow(this);
}

frmDiaryReport::~frmDiaryReport() = default;

// Applies the form's scheme on the first show only; the flag makes later shows skip it.
void frmDiaryReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_schemed)
        return;
    m_schemed = true;
    modGeneral::ApplyFormScheme(this);
}

// Cancel, the title bar's close button and Escape all end here. The base call sets the result to
// rejected and emits the matching signals.
void frmDiaryReport::reject()
{
    hide();
    QDialog::reject();
}

void frmDiaryReport::ValidateDates()
{
    // The same reader converts the dates for the statement: what enables the
    // button is exactly what the report can use.
    cmdPrint->setEnabled(platform::ParseShortDate(txtDateFrom->text()).isValid() &&
                         platform::ParseShortDate(txtDateTo->text()).isValid());
}

// Shows the dates as they were typed, while the statement uses their parsed form.
QString frmDiaryReport::ReportTitle() const
{
    return QStringLiteral("Railkeep - Diary (") + txtDateFrom->text() + QStringLiteral(" - ") + txtDateTo->text() +
           QStringLiteral(")");
}

// BETWEEN includes both ends, so the same day in both boxes reports that one day. A first day
// later than the last one matches no rows.
QString frmDiaryReport::ReportStatement() const
{
    // Only the eight digits of each stored date enter the statement, never
    // the characters typed.
    const QString from = platform::ToStoredDate(platform::ParseShortDate(txtDateFrom->text()));
    const QString to = platform::ToStoredDate(platform::ParseShortDate(txtDateTo->text()));
    // The disabled button already keeps unreadable dates away from ShowDiaryReport. This method is
    // public, though, so a direct call with such a text is stopped here instead of giving a
    // statement with a broken date.
    if (from.size() != 8 || to.size() != 8)
        throw platform::ComError(13, QStringLiteral("frmDiaryReport"), QStringLiteral("Type mismatch"));
    return QStringLiteral("SELECT * FROM Reminders Where ReminderDate BETWEEN '") + from + QStringLiteral("' And '") +
           to + QStringLiteral("' Order By ReminderDate");
}

void frmDiaryReport::ShowDiaryReport()
{
    modErrorHandling::TraceEnter(QStringLiteral("DIARY"), QStringLiteral("Report Display"));
    try {
        ReportLaunch::Request request;
        request.entry = QStringLiteral("Diary");
        const QString title = ReportTitle();
        // The title is captured by value, so the function kept in the request does not depend on
        // the local variable or on later typing.
        request.configure = [title](platform::report::Report& report) {
            report.Get<platform::report::TextControl>(QStringLiteral("lblReportTitle")).SetText(title);
        };
        // Built inside the try block and before Run: if a date is refused, the error is reported
        // and no report is started.
        request.sql = ReportStatement();
        ReportLaunch::Run(request);
    } catch (const std::exception& e) {
        modErrorHandling::ReportError(QStringLiteral("DIARY"), QStringLiteral("Report Display"), Describe(e));
    }
}
