/*
 * Paints one page at a time into a pixmap on a label, with a toolbar for paging, zooming and
 * printing. Pages() picks the source at each call: the held report, else the viewer's own
 * collection. Page turns, a new report and a report's PagesChanged set m_current, a 0-based index,
 * and go through Refresh, which brings the controls into line with it and ends in Render. A zoom
 * change leaves the controls for paging alone and needs Render only.
 */
#include "platform/report/ReportViewer.h"

#include "platform/report/Export.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform::report {

namespace {
// In rising order; the constructor selects 100% by its position, 3, so an entry put before it
// moves that index.
const double kZooms[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
}

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    auto button = [&](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    m_print = button(QStringLiteral("btnPrint"), tr("Print..."), tr("Print the report"));
    bar->addSpacing(12);
    m_first = button(QStringLiteral("btnFirstPage"), QStringLiteral("|<"), tr("First page"));
    m_previous = button(QStringLiteral("btnPreviousPage"), QStringLiteral("<"), tr("Previous page"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("spnPage"));
    m_pageBox->setRange(0, 0);
    bar->addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(this);
    m_pageCountLabel->setObjectName(QStringLiteral("lblPageCount"));
    bar->addWidget(m_pageCountLabel);
    m_next = button(QStringLiteral("btnNextPage"), QStringLiteral(">"), tr("Next page"));
    m_last = button(QStringLiteral("btnLastPage"), QStringLiteral(">|"), tr("Last page"));
    bar->addSpacing(12);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    for (double z : kZooms)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    // Matches the initial m_zoom of 1.0. Filling the box and choosing here come before the
    // connections below, as a change of index would otherwise call SetZoom, and through it Render,
    // before m_canvas exists.
    m_zoomBox->setCurrentIndex(3);
    bar->addWidget(m_zoomBox);
    bar->addStretch(1);
    layout->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPage"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new QLabel;
    m_canvas->setObjectName(QStringLiteral("lblPage"));
    m_scroll->setWidget(m_canvas);
    layout->addWidget(m_scroll, 1);

    connect(m_print, &QToolButton::clicked, this, [this] { Print(); });
    connect(m_first, &QToolButton::clicked, this, [this] { FirstPage(); });
    connect(m_previous, &QToolButton::clicked, this, [this] { PreviousPage(); });
    connect(m_next, &QToolButton::clicked, this, [this] { NextPage(); });
    connect(m_last, &QToolButton::clicked, this, [this] { LastPage(); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) {
        // An empty report shows 0 in the box, which is no page to go to.
        if (value != CurrentPage() && value >= 1)
            SetCurrentPage(value);
    });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            SetZoom(m_zoomBox->itemData(index).toDouble());
    });
    Refresh();
}

// The report is shared and may outlive the viewer, so the link is cut before the members its
// handler uses are destroyed.
ReportViewer::~ReportViewer() { disconnect(m_pagesConnection); }

void ReportViewer::SetReport(std::shared_ptr<platform::report::Report> report)
{
    // Cut before m_report is replaced: the former report may be held elsewhere, and its later runs
    // would send this viewer back to the first page.
    disconnect(m_pagesConnection);
    m_report = std::move(report);
    if (m_report)
        m_pagesConnection = connect(m_report.get(), &Report::PagesChanged, this, [this] {
            m_current = 0;
            Refresh();
        });
    m_current = 0;
    Refresh();
}

const PageCollection& ReportViewer::Pages() const { return m_report ? m_report->Pages() : m_ownPages; }

void ReportViewer::SetOwnPages(const PageCollection& pages)
{
    // Kept even while a report is held; the pages then show once the report is cleared.
    m_ownPages = pages;
    if (!m_report) {
        m_current = 0;
        Refresh();
    }
}

void ReportViewer::SetCurrentPage(int number)
{
    if (PageCount() == 0)
        return;
    // The clamp lets NextPage and PreviousPage ask past the ends: on page 7 of 7, NextPage asks
    // for 8, gets index 6 again and returns without a signal.
    const int index = std::clamp(number, 1, PageCount()) - 1;
    if (index == m_current)
        return;
    m_current = index;
    Refresh();
    emit PageChanged(CurrentPage());
}

void ReportViewer::SetZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    const int index = m_zoomBox->findData(zoom);
    // A factor outside the list, such as 1.1, is not found; the page is still drawn at it, and the
    // box keeps its entry.
    if (index >= 0 && index != m_zoomBox->currentIndex()) {
        const QSignalBlocker block(m_zoomBox);
        m_zoomBox->setCurrentIndex(index);
    }
    Render();
}

bool ReportViewer::Print()
{
    if (PageCount() == 0)
        return false;
    return PrintWithDialog(Pages(), this);
}

void ReportViewer::PrintTo(QPrinter& printer) const { PrintPages(Pages(), printer); }

void ReportViewer::Refresh()
{
    const int count = PageCount();
    // A shorter run can leave the index past the end: index 5 of 3 pages becomes 2, and with no
    // pages it becomes 0.
    if (m_current >= count)
        m_current = std::max(0, count - 1);
    {
        // Narrowing the range can change the value by itself. With 5 in the box and a new report
        // of 3 pages, setRange makes it 3, and the signal would turn the viewer from page 1 to
        // page 3.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(count == 0 ? 0 : 1, count);
        m_pageBox->setValue(CurrentPage());
    }
    m_pageCountLabel->setText(tr("of %1").arg(count));
    m_first->setEnabled(count > 0 && m_current > 0);
    m_previous->setEnabled(count > 0 && m_current > 0);
    m_next->setEnabled(m_current + 1 < count);
    m_last->setEnabled(m_current + 1 < count);
    m_print->setEnabled(count > 0);
    Render();
}

void ReportViewer::Render()
{
    if (PageCount() == 0) {
        m_canvas->setPixmap(QPixmap());
        m_canvas->resize(1, 1);
        return;
    }
    const Page& page = Pages().Item(m_current);
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // Pixels per twip, 1440 twips to the inch. At zoom 1.0 and 96 dpi this is 1/15, so A4 paper of
    // 11906 x 16838 twips becomes 794 x 1123 pixels.
    const double scale = m_zoom * dpi / 1440.0;
    const QSize size(std::max(1, qRound(page.PaperTwips().width() * scale)),
                     std::max(1, qRound(page.PaperTwips().height() * scale)));
    const qreal ratio = devicePixelRatioF();
    // Made in device pixels but painted in logical ones: at a ratio of 2 the A4 page above holds
    // 1588 x 2246 pixels and still takes 794 x 1123 on the screen, which keeps its text sharp.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::white);
    {
        // The block ends the painter before the pixmap is handed to the label.
        QPainter painter(&pixmap);
        painter.scale(scale, scale);
        PaintPage(painter, page);
    }
    m_canvas->setPixmap(pixmap);
    // The scroll area does not resize its widget, so the label must be given the page's size for
    // the scroll bars to fit it.
    m_canvas->resize(size);
}

}  // namespace platform::report
