// The charts window on a desktop with a window manager, at the screen size
// the run was given, in C, en_US and de_DE: it fits the screen, hovering a
// point shows its date and exact amount, the keyboard chooses the chart, and
// Save As writes the chart the collector sees. The valuation history window
// opens its item's chart. Input goes through the real-input helper.
#include "ChartsFixture.h"

#include "charts/CollectionChartsWindow.h"
#include "support/RealInput.h"
#include "support/RunTool.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"
#include "valuations/frmValuationHistory.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>

using chartstest::ChartsFixture;

namespace {

struct LocaleCase {
    const char* name;
    // What hovering the value line's last point shows, and a label of the
    // spending chart's money axis.
    const char* hover;
    const char* axisLabel;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class ChartsOnDesktop : public ChartsFixture, public ::testing::WithParamInterface<LocaleCase> {
protected:
    void SetUp() override
    {
        ChartsFixture::SetUp();
        QLocale::setDefault(QLocale(QLatin1String(GetParam().name)));
    }
};

// Moves the pointer over a point of a widget, entering at its window as the
// window system delivers a move.
void MoveTo(QWidget* widget, QPoint pos)
{
    QWindow* window = testsupport::detail::WindowOf(widget);
    ASSERT_NE(window, nullptr);
    QTest::mouseMove(window, testsupport::detail::InWindow(widget, window, pos));
    QApplication::processEvents();
}

TEST_P(ChartsOnDesktop, TheWindowFitsHoversChoosesAndSaves)
{
    FillSmallCollection();
    QHash<QString, QString> captions{{QStringLiteral("Category"), QStringLiteral("Railway")}};
    CollectionChartsWindow window(Db(), ChartItems::Collection(collection), captions);
    window.show();
    ASSERT_TRUE(testsupport::ActivateWindow(&window)) << "the charts window never became active";
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << "window " << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on "
        << screen.width() << "x" << screen.height();

    // Hovering the value line's last point: its date and exact amount.
    QChart* chart = window.Chart();
    ASSERT_NE(chart, nullptr);
    QLineSeries* value = nullptr;
    for (QAbstractSeries* s : chart->series())
        if (s->name() == QLatin1String("Value"))
            value = qobject_cast<QLineSeries*>(s);
    ASSERT_NE(value, nullptr);
    const QPointF inChart = chart->mapToPosition(value->points().last(), value);
    const QPoint inView = window.View()->mapFromScene(chart->mapToScene(inChart));
    MoveTo(window.View()->viewport(), inView + QPoint(-6, 0));
    MoveTo(window.View()->viewport(), inView);
    EXPECT_TRUE(testsupport::WaitUntil([] { return !QToolTip::text().isEmpty(); }, testsupport::kPatience))
        << "no hover text came";
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8(GetParam().hover));

    // The keyboard chooses the spending chart.
    ASSERT_TRUE(testsupport::Focus(window.cboChart));
    testsupport::Key(Qt::Key_Down);
    ASSERT_NE(window.Chart(), nullptr);
    EXPECT_EQ(window.Chart()->title(), QStringLiteral("Spending per year"));

    // Save As writes what the window shows.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("spending.pdf"));
    {
        testsupport::ScriptedChooser chooser;
        chooser.ExpectFile(pdf);
        testsupport::Click(window.cmdSave);
    }
    const auto [code, text] = testsupport::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(code, 0) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().axisLabel))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2019"))) << text.toStdString();
}

TEST_P(ChartsOnDesktop, TheValuationHistoryOpensItsItemsChart)
{
    const qint32 mallard = FillSmallCollection();
    auto item = std::make_shared<CItem>();
    item->Load(mallard, true, true);
    frmValuationHistory history;
    history.SetPennet(item);
    history.show();
    ASSERT_TRUE(testsupport::ActivateWindow(&history));
    auto* cmdChart = history.findChild<QPushButton*>(QStringLiteral("cmdChart"));
    ASSERT_NE(cmdChart, nullptr);
    EXPECT_TRUE(history.rect().contains(cmdChart->geometry())) << "the Chart button lies outside its window";
    QString title;
    testsupport::ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("ItemValuationChart"), [&](QDialog& d) {
        auto& chart = static_cast<ChartWindow&>(d);
        title = chart.Chart() ? chart.Chart()->title() : chart.EmptyText();
        testsupport::Click(chart.cmdClose);
    });
    testsupport::Click(cmdChart);
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_EQ(title, QStringLiteral("Valuations of Mallard"));
}

const LocaleCase kLocales[] = {
    {"C", "2021-06-01: 1,234.53", "1,500"},
    {"en_US", "6/1/2021: $1,234.53", "$1,500"},
    {"de_DE", "01.06.2021: 1.234,53\u00a0€", "1.500\u00a0€"},
};

INSTANTIATE_TEST_SUITE_P(Locales, ChartsOnDesktop, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
