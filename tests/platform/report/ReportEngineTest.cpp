// The engine's run: pages, groups, growth, subreports and names.
#include "ReportFixture.h"

#include "platform/core/Values.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace platform::report;
using namespace reporttest;

namespace {

// Runs whole reports over a small fixture database and checks the pages that come out. The tests
// add rows, build a report, change its sections and controls or connect handlers to its signals,
// call Run, and then read either the page items or the text of an exported PDF. Page items give
// places, kinds and fonts; the PDF text shows order and completeness. Handlers capture locals by
// reference, so these must live until the last run. Settings made on a report last into its next
// run, so some tests run one report several times. The helper here numbers its words, as in word0
// word1 word2, so that a lost or moved word is noticed.
QString Repeat(const QString& word, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QStringLiteral("%1%2").arg(word).arg(i);
    return words.join(QLatin1Char(' '));
}

// Every page has to show the final total, which is known only once the last row has been placed,
// so the first page too depends on the end of the run.
TEST(ReportEngineTest, SixtyRowsNumberEveryPageOfTheTotal)
{
    FixtureDatabase db;
    for (int i = 1; i <= 60; ++i)
        db.AddThing(QStringLiteral("Thing %1").arg(i), i % 4);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    // Sixty rows of 700 twips need 42000 twips, more than twice the height of an A4 sheet (16838),
    // so the run gives at least three pages.
    report->GetSection(QStringLiteral("Detail")).SetHeight(700);
    report->Run();
    const int n = report->Pages().Count();
    ASSERT_GE(n, 3);

    const QStringList pages = PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("numbers.pdf")));
    ASSERT_EQ(pages.size(), n);
    for (int p = 0; p < n; ++p)
        EXPECT_TRUE(pages[p].contains(QStringLiteral("%1 of %2").arg(p + 1).arg(n))) << pages[p].toStdString();
    // Every row printed once, in order.
    const QString all = pages.join(QLatin1Char('\n'));
    int from = 0;
    for (int i = 1; i <= 60; ++i) {
        // The line break in the search text keeps "Thing 1" from matching "Thing 10". Searching
        // from the previous hit makes a row printed ahead of its predecessor fail.
        const int at = all.indexOf(QStringLiteral("Thing %1\n").arg(i), from);
        ASSERT_GE(at, 0) << i;
        from = at;
    }
}

TEST(ReportEngineTest, GroupFootersPrintOnceAfterTheLastRowOfTheirGroup)
{
    FixtureDatabase db;
    // Rows 0 and 1 form group 1, rows 2 to 4 group 2 and row 5 group 3, so the groups end after
    // Row1, Row4 and Row5.
    const int keys[] = {1, 1, 2, 2, 2, 3};
    for (int i = 0; i < 6; ++i)
        db.AddThing(QStringLiteral("Row%1").arg(i), keys[i]);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY GroupKey, ID"));
    // The designed whole-report group, and a group on GroupKey inserted at run
    // time between it and the detail, as the custom report does.
    auto& outerHeader = report->InsertSection(1, SectionType::GroupHeader, QStringLiteral("GroupHeader1"), 0);
    // The header inserted at 1 has pushed the detail to 2, so position 3 lies directly after the
    // detail and before the page footer.
    auto& outerFooter = report->InsertSection(3, SectionType::GroupFooter, QStringLiteral("GroupFooter1"), 300);
    outerFooter.Controls().AddLabel(QStringLiteral("lblEnd"), 0, 0, 3000, 283).SetCaption(QStringLiteral("AllDone"));
    const int p = 2;  // the detail's position
    auto& header = report->InsertSection(p, SectionType::GroupHeader, QStringLiteral("Things.GroupKeyHeader"), 350);
    // The group names its column with the table in front, while the field txtKey uses the bare
    // column name; both have to find the same column.
    header.SetDataField(QStringLiteral("Things.GroupKey"));
    header.SetGrpKeepTogether(1);
    header.Controls().AddField(QStringLiteral("txtKey"), 0, 0, 3000, 283).SetDataField(QStringLiteral("GroupKey"));
    // The group header now stands at p and the detail at p + 1, so p + 2 puts this footer directly
    // after the detail and inside GroupFooter1.
    auto& footer = report->InsertSection(p + 2, SectionType::GroupFooter, QStringLiteral("Things.GroupKeyFooter"), 350);
    auto& end = footer.Controls().AddField(QStringLiteral("txtGroupEnd"), 0, 0, 3000, 283);
    // A group's end shows only when the next row brings another key, yet the footer must still
    // read the last row of the group it closes. For group 1 that gives EndOf1AfterRow1; reading
    // the row ahead would give EndOf2AfterRow2.
    QObject::connect(&footer, &Section::Format, [&] {
        end.SetText(QStringLiteral("EndOf%1After%2")
                        .arg(report->FieldValue(QStringLiteral("GroupKey")).toInt())
                        .arg(report->FieldValue(QStringLiteral("Name")).toString()));
    });
    // The order is checked before the run, so a wrong insert position is told apart from a fault
    // in printing.
    QStringList order;
    for (const auto& s : report->Sections())
        order << s->Name();
    EXPECT_EQ(order, (QStringList{"PageHeader", "GroupHeader1", "Things.GroupKeyHeader", "Detail",
                                  "Things.GroupKeyFooter", "GroupFooter1", "PageFooter"}));
    (void)outerHeader;

    report->Run();
    const QStringList words = Words(PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("groups.pdf"))).join(' '));
    // The list compares whole words, so looking for Row1 does not hit EndOf1AfterRow1.
    auto pos = [&](const QString& w) { return words.indexOf(w); };
    for (const char* w : {"EndOf1AfterRow1", "EndOf2AfterRow4", "EndOf3AfterRow5"})
        EXPECT_EQ(words.count(QLatin1String(w)), 1) << w;
    // The outer group has no data field and so never breaks between rows; its footer comes once,
    // at the end of the report.
    EXPECT_EQ(words.count(QStringLiteral("AllDone")), 1);
    EXPECT_LT(pos("Row1"), pos("EndOf1AfterRow1"));
    EXPECT_LT(pos("EndOf1AfterRow1"), pos("Row2"));
    EXPECT_LT(pos("Row4"), pos("EndOf2AfterRow4"));
    EXPECT_LT(pos("EndOf2AfterRow4"), pos("Row5"));
    EXPECT_LT(pos("EndOf3AfterRow5"), pos("AllDone"));
}

