/*
 * Shows a finished chart in a dialog, or a text where there is none, and puts what is on screen
 * into a file or on paper. Show takes over the chart and turns the stack to the chart's page or
 * the text's; which page is current is the shared state that Chart, EmptyText and the two buttons
 * go by. The click handlers ask for a path or a printer and hand over to SaveAs or PrintOn, which
 * render the view as it stands. SaveAs builds the file in memory and only then passes the bytes to
 * WriteWhole. Failures leave both as platform::ComError, inside the Reported call of the handler.
 */
#include "charts/ChartWindow.h"

#include "platform/core/ComError.h"
#include "platform/core/WholeSaveFile.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/ModalRunner.h"
#include "session/modErrorHandling.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QtCharts/QChartView>

namespace {

// Dots per inch, used for the SVG alone: they turn its pixels into a physical size, so 960 pixels
// come out 10 inches wide.
constexpr int kExportResolution = 96;

// Does not return, so callers need no way out after it. Both values go in with one arg call, so a
// path that itself contains %2 stays as it is.
[[noreturn]] void CannotWrite(const QString& path, const QString& why)
{
    throw platform::ComError(75, QStringLiteral("ChartWindow"),
                             QStringLiteral("The chart could not be saved as %1: %2").arg(path, why));
}

// Writes the bytes whole or not at all: a file there before stays as it was
// when the writing fails.
void WriteWhole(const QString& path, const QByteArray& bytes)
{
    platform::WholeSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        CannotWrite(path, file.errorString());
    // A short count stops before commit is tried, so part of the bytes is never committed.
    if (file.write(bytes) != bytes.size() || !file.commit())
        CannotWrite(path, file.Reason());
}

}  // namespace

ChartWindow::ChartWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    m_choices = new QHBoxLayout;
    layout->addLayout(m_choices);
    m_stack = new QStackedWidget(this);
    m_view = new QChartView(m_stack);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(480, 300);
    m_empty = new QLabel(m_stack);
    m_empty->setObjectName(QStringLiteral("lblEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    // The first widget added to a stack becomes its current one, so the chart's page is in front
    // until Show chooses.
    m_stack->addWidget(m_view);
    m_stack->addWidget(m_empty);
    layout->addWidget(m_stack, 1);
    m_leftOut = new QLabel(this);
    m_leftOut->setObjectName(QStringLiteral("lblLeftOut"));
    m_leftOut->setWordWrap(true);
    m_leftOut->hide();
    layout->addWidget(m_leftOut);
    auto* buttons = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("&Save As..."), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdPrint = new QPushButton(QStringLiteral("&Print..."), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdPrint);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &ChartWindow::cmdSave_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &ChartWindow::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // As large as suits a chart, within the screen with room for the frame.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    QSize size(800, 560);
    // With 800 by 600 pixels available the window gets 760 by 540; with plenty of room it keeps
    // 800 by 560.
    if (screen)
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);
}

ChartWindow::~ChartWindow() = default;

// The view does not delete the chart it is made to give up, so the old one is kept aside and
// deleted once its successor is set.
void ChartWindow::Show(ChartDrawing::Drawn drawn, const QString& emptyText)
{
    QChart* old = m_view->chart();
    if (drawn.chart) {
        m_view->setChart(drawn.chart.release());
        m_stack->setCurrentWidget(m_view);
    } else {
        // A blank chart takes the old one's place in the view, as the old one is about to be
        // deleted.
        m_view->setChart(new QChart);
        m_empty->setText(emptyText);
        m_stack->setCurrentWidget(m_empty);
    }
    delete old;
    m_leftOut->setText(drawn.leftOut.join(QLatin1Char('\n')));
    m_leftOut->setVisible(!drawn.leftOut.isEmpty());
    // Chart reads the stack's current page, so this has to follow the choice of page above.
    cmdSave->setEnabled(Chart() != nullptr);
    cmdPrint->setEnabled(Chart() != nullptr);
}

// The page decides, not the view's pointer: the view holds a blank chart even while the text is
// shown.
QChart* ChartWindow::Chart() const { return m_stack->currentWidget() == m_view ? m_view->chart() : nullptr; }

QString ChartWindow::EmptyText() const { return m_stack->currentWidget() == m_empty ? m_empty->text() : QString(); }

