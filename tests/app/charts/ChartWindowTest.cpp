// The charts' windows over a collection stored through the program's own
// records: what each chart draws read back from the chart itself, the words
// shown in place of an empty one, the amounts in the collector's locale, and
// the saved SVG (parsed) and PDF (read back with pdftotext).
#include "ChartDates.h"
#include "ChartsFixture.h"

#include "charts/CollectionChartsWindow.h"
#include "charts/ItemValuationChart.h"
#include "platform/core/ComError.h"
#include "support/RunTool.h"
#include "support/Waits.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <gtest/gtest.h>
#include <optional>

using chartstest::ChartsFixture;
using chartstest::ValueAxisLabels;

namespace {

// Locales put a no-break space between figure and symbol ("1.500 €"); the
// expected texts are written with a plain one.
QString Plain(QString text) { return text.replace(QChar(0xA0), QLatin1Char(' ')); }
// The list is passed by value, so the caller's texts keep their no-break spaces.
QStringList Plain(QStringList texts)
{
    for (QString& t : texts)
        t = Plain(t);
    return texts;
}

// Adds to the shared fixture a window over the test's collection and two readers that take the
// drawn figures back out of a chart.
class ChartWindowTest : public ChartsFixture {
protected:
    std::unique_ptr<CollectionChartsWindow> Window()
    {
        // "Railway" stands in for the Category list's own name, so a title such as "Value by
        // Railway" shows that the window uses the caption it was given.
        QHash<QString, QString> captions{{QStringLiteral("Category"), QStringLiteral("Railway")}};
        return std::make_unique<CollectionChartsWindow>(Db(), ChartItems::Collection(collection), captions);
    }
    // Finds a line by its series name and skips series of another type with that name. No match
    // gives an empty list, which then fails the comparison in the test instead of crashing it.
    static QList<QPointF> Points(QChart* chart, const QString& name)
    {
        for (QAbstractSeries* s : chart->series())
            if (s->name() == name)
                if (auto* line = qobject_cast<QLineSeries*>(s))
                    return line->points();
        return {};
    }
    // Reads the first vertical axis that carries category labels; a chart without one gives an
    // empty list.
    static QStringList MoneyLabels(QChart* chart)
    {
        for (QAbstractAxis* axis : chart->axes(Qt::Vertical))
            if (auto* money = qobject_cast<QCategoryAxis*>(axis))
                return Plain(money->categoriesLabels());
        return {};
    }
};

TEST_F(ChartWindowTest, EachChartDrawsTheCollectionsFigures)
{
    // This has to come before the window is made: a QLocale that already exists does not follow a
    // later change of the default.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FillSmallCollection();
    auto window = Window();

    // The value line: 1,234.52 (a range's midpoint) from 2020, 1,234.525
    // from June 2021 on; the costs to date step up likewise. The last
    // figures hold a fortieth of the span past the last date (518 days: 12).
    QChart* chart = window->Chart();
    // The fatal check ends the test here, since the lines below go through the pointer.
    ASSERT_NE(chart, nullptr);
    // Two points on the same day draw the upright step between two values. The 518 days run from
    // the first cost on 31 December 2019 to 1 June 2021; 518 / 40 = 12.95, cut to 12 whole days,
    // ends the line on 13 June.
    EXPECT_EQ(Points(chart, QStringLiteral("Value")), (QList<QPointF>{{NoonAt(2020, 1, 1), 1234.52},
                                                                      {NoonAt(2021, 6, 1), 1234.52},
                                                                      {NoonAt(2021, 6, 1), 1234.525},
                                                                      {NoonAt(2021, 6, 13), 1234.525}}));
    // The second cost adds 100 to what was spent before: 1234.515 + 100 = 1334.515.
    EXPECT_EQ(Points(chart, QStringLiteral("Actual cost to date")), (QList<QPointF>{{NoonAt(2019, 12, 31), 1234.515},
                                                                                    {NoonAt(2021, 1, 1), 1234.515},
                                                                                    {NoonAt(2021, 1, 1), 1334.515},
                                                                                    {NoonAt(2021, 6, 13), 1334.515}}));
    // This label lies above 1,334.515, the highest figure drawn, so the axis reaches past the
    // lines.
    EXPECT_TRUE(MoneyLabels(chart).contains(QStringLiteral("1.500 €"))) << MoneyLabels(chart).join(u'|').toStdString();
    // The drawn point keeps the half cent of 1234.525, while its text rounds it up to 1.234,53.
    EXPECT_EQ(
        Plain(ChartDrawing::PointText(QDate(2021, 6, 1), chartstest::Amount(QStringLiteral("1234.525")), QLocale())),
        QStringLiteral("01.06.2021: 1.234,53 €"));

    window->cboChart->setCurrentIndex(static_cast<int>(CollectionChartsWindow::Kind::Spending));
    // Choosing another kind changes what the window draws, so the chart is fetched again and the
    // earlier pointer is not used any more.
    chart = window->Chart();
    ASSERT_NE(chart, nullptr);
    // On an empty list value(0) gives null, and the cast passes null on, so the check below covers
    // both a missing series and one of the wrong type.
    auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("Actual"));
    EXPECT_EQ(bars->barSets()[0]->at(0), 1234.515);
    // The second place holds the 100 spent in 2021, directly after 2019: a year without costs
    // takes no place, or a 0 would stand here.
    EXPECT_EQ(bars->barSets()[0]->at(1), 100.0);
    EXPECT_EQ(bars->barSets()[1]->at(0), 1500.0);

