/*
 * Builds the row of Export, E-mail and Close controls over a report window and turns clicks on
 * them into actions. The constructor makes the controls as children of the window and installs the
 * object as their event filter; eventFilter then calls the matching callback or accepts the
 * dialog. Place works in twips and converts to pixels on each move, and has to be called again
 * when the window's width or the viewer's top changes. PrepareReportWindow sets up the dialog
 * itself and shares no state with the links.
 */
#include "platform/report/ViewerLinks.h"

#include "platform/core/Twips.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace platform::report {

namespace {

QLineEdit* NewLink(const QString& name, const QString& text, const QString& tip, int widthTwips, QWidget* parent)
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
    // A line edit paints its background from the Base role, so that role takes the button colour;
    // otherwise the link would show as a white field in most styles.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    link->setPalette(palette);
    link->resize(ToPixels(widthTwips), ToPixels(240));
    return link;
}

QLabel* NewIcon(const QString& name, QStyle::StandardPixmap pixmap, QWidget* parent)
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

ViewerLinks::ViewerLinks(QDialog* window, std::function<void()> exportReport, std::function<void()> mailReport)
    : QObject(window), m_window(window), m_export(std::move(exportReport)), m_mail(std::move(mailReport))
{
    picExport = NewIcon(QStringLiteral("picExport"), QStyle::SP_DialogSaveButton, window);
    txtExport =
        NewLink(QStringLiteral("txtExport"), QStringLiteral("Export..."), QStringLiteral("Export report"), 765, window);
    picMail = NewIcon(QStringLiteral("picMail"), QStyle::SP_FileDialogContentsView, window);
    txtMail =
        NewLink(QStringLiteral("txtMail"), QStringLiteral("E-mail..."), QStringLiteral("E-mail report"), 765, window);
    txtClose = NewLink(QStringLiteral("txtClose"), QStringLiteral("Close"), QString(), 795, window);
    // Pictures and texts get the same filter, so a click on either counts. Raising puts them above
    // the siblings that exist by now; one created later would lie over them.
    for (QWidget* link : std::initializer_list<QWidget*>{picExport, txtExport, picMail, txtMail, txtClose}) {
        link->installEventFilter(this);
        link->raise();
    }
}

// Left edges follow from the actual widths, read back from pixels. With Export 765 twips wide, the
// mail picture starts at 7600 + 765 + 200 = 8565, and its text at 8805 when the picture is 240
// wide. In a window of 15000 twips, a Close link of 795 starts at 15000 - 795 - 500 = 13705.
void ViewerLinks::Place(int viewerTopTwips, int windowWidthTwips)
{
    const int exportTop = viewerTopTwips + 730;
    const int exportLeft = 7600;
    const int closeLeft = windowWidthTwips - ToTwips(txtClose->width()) - 500;
    const int picMailLeft = exportLeft + ToTwips(txtExport->width()) + 200;
    txtExport->move(ToPixels(exportLeft), ToPixels(exportTop));
    txtClose->move(ToPixels(closeLeft), ToPixels(exportTop));
    picExport->move(ToPixels(exportLeft - ToTwips(picExport->width())), ToPixels(exportTop));
    picMail->move(ToPixels(picMailLeft), ToPixels(exportTop - 10));
    txtMail->move(ToPixels(picMailLeft + ToTwips(picMail->width())), ToPixels(exportTop));
}

// Returning true keeps the release from the control itself; other events pass through, so tooltips
// and painting work as usual.
bool ViewerLinks::eventFilter(QObject* watched, QEvent* event)
{
    // A link acts on the release of the left button, as a click does.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == txtExport || watched == picExport) {
            m_export();
            return true;
        }
        if (watched == txtMail || watched == picMail) {
            m_mail();
            return true;
        }
        if (watched == txtClose) {
            m_window->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PrepareReportWindow(QDialog& window, int designWidthTwips, int designHeightTwips)
{
    window.setObjectName(QStringLiteral("frmReportDisplay"));
    window.setWindowTitle(QStringLiteral("Report Display"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    window.setFont(font);
    window.resize(ToPixels(designWidthTwips), ToPixels(designHeightTwips));
    // The working area replaces the design size, which therefore stands only when there is no
    // primary screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.setWindowState(Qt::WindowMaximized);
}

}  // namespace platform::report
