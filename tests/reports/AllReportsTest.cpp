// All eighteen reports run from one filled catalogue, as a collector would
// hand them to an insurer: read back with pdftotext, no page is blank, every
// value of the catalogue prints whole, no heading runs into its neighbour,
// dates print in the locale's short form in every language, and every step
// of every layout finds the control it names.
#include "ItemReportQueries.h"
#include "LinkSummaryFixture.h"

#include "reports/CReports.h"
#include "reports/CustomInventoryChoices.h"
#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"

#include "platform/core/Dates.h"
#include "platform/report/Report.h"
#include "support/PassedOverTrace.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace reportoriumtest;
using platform::report::Alignment;
using platform::report::PageItem;
using platform::report::Report;
using platform::report::TextControl;
using testsupport::PassedOverTrace;

namespace {

const QString kTitle = QStringLiteral("The Flying Ærø Scotsman's Very Long Title Edition");
const QString kInventoryNumber = QStringLiteral("INVNO-LONG-0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ-1");
const QString kAlarmCode = QStringLiteral("ALARM-CODE-0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ-9");
const QString kCaption = QStringLiteral("Catalogue number:");

// A note of 5,000 characters made of numbered words, so that a word lost or
// printed twice shows.
QStringList NoteWords()
{
    QStringList words;
    int length = -1;
    for (int i = 1; length + 6 <= 5000; ++i) {
        words << QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0'));
        length += 6;
    }
    return words;
}

QString Note()
{
    QString note = NoteWords().join(QLatin1Char(' '));
    while (note.size() < 5000)
        note += QLatin1Char('.');
    return note;
}

// What one report printed: its pages as pdftotext reads them, and the pages
// the engine placed.
struct Printed {
    QString entry;
    QString title;  // the report title in the page header
    QStringList pages;
    std::shared_ptr<Report> report;
    QStringList values;  // the catalogue's values this report shows
};

class AllReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString picture = fx.MakePicture(QStringLiteral("engine.png"));