    window->cboChart->setCurrentIndex(static_cast<int>(CollectionChartsWindow::Kind::ByList));
    EXPECT_EQ(window->cboList->itemText(0), QStringLiteral("Railway"));
    // Measure 1 is the value and measure 0 the number of items; style 1 is the pie.
    window->cboMeasure->setCurrentIndex(1);
    window->cboStyle->setCurrentIndex(1);
    chart = window->Chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->title(), QStringLiteral("Value by Railway"));
    auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    EXPECT_EQ(Plain(pie->slices()[0]->label()), QStringLiteral("Steam: 1.234,52 €"));
    // The line's last total of 1234.525 is split between the slices: 1234.52 for Steam leaves
    // 0.005, which rounds up to 0,01.
    EXPECT_EQ(Plain(pie->slices()[1]->label()), QStringLiteral("Diesel: 0,01 €"));
}

// One item with neither a valuation nor a cost leaves three of the charts empty, and each has its
// own words for what is missing.
TEST_F(ChartWindowTest, AnEmptyCollectionSaysSoInsteadOfAnEmptyFrame)
{
    Item(QStringLiteral("Unvalued"));
    auto window = Window();
    EXPECT_EQ(window->Chart(), nullptr);
    EXPECT_EQ(window->EmptyText(), QStringLiteral("There are no valuations or costs to chart in this collection."));
    // With no chart drawn there is nothing to save, so the button has to be off.
    EXPECT_FALSE(window->cmdSave->isEnabled());
    window->cboChart->setCurrentIndex(static_cast<int>(CollectionChartsWindow::Kind::Spending));
    EXPECT_EQ(window->EmptyText(), QStringLiteral("There are no dated costs to chart in this collection."));
    window->cboChart->setCurrentIndex(static_cast<int>(CollectionChartsWindow::Kind::ByList));
    // The wording follows the measure, so the value has to be chosen before the text is read.
    window->cboMeasure->setCurrentIndex(1);
    EXPECT_EQ(window->EmptyText(), QStringLiteral("There are no valuations to chart in this collection."));
    // Counting needs no valuation.
    window->cboMeasure->setCurrentIndex(0);
    // The single item is enough for a chart of counts.
    EXPECT_NE(window->Chart(), nullptr);

    ItemValuationChart item(Db(), Item(QStringLiteral("Tornado")), QStringLiteral("Tornado"));
    EXPECT_EQ(item.EmptyText(), QStringLiteral("This item has no valuations to chart."));
}

