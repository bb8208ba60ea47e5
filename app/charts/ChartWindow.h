#pragma once

// A window that shows one chart, says what it left out, and saves or prints
// it. The chart comes from ChartDrawing; with none, the window says in words
// that there is nothing to draw instead of showing an empty frame.

#include "charts/ChartDrawing.h"

#include <QDialog>

class QChartView;
class QHBoxLayout;
class QLabel;
class QPrinter;
class QPushButton;
class QStackedWidget;

class ChartWindow : public QDialog {
    Q_OBJECT
public:
    explicit ChartWindow(QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Shows the drawn chart, or `emptyText` when there is none.
    void Show(ChartDrawing::Drawn drawn, const QString& emptyText);

    // The chart shown, or none.
    QChart* Chart() const;
    QChartView* View() const { return m_view; }
    // The words shown in place of a chart, and those saying what was left out.
    QString EmptyText() const;
    QString LeftOutText() const;

    // Writes the chart as the file's name ends: .png, .svg or .pdf. Raises
    // ComError when the file cannot be written or no chart is shown.
    void SaveAs(const QString& path) const;
    // Prints the chart on one page of the printer.
    void PrintOn(QPrinter& printer) const;

    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    // The row above the chart, for a window's own choices.
    QHBoxLayout* Choices() const { return m_choices; }

private:
    void cmdSave_Click();
    void cmdPrint_Click();

    QHBoxLayout* m_choices = nullptr;
    QStackedWidget* m_stack = nullptr;
    QChartView* m_view = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_leftOut = nullptr;
};