        // An item with every long value, a picture and three valuations.
        full = fx.AddItem(kTitle, QStringLiteral("20230312"), QStringLiteral("C"), kInventoryNumber);
        fx.Db().Execute(QStringLiteral("UPDATE Items SET AlarmCode = ?, GeneralNotes = ? WHERE ID = ?"),
                        {kAlarmCode, Note(), full});
        fx.AddPhotograph(full, picture, QStringLiteral("On shed"));
        fx.AddValuation(full, QStringLiteral("20190101"), 120, 0, QStringLiteral("Market value"));
        fx.AddValuation(full, QStringLiteral("20210601"), 200, 300, QStringLiteral("Market value"));
        fx.AddValuation(full, QStringLiteral("20240601"), 250, 0, QStringLiteral("Insurance"), true);
        fx.Db().Execute(
            QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate, FollowUpDate, Details, FollowUpDetails, "
                           "Budget, Actual) VALUES (?, '20230401', '20230501', 'Repaint', 'Check paint', 60, 40)"),
            {full});
        // One without valuations or picture.
        plain = fx.AddItem(QStringLiteral("Plain Wagon"), QStringLiteral("20220105"), QStringLiteral("M"),
                           QStringLiteral("INV-2"));

        // A layout of three items whose notes are empty.
        layouts = AddCollection(fx, QStringLiteral("Layouts"), 1);
        const qint64 layout = AddItemTo(fx, layouts, QStringLiteral("Harbour Branch"), QStringLiteral("20200202"));
        fx.Db().Execute(QStringLiteral("UPDATE Items SET GeneralNotes = '', HistoryNotes = '', DimensionsDetails = "
                                       "'', SaleDetails = '' WHERE ID = ?"),
                        {layout});
        fx.AddPhotograph(layout, picture, QStringLiteral("Harbour at dusk"));
        const qint64 third =
            fx.AddItem(QStringLiteral("Third Coach"), QStringLiteral("19990101"), QStringLiteral("C"), QString());
        for (qint64 item : {full, plain, third})
            PlaceOnLayout(fx, layout, item);

        // A spotting group with two sightings of the long item.
        group = AddCollection(fx, QStringLiteral("Club outings"), 2);
        const qint64 york = AddItemTo(fx, group, QStringLiteral("York visit"), QStringLiteral("20230312"));
        const qint64 crewe = AddItemTo(fx, group, QStringLiteral("Crewe visit"), QStringLiteral("20230401"));
        Spot(fx, york, full, QStringLiteral("14:05"), QStringLiteral("on the turntable"));
        Spot(fx, crewe, full, QStringLiteral("11:00"), QStringLiteral("in the works"));

        fx.Db().Execute(QStringLiteral("INSERT INTO Reminders (ReminderDate, Reminder, Actioned) VALUES "
                                       "('20230312', 'Renew the insurance', 0)"));
        fx.Db().Execute(QStringLiteral("INSERT INTO ContactDetails (GroupID, Name, TelHome) VALUES (0, "
                                       "'Alice Adams', '01872 555')"));
    }
    void TearDown() override { RailkeepReportorium::ResetLibrary(); }

    QString Clause() const
    {
        return QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC").arg(fx.CollectionID());
    }

    // Runs one catalogue entry as its caller does; mode is the collection type.
    std::shared_ptr<Report> Launch(const QString& entryName, qint32 mode, const QString& sql,
                                   const QString& title = QStringLiteral("All reports"))
    {
        reports.SetMainAppPath(fx.Folder());
        reports.SetFunctionType(mode);
        auto entry = reports.Item(entryName);
        EXPECT_NE(entry, nullptr) << entryName.toStdString();
        if (!entry)
            return nullptr;
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        auto report = entry->Report();
        report->Get<TextControl>(QStringLiteral("lblReportTitle")).SetText(title);
        // The collection's own caption for the alarm code, as the chooser sets it.
        if (report->HasMember(QStringLiteral("lblAlarmCode")))
            report->Get<TextControl>(QStringLiteral("lblAlarmCode")).SetText(kCaption);
        entry->SetSQL(sql);
        return report;
    }

    std::shared_ptr<Report> RunCustom()
    {
        reports.SetMainAppPath(fx.Folder());
        reports.SetFunctionType(4);
        auto entry = reports.Item(QStringLiteral("Custom Inventory"));
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->SetUseSearchForm(true);
        entry->SetItemsSelected(false);
        entry->SetSQLInventoryWhereClause(QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1").arg(fx.CollectionID()));
        entry->SetCollectionID(static_cast<qint32>(fx.CollectionID()));
        entry->SetAscDesc(QStringLiteral("ASC"));
        entry->SetFormColor(QStringLiteral("D8E9E7"));
        entry->SetInventorySQL(QLatin1String(kItemColumns) +
                               QStringLiteral("Items.OriginalDateAnnual, IIf(IsNull([amount]),'(none)',[amount]) AS "
                                              "TrueAmount, Report_Present_Valuations.AmountUpper, Medium.Medium ") +
                               ItemsFrom(QStringLiteral("LEFT JOIN Report_Present_Valuations ON Items.ID = "
                                                        "Report_Present_Valuations.PennetID")));
        const ChosenFields designer({"Title", "InventoryNumber", "AlarmCode", "OriginalDate", "GeneralNotes"},
                                    {"Title", "Inventory Number", "Alarm Code", "Date", "Notes"},
                                    QStringLiteral("Insurance list"));
        auto report = RailkeepReportorium::CreateLayout(QStringLiteral("rptCustomInventory"));
        report->Run();
        return report;
    }

    // Every report of the catalogue over the fixture.
    QList<Printed> RunAll()
    {
        const QString summary = SummaryQueryWith(Clause());
        const QStringList item{kTitle, kInventoryNumber, kAlarmCode};
        const QStringList withCaption{kTitle, kInventoryNumber, kAlarmCode, kCaption};
        const struct {
            const char* entry;
            qint32 mode;
            QString sql;
            QStringList values;
        } runs[] = {
            {"Summary", 4, summary, withCaption},
            {"Summary without pictures", 4, summary, withCaption},
            {"Detail", 4, summary, item},
            {"List", 4, summary, {kTitle, kInventoryNumber}},
            {"Current Valuation", 4, ValuationDetailQueryWith(Clause()), {kTitle, kInventoryNumber}},
            {"Valuation History", 4, summary, {kTitle, kInventoryNumber}},
            {"Costs", 4, summary, {kTitle}},
            {"Layout Summary", 1, SummaryOf(layouts), {kTitle, QStringLiteral("Harbour Branch")}},
            {"Layout Summary without pictures", 1, SummaryOf(layouts), {kTitle, QStringLiteral("Harbour Branch")}},
            {"Spotting Summary", 2, SummaryOf(group, QStringLiteral("OriginalDate, Title")), {kTitle}},
            {"Spotting Summary without pictures", 2, SummaryOf(group, QStringLiteral("OriginalDate, Title")), {kTitle}},
            {"Spotted Summary", 3, SummaryOf(fx.CollectionID()), withCaption},
            {"Spotted Summary without pictures", 3, SummaryOf(fx.CollectionID()), withCaption},
            {"Library",
             4,
             QStringLiteral("SELECT * FROM Artists Where Artists.COLLECTIONID = %1 ORDER BY Name")
                 .arg(fx.CollectionID()),
             {QStringLiteral("Hornby")}},
            {"Library without pictures",
             4,
             QStringLiteral("SELECT * FROM Artists Where Artists.COLLECTIONID = %1 ORDER BY Name")
                 .arg(fx.CollectionID()),
             {QStringLiteral("Hornby")}},
            {"Contacts", 0, QStringLiteral("SELECT * FROM ContactDetails Order By Name"), {"Alice Adams"}},
            {"Diary",
             0,
             QStringLiteral("SELECT * FROM Reminders Where ReminderDate BETWEEN '20230301' And '20230331' Order By "
                            "ReminderDate"),
             {"Renew the insurance"}},
        };
        QList<Printed> printed;
        for (const auto& run : runs) {
            SCOPED_TRACE(run.entry);
            Printed p;
            p.entry = QLatin1String(run.entry);
            p.title = QStringLiteral("All reports");
            p.values = run.values;
            p.report = Launch(p.entry, run.mode, run.sql);
            if (!p.report)
                continue;
            p.pages = PageTexts(*p.report, fx.TempFile(QStringLiteral("report.pdf")));
            printed << p;
        }
        Printed custom;
        custom.entry = QStringLiteral("Custom Inventory");
        custom.title = QStringLiteral("Insurance list");
        custom.values = item;
        custom.report = RunCustom();
        custom.pages = PageTexts(*custom.report, fx.TempFile(QStringLiteral("custom.pdf")));
        printed << custom;
        return printed;
    }

    static QString WithoutSpaces(QString text)
    {
        static const QRegularExpression space(QStringLiteral("\\s+"));
        return text.remove(space);
    }

    // A page's text without its first line (the page header's title) and its
    // "N of M".
    static QString Body(const QString& page)
    {
        QStringList lines = page.split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
            lines.removeFirst();
        if (!lines.isEmpty())
            lines.removeFirst();
        static const QRegularExpression count(QStringLiteral("^\\s*\\d+\\s+of\\s+\\d+\\s*$"));
        lines.removeIf([](const QString& line) { return count.match(line).hasMatch() || line.trimmed().isEmpty(); });
        return lines.join(QLatin1Char('\n'));
    }

    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
    qint64 full = 0, plain = 0, layouts = 0, group = 0;
};