TEST_F(ChartWindowTest, AnAmountPastTheRangeIsToldNotDrawn)
{
    const qint32 a = Item(QStringLiteral("Mallard"));
    Valuation(a, QStringLiteral("20200101"), "5");
    // The good amount of 5 comes first and this one a year later, so the test shows that one
    // amount out of range does not cost the chart its other values.
    ValuationStoredAs(a, QStringLiteral("20210101"), "1e20");
    auto window = Window();
    // The valuation of 2020 can still be drawn, so there is a chart and not an empty text. The
    // date of the other one does not stretch the line.
    ASSERT_NE(window->Chart(), nullptr);
    // The line stops a day after the last value it can draw.
    EXPECT_EQ(Points(window->Chart(), QStringLiteral("Value")),
              (QList<QPointF>{{NoonAt(2020, 1, 1), 5}, {NoonAt(2020, 1, 2), 5}}));
    EXPECT_EQ(window->LeftOutText(),
              QStringLiteral("1 value of the collection lies past the range of amounts Railkeep can hold and is not "
                             "drawn."));

    ItemValuationChart item(Db(), a, QStringLiteral("Mallard"));
    ASSERT_NE(item.Chart(), nullptr);
    // The item's chart speaks of a valuation where the collection's speaks of a value, so only
    // this part of the sentence is compared.
    EXPECT_TRUE(item.LeftOutText().contains(QStringLiteral("1 valuation lies past the range")))
        << item.LeftOutText().toStdString();
}

// The first valuation is a single amount and the second a range, so the band has to open on the
// day of the second.
TEST_F(ChartWindowTest, AnItemsRangesAreABandAroundItsValueLine)
{
    const qint32 a = Item(QStringLiteral("Mallard"));
    Valuation(a, QStringLiteral("20200101"), "100");
    Valuation(a, QStringLiteral("20220101"), "150", "250.01");
    ItemValuationChart item(Db(), a, QStringLiteral("Mallard"));
    ASSERT_NE(item.Chart(), nullptr);
    // The line follows the middle of the range: (150 + 250.01) / 2 = 200.005. The dates span 731
    // days, and 731 / 40 = 18.275 carries the end 18 days on, to 19 January.
    EXPECT_EQ(Points(item.Chart(), QStringLiteral("Value")), (QList<QPointF>{{NoonAt(2020, 1, 1), 100},
                                                                             {NoonAt(2022, 1, 1), 100},
                                                                             {NoonAt(2022, 1, 1), 200.005},
                                                                             {NoonAt(2022, 1, 19), 200.005}}));
    // Takes the first area series and keeps it; the pointer stays null when the chart has none.
    QAreaSeries* band = nullptr;
    for (QAbstractSeries* s : item.Chart()->series())
        band = band ? band : qobject_cast<QAreaSeries*>(s);
    ASSERT_NE(band, nullptr);
    // Until 2022 the upper and lower edges both lie at 100, so the band has no height there; from
    // then on they part to 250.01 and 150.
    EXPECT_EQ(band->upperSeries()->points(), (QList<QPointF>{{NoonAt(2020, 1, 1), 100},
                                                             {NoonAt(2022, 1, 1), 100},
                                                             {NoonAt(2022, 1, 1), 250.01},
                                                             {NoonAt(2022, 1, 19), 250.01}}));
    EXPECT_EQ(band->lowerSeries()->points(), (QList<QPointF>{{NoonAt(2020, 1, 1), 100},
                                                             {NoonAt(2022, 1, 1), 100},
                                                             {NoonAt(2022, 1, 1), 150},
                                                             {NoonAt(2022, 1, 19), 150}}));
}