// isHidden tells whether the label itself was hidden, so the text is also given before the window
// is on screen.
QString ChartWindow::LeftOutText() const { return m_leftOut->isHidden() ? QString() : m_leftOut->text(); }

void ChartWindow::SaveAs(const QString& path) const
{
    if (!Chart())
        CannotWrite(path, QStringLiteral("there is no chart to save."));
    // Each side is raised on its own: a view of 900 by 350 is saved as 900 by 400.
    const QSize size = m_view->viewport()->size().expandedTo(QSize(640, 400));
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_ARGB32);
        // A new image's pixels are undefined, and the render keeps the view's proportions, so it
        // may not cover them all.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        m_view->render(&painter, QRectF(QPointF(), size), m_view->viewport()->rect());
        painter.end();
        if (!image.save(&buffer, "PNG"))
            CannotWrite(path, QStringLiteral("the picture could not be made."));
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(), size));
        svg.setResolution(kExportResolution);
        svg.setTitle(Chart()->title());
        QPainter painter(&svg);
        m_view->render(&painter, QRectF(QPointF(), size), m_view->viewport()->rect());
        // The generator writes its document when the painter ends, so this must come before the
        // buffer is closed.
        painter.end();
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(Chart()->title());
        pdf.setCreator(QStringLiteral("Railkeep"));
        // Set before the painter begins, so that it holds for the first page; a square view counts
        // as landscape.
        pdf.setPageOrientation(size.width() >= size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPainter painter(&pdf);
        const QRect page = painter.viewport();
        m_view->render(&painter, QRectF(page), m_view->viewport()->rect(), Qt::KeepAspectRatio);
        painter.end();
    } else {
        // Thrown before WriteWhole is reached, so a wrong ending leaves the disk untouched.
        CannotWrite(path, QStringLiteral("a chart is saved as a PNG, SVG or PDF file."));
    }
    buffer.close();
    WriteWhole(path, bytes);
}

// Without a chart this returns quietly, where SaveAs throws. Landscape is set whatever orientation
// the print dialog left in the printer.
void ChartWindow::PrintOn(QPrinter& printer) const
{
    if (!Chart())
        return;
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer))
        throw platform::ComError(482, QStringLiteral("Printer"), QStringLiteral("Printer error"));
    m_view->render(&painter, QRectF(painter.viewport()), m_view->viewport()->rect(), Qt::KeepAspectRatio);
    painter.end();
}

void ChartWindow::cmdSave_Click()
{
    modErrorHandling::Reported(QStringLiteral("ChartWindow"), QStringLiteral("cmdSave_Click"), [this] {
        platform::ui::FileChoice choice;
        choice.mode = platform::ui::FileChoice::Mode::Save;
        choice.title = QStringLiteral("Save Chart");
        choice.filter = QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)");
        choice.kind = platform::ui::FileKind::Documents;
        choice.initialPath = QStringLiteral("chart.png");
        const platform::ui::ChosenFile chosen = platform::ui::CurrentChooser().ChooseFileAndFilter(choice);
        if (chosen.path.isEmpty())
            return;
        QString path = chosen.path;
        // A name without its kind's ending takes the one of the filter chosen.
        static const char* const endings[] = {".png", ".svg", ".pdf"};
        // Filter indexes count from 1, and the endings must keep the order of choice.filter:
        // "layout" with filter 2 becomes "layout.svg".
        if (platform::ui::FilterIndexMatching(choice.filter, path) == 0 && chosen.filterIndex >= 1 &&
            chosen.filterIndex <= 3)
            path += QLatin1String(endings[chosen.filterIndex - 1]);
        // Comes before the saving, so the call is made even when SaveAs throws.
        platform::ui::RememberFolder(choice.kind, path);
        SaveAs(path);
    });
}

void ChartWindow::cmdPrint_Click()
{
    modErrorHandling::Reported(QStringLiteral("ChartWindow"), QStringLiteral("cmdPrint_Click"), [this] {
        // Declared before the dialog, which keeps a pointer to it and puts the user's settings
        // into it.
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, this);
        if (platform::ui::RunModal(dialog) == QDialog::Accepted)
            PrintOn(printer);
    });
}