TEST_F(AllReportsTest, NoPageIsBlank)
{
    const QList<Printed> printed = RunAll();
    ASSERT_EQ(printed.size(), 18);
    for (const Printed& p : printed) {
        SCOPED_TRACE(p.entry.toStdString());
        ASSERT_FALSE(p.pages.isEmpty());
        EXPECT_EQ(p.pages.size(), p.report->Pages().Count());
        for (int i = 0; i < p.pages.size(); ++i)
            EXPECT_FALSE(Body(p.pages.at(i)).trimmed().isEmpty())
                << "page " << i + 1 << " of " << p.pages.size() << " holds only its header and footer:\n"
                << p.pages.at(i).toStdString();
    }
}

TEST_F(AllReportsTest, EveryValuePrintsWholeAndTheNoteOnce)
{
    const QStringList words = NoteWords();
    for (const Printed& p : RunAll()) {
        SCOPED_TRACE(p.entry.toStdString());
        const QString text = WithoutSpaces(p.pages.join(QString()));
        for (const QString& value : p.values)
            EXPECT_TRUE(text.contains(WithoutSpaces(value))) << value.toStdString() << " is not whole in:\n"
                                                             << p.pages.join(QStringLiteral("\n----\n")).toStdString();
        // Where the note prints, every word of it prints once, in order.
        if (!text.contains(words.first()))
            continue;
        const QString all = p.pages.join(QLatin1Char('\n'));
        int missing = 0, repeated = 0;
        for (const QString& word : words) {
            const int n = Occurrences(all, word);
            missing += n == 0 ? 1 : 0;
            repeated += n > 1 ? 1 : 0;
        }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(repeated, 0);
        EXPECT_TRUE(InOrder(all, words));
    }
}