// Where a drawn line passes over `x`: on a rise or fall at `x` itself, the
// end it reaches.
std::optional<double> HeightAt(const QList<QPointF>& line, double x)
{
    // Stays empty when x lies outside the line, so a comparison with a number fails.
    std::optional<double> height;
    // Testing i + 1 against the size skips the loop for a line of no points or one point, which
    // has no stretch to measure.
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i];
        const QPointF b = line[i + 1];
        if (x < a.x() || x > b.x())
            continue;
        // A later stretch overwrites an earlier one. For (0,1), (2,1), (2,5), (3,5) at x = 2 the
        // level part gives 1, the upright part 5 and the next level part 5 again. The upright case
        // is taken apart because its b.x() - a.x() is 0 and cannot be a divisor.
        height = a.x() == b.x() ? b.y() : a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
    }
    return height;
}

TEST_F(ChartWindowTest, AValueHoldsUntilTheNextValuation)
{
    const qint32 a = Item(QStringLiteral("Mallard"));
    Valuation(a, QStringLiteral("20220101"), "300", "400");
    Valuation(a, QStringLiteral("20240101"), "1234867.89");
    // One cost lies before the first valuation and the other after the last, so the value line has
    // to run on beyond its own dates.
    Cost(a, QStringLiteral("20210101"), "250", "0");
    Cost(a, QStringLiteral("20250101"), "50", "0");
    auto window = Window();
    ASSERT_NE(window->Chart(), nullptr);
    const QList<QPointF> value = Points(window->Chart(), QStringLiteral("Value"));
    const QList<QPointF> cost = Points(window->Chart(), QStringLiteral("Actual cost to date"));
    // The value is the middle of 300 and 400. A line sloping towards 2024 would already be far
    // higher in July 2023, so this fails if the step is lost. Exact comparison works because on a
    // level stretch the part added to a.y() is 0.
    EXPECT_EQ(HeightAt(value, NoonAt(2023, 7, 1)), 350.0);
    // On the day of a valuation the new amount already counts.
    EXPECT_EQ(HeightAt(value, NoonAt(2024, 1, 1)), 1234867.89);
    // The last valuation holds past the last cost's date.
    EXPECT_EQ(HeightAt(value, NoonAt(2025, 1, 1)), 1234867.89);
    EXPECT_EQ(HeightAt(cost, NoonAt(2023, 7, 1)), 250.0);
    // Costs add up where valuations replace each other: 250 + 50 = 300.
    EXPECT_EQ(HeightAt(cost, NoonAt(2025, 1, 1)), 300.0);

    // The item's own chart: its value and its range's band hold likewise.
    ItemValuationChart item(Db(), a, QStringLiteral("Mallard"));
    ASSERT_NE(item.Chart(), nullptr);
    EXPECT_EQ(HeightAt(Points(item.Chart(), QStringLiteral("Value")), NoonAt(2023, 7, 1)), 350.0);
    QAreaSeries* band = nullptr;
    for (QAbstractSeries* s : item.Chart()->series())
        band = band ? band : qobject_cast<QAreaSeries*>(s);
    ASSERT_NE(band, nullptr);
    // Between valuations the edges keep the limits of the range, 400 above and 300 below.
    EXPECT_EQ(HeightAt(band->upperSeries()->points(), NoonAt(2023, 7, 1)), 400.0);
    EXPECT_EQ(HeightAt(band->lowerSeries()->points(), NoonAt(2023, 7, 1)), 300.0);
}

