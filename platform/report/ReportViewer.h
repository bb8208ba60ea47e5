#pragma once

// The viewer widget: shows the pages of the report it holds (or, holding
// none, its own page collection), pages through them, zooms and prints.
//
//   platform::report::ReportViewer viewer;
//   viewer.SetReport(report);          // by reference: follows later runs
//   viewer.NextPage(); viewer.SetZoom(1.5);
//   viewer.Print();                    // QPrintDialog through the modal runner
//   PdfExport pdf; ... pdf.Export(viewer.Pages());

#include "platform/report/Pages.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace platform::report {

class Report;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    std::shared_ptr<platform::report::Report> Report() const { return m_report; }
    void SetReport(std::shared_ptr<platform::report::Report> report);
    void ClearReport() { SetReport(nullptr); }

    // The report's pages when one is held, else the viewer's own collection.
    const PageCollection& Pages() const;
    void SetOwnPages(const PageCollection& pages);

    int PageCount() const { return Pages().Count(); }
    // 1-based; 0 when there is no page.
    int CurrentPage() const { return PageCount() == 0 ? 0 : m_current + 1; }
    void SetCurrentPage(int number);
    void FirstPage() { SetCurrentPage(1); }
    void PreviousPage() { SetCurrentPage(CurrentPage() - 1); }
    void NextPage() { SetCurrentPage(CurrentPage() + 1); }
    void LastPage() { SetCurrentPage(PageCount()); }

    // 1.0 shows the page at its printed size on the screen.
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);

    bool Print();
    void PrintTo(QPrinter& printer) const;

signals:
    void PageChanged(int number);

private:
    void Refresh();
    void Render();

    std::shared_ptr<platform::report::Report> m_report;
    QMetaObject::Connection m_pagesConnection;
    PageCollection m_ownPages;
    int m_current = 0;
    double m_zoom = 1.0;
    QToolButton* m_print;
    QToolButton* m_first;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_last;
    QSpinBox* m_pageBox;
    QLabel* m_pageCountLabel;
    QComboBox* m_zoomBox;
    QScrollArea* m_scroll;
    QLabel* m_canvas;
};

}  // namespace platform::report