// Where each line of text is inked on the page, in twips.
struct Ink {
    QRectF rect;
    QString text;
};

QList<Ink> InkOf(const platform::report::Page& page)
{
    QList<Ink> inks;
    for (const PageItem& item : page.Items()) {
        if (item.kind != PageItem::Kind::Text)
            continue;
        const QFontMetricsF metrics(item.font.ToQFont());
        for (const auto& line : item.lines) {
            if (line.text.trimmed().isEmpty())
                continue;
            const double width = metrics.horizontalAdvance(line.text);
            double left = item.rect.left();
            if (item.alignment == Alignment::Right)
                left = item.rect.left() + item.rect.width() - width;
            else if (item.alignment == Alignment::Center)
                left = item.rect.left() + (item.rect.width() - width) / 2;
            inks.append({QRectF(left, item.rect.top() + line.top, width, line.height), line.text});
        }
    }
    return inks;
}

TEST_F(AllReportsTest, NoTextRunsIntoItsNeighbourOrPastItsBox)
{
    for (const Printed& p : RunAll()) {
        SCOPED_TRACE(p.entry.toStdString());
        for (int n = 0; n < p.report->Pages().Count(); ++n) {
            const auto& page = p.report->Pages().Item(n);
            // Every line stays inside its box.
            for (const PageItem& item : page.Items()) {
                if (item.kind != PageItem::Kind::Text)
                    continue;
                const QFontMetricsF metrics(item.font.ToQFont());
                for (const auto& line : item.lines)
                    EXPECT_LE(metrics.horizontalAdvance(line.text), item.rect.width() + 1)
                        << "\"" << line.text.toStdString() << "\" is wider than its box on page " << n + 1;
            }
            // No two lines on one row touch: a word's width apart at least.
            const QList<Ink> inks = InkOf(page);
            for (int i = 0; i < inks.size(); ++i)
                for (int j = i + 1; j < inks.size(); ++j) {
                    const QRectF& a = inks[i].rect;
                    const QRectF& b = inks[j].rect;
                    const double rowOverlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
                    if (rowOverlap < 60)
                        continue;
                    const double gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right());
                    EXPECT_GE(gap, 40) << "\"" << inks[i].text.toStdString() << "\" and \""
                                       << inks[j].text.toStdString() << "\" touch on page " << n + 1;
                }
        }
    }
}