// The section list may still change while ReportStart is handled, because no row has been laid out
// yet. Once rows are being formatted, adding a section raises an error.
TEST(ReportEngineTest, StartHandlersMayAddGroupSectionsButRowHandlersMayNot)
{
    FixtureDatabase db;
    const int keys[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i)
        db.AddThing(QStringLiteral("Row%1").arg(i), keys[i]);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY GroupKey, ID"));
    QObject::connect(report.get(), &Report::ReportStart, [&] {
        // This report has no outer group, so the detail follows the page header directly. After
        // the header is inserted at 1 the detail is at 2 and the footer belongs at 3, which is p +
        // 2.
        const int p = 1;  // the detail's position
        auto& header = report->InsertSection(p, SectionType::GroupHeader, QStringLiteral("KeyHeader"), 350);
        header.SetDataField(QStringLiteral("GroupKey"));
        header.Controls().AddField(QStringLiteral("txtKey"), 0, 0, 3000, 283).SetDataField(QStringLiteral("GroupKey"));
        auto& footer = report->InsertSection(p + 2, SectionType::GroupFooter, QStringLiteral("KeyFooter"), 350);
        footer.Controls().AddLabel(QStringLiteral("lblKeyEnd"), 0, 0, 3000, 283).SetCaption(QStringLiteral("KeyEnd"));
    });
    bool refused = false;
    // The handler catches the error itself, so the run goes on to its end and the pages can be
    // checked afterwards. Only the expected error number sets the flag.
    QObject::connect(&report->GetSection(QStringLiteral("Detail")), &Section::Format, [&] {
        try {
            report->AddSection(SectionType::GroupFooter, QStringLiteral("Late"), 100);
        } catch (const platform::ComError& e) {
            refused = e.Number() == errors::kInvalidCall;
        }
    });
    report->Run();
    EXPECT_TRUE(refused);
    const QStringList words = Words(PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("started.pdf"))).join(' '));
    // The keys 1, 1, 2 make two groups, each with its own footer.
    EXPECT_EQ(words.count(QStringLiteral("KeyEnd")), 2);
    // The search gives the first KeyEnd, which closes group 1, so it has to lie between Row1 and
    // Row2, the first row of group 2.
    EXPECT_LT(words.indexOf(QStringLiteral("Row1")), words.indexOf(QStringLiteral("KeyEnd")));
    EXPECT_LT(words.indexOf(QStringLiteral("KeyEnd")), words.indexOf(QStringLiteral("Row2")));
}