TEST_F(ChartWindowTest, TheCountByAListHasNumbersOnItsAxis)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const qint32 steam = LookUp("Category", "Steam");
    // i % 3 is 0 for 0, 3, and so on up to 21, which gives 8 items to Steam; the other 15 of the
    // 23 get 0 for no category.
    for (int i = 0; i < 23; ++i)
        Item(QStringLiteral("Wagon %1").arg(i), i % 3 == 0 ? steam : 0);
    auto window = Window();
    window->cboChart->setCurrentIndex(static_cast<int>(CollectionChartsWindow::Kind::ByList));
    window->cboMeasure->setCurrentIndex(0);
    // The window gets a fixed size and time to settle before the labels are read from its axis.
    window->resize(800, 560);
    window->show();
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    QChart* chart = window->Chart();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->title(), QStringLiteral("Items by Railway"));
    // (none) holds 15 items, Steam 8: whole numbers from 0 to past 15.
    EXPECT_EQ(ValueAxisLabels(chart), (QStringList{"0", "5", "10", "15"}));
}

// The texts of an SVG drawing, in document order.
QStringList SvgTexts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QStringList texts;
    while (!xml.atEnd()) {
        // A label may be split into child elements, which readElementText would report as an error
        // without this option. The call stops at the closing tag, so the loop goes on with the
        // next element.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    // A parse error also ends the loop above. Its message joins the texts, so a failing test
    // prints it with whatever was read until then.
    if (xml.hasError())
        texts << QStringLiteral("XML error: ") + xml.errorString();
    return Plain(texts);
}

TEST_F(ChartWindowTest, SavedChartsCarryTheirAxisLabels)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    FillSmallCollection();
    auto window = Window();
    window->resize(900, 600);
    window->show();
    // The folder and the files saved in it are removed when the test ends.
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("value.svg"));
    // The ending of the file name chooses the format, here and for the PDF and PNG below.
    window->SaveAs(svg);
    const QStringList texts = SvgTexts(svg);
    // Finding the label as text shows that it was saved as characters and not as drawn outlines.
    EXPECT_TRUE(texts.contains(QStringLiteral("1.500 €"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Value over time and what it cost"))) << texts.join(u'|').toStdString();

    // The PDF, PNG and printed page below all show this second chart, so their expected words
    // differ from those of the SVG.
    window->cboChart->setCurrentIndex(static_cast<int>(CollectionChartsWindow::Kind::Spending));
    const QString pdf = dir.filePath(QStringLiteral("spending.pdf"));
    window->SaveAs(pdf);
    // The "-" makes pdftotext write to its standard output, where RunTool can pick the text up.
    const auto [code, pdfText] = testsupport::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    const QString text = Plain(pdfText);
    ASSERT_EQ(code, 0) << text.toStdString();
    // The euro sign is more than one byte in these literals, so they are read as UTF-8 and not as
    // Latin-1.
    for (const char* label : {"Spending per year", "2019", "2021", "1.500 €", "Budget"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << label << " not in: " << text.toStdString();

    const QString png = dir.filePath(QStringLiteral("spending.png"));
    window->SaveAs(png);
    const QImage image(png);
    // An image that could not be loaded has width 0, so this also fails for a missing or broken
    // file.
    EXPECT_GE(image.width(), 640);

    // A printer on a PDF file prints the same page.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    window->PrintOn(printer);
    // The printed page is read back in the same way as the saved PDF; a failing tool ends the test
    // before its text is searched.
    const auto [printCode, printedText] =
        testsupport::RunTool(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
    ASSERT_EQ(printCode, 0);
    EXPECT_TRUE(printedText.contains(QStringLiteral("Spending per year")));

    // A file that cannot be written is told, and nothing is left behind.
    const QString nowhere = dir.filePath(QStringLiteral("missing/chart.svg"));
    // The new temporary folder has no "missing" folder in it, so the file cannot be created.
    EXPECT_THROW(window->SaveAs(nowhere), platform::ComError);
    EXPECT_FALSE(QFile::exists(nowhere));
    // This folder can be written to, so here it is the ending .bmp that is refused.
    EXPECT_THROW(window->SaveAs(dir.filePath(QStringLiteral("chart.bmp"))), platform::ComError);
}

}  // namespace