// A step that names a control its layout lacks is passed over at run time
// (the field stays blank) and leaves error 438 with the layout's and the
// control's name in the trace: every layout runs over the filled catalogue,
// and those whose steps differ by collection mode or option run once more
// the other way, the custom inventory report with every part shown.
TEST_F(AllReportsTest, EveryLayoutStepFindsTheControlItNames)
{
    PassedOverTrace trace;
    EXPECT_EQ(RunAll().size(), 18);
    Launch(QStringLiteral("Detail"), 3, SummaryQueryWith(Clause()));
    Launch(QStringLiteral("Costs"), 2, SummaryQueryWith(Clause()));
    auto& library = RailkeepReportorium::Library();
    library.showImage = library.showCostSchedule = library.showValuationHistory = true;
    library.showCaptions = library.showCurrentValue = true;
    EXPECT_GT(RunCustom()->Pages().Count(), 0);

    const QStringList missing = trace.LinesWith(QStringLiteral("Error 438 "));
    EXPECT_TRUE(missing.isEmpty()) << "steps that found no control of the name they set:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

// What that check sees: a Detail layout whose date field has another name.
// The report still prints, the date is blank, and the trace names the step's
// failure for each item.
TEST_F(AllReportsTest, AStepThatFindsNoControlIsPassedOverWithATrace)
{
    reports.SetMainAppPath(fx.Folder());
    reports.SetFunctionType(4);
    reports.Item(QStringLiteral("Detail"))->SetCustomDate(QStringLiteral("Short Date"));
    auto layout = RailkeepReportorium::CreateLayout(QStringLiteral("rptInventory"));
    layout->GetSection(QStringLiteral("Detail")).Controls().Remove(QStringLiteral("txtOriginalDate"));
    layout->Get<platform::report::DataControl>(QStringLiteral("DataControl1")).SetSource(SummaryQueryWith(Clause()));

    PassedOverTrace trace;
    layout->Run();
    const QString text = PageTexts(*layout, fx.TempFile(QStringLiteral("misnamed.pdf"))).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Plain Wagon"))) << text.toStdString();
    const QStringList lines = trace.LinesWith(QStringLiteral("Error 438 (rptInventory.txtOriginalDate)"));
    const int items =
        fx.Db()
            .Scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE CollectionID = ?"), {fx.CollectionID()})
            .toInt();
    ASSERT_EQ(lines.size(), items) << trace.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.first().startsWith(QLatin1String("ReportLayout::Guarded passed over:")))
        << lines.first().toStdString();
}

TEST_F(AllReportsTest, InJapaneseNoDateHoldsAMonthName)
{
    LocaleScope japanese(QLocale(QLocale::Japanese, QLocale::Japan));
    const QString march12 = platform::FormatShortDate(QDate(2023, 3, 12));
    for (const Printed& p : RunAll()) {
        SCOPED_TRACE(p.entry.toStdString());
        const QString text = p.pages.join(QLatin1Char('\n'));
        EXPECT_FALSE(text.contains(QStringLiteral("月"))) << text.toStdString();
    }
    // The stored dates print in the Japanese short form.
    EXPECT_EQ(march12, QStringLiteral("2023/03/12"));
    auto diary = reports.Item(QStringLiteral("Diary"))->Report();
    EXPECT_TRUE(diary->Pages().Item(0).Texts().join(QLatin1Char('\n')).contains(march12));
}

// A layout whose notes are empty: each heading and the item list close up
// under the last box that holds text.
TEST_F(AllReportsTest, EmptyNoteBoxesCloseUpUnderTheLastBoxThatIsNotEmpty)
{
    fx.Db().Execute(
        QStringLiteral("UPDATE Items SET GeneralNotes = 'One line of notes' WHERE Title = 'Harbour Branch'"));
    for (const char* name : {"Layout Summary", "Layout Summary without pictures"}) {
        SCOPED_TRACE(name);
        auto report = Launch(QLatin1String(name), 1, SummaryOf(layouts));
        ASSERT_EQ(report->Pages().Count(), 1);
        const auto& page = report->Pages().Item(0);
        auto find = [&](const QString& text) -> const PageItem* {
            for (const PageItem& item : page.Items())
                if (item.kind == PageItem::Kind::Text && item.Text() == text)
                    return &item;
            return nullptr;
        };
        const PageItem* notes = find(QStringLiteral("One line of notes"));
        const PageItem* details = find(QStringLiteral("Dimension Details"));
        const PageItem* heading = find(QStringLiteral("Layout Items"));
        ASSERT_TRUE(notes && details && heading);

        // The designed gaps: note box to the next heading 141, heading to its
        // box 426, box to the list's heading 283; the empty boxes take no room.
        EXPECT_EQ(details->rect.top(), notes->rect.top() + notes->rect.height() + 141);
        EXPECT_EQ(heading->rect.top(), details->rect.top() + 426 + 283);
        // The three items sit under it, on the same page.
        for (const QString& title : {kTitle, QStringLiteral("Plain Wagon"), QStringLiteral("Third Coach")})
            EXPECT_NE(find(title), nullptr) << title.toStdString();
    }
}

}  // namespace