TEST(ReportEngineTest, DetailTallerThanAPageSplitsWithNothingLost)
{
    FixtureDatabase db;
    db.AddThing(QStringLiteral("First"), 1);
    db.AddThing(QStringLiteral("Second"), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    auto& detail = report->GetSection(QStringLiteral("Detail"));
    // Taller than an A4 sheet of 16838 twips, so a row cannot fit on one page even when it starts
    // at the top and has to be split.
    detail.SetHeight(17610);
    // Places a marker every 600 twips from 600 to 17400, which makes 29 in each row, so that a
    // strip lost or printed twice at a page break shows as a missing or repeated word.
    for (int top = 600; top < 17610; top += 600) {
        auto& f = detail.Controls().AddField(QStringLiteral("txtAt%1").arg(top), 0, top, 4000, 283);
        f.SetDataField(QStringLiteral("Name"));
        // The field already holds the row's Name when Format is raised, so the handler turns First
        // into Firstat600. The column is put in afresh for each row; otherwise the suffixes would
        // pile up. The loop's position is captured by value because it changes, while the
        // reference leads to the control itself and outlives the loop body.
        QObject::connect(&detail, &Section::Format,
                         [&f, top] { f.SetText(QStringLiteral("%1at%2").arg(f.Text()).arg(top)); });
    }
    // A shape near the end of the tall detail has no words, so the loop over the page items at the
    // end of the test is what checks its place.
    auto& band = detail.Controls().AddShape(QStringLiteral("Shape1"), 0, 17000, 9600, 425);
    band.SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    report->Run();
    EXPECT_GE(report->Pages().Count(), 3);

    const QStringList words = Words(PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("tall.pdf"))).join(' '));
    // Positions must rise strictly through both rows. A word that is not found gives -1, which is
    // not greater than any earlier position, so it fails here too.
    int last = -1;
    for (const QString name : {"First", "Second"})
        for (int top = 600; top < 17610; top += 600) {
            const QString w = QStringLiteral("%1at%2").arg(name).arg(top);
            const int at = words.indexOf(w);
            ASSERT_GT(at, last) << w.toStdString();
            EXPECT_EQ(words.count(w), 1) << w.toStdString();
            last = at;
        }
    // No item is placed over the page footer or off the paper.
    for (const auto& page : report->Pages())
        for (const auto& item : page.Items())
            EXPECT_LE(item.rect.bottom(), page.PaperTwips().height() - report->PageSetup().bottomMargin);
}

TEST(ReportEngineTest, GrowingFieldPushesTheControlsBelowItDown)
{
    FixtureDatabase db;
    // The cut at 5000 characters falls inside word638 and leaves word63 as the last piece. The
    // check at the end splits the same cut text, so it expects that piece as well.
    const QString longText = Repeat(QStringLiteral("word"), 800).left(5000);
    db.AddThing(QStringLiteral("Long"), 1, longText);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    auto& detail = report->GetSection(QStringLiteral("Detail"));
    detail.Controls().AddField(QStringLiteral("txtBelow"), 5000, 400, 4000, 283).SetText(QStringLiteral("BelowNotes"));
    detail.Controls().AddField(QStringLiteral("txtBeside"), 0, 400, 800, 283).SetText(QStringLiteral("Beside"));
    report->Run();

    // Places as (page, top), so that they compare across pages.
    std::pair<int, int> notesEnd{-1, 0}, below{-1, 0}, beside{-1, 0};
    QSet<int> pagesWithNotes;
    for (int p = 0; p < report->Pages().Count(); ++p)
        for (const auto& item : report->Pages().Item(p).Items()) {
            // The long text is printed as one item on each page it reaches. Pages are walked in
            // order, so notesEnd is left holding the bottom of the last piece.
            if (item.Text().startsWith(QLatin1String("word"))) {
                pagesWithNotes.insert(p);
                // The edge is added up because QRect::bottom() gives top + height - 1, one less
                // than where the next control may start.
                notesEnd = {p, item.rect.top() + item.rect.height()};
            }
            if (item.Text() == QLatin1String("BelowNotes"))
                below = {p, item.rect.top()};
            if (item.Text() == QLatin1String("Beside"))
                beside = {p, item.rect.top()};
        }
    EXPECT_GE(pagesWithNotes.size(), 2);
    // A page of -1 means that the text was found on no page.
    ASSERT_GE(below.first, 0);
    // Pairs compare by page first and by top only on the same page, so (2, 300) counts as lower
    // than (1, 9000).
    EXPECT_GE(below, notesEnd);
    // A control lower down in another column moves too: whatever lies below
    // the top edge of a growing control's bottom moves down with it.
    EXPECT_GE(beside, notesEnd);

    // Every word of the text is printed, in order.
    const QStringList printed = Words(PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("grow.pdf"))).join(' '));
    // The exported text also holds headings and other fields; only words beginning with "word"
    // belong to the long text.
    QStringList notes;
    for (const QString& w : printed)
        if (w.startsWith(QLatin1String("word")))
            notes << w;
    EXPECT_EQ(notes, Words(longText));
}

