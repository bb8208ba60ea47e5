#include "platform/report/ReportWindow.h"

#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/report/ExportChoice.h"
#include "platform/report/PictureFile.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/ViewerLinks.h"
#include "platform/ui/Placement.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <exception>

namespace platform::report {

namespace {

QString Describe(const std::exception& e)
{
    if (const auto* com = dynamic_cast<const ComError*>(&e))
        return com->Description();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace

ReportWindow::ReportWindow(QWidget* parent, Services services)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_services(std::move(services))
{
    PrepareReportWindow(*this, kDesignWidth, kDesignHeight);
    sspMain = new QWidget(this);
    sspMain->setObjectName(QStringLiteral("sspMain"));
    ARViewer1 = new ReportViewer(sspMain);
    ARViewer1->setObjectName(QStringLiteral("ARViewer1"));

    // The links sit over the right of the viewer's own toolbar.
    m_links = new ViewerLinks(
        this, [this] { ExportReport(); }, [this] { EmailReport(); });
    picExport = m_links->picExport;
    txtExport = m_links->txtExport;
    picMail = m_links->picMail;
    txtMail = m_links->txtMail;
    txtClose = m_links->txtClose;
    Form_Resize();
}

// The pictures decoded to show the pages go with the window.
ReportWindow::~ReportWindow() { DecodedPictures::Forget(); }

void ReportWindow::SetTitleBar(QWidget* titleBar)
{
    m_titleBar = titleBar;
    m_titleBar->setParent(this);
    Form_Resize();
}

void ReportWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void ReportWindow::Form_Resize()
{
    const int widthTwips = ToTwips(width());
    const int heightTwips = ToTwips(height());
    // The title bar along the top; the panel, and the viewer in it, fill the rest.
    if (m_titleBar)
        ui::Place(m_titleBar, 0, 0, widthTwips, kTitleBarHeight);
    ui::Place(sspMain, 0, kTitleBarHeight, widthTwips, std::max(0, heightTwips - kTitleBarHeight));
    ARViewer1->setGeometry(0, 0, sspMain->width(), sspMain->height());
    m_links->Place(ToTwips(ARViewer1->y()), widthTwips);
}

QString ReportWindow::MailFile()
{
    // Never the program's folder, which the user may not be allowed to
    // write; never a temporary folder, which goes when the program ends.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = cache.isEmpty() ? QString() : QDir(cache).filePath(QStringLiteral("Railkeep"));
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw ComError(75, QStringLiteral("frmReportDisplay"),
                       QStringLiteral("The folder for the mailed report, %1, cannot be made.")
                           .arg(folder.isEmpty() ? QStringLiteral("~/.cache/Railkeep") : folder));
    return QDir(folder).filePath(QStringLiteral("Report.rtf"));
}

void ReportWindow::SetReport(std::shared_ptr<Report> report)
{
    ARViewer1->ClearReport();
    ARViewer1->SetReport(std::move(report));
}

void ReportWindow::ExportReport()
{
    try {
        ExportByChoice(ARViewer1->Pages(), m_services.questionColour());
    } catch (const std::exception& e) {
        m_services.tellFailure(QStringLiteral("ExportReport"), Describe(e));
    }
}

void ReportWindow::EmailReport()
{
    QString file;
    try {
        file = MailFile();
        // An earlier mailing's file is replaced without a question.
        if (!ExportPages(ARViewer1->Pages(), file, kRtfFilterIndex))
            return;
    } catch (const std::exception& e) {
        m_services.tellFailure(QStringLiteral("EmailReport"), Describe(e));
        return;
    }
    if (m_services.logonToMail())
        m_services.composeMail(QStringLiteral("Report.rtf"), file);
}

}  // namespace platform::report
