// The charts window on a desktop with a window manager, at the screen size
// the run was given, in C, en_US and de_DE: it fits the screen, hovering a
// point shows its date and exact amount, the keyboard chooses the chart, and
// Save As writes the chart the collector sees. The valuation history window
// opens its item's chart. Input goes through the real-input helper.
#include "ChartsFixture.h"

#include "charts/CollectionChartsWindow.h"
#include "charts/ItemValuationChart.h"
#include "support/RealInput.h"
#include "support/RunTool.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"
#include "valuations/frmValuationHistory.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>

using chartstest::ChartsFixture;

namespace {

struct LocaleCase {
    const char* name;
    // What resting on the value line's first level shows, what moving along
    // it to its last point shows, and a label of the spending chart's money
    // axis.
    const char* firstLevel;
    const char* hover;
    const char* axisLabel;
    // What hovering the value bars' first bar and the pie's second slice shows.
    const char* steam;
    const char* diesel;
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

    // Resting on the value line between its two valuations (in the spring
    // of 2021, where the cost to date has risen above it): the first one's
    // date and exact amount, which holds there.
    QChart* chart = window.Chart();
    ASSERT_NE(chart, nullptr);
    QLineSeries* value = nullptr;
    for (QAbstractSeries* s : chart->series())
        if (s->name() == QLatin1String("Value"))
            value = qobject_cast<QLineSeries*>(s);
    ASSERT_NE(value, nullptr);
    const auto inView = [&](QPointF point) {
        return window.View()->mapFromScene(chart->mapToScene(chart->mapToPosition(point, value)));
    };
    const QList<QPointF> line = value->points();
    ASSERT_EQ(line.size(), 4);
    const QPoint firstLevel = inView({line[1].x() - (line[1].x() - line[0].x()) / 6, line[0].y()});
    MoveTo(window.View()->viewport(), firstLevel + QPoint(-6, 0));
    MoveTo(window.View()->viewport(), firstLevel);
    const auto shown = [] { return QToolTip::text().replace(QChar(0xA0), QLatin1Char(' ')); };
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !shown().isEmpty(); }, testsupport::kPatience))
        << "no hover text came";
    EXPECT_EQ(shown(), QString::fromUtf8(GetParam().firstLevel));
    // Along the line (the two levels lie a fraction of a pixel apart) to
    // its end: the second valuation's.
    MoveTo(window.View()->viewport(), inView(line.last()) + QPoint(-6, 0));
    MoveTo(window.View()->viewport(), inView(line.last()));
    EXPECT_EQ(shown(), QString::fromUtf8(GetParam().hover));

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
    EXPECT_TRUE(QString(text).replace(QChar(0xA0), QLatin1Char(' ')).contains(QString::fromUtf8(GetParam().axisLabel)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2019"))) << text.toStdString();
}

// Labels that stand in each other's way, or are cut short to "...", cannot
// be read.
void ExpectReadable(const QList<chartstest::DrawnText>& texts, const char* chart)
{
    for (const chartstest::DrawnText& t : texts)
        EXPECT_FALSE(t.text.contains(QLatin1String("...")) || t.text.contains(QChar(0x2026)))
            << chart << ": the label \"" << t.text.toStdString() << "\" is cut short";
}

TEST_P(ChartsOnDesktop, ThirtyYearsAreLabelledAsFarAsTheLabelsFit)
{
    const qint32 a = Item(QStringLiteral("Mallard"));
    for (int year = 1995; year <= 2024; ++year) {
        Valuation(a, QStringLiteral("%1").arg(year) + QStringLiteral("0301"),
                  QByteArray::number(year - 1900).constData());
        Cost(a, QStringLiteral("%1").arg(year) + QStringLiteral("0615"), "100", "120");
    }
    CollectionChartsWindow window(Db(), ChartItems::Collection(collection), {});
    window.show();
    ASSERT_TRUE(testsupport::ActivateWindow(&window));
    for (const auto kind : {CollectionChartsWindow::Kind::ValueOverTime, CollectionChartsWindow::Kind::Spending}) {
        window.cboChart->setCurrentIndex(static_cast<int>(kind));
        ASSERT_TRUE(testsupport::WaitUntilIdle());
        QChart* chart = window.Chart();
        ASSERT_NE(chart, nullptr);
        const std::string name = chart->title().toStdString();
        ExpectReadable(chartstest::DrawnTexts(chart), name.c_str());
        // The axis under the chart: several labels, none over another.
        const QList<chartstest::DrawnText> below = chartstest::LabelsUnder(chart);
        EXPECT_GE(below.size(), 4) << name;
        for (qsizetype i = 0; i + 1 < below.size(); ++i)
            EXPECT_LE(below[i].place.right(), below[i + 1].place.left() + 1)
                << name << ": \"" << below[i].text.toStdString() << "\" runs into \"" << below[i + 1].text.toStdString()
                << "\"";
        // The value axis carries its figures.
        EXPECT_GE(chartstest::ValueAxisLabels(chart).size(), 3) << name;
    }
}

// Moves the desktop's pointer itself to a point of a widget: the window
// system sends the motion to whatever window lies under it there.
void PointerTo(QWidget* widget, QPoint pos)
{
    QCursor::setPos(widget->mapToGlobal(pos));
    // The pointer is where it was put once the window system says so.
    EXPECT_TRUE(
        testsupport::WaitUntil([&] { return QCursor::pos() == widget->mapToGlobal(pos); }, testsupport::kPatience));
}

// Rests the pointer on a point of the view, entering from a few pixels
// beside it, and expects the hover text that comes.
void ExpectHoverText(QChartView* view, QPoint inView, const QString& expected)
{
    PointerTo(view->viewport(), inView + QPoint(-8, 0));
    PointerTo(view->viewport(), inView);
    const auto shown = [] { return QToolTip::text().replace(QChar(0xA0), QLatin1Char(' ')); };
    EXPECT_TRUE(testsupport::WaitUntil([&] { return shown() == expected; }, testsupport::kPatience))
        << "hover showed \"" << shown().toStdString() << "\", not \"" << expected.toStdString() << "\"";
}

QPoint InView(QChartView* view, QPointF inChart) { return view->mapFromScene(view->chart()->mapToScene(inChart)); }

TEST_P(ChartsOnDesktop, HoveringABarOrASliceShowsItsExactAmount)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the pointer is moved on a desktop's window system";
    FillSmallCollection();
    // A second group large enough for a slice of its own: 0.005 + 765.48.
    const qint32 diesel = Db().Scalar(QStringLiteral("SELECT ID FROM Category WHERE Category = 'Diesel'")).toInt();
    Valuation(Item(QStringLiteral("Class 47"), diesel), QStringLiteral("20220101"), "765.48", nullptr, true);
    CollectionChartsWindow window(Db(), ChartItems::Collection(collection), {});
    window.show();
    ASSERT_TRUE(testsupport::ActivateWindow(&window));
    window.cboChart->setCurrentIndex(static_cast<int>(CollectionChartsWindow::Kind::ByList));
    window.cboMeasure->setCurrentIndex(1);
    ASSERT_TRUE(testsupport::WaitUntilIdle());

    // The first bar, Steam's, half way up.
    QChart* chart = window.Chart();
    ASSERT_NE(chart, nullptr);
    auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
    ASSERT_NE(bars, nullptr);
    const QPointF barMiddle = chart->mapToPosition(QPointF(0, bars->barSets()[0]->at(0) / 2), bars);
    ExpectHoverText(window.View(), InView(window.View(), barMiddle), QString::fromUtf8(GetParam().steam));

    // The second slice of the pie, Diesel's, half way out along its middle.
    window.cboStyle->setCurrentIndex(1);
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    chart = window.Chart();
    ASSERT_NE(chart, nullptr);
    auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    const QPieSlice* dieselSlice = pie->slices()[1];
    const QRectF area = chart->plotArea();
    const QPointF centre(area.left() + area.width() * pie->horizontalPosition(),
                         area.top() + area.height() * pie->verticalPosition());
    const double radius = std::min(area.width(), area.height()) / 2 * pie->pieSize();
    const double angle = qDegreesToRadians(dieselSlice->startAngle() + dieselSlice->angleSpan() / 2);
    const QPointF sliceMiddle = centre + QPointF(std::sin(angle), -std::cos(angle)) * radius / 2;
    ExpectHoverText(window.View(), InView(window.View(), sliceMiddle), QString::fromUtf8(GetParam().diesel));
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

// A picture of one colour shows no chart.
bool ShowsSomething(const QImage& picture)
{
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            if (picture.pixel(x, y) != first)
                return true;
    return false;
}

// The README's pictures of each chart, from a filled catalogue, on a desktop
// of 1024 x 768 in en_US. With RAILKEEP_DOCS_SHOTS naming a folder (relative
// to the source tree: RAILKEEP_DOCS_SHOTS=docs) they are written there.
class ChartPictures : public ChartsFixture { };

TEST_F(ChartPictures, EachChartOfAFilledCatalogue)
{
    if (QGuiApplication::primaryScreen()->size() != QSize(1024, 768))
        GTEST_SKIP() << "the README's pictures are taken on a screen of 1024 x 768";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const char* classes[] = {"A4 Pacific", "Black Five", "Class 08", "Class 37",      "Class 47", "Castle",
                             "Jinty",      "Coach",      "Wagon",    "Tender Engine", "Railcar",  "Tram"};
    QList<qint32> categories;
    for (const char* name : classes)
        categories << LookUp("Category", name);
    qint32 first = 0;
    for (int i = 0; i < 48; ++i) {
        const qint32 item =
            Item(QStringLiteral("Model %1").arg(i + 1), categories[(i * 7 + i / 12) % categories.size()]);
        first = first ? first : item;
        for (int year = 2016 + i % 4; year <= 2025; year += 3) {
            const QByteArray amount = QByteArray::number(40 + (i * 37) % 300 + (year - 2016) * (5 + i % 7)) + ".50";
            const QString date = QStringLiteral("%1%2%3")
                                     .arg(year)
                                     .arg(1 + (i * 5) % 12, 2, 10, QLatin1Char('0'))
                                     .arg(1 + i % 27, 2, 10, QLatin1Char('0'));
            if (i % 4 == 0)
                Valuation(item, date, amount.constData(), (QByteArray::number(amount.toDouble() + 60)).constData(),
                          year + 3 > 2025);
            else
                Valuation(item, date, amount.constData(), nullptr, year + 3 > 2025);
        }
        const QByteArray cost = QByteArray::number(20 + (i * 13) % 180) + ".25";
        Cost(item, QStringLiteral("%1%2%3").arg(2016 + i % 10).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(15),
             cost.constData(), QByteArray::number(30 + (i * 11) % 160).constData());
    }
    QTemporaryDir scratch;
    const QString wanted = qEnvironmentVariable("RAILKEEP_DOCS_SHOTS");
    const QString shots =
        wanted.isEmpty() ? scratch.path() : QDir(QStringLiteral(RAILKEEP_SOURCE_DIR)).absoluteFilePath(wanted);
    const auto take = [&](ChartWindow& window, const char* name) {
        window.resize(900, 600);
        window.show();
        ASSERT_TRUE(testsupport::ActivateWindow(&window));
        ASSERT_TRUE(testsupport::WaitUntilIdle());
        const QImage picture = window.grab().toImage();
        EXPECT_TRUE(ShowsSomething(picture)) << name;
        EXPECT_TRUE(picture.save(QDir(shots).filePath(QLatin1String(name)))) << name;
    };
    QHash<QString, QString> captions{{QStringLiteral("Category"), QStringLiteral("Class")}};
    {
        CollectionChartsWindow window(Db(), ChartItems::Collection(collection), captions);
        take(window, "chart-value.png");
        window.cboChart->setCurrentIndex(static_cast<int>(CollectionChartsWindow::Kind::Spending));
        take(window, "chart-spending.png");
        window.cboChart->setCurrentIndex(static_cast<int>(CollectionChartsWindow::Kind::ByList));
        window.cboMeasure->setCurrentIndex(1);
        take(window, "chart-by-list-bars.png");
        window.cboStyle->setCurrentIndex(1);
        take(window, "chart-by-list-pie.png");
    }
    {
        ItemValuationChart window(Db(), first, QStringLiteral("Model 1"));
        take(window, "chart-item.png");
    }
}

const LocaleCase kLocales[] = {
    {"C", "1 Jan 2020: 1234.52", "1 Jun 2021: 1234.53", "1500", "Steam: 1234.52", "Diesel: 765.49"},
    {"en_US", "1/1/2020: $1,234.52", "6/1/2021: $1,234.53", "$1,500", "Steam: $1,234.52", "Diesel: $765.49"},
    {"de_DE", "01.01.2020: 1.234,52 €", "01.06.2021: 1.234,53 €", "1.500 €", "Steam: 1.234,52 €", "Diesel: 765,49 €"},
};

INSTANTIATE_TEST_SUITE_P(Locales, ChartsOnDesktop, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