TEST(ReportEngineTest, SubreportRunsPerParentRowAndPrintsItsFooterWithoutRows)
{
    FixtureDatabase db;
    // AddThing returns the new row's ID. Children carry that ID as their GroupKey, while parents
    // have 0, which is how the two queries below tell them apart.
    const int withChildren = db.AddThing(QStringLiteral("Parent"), 0);
    const int without = db.AddThing(QStringLiteral("Lonely"), 0);
    db.AddThing(QStringLiteral("ChildA"), withChildren);
    db.AddThing(QStringLiteral("ChildB"), withChildren);

    auto child = std::make_shared<Report>();
    child->SetName(QStringLiteral("rptChildren"));
    // A report placed inside another prints no page header of its own, so this caption must not
    // turn up in the result.
    child->AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 300)
        .Controls()
        .AddLabel(QStringLiteral("lblNeverPrinted"), 0, 0, 2000, 283)
        .SetCaption(QStringLiteral("ChildPageHeader"));
    child->AddSection(SectionType::GroupHeader, QStringLiteral("GroupHeader1"), 0);
    auto& childDetail = child->AddSection(SectionType::Detail, QStringLiteral("Detail"), 300);
    auto& childData = childDetail.Controls().AddDataControl(QStringLiteral("DataControl1"));
    childDetail.Controls().AddField(QStringLiteral("txtName"), 200, 0, 3000, 283).SetDataField(QStringLiteral("Name"));
    auto& childFooter = child->AddSection(SectionType::GroupFooter, QStringLiteral("GroupFooter1"), 300);
    auto& count = childFooter.Controls().AddField(QStringLiteral("txtCount"), 200, 0, 3000, 283);
    child->AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 300);
    int starts = 0, rows = 0;
    // The one child report is run again for each parent row, so the count has to go back to zero
    // at every start; otherwise the second footer would still count the children of the first row.
    QObject::connect(child.get(), &Report::ReportStart, [&] {
        ++starts;
        rows = 0;
        childData.SetDatabase(db.Database());
    });
    QObject::connect(&childDetail, &Section::Format, [&] { ++rows; });
    // The footer is formatted after the child's rows, so the count is complete by then. With no
    // rows it still prints, as Children0.
    QObject::connect(&childFooter, &Section::Format, [&] { count.SetText(QStringLiteral("Children%1").arg(rows)); });

    auto parent = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things WHERE GroupKey = 0 ORDER BY ID"));
    auto& detail = parent->GetSection(QStringLiteral("Detail"));
    auto& sub = detail.Controls().AddSubReport(QStringLiteral("SubReport1"), 0, 300, 9000, 300);
    QObject::connect(parent.get(), &Report::ReportStart, [&] { sub.SetReport(child); });
    // The parent's Format is raised before the child runs for that row, so the source set here
    // selects the children of the row being printed. Set any later, the child would run with the
    // query of the row before.
    QObject::connect(&detail, &Section::Format, [&] {
        auto& source = parent->Get<SubReport>(QStringLiteral("subreport1"))
                           .Report()
                           ->Get<DataControl>(QStringLiteral("DataControl1"));
        source.SetSource(QStringLiteral("SELECT * FROM Things WHERE GroupKey = %1 ORDER BY Name")
                             .arg(platform::ToLong(parent->FieldValue(QStringLiteral("ID")))));
    });
    parent->Run();
    // One start for each of the two parent rows, including the one without children.
    EXPECT_EQ(starts, 2);

    const QStringList words = Words(PdfPagesOf(parent->Pages(), db.TempFile(QStringLiteral("sub.pdf"))).join(' '));
    const QStringList expected{"Parent", "ChildA", "ChildB", "Children2", "Lonely", "Children0"};
    int last = -1;
    for (const QString& w : expected) {
        // Searching from last + 1 checks the order but allows other words in between, such as
        // notes or page texts.
        const int at = words.indexOf(w, last + 1);
        ASSERT_GT(at, last) << w.toStdString();
        last = at;
    }
    EXPECT_FALSE(words.contains(QStringLiteral("ChildPageHeader")));
    Q_UNUSED(without);
}

TEST(ReportEngineTest, NewPageAfterEachRecordGivesOneRecordPerPage)
{
    FixtureDatabase db;
    for (int i = 1; i <= 5; ++i)
        db.AddThing(QStringLiteral("Solo%1").arg(i), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    // The value 2 asks for a new page after each detail. The last record must not open an empty
    // sixth page.
    report->Get<Section>(QStringLiteral("DETAIL")).SetNewPage(2);
    // A page header field bound to a column shows the page's row.
    auto& header = report->GetSection(QStringLiteral("PageHeader"));
    auto& heading = header.Controls().AddField(QStringLiteral("txtTitle"), 0, 0, 3000, 283);
    heading.SetDataField(QStringLiteral("Name"));
    // The heading is filled from the row that opens the page before its Format is raised, so the
    // handler only puts a word in front: HeadSolo1 on page 1.
    QObject::connect(&header, &Section::Format, [&] { heading.SetText(QStringLiteral("Head") + heading.Text()); });
    report->Run();
    const QStringList pages = PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("solo.pdf")));
    ASSERT_EQ(pages.size(), 5);
    for (int p = 0; p < 5; ++p) {
        const QStringList words = Words(pages[p]);
        EXPECT_TRUE(words.contains(QStringLiteral("Solo%1").arg(p + 1)));
        EXPECT_TRUE(words.contains(QStringLiteral("HeadSolo%1").arg(p + 1)));
        // The anchor leaves HeadSolo1 out of the count, so exactly one record is found on each
        // page.
        EXPECT_EQ(words.filter(QRegularExpression(QStringLiteral("^Solo"))).size(), 1);
    }
    // The setting stays with the report object into the next run, until changed.
    report->Run();
    EXPECT_EQ(report->Pages().Count(), 5);
    // Without the forced breaks the five short rows fit on one page, which shows that the setting
    // alone made the five pages.
    report->GetSection(QStringLiteral("Detail")).SetNewPage(0);
    report->Run();
    EXPECT_EQ(report->Pages().Count(), 1);
}

