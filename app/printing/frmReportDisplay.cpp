#include "printing/frmReportDisplay.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/report/ExportChoice.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/ViewerLinks.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Placement.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "session/modStartup.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <exception>

using platform::ToPixels;
using platform::ToTwips;
using platform::ui::Place;

namespace {

const QString kModule = QStringLiteral("frmReportDisplay");

frmReportDisplay* g_window = nullptr;

QString Describe(const std::exception& e)
{
    if (const auto* com = dynamic_cast<const platform::ComError*>(&e))
        return com->Description();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

frmReportDisplay& frmReportDisplay::Instance()
{
    if (!g_window)
        g_window = new frmReportDisplay;
    return *g_window;
}

frmReportDisplay* frmReportDisplay::Loaded() { return g_window; }

void frmReportDisplay::Show()
{
    frmReportDisplay& window = Instance();
    // Unloaded however the display ends, a failure inside it included.
    struct UnloadAfter {
        ~UnloadAfter() { frmReportDisplay::Unload(); }
    } unload;
    platform::ui::RunModal(window);
}

void frmReportDisplay::Unload()
{
    frmReportDisplay* window = g_window;
    g_window = nullptr;
    delete window;
}

QString frmReportDisplay::MailFile()
{
    // Never the program's folder: the user may not be allowed to write there.
    static QTemporaryDir folder;
    if (!folder.isValid())
        throw platform::ComError(75, kModule,
                                 QStringLiteral("No temporary folder could be made for the mailed report."));
    return folder.filePath(QStringLiteral("Report.rtf"));
}

frmReportDisplay::frmReportDisplay(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    platform::report::PrepareReportWindow(*this, kDesignWidth, kDesignHeight);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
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

    uscTitleBar1->SetCaption(QStringLiteral("Report Display"));
    modGeneral::RegisterLoadedWindow(this);
    Form_Resize();
}

frmReportDisplay::~frmReportDisplay()
{
    if (g_window == this)
        g_window = nullptr;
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
    Place(uscTitleBar1, 0, 0, widthTwips, uscTitleBar::kHeight);
    Place(sspMain, 0, uscTitleBar::kHeight, widthTwips, std::max(0, heightTwips - uscTitleBar::kHeight));
    ARViewer1->setGeometry(0, 0, sspMain->width(), sspMain->height());

    m_links->Place(ToTwips(ARViewer1->y()), widthTwips);
}

void frmReportDisplay::ExportReport()
{
    try {
        platform::report::ExportByChoice(ARViewer1->Pages(), modGeneral::FormColour());
    } catch (const std::exception& e) {
        modErrorHandling::ReportError(kModule, QStringLiteral("ExportReport"), Describe(e));
    }
}

void frmReportDisplay::EmailReport()
{
    QString file;
    try {
        file = MailFile();
        // An earlier mailing's file is replaced without a question.
        platform::report::ExportPages(ARViewer1->Pages(), file, platform::report::kRtfFilterIndex);
    } catch (const std::exception& e) {
        modErrorHandling::ReportError(kModule, QStringLiteral("EmailReport"), Describe(e));
        return;
    }
    if (!modGeneral::LogonToMail())
        return;
    modGeneral::ComposeMail(QString(), QString(), QString(), QString(), QStringLiteral("Report.rtf"), file);
}

void frmReportDisplay::SetReport(std::shared_ptr<platform::report::Report> report)
{
    ARViewer1->ClearReport();
    ARViewer1->SetReport(std::move(report));
}
