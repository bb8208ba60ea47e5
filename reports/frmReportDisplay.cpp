#include "reports/frmReportDisplay.h"

#include "reports/LibrarySettings.h"
#include "reports/modGeneral.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/report/Export.h"
#include "platform/report/ExportChoice.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/ViewerLinks.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Prompt.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <functional>

namespace RailkeepReportorium {

using platform::ToPixels;
using platform::ToTwips;

frmReportDisplay::frmReportDisplay(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    platform::report::PrepareReportWindow(*this, kDesignWidth, kDesignHeight);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    uscTitleBar1->SetCaption(QStringLiteral("Report Display"));
    sspMain = new QWidget(this);
    sspMain->setObjectName(QStringLiteral("sspMain"));
    ARViewer1 = new platform::report::ReportViewer(sspMain);
    ARViewer1->setObjectName(QStringLiteral("ARViewer1"));

    // The links sit over the right of the viewer's own toolbar.
    m_links = new platform::report::ViewerLinks(
        this, [this] { ExportReport(); }, [this] { EmailReport(); });
    picExport = m_links->picExport;
    txtExport = m_links->txtExport;
    picMail = m_links->picMail;
    txtMail = m_links->txtMail;
    txtClose = m_links->txtClose;

    connect(uscTitleBar1, &uscTitleBar::CloseClicked, this, &QDialog::accept);
    connect(uscTitleBar1, &uscTitleBar::MoveWindow, this, [this](int x, int y) { move(ToPixels(x), ToPixels(y)); });
    Form_Resize();
}

void frmReportDisplay::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmReportDisplay::Form_Resize()
{
    const int widthTwips = ToTwips(width());
    const int heightTwips = ToTwips(height());
    // The title bar along the top; the panel, and the viewer in it, fill the rest.
    platform::ui::Place(uscTitleBar1, 0, 0, widthTwips, uscTitleBar::kHeight);
    platform::ui::Place(sspMain, 0, uscTitleBar::kHeight, widthTwips, std::max(0, heightTwips - uscTitleBar::kHeight));
    ARViewer1->setGeometry(0, 0, sspMain->width(), sspMain->height());

    m_links->Place(ToTwips(ARViewer1->y()), widthTwips);
}

frmReportDisplay::~frmReportDisplay() = default;

QString frmReportDisplay::MailFile()
{
    // Never the library's or the program's folder: the user may not write there.
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("Report.rtf"));
}

namespace {

// A file that cannot be written is told in a box and the window stays open:
// nothing may escape a click into the event loop.
void Reported(const QString& title, const std::function<void()>& step)
{
    try {
        step();
    } catch (const platform::ComError& e) {
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, title, e.Description());
    }
}

}  // namespace

void frmReportDisplay::ExportReport()
{
    Reported(QStringLiteral("Export"),
             [this] { platform::report::ExportByChoice(ARViewer1->Pages(), Library().formColor); });
}

void frmReportDisplay::EmailReport()
{
    const QString file = MailFile();
    bool written = false;
    Reported(QStringLiteral("E-mail"), [&] {
        platform::report::RtfExport rtf;
        rtf.SetFileName(file);
        rtf.Export(ARViewer1->Pages());
        written = true;
    });
    if (written && modGeneral::LogonToEmail())
        modGeneral::ComposeEmail(QString(), QString(), QString(), QString(), QStringLiteral("Report.rtf"), file);
}

}  // namespace RailkeepReportorium