TEST(ReportEngineTest, NamesAreFoundWithoutRegardToCaseAndMissingOnesRaise)
{
    FixtureDatabase db;
    auto report = MakeThingsReport(db, QString());
    auto& sub = report->GetSection(QStringLiteral("Detail"))
                    .Controls()
                    .AddSubReport(QStringLiteral("SubReport1"), 0, 0, 100, 100);
    // Addresses are compared, so the lookup has to return the very same control and not an equal
    // copy.
    EXPECT_EQ(&report->Get<SubReport>(QStringLiteral("Subreport1")), &sub);
    EXPECT_EQ(&report->Get<Field>(QStringLiteral("LBLREPORTTITLE")),
              &report->Get<Field>(QStringLiteral("lblReportTitle")));
    EXPECT_EQ(&report->Get<Section>(QStringLiteral("pagefooter")), &report->GetSection(QStringLiteral("PageFooter")));
    // Texts of fields and captions of labels alike, by name.
    report->Get<TextControl>(QStringLiteral("label2")).SetText(QStringLiteral("out of"));
    EXPECT_EQ(report->Get<Label>(QStringLiteral("Label2")).Caption(), QStringLiteral("out of"));

    struct Case {
        std::function<void()> call;
        qint32 number;
    };
    // The expected numbers keep three failures apart: 438 for a name the report or section does
    // not have, 13 for a control that exists but is of another kind, as txtName is no label, and 5
    // for an identifier the engine cannot create.
    const Case cases[] = {
        {[&] { report->Get<Field>(QStringLiteral("lblSigned")).SetText(QStringLiteral("x")); }, 438},
        {[&] { report->GetSection(QStringLiteral("GroupFooter1")).SetVisible(false); }, 438},
        {[&] { report->GetSection(QStringLiteral("Detail")).Get<Label>(QStringLiteral("nothing")); }, 438},
        {[&] { report->Get<Label>(QStringLiteral("txtName")); }, 13},
        {[&] { report->GetSection(QStringLiteral("Detail")).Controls().Add(QStringLiteral("DDActiveReports.Gadget")); },
         5},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only when the call raised nothing. The failure is recorded and the loop goes
            // on with the remaining cases.
            ADD_FAILURE() << "no error for case " << c.number;
        } catch (const platform::ComError& e) {
            EXPECT_EQ(e.Number(), c.number) << e.Description().toStdString();
        }
    }
    // Run-time controls by the engine's identifiers; their Top reads back as set.
    auto& added = report->GetSection(QStringLiteral("Detail")).Controls().Add(QStringLiteral("DDActiveReports.Field"));
    added.SetTop(2850);
    EXPECT_EQ(added.Kind(), ControlKind::Field);
    // Top has to come back exactly as set, so that a caller can place the next control from it:
    // 2850 + 400 = 3250.
    EXPECT_EQ(added.Top() + 400, 3250);
    EXPECT_EQ(
        report->GetSection(QStringLiteral("Detail")).Controls().Add(QStringLiteral("DDActiveReports.CheckBox")).Kind(),
        ControlKind::CheckBox);
}

