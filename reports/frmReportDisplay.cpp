#include "reports/frmReportDisplay.h"

#include "reports/LibrarySettings.h"
#include "reports/modGeneral.h"

#include "platform/core/ComError.h"
#include "platform/report/Export.h"
#include "platform/report/ExportChoice.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <functional>

namespace RailkeepReportorium {

namespace {

// A label that acts as a link.
QLabel* Link(const QString& name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    link->setObjectName(name);
    link->setToolTip(tip);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return link;
}

}  // namespace

frmReportDisplay::frmReportDisplay(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReportDisplay"));
    setWindowTitle(QStringLiteral("Report Display"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* layout = new QVBoxLayout(this);
    auto* links = new QHBoxLayout();
    txtExport = Link(QStringLiteral("txtExport"), QStringLiteral("Export..."), QStringLiteral("Export report"), this);
    txtMail = Link(QStringLiteral("txtMail"), QStringLiteral("E-mail..."), QStringLiteral("E-mail report"), this);
    txtClose = Link(QStringLiteral("txtClose"), QStringLiteral("Close"), QString(), this);
    links->addStretch();
    links->addWidget(txtExport);
    links->addSpacing(13);
    links->addWidget(txtMail);
    links->addSpacing(33);
    links->addWidget(txtClose);
    layout->addLayout(links);
    ARViewer1 = new platform::report::ReportViewer(this);
    ARViewer1->setObjectName(QStringLiteral("ARViewer1"));
    layout->addWidget(ARViewer1, 1);
    resize(900, 700);

    connect(txtExport, &QLabel::linkActivated, this, &frmReportDisplay::ExportReport);
    connect(txtMail, &QLabel::linkActivated, this, &frmReportDisplay::EmailReport);
    connect(txtClose, &QLabel::linkActivated, this, &QDialog::accept);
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
