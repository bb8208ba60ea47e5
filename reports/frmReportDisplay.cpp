#include "reports/frmReportDisplay.h"

#include "reports/LibrarySettings.h"
#include "reports/modGeneral.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"
#include "platform/core/Twips.h"
#include "platform/report/Export.h"
#include "platform/report/ExportChoice.h"
#include "platform/report/ReportViewer.h"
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

namespace {

// A locked text box that acts as a link, as in the main program's viewer: no
// border, centred, on the button face, with the arrow pointer.
QLineEdit* Link(const QString& name, const QString& text, const QString& tip, int widthTwips, QWidget* parent)
{
    auto* link = new QLineEdit(text, parent);
    link->setObjectName(name);
    link->setReadOnly(true);
    link->setFrame(false);
    link->setAlignment(Qt::AlignCenter);
    link->setFocusPolicy(Qt::NoFocus);
    link->setCursor(Qt::ArrowCursor);
    link->setToolTip(tip);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    link->setFont(font);
    link->setAutoFillBackground(true);
    QPalette palette = link->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    link->setPalette(palette);
    link->resize(ToPixels(widthTwips), ToPixels(240));
    return link;
}

QLabel* Icon(const QString& name, QStyle::StandardPixmap pixmap, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setObjectName(name);
    icon->setCursor(Qt::ArrowCursor);
    const int side = ToPixels(240);
    icon->setPixmap(parent->style()->standardIcon(pixmap).pixmap(side, side));
    icon->setAlignment(Qt::AlignCenter);
    icon->resize(side, side);
    return icon;
}

}  // namespace

frmReportDisplay::frmReportDisplay(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmReportDisplay"));
    setWindowTitle(QStringLiteral("Report Display"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    resize(ToPixels(kDesignWidth), ToPixels(kDesignHeight));
    // Maximised: the window takes the screen's working area from the start.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    uscTitleBar1 = new uscTitleBar(this);
    uscTitleBar1->setObjectName(QStringLiteral("uscTitleBar1"));
    uscTitleBar1->SetCaption(QStringLiteral("Report Display"));
    sspMain = new QWidget(this);
    sspMain->setObjectName(QStringLiteral("sspMain"));
    ARViewer1 = new platform::report::ReportViewer(sspMain);
    ARViewer1->setObjectName(QStringLiteral("ARViewer1"));

    // The links sit over the right of the viewer's own toolbar.
    picExport = Icon(QStringLiteral("picExport"), QStyle::SP_DialogSaveButton, this);
    txtExport =
        Link(QStringLiteral("txtExport"), QStringLiteral("Export..."), QStringLiteral("Export report"), 765, this);
    picMail = Icon(QStringLiteral("picMail"), QStyle::SP_FileDialogContentsView, this);
    txtMail = Link(QStringLiteral("txtMail"), QStringLiteral("E-mail..."), QStringLiteral("E-mail report"), 765, this);
    txtClose = Link(QStringLiteral("txtClose"), QStringLiteral("Close"), QString(), 795, this);
    for (QWidget* link : std::initializer_list<QWidget*>{picExport, txtExport, picMail, txtMail, txtClose}) {
        link->installEventFilter(this);
        link->raise();
    }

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

    const int exportTop = ToTwips(ARViewer1->y()) + 730;
    const int exportLeft = 7600;
    const int closeLeft = widthTwips - ToTwips(txtClose->width()) - 500;
    const int picMailLeft = exportLeft + ToTwips(txtExport->width()) + 200;
    txtExport->move(ToPixels(exportLeft), ToPixels(exportTop));
    txtClose->move(ToPixels(closeLeft), ToPixels(exportTop));
    picExport->move(ToPixels(exportLeft - ToTwips(picExport->width())), ToPixels(exportTop));
    picMail->move(ToPixels(picMailLeft), ToPixels(exportTop - 10));
    txtMail->move(ToPixels(picMailLeft + ToTwips(picMail->width())), ToPixels(exportTop));
}

bool frmReportDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == txtExport || watched == picExport) {
            ExportReport();
            return true;
        }
        if (watched == txtMail || watched == picMail) {
            EmailReport();
            return true;
        }
        if (watched == txtClose) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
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