TEST(ReportEngineTest, EveryKindOfControlCanBeHidden)
{
    FixtureDatabase db;
    auto report = MakeThingsReport(db, QString());  // no rows: headers and footers only
    auto& header = report->GetSection(QStringLiteral("PageHeader"));
    // Makes room for all the controls; the lowest, the subreport, ends at 2500 + 300 = 2800.
    header.SetHeight(3000);
    auto& controls = header.Controls();
    controls.AddField(QStringLiteral("txtShown"), 0, 500, 2000, 283).SetText(QStringLiteral("FieldText"));
    controls.AddLabel(QStringLiteral("lblShown"), 2000, 500, 2000, 283).SetCaption(QStringLiteral("LabelText"));
    controls.AddLine(QStringLiteral("lineVH"), 0, 900, 9000, 900);
    controls.AddShape(QStringLiteral("Shape1"), 0, 1000, 9000, 400).SetBackColor(QColor(0xE0, 0xE0, 0xE0));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    controls.AddPicture(QStringLiteral("Image1"), 0, 1500, 1000, 500).SetPicture(image);
    controls.AddCheckBox(QStringLiteral("chkShown"), 0, 2100, 2000, 283).SetValue(true);
    // The child has neither data nor detail; its report header alone is enough to show that it
    // ran.
    auto child = std::make_shared<Report>();
    child->AddSection(SectionType::ReportHeader, QStringLiteral("ReportHeader"), 300)
        .Controls()
        .AddLabel(QStringLiteral("lblChild"), 0, 0, 2000, 283)
        .SetCaption(QStringLiteral("ChildText"));
    controls.AddSubReport(QStringLiteral("SubReport1"), 0, 2500, 9000, 300).SetReport(child);
    const QStringList names{"txtShown", "lblShown", "lineVH", "Shape1", "Image1", "chkShown", "SubReport1"};

    // Runs the report afresh and returns the kinds and the joined texts of the first page, so the
    // same look is taken before and after hiding.
    auto printed = [&] {
        report->Run();
        QSet<int> kinds;
        QStringList texts;
        for (const auto& item : report->Pages().Item(0).Items()) {
            kinds.insert(static_cast<int>(item.kind));
            texts << item.Text();
        }
        return std::make_pair(kinds, texts.join(QLatin1Char(' ')));
    };
    // This first run proves that each control does print; without it, the absence checked later
    // could have other causes.
    const auto shown = printed();
    for (auto kind : {PageItem::Kind::Line, PageItem::Kind::Rectangle, PageItem::Kind::Image, PageItem::Kind::CheckBox})
        EXPECT_TRUE(shown.first.contains(static_cast<int>(kind)));
    for (const char* text : {"FieldText", "LabelText", "ChildText"})
        EXPECT_TRUE(shown.second.contains(QLatin1String(text))) << text;

    // The untyped Get returns what all controls have in common, so one loop hides every kind.
    for (const QString& name : names)
        report->Get(name).SetVisible(false);
    const auto hidden = printed();
    for (auto kind : {PageItem::Kind::Line, PageItem::Kind::Rectangle, PageItem::Kind::Image, PageItem::Kind::CheckBox})
        EXPECT_FALSE(hidden.first.contains(static_cast<int>(kind)));
    for (const char* text : {"FieldText", "LabelText", "ChildText"})
        EXPECT_FALSE(hidden.second.contains(QLatin1String(text))) << text;
    // A text that was not hidden is still there, so an empty page cannot pass as success.
    EXPECT_TRUE(hidden.second.contains(QLatin1String("Things")));
}

TEST(ReportEngineTest, HandlersReadNullApartFromEmptyAndBindCheckBoxes)
{
    FixtureDatabase db;
    // An invalid QVariant is stored as null and an empty QString as an empty text; the handler has
    // to see the difference.
    db.AddThing(QStringLiteral("HasNull"), 1, QVariant(), true);
    db.AddThing(QStringLiteral("HasEmpty"), 1, QString(), false);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    auto& detail = report->GetSection(QStringLiteral("Detail"));
    auto& box = detail.Controls().AddCheckBox(QStringLiteral("chkDone"), 0, 300, 2000, 283);
    box.SetDataField(QStringLiteral("Done"));
    QStringList seen;
    QList<bool> ticks;
    QObject::connect(&detail, &Section::Format, [&] {
        const QVariant notes = report->FieldValue(QStringLiteral("notes"));
        // The quotes make an empty text visible as '' in the list, apart from the word null.
        seen << (platform::IsNull(notes) ? QStringLiteral("null") : QStringLiteral("'%1'").arg(notes.toString()));
        // The check box is bound to Done and already holds this row's value when Format is raised.
        ticks << box.Value();
        // Italic switched on at run time for one row only.
        report->Get<Field>(QStringLiteral("txtName")).Font().SetItalic(platform::IsNull(notes));
    });
    report->Run();
    EXPECT_EQ(seen, (QStringList{"null", "''"}));
    EXPECT_EQ(ticks, (QList<bool>{true, false}));
    // Each printed item keeps the font it was printed with, so switching italic off for the second
    // row must not reach back to the first.
    QList<bool> italics;
    for (const auto& item : report->Pages().Item(0).Items())
        if (item.Text().startsWith(QLatin1String("Has")))
            italics << item.font.Italic();
    EXPECT_EQ(italics, (QList<bool>{true, false}));
    // A field bound to a column the rows lack prints nothing; a handler that
    // reads such a column raises.
    auto& unbound = detail.Controls().AddField(QStringLiteral("txtMissing"), 3000, 300, 2000, 283);
    // This text stands in the field before it is bound; the binding has to clear it even though
    // the rows have no such column.
    unbound.SetText(QStringLiteral("design text"));
    unbound.SetDataField(QStringLiteral("NoSuchColumn"));
    report->Run();
    EXPECT_FALSE(report->Pages().Item(0).Texts().contains(QStringLiteral("design text")));
    QObject::connect(&detail, &Section::Format, [&] { report->FieldValue(QStringLiteral("NoSuchColumn")); });
    // The error raised inside the handler passes through the signal and ends the run at its
    // caller.
    EXPECT_THROW(report->Run(), platform::ComError);
}

TEST(ReportEngineTest, APageHeaderTallerThanThePageStillEnds)
{
    FixtureDatabase db;
    for (int i = 0; i < 3; ++i)
        db.AddThing(QStringLiteral("Row%1").arg(i), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    // The header alone is taller than an A4 sheet and leaves no room for rows. The run still has
    // to move on by at least one row per page, or it would open new pages without end; three rows
    // thus allow at most three pages.
    report->GetSection(QStringLiteral("PageHeader")).SetHeight(20000);
    report->Run();
    EXPECT_GE(report->Pages().Count(), 1);
    EXPECT_LE(report->Pages().Count(), 3);
}

TEST(ReportEngineTest, FailuresReachTheCallerAndCancelDropsThePages)
{
    FixtureDatabase db;
    for (int i = 0; i < 30; ++i)
        db.AddThing(QStringLiteral("Row%1").arg(i), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    report->Run();
    ASSERT_GT(report->Pages().Count(), 0);

    // A bad record source: the error reaches Run's caller, the old pages go.
    report->Get<DataControl>(QStringLiteral("DataControl1")).SetSource(QStringLiteral("SELECT * FROM NoSuchTable"));
    EXPECT_THROW(report->Run(), platform::ComError);
    // A failed run leaves no pages behind, so a caller cannot mistake the pages of the earlier run
    // for new ones.
    EXPECT_EQ(report->Pages().Count(), 0);

    // The run's connection only reads: a record source that writes fails and
    // changes nothing.
    report->Get<DataControl>(QStringLiteral("DataControl1")).SetSource(QStringLiteral("DELETE FROM Things"));
    EXPECT_THROW(report->Run(), platform::ComError);
    // All thirty rows are still there, counted through the fixture and not through the report.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM Things")).toInt(), 30);

    // A wrong password is refused, and the password never shows in the error
    // nor in the data control's connection text.
    auto& data = report->Get<DataControl>(QStringLiteral("DataControl1"));
    data.SetSource(QStringLiteral("SELECT * FROM Things"));
    platform::db::KeyedFile wrong = db.Database();
    // The wrong key contains the word searched for below, so it would be noticed if it got into
    // the connection text or the error.
    wrong.key = QStringLiteral("wrong-secret");
    data.SetDatabase(wrong);
    EXPECT_FALSE(data.ConnectionString().contains(QLatin1String("secret"))) << data.ConnectionString().toStdString();
    try {
        report->Run();
        ADD_FAILURE() << "a wrong password opened the database";
    } catch (const platform::ComError& e) {
        EXPECT_FALSE(e.Description().contains(QLatin1String("secret")));
    }
    // A connection text that carries the password is refused, never taken apart.
    data.SetConnectionString(QStringLiteral("Data Source=") + db.Path() +
                             QStringLiteral(";Jet OLEDB:Database Password=fixture-secret"));
    try {
        report->Run();
        ADD_FAILURE() << "a connection text with a password was taken apart";
    } catch (const platform::ComError& e) {
        EXPECT_FALSE(e.Description().contains(QLatin1String("secret")));
    }
    // Sets the working database again, since the runs below have to succeed.
    data.SetDatabase(db.Database());

    // Handlers that let pending events run, and one that cancels half-way.
    int rows = 0;
    auto& detail = report->GetSection(QStringLiteral("Detail"));
    auto connection = QObject::connect(&detail, &Section::Format, [&] {
        QCoreApplication::processEvents();
        // Cancelling at the tenth of thirty rows must keep an eleventh from being formatted, so
        // the counter stays at 10, and the pages already made are dropped.
        if (++rows == 10)
            report->Cancel();
    });
    report->Run();
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(report->Pages().Count(), 0);
    QObject::disconnect(connection);

    // Texts and visibility set by callers stay between runs.
    report->Get<Field>(QStringLiteral("lblReportTitle")).SetText(QStringLiteral("Kept title"));
    report->Get<Field>(QStringLiteral("txtNotes")).SetVisible(false);
    // Two runs in a row show that a run neither resets these settings at its start nor at its end.
    report->Run();
    report->Run();
    EXPECT_EQ(report->Pages().Item(0).Texts().first(), QStringLiteral("Kept title"));
    EXPECT_FALSE(report->Get<Field>(QStringLiteral("txtNotes")).Visible());
}

}  // namespace

TEST(ReportEngineTest, NoPageHoldsOnlyTheHeaderAndFooter)
{
    FixtureDatabase db;
    for (int i = 1; i <= 3; ++i)
        db.AddThing(QStringLiteral("Tall%1").arg(i), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    auto& detail = report->GetSection(QStringLiteral("Detail"));
    // Taller than the page body, with print only near its top.
    detail.SetHeight(17610);
    // Each row is split because of its height, but its lower part holds nothing to print and must
    // not become a page of its own. With and without a forced break, three rows therefore give
    // three pages.
    for (const int newPage : {0, 2}) {
        // Adds the current setting to any failure message, as both rounds run the same checks.
        SCOPED_TRACE(newPage);
        detail.SetNewPage(newPage);
        report->Run();
        const QStringList pages = PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("tall.pdf")));
        // Stops the test on a wrong count, because the loop below reads the pages by index.
        ASSERT_EQ(pages.size(), 3);
        for (int p = 0; p < 3; ++p)
            EXPECT_TRUE(Words(pages[p]).contains(QStringLiteral("Tall%1").arg(p + 1))) << pages[p].toStdString();
    }
    // A report without rows still prints its one page.
    auto empty = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things WHERE ID < 0"));
    empty->Run();
    EXPECT_EQ(empty->Pages().Count(), 1);
}

TEST(ReportEngineTest, ShrinkingAndHiddenControlsCloseUpWhatLiesBelow)
{
    FixtureDatabase db;
    db.AddThing(QStringLiteral("Row"), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    auto& detail = report->GetSection(QStringLiteral("Detail"));
    detail.SetHeight(4000);
    // Two boxes side by side reach from 1000 to 3000, with the line and the label just under both.
    // What lies below can move up only as far as the box that gives up least allows.
    auto& left = detail.Controls().AddField(QStringLiteral("txtLeft"), 0, 1000, 4000, 2000);
    auto& right = detail.Controls().AddField(QStringLiteral("txtRight"), 5000, 1000, 4000, 2000);
    for (Field* f : {&left, &right})
        f->SetCanShrink(true);
    auto& rule = detail.Controls().AddLine(QStringLiteral("Line1"), 0, 3050, 9000, 3050);
    auto& below = detail.Controls().AddLabel(QStringLiteral("lblBelow"), 0, 3100, 3000, 283);
    below.SetCaption(QStringLiteral("Below"));
    // Runs the report with the settings of the moment and returns the top of the first item with
    // this text on the first page, or -1 if there is none. Settings must therefore be changed
    // before the call.
    auto topOf = [&](const QString& text) {
        report->Run();
        for (const auto& item : report->Pages().Item(0).Items())
            if (item.Text() == text)
                return item.rect.top();
        return -1;
    };
    // Measures where the label prints when nothing shrinks. The place on the page includes what is
    // printed above the detail, so it is not simply 3100. Shrinking is switched on again before
    // the cases below.
    const int designed = [&] {
        left.SetCanShrink(false);
        right.SetCanShrink(false);
        const int top = topOf(QStringLiteral("Below"));
        left.SetCanShrink(true);
        right.SetCanShrink(true);
        return top;
    }();
    ASSERT_GT(designed, 0);
    (void)rule;

    // One line in the left box, the right one empty: the shorter move counts.
    left.SetText(QStringLiteral("One line"));
    right.SetText(QString());
    // The height of one line depends on the font, so it is taken from a run and not written down
    // as a number.
    int lineHeight = 0;
    report->Run();
    for (const auto& item : report->Pages().Item(0).Items())
        if (item.Text() == QLatin1String("One line"))
            lineHeight = item.rect.height();
    ASSERT_GT(lineHeight, 0);
    // If a line were 240 high, the left box would give up 1760 and the empty right one 2000; the
    // label then moves up by 1760, the smaller of the two.
    EXPECT_EQ(topOf(QStringLiteral("Below")), designed - (2000 - lineHeight));
    // Both empty: everything below moves up by the whole box.
    left.SetText(QString());
    EXPECT_EQ(topOf(QStringLiteral("Below")), designed - 2000);
    // Hidden boxes give their height back too, whatever they hold.
    left.SetText(QStringLiteral("Hidden"));
    // The left box has text again, so only its being hidden can explain that its whole height is
    // given back.
    left.SetVisible(false);
    right.SetVisible(false);
    EXPECT_EQ(topOf(QStringLiteral("Below")), designed - 2000);
    // A box that keeps its height holds what lies below it in place.
    right.SetVisible(true);
    // The right box is visible and still empty, but may not shrink, so it gives up nothing. The
    // smaller of 2000 and 0 is 0, and the label returns to its designed place.
    right.SetCanShrink(false);
    EXPECT_EQ(topOf(QStringLiteral("Below")), designed);
}
