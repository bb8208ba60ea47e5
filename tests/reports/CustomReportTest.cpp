// The custom inventory report: its record source and group sections from the
// designer's order terms, its rows and options, the totals box, grouping,
// the designer window itself and the definition class. PDFs are read back
// with pdftotext.
#include "ItemReportQueries.h"
#include "LinkSummaryFixture.h"
#include "data/ReportQueries.h"

#include "reports/CCustomReport.h"
#include "reports/CReports.h"
#include "reports/CustomInventoryChoices.h"
#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"
#include "reports/frmCustomInventory.h"
#include "reports/frmReportDisplay.h"
#include "reports/rptCustomInventory.h"

#include "platform/report/ReportViewer.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace RailkeepReportorium;
using namespace platform::report;
using namespace reportoriumtest;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// Stands in for the designer: any order terms, not only entry 0.
class StubDesigner : public CustomInventoryChoices {
public:
    // Installs itself as the current choices for as long as it lives. Build() takes no designer
    // argument, so this registration is the only way the report gets to the stub, and the stub
    // must exist before the layout is made.
    StubDesigner() : m_previous(CurrentCustomInventoryChoices()) { SetCustomInventoryChoices(this); }
    // Puts the earlier choices back, so stubs must end in the reverse order of their creation.
    // Keeping each one local to a block or loop pass ensures that.
    ~StubDesigner() override { SetCustomInventoryChoices(m_previous); }

    // Matched to the captions by position: fields[i] is printed under captions[i].
    QStringList fields;
    QStringList captions;
    // Six slots, as the real designer returns; an empty string marks an unused slot.
    QStringList order = QStringList(6, QString());
    QString title = QStringLiteral("My Trains");
    std::optional<QString> clause;  // the clause the terms make unless set

    QStringList ReturnFieldArray() const override { return fields; }
    QStringList ReturnCaptionArray() const override { return captions; }
    QStringList ReturnValuationArray() const override { return {}; }
    QStringList ReturnOrderByArray() const override { return order; }
    QString ReturnValuationWhereClause() const override { return QString(); }
    // Joins the filled slots in order: "Location.Location" and "Items.Title" give "ORDER BY
    // Location.Location, Items.Title". With every slot empty the result is an empty string without
    // the keywords. No direction is added here; the one handed to the catalogue shows up after the
    // last term in the finished statement.
    QString ReturnValuationOrderByClause() const override
    {
        if (clause)
            return *clause;
        QStringList terms;
        for (const QString& t : order)
            if (!t.isEmpty())
                terms << t;
        return terms.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    QString ReportTitle() const override { return title; }
    // Stays false even in the tests that expect group sections: those follow from the order terms
    // alone.
    bool ReportDisplayGroupBy() const override { return false; }
    // Also false while the totals box is expected; the tests switch that on through the library's
    // showCurrentValue.
    bool ReportDisplayValuations() const override { return false; }

private:
    // Not owned, only remembered for the destructor.
    CustomInventoryChoices* m_previous;
};

// Shared ground for the report and designer tests: a fresh collection database and a catalogue
// that is given its settings by HandOver(). Those settings end up in the Library() object, which
// the tests also change directly, so a flag set by a test must be set after HandOver() and before
// the report is built.
class CustomReportTest : public ::testing::Test {
protected:
    // The catalogue settings as the search dialog hands them over.
    void HandOver(qint32 mode = 4, const QString& direction = QStringLiteral("ASC"))
    {
        reports.SetMainAppPath(fx.Folder());
        reports.SetFunctionType(mode);
        auto entry = reports.Item(QStringLiteral("Custom Inventory"));
        entry->SetSQLConnectionObject(&fx.Db());
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->SetUseSearchForm(true);
        // No selection is offered by default, so the designer opens on all items with its
        // selection choice disabled. The where clause is handed over all the same and reaches the
        // statement only when useSelection is set.
        entry->SetItemsSelected(false);
        entry->SetSQLInventoryWhereClause(Where());
        entry->SetCollectionID(static_cast<qint32>(fx.CollectionID()));
        entry->SetAscDesc(direction);
        entry->SetFormColor(QStringLiteral("D8E9E7"));
        // The bare statement; the report itself appends the collection or selection condition and
        // then the order.
        entry->SetInventorySQL(ReportQueries::CustomInventory());
    }
    QString Where() const
    {
        // Starts with a space of its own. The statement expected for a selection adds another
        // before it, and since sources are compared as exact strings, both spaces count.
        return QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 AND Items.ID = 1").arg(fx.CollectionID());
    }

    // A fresh report run through the stub.
    std::shared_ptr<Report> Build()
    {
        // A new layout for each call, because the sections and rows depend on the stub and the
        // library flags in force at that moment. A ComError raised on the way passes through to
        // the caller, which the refusal checks rely on.
        auto report = CreateLayout(QStringLiteral("rptCustomInventory"));
        report->Run();
        return report;
    }
    static QStringList SectionNames(const Report& report)
    {
        // Names in report order, so nesting can be read off the list: group headers run from outer
        // to inner before Detail, and their footers come back in reverse after it.
        QStringList names;
        for (const auto& s : report.Sections())
            names << s->Name();
        return names;
    }
    void AddCaption(const QString& field, const QString& caption)
    {
        // Adds a row without looking for an existing one, so the same field can be given two
        // captions; the designer tests use this to get a duplicate.
        fx.Db().Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES (?, ?, ?)"),
                        {field, caption, fx.CollectionID()});
    }
    void SetLocation(qint64 item, const QString& location)
    {
        // Adds a new location row even when the text already exists. Two items that are to share a
        // location must therefore not both go through here.
        fx.Db().Execute(QStringLiteral("INSERT INTO Location (Location, CollectionID) VALUES (?, ?)"),
                        {location, fx.CollectionID()});
        // Picks up the row just added by its highest ID, so nothing may be inserted into Location
        // between the two statements.
        fx.Db().Execute(QStringLiteral("UPDATE Items SET Location = (SELECT MAX(ID) FROM Location) WHERE ID = ?"),
                        {item});
    }

    void TearDown() override
    {
        // The designer outlives its closing, so it has to be unloaded here or its fields and ticks
        // would carry over into the next test.
        reports.UnloadCustomInventoryForm();
        // The window is deleted by a posted event, and no event loop runs between tests to deliver
        // it. Sending it now destroys the window while the database and the catalogue still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Declared before the catalogue and so destroyed after it: the catalogue holds a plain pointer
    // to this fixture's connection.
    CollectionFixture fx;
    CReports reports;
};

// Checks the statement text and the section list for none, one and two order terms, then that
// altered terms, clauses or directions stop the build before any statement runs.
TEST_F(CustomReportTest, RecordSourceAndGroupSectionsFollowTheOrderTerms)
{
    fx.AddItem(QStringLiteral("Mallard"), QStringLiteral("19380303"), QStringLiteral("C"));
    HandOver(4, QStringLiteral("DESC"));
    // The trailing space belongs to the expected text: without order terms the source ends in it,
    // and with them ORDER BY follows directly.
    const QString base =
        ReportQueries::CustomInventory() + QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ").arg(fx.CollectionID());
    // Each order term adds one header and footer pair inside GroupHeader1, the first term
    // outermost. The direction appears once, after the last term, so in "Location.Location,
    // Items.Title DESC" only the title runs downwards.
    const struct {
        QStringList terms;
        bool selection;
        QString source;
        QStringList sections;
        QStringList groupColumns;
    } cases[] = {
        {{}, false, base, {"PageHeader", "GroupHeader1", "Detail", "GroupFooter1", "PageFooter"}, {}},
        {{"Items.Title"},
         false,
         base + QStringLiteral("ORDER BY Items.Title DESC"),
         {"PageHeader", "GroupHeader1", "Items.TitleHeader", "Detail", "Items.TitleFooter", "GroupFooter1",
          "PageFooter"},
         {"Title"}},
        {{"Location.Location", "Items.Title"},
         false,
         base + QStringLiteral("ORDER BY Location.Location, Items.Title DESC"),
         {"PageHeader", "GroupHeader1", "Location.LocationHeader", "Items.TitleHeader", "Detail", "Items.TitleFooter",
          "Location.LocationFooter", "GroupFooter1", "PageFooter"},
         {"Location", "Title"}},
        {{"Category.Category", "OriginalDate"},
         true,
         ReportQueries::CustomInventory() + QLatin1Char(' ') + Where() +
             QStringLiteral(" ORDER BY Category.Category, OriginalDate DESC"),
         {"PageHeader", "GroupHeader1", "Category.CategoryHeader", "OriginalDateHeader", "Detail", "OriginalDateFooter",
          "Category.CategoryFooter", "GroupFooter1", "PageFooter"},
         {"Category", "OriginalDate"}},
    };
    for (const auto& c : cases) {
        StubDesigner stub;
        stub.fields = {QStringLiteral("Title")};
        stub.captions = {QStringLiteral("Name")};
        // Fills the leading slots only; the rest stay empty and must yield neither a group nor a
        // term.
        for (int i = 0; i < c.terms.size(); ++i)
            stub.order[i] = c.terms[i];
        Library().useSelection = c.selection;
        auto report = Build();
        SCOPED_TRACE(c.terms.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(report->Get<DataControl>(QStringLiteral("DataControl1")).Source(), c.source);
        EXPECT_EQ(SectionNames(*report), c.sections);
        QStringList columns;
        // GroupHeader1 has no data field and is passed over, which leaves the groups made from
        // terms. Their field is the bare column: "Location.Location" groups on "Location", while
        // "OriginalDate" has no table part to drop.
        for (const auto& s : report->Sections())
            if (s->Type() == SectionType::GroupHeader && !s->DataField().isEmpty()) {
                columns << s->DataField();
                EXPECT_EQ(s->GrpKeepTogether(), 1);
                // The group headers take no room on the page; they only mark where a group starts.
                EXPECT_EQ(s->Height(), 0);
            }
        EXPECT_EQ(columns, c.groupColumns);
        EXPECT_EQ(report->Pages().Count(), 1);
        // Margins and print width must add up to the same total however many groups are inserted.
        EXPECT_EQ(report->PageSetup().leftMargin + report->PrintWidth() + report->PageSetup().rightMargin, 11640);
    }
    // Library() is shared beyond this test, and the last case left the selection switched on.
    Library().useSelection = false;

    // Only the designer's columns and directions reach the statement.
    {
        // Text tacked on to a known column makes the whole term unknown, and the build throws
        // instead of passing it on.
        StubDesigner stub;
        stub.fields = {QStringLiteral("Title")};
        stub.order[0] = QStringLiteral("Items.Title; DELETE FROM Items");
        EXPECT_THROW(Build(), platform::ComError);
        stub.order[0] = QStringLiteral("Items.Title");
        // The slots still say Items.Title, so this clause names a column that the terms do not.
        stub.clause = QStringLiteral("ORDER BY Items.ID");
        EXPECT_THROW(Build(), platform::ComError);
    }
    {
        StubDesigner stub;
        stub.fields = {QStringLiteral("Title")};
        stub.order[0] = QStringLiteral("Items.Title");
        // The direction is checked as well, even when it is put into the library directly and not
        // through the catalogue.
        Library().ascDesc = QStringLiteral("ASC; DELETE FROM Items");
        EXPECT_THROW(Build(), platform::ComError);
    }
    // The one item added at the start is still there, so none of the appended DELETE statements
    // ran.
    EXPECT_EQ(fx.Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(), 1);
}

// Checks the position and kind of each row's control in the Detail section, with and without
// captions and image, and then the printed text.
TEST_F(CustomReportTest, RowsTakeTheirPlacesAndYesNoFieldsPrintAsCheckBoxes)
{
    const qint64 id = fx.AddItem(QStringLiteral("Mallard"), QStringLiteral("19380303"), QStringLiteral("C"));
    // Yes is stored as -1 in these columns.
    fx.Db().Execute(QStringLiteral("UPDATE Items SET Archived = -1, Signed = -1 WHERE ID = ?"), {id});
    HandOver();
    // Without captions the values move left from 3100 to 500, the place the captions would have
    // had. An image pushes the first row down by 2700, from 150 to 2850.
    const struct {
        bool captions;
        bool image;
        int firstTop;
        int valueLeft;
    } cases[] = {{true, false, 150, 3100}, {false, false, 150, 500}, {true, true, 2850, 3100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "captions " << c.captions << " image " << c.image);
        StubDesigner stub;
        stub.fields = {QStringLiteral("Title"), QStringLiteral("Archived"), QStringLiteral("OriginalDateAnnual"),
                       QStringLiteral("Signed")};
        stub.captions = {QStringLiteral("Name"), QStringLiteral("Retired"), QString(), QStringLiteral("Signed")};
        Library().showCaptions = c.captions;
        Library().showImage = c.image;
        auto report = Build();
        const Section& detail = report->GetSection(QStringLiteral("Detail"));
        QList<const Control*> values;
        QList<const Field*> captions;
        // Separates the rows made for the chosen fields from the controls the layout has anyway.
        // Those without a data field, and the two amount fields, are fixed; among them only the
        // lblCaption ones are kept, as the row captions. The lists hold plain pointers into the
        // report, so it must outlive them.
        for (const auto& control : detail.Controls()) {
            if (control->DataField().isEmpty() || control->DataField() == QLatin1String("TrueAmount") ||
                control->DataField() == QLatin1String("AmountUpper")) {
                if (control->Name().startsWith(QLatin1String("lblCaption")))
                    captions << static_cast<const Field*>(control.get());
                continue;
            }
            values << control.get();
        }
        // An assertion that stops the test, because the checks below index all four entries.
        ASSERT_EQ(values.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // Rows are 400 apart: 150, 550, 950 and 1350 without an image, 2850 to 4050 with one.
            EXPECT_EQ(values[i]->Top(), c.firstTop + 400 * i);
            EXPECT_EQ(values[i]->Left(), c.valueLeft);
        }
        // The kind goes by the field, not by the stored value: Archived and OriginalDateAnnual
        // become check boxes, Signed does not, though it too holds -1.
        EXPECT_EQ(values[1]->Kind(), ControlKind::CheckBox);
        EXPECT_EQ(values[2]->Kind(), ControlKind::CheckBox);
        EXPECT_EQ(values[0]->Kind(), ControlKind::Field);
        EXPECT_EQ(values[3]->Kind(), ControlKind::Field);  // a yes/no column, yet text
        EXPECT_EQ(values[0]->Width(), 7000);
        if (c.captions) {
            ASSERT_EQ(captions.size(), 4);
            // The report adds the colon to the caption, but not to an empty one, which would
            // otherwise print a lone colon.
            EXPECT_EQ(captions[0]->Text(), QStringLiteral("Name:"));
            EXPECT_EQ(captions[2]->Text(), QString());  // an empty caption stays empty
            EXPECT_EQ(captions[1]->Top(), c.firstTop + 400);
            EXPECT_EQ(captions[1]->Left(), 500);
            EXPECT_TRUE(captions[1]->Font().Bold());
        } else {
            EXPECT_TRUE(captions.isEmpty());
        }
        // The spacer sits one row height below the four rows: 150 + 1600 + 400 = 2150, or 4850
        // with the image.
        EXPECT_EQ(report->Get(QStringLiteral("lblSpacer")).Top(), c.firstTop + 1600 + 400);
        EXPECT_EQ(report->Get(QStringLiteral("Image1")).Visible(), c.image);
        // The valuation controls remain in the layout and can be fetched by name; they are only
        // made invisible. The names must match the layout's own spelling.
        for (const char* hidden : {"lblCUrrentValuation", "txtValue", "SubReport1", "SubReport2", "lblVHDate",
                                   "lblCostSchedule", "lblValuationHistory"})
            EXPECT_FALSE(report->Get(QLatin1String(hidden)).Visible()) << hidden;
        EXPECT_FALSE(report->GetSection(QStringLiteral("GroupFooter1")).Visible());
        const QString text = PdfTextOf(*report, fx.TempFile(QStringLiteral("rows.pdf")));
        EXPECT_TRUE(InOrder(text, {QStringLiteral("My Trains"), QStringLiteral("Mallard")})) << text.toStdString();
        // Compares two truth values, so it fails both when a caption is missing and when one is
        // printed although captions are off.
        EXPECT_EQ(c.captions, text.contains(QStringLiteral("Retired:"))) << text.toStdString();
    }
}

// Uses one range, one item without a valuation and one with cents, so that the sums show whether
// the upper amount, the missing amount and the fractions are each handled.
TEST_F(CustomReportTest, TheTotalsBoxSumsAmountsRangesAndUnvaluedItemsInEveryLocale)
{
    const qint64 range = fx.AddItem(QStringLiteral("Alpha"), QStringLiteral("19380303"), QStringLiteral("C"));
    // The two numbers are the lower and upper amount, and the final flag marks the valuation as
    // the current one.
    fx.AddValuation(range, QStringLiteral("20240101"), 100, 300, QStringLiteral("Insurance"), true);
    fx.AddItem(QStringLiteral("Beta"), QStringLiteral("19380303"), QStringLiteral("C"));
    const qint64 small = fx.AddItem(QStringLiteral("Gamma"), QStringLiteral("19380303"), QStringLiteral("C"));
    // The upper amount of 0.40 is expected to be disregarded: the item prints as 0.10 alone and
    // adds 0.10 to all three sums.
    fx.AddValuation(small, QStringLiteral("20240101"), 0.10, 0.40, QStringLiteral("Insurance"), true);
    HandOver();
    for (const QLocale& locale : TotalsLocales()) {
        LocaleScope scope(locale);
        StubDesigner stub;
        stub.fields = {QStringLiteral("Title")};
        stub.captions = {QStringLiteral("Name")};
        // Without an order term the row order would not be fixed, and the checks below depend on
        // Alpha, Beta, Gamma.
        stub.order[0] = QStringLiteral("Items.Title");
        // This flag turns on both the value line of each item and the totals box.
        Library().showCurrentValue = true;
        auto report = Build();
        const QString text = PdfTextOf(*report, fx.TempFile(QStringLiteral("totals.pdf")));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(InOrder(text, {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
        EXPECT_TRUE(
            InOrder(text, {Money(100) + QStringLiteral(" to ") + Money(300), QStringLiteral("(none)"), Money(0.10)}));
        EXPECT_FALSE(text.contains(Money(0.40)));
        // Lowest 100.10, average 200 + 0.10, highest 300 + 0.10; items: lowest
        // 0.10, average 200.10 over all three items, highest 300.
        EXPECT_TRUE(InOrder(text, {QStringLiteral("Current Valuation Summary"), Money(100.10), Money(200.10),
                                   Money(300.10), Money(0.10), Money(66.70), Money(300)}));
    }

    // Nothing valued: the lowest item is 0, not -1.
    fx.Db().Execute(QStringLiteral("DELETE FROM ValuationHistory"));
    {
        StubDesigner stub;
        stub.fields = {QStringLiteral("Title")};
        Library().showCurrentValue = true;
        auto report = Build();
        const QString text = PdfTextOf(*report, fx.TempFile(QStringLiteral("none.pdf")));
        // The box has six figures, three sums and three per item, and each must be 0. The items
        // themselves print no zero amount.
        EXPECT_EQ(Occurrences(text, Money(0)), 6) << text.toStdString();
        EXPECT_FALSE(text.contains(Money(-1))) << text.toStdString();
    }

    // Layouts, spotting groups and inventories list their items without the totals box.
    const char* headings[] = {"Layout Items", "Spotting Items", "Spotted Dates"};
    // The mode picks the heading, headings[mode - 1]. Each of the three items prints it once,
    // hence the count of 3.
    for (int mode = 1; mode <= 3; ++mode) {
        HandOver(mode);
        StubDesigner stub;
        stub.fields = {QStringLiteral("Title")};
        Library().showCurrentValue = true;
        // One flag serves all modes: in mode 4 it prints the valuation history, in the others the
        // related items, which matches the changing text of the designer's check box. The current
        // value flag is set too, to show that these modes ignore it.
        Library().showValuationHistory = true;
        auto report = Build();
        const QString text = PdfTextOf(*report, fx.TempFile(QStringLiteral("mode.pdf")));
        EXPECT_EQ(Occurrences(text, QLatin1String(headings[mode - 1])), 3) << mode << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Current Valuation Summary"))) << mode;
        EXPECT_FALSE(text.contains(QStringLiteral("Amount"))) << mode;
    }
}

// Counts group starts by listening to the location header while the report runs, since that header
// has no height and leaves nothing in the PDF to count.
TEST_F(CustomReportTest, GroupingByLocationStartsOneGroupPerLocation)
{
    const qint64 a = fx.AddItem(QStringLiteral("Mallard"), QStringLiteral("19380303"), QStringLiteral("C"));
    const qint64 b = fx.AddItem(QStringLiteral("Duchess"), QStringLiteral("19380303"), QStringLiteral("C"));
    const qint64 c = fx.AddItem(QStringLiteral("Atlantic"), QStringLiteral("19380303"), QStringLiteral("C"));
    // Zeta is stored before Attic, so the expected order can only come from sorting by name and
    // not from the row IDs.
    SetLocation(a, QStringLiteral("Zeta Shelf"));
    SetLocation(b, QStringLiteral("Attic Box"));
    // Gives the third item the row made for the second. A SetLocation() call would add another
    // Attic Box row instead of sharing this one.
    fx.Db().Execute(QStringLiteral("UPDATE Items SET Location = (SELECT MAX(ID) FROM Location) WHERE ID = ?"), {c});
    HandOver();
    StubDesigner stub;
    stub.fields = {QStringLiteral("Location"), QStringLiteral("Title")};
    stub.captions = {QStringLiteral("Place"), QStringLiteral("Name")};
    stub.order[0] = QStringLiteral("Location.Location");
    // Build() would run the report at once; here the handlers must be connected between creating
    // and running it.
    auto report = CreateLayout(QStringLiteral("rptCustomInventory"));
    QStringList groups;
    // The location header is added for the order term and is looked up by name only once the
    // report has started, hence a connection made inside another.
    QObject::connect(report.get(), &Report::ReportStart, [&] {
        QObject::connect(&report->GetSection(QStringLiteral("Location.LocationHeader")), &Section::Format,
                         [&] { groups << report->FieldValue(QStringLiteral("Location")).toString(); });
    });
    report->Run();
    // Three items but two entries: Duchess and Atlantic fall into the same group.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Attic Box"), QStringLiteral("Zeta Shelf")}));
    const QString text = PdfTextOf(*report, fx.TempFile(QStringLiteral("groups.pdf")));
    EXPECT_TRUE(InOrder(text, {QStringLiteral("Attic Box"), QStringLiteral("Zeta Shelf")})) << text.toStdString();
    // Once for each of the two items there, from the Location field in their rows; the group
    // header adds no text.
    EXPECT_EQ(Occurrences(text, QStringLiteral("Attic Box")), 2) << text.toStdString();
}

// ---- the designer window

class CustomReportDesignerTest : public CustomReportTest {
protected:
    // Captions decide which fields the designer offers and under what name. Title is entered twice
    // to show that the repeat is skipped, and ValuationAmount has a caption but is expected in
    // none of the lists.
    void SetUp() override
    {
        for (const auto& [field, caption] :
             std::initializer_list<std::pair<const char*, const char*>>{{"Title", "Name"},
                                                                        {"Location", "Shelf"},
                                                                        {"Archived", "Retired"},
                                                                        {"OriginalDate", "Built"},
                                                                        {"GeneralNotes", "Notes"},
                                                                        {"Signage", "Markings"},
                                                                        {"DimensionsUnits", "Units"},
                                                                        {"OriginalDateApprox", "Built Roughly"},
                                                                        {"ValuationAmount", "Value"},
                                                                        {"AlarmCode", "Alarm"},
                                                                        {"Title", "Name"}})
            AddCaption(QLatin1String(field), QLatin1String(caption));
    }
    // Opens the designer through the catalogue and acts inside it.
    void Open(const std::function<void(frmCustomInventory&)>& step)
    {
        // The designer is modal, so the call that opens it returns only after it closes. The step
        // is therefore registered first and runs while the window is open.
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmCustomInventory"), [&](QDialog& d) {
            step(static_cast<frmCustomInventory&>(d));
            // Closes the window if the step left it open; otherwise the opening call would not
            // return.
            if (d.isVisible())
                static_cast<frmCustomInventory&>(d).cmdClose->click();
        });
        reports.Item(QStringLiteral("Custom Inventory"))->InitialiseInventoryForm();
        EXPECT_EQ(runner.Shown(), 1);
    }
    static QStringList Texts(const QTreeWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0);
        return texts;
    }
    static QStringList ComboTexts(const QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    static void Select(QTreeWidget* list, const QString& text)
    {
        // Without a match the current item stays as it was, so a misspelt caption makes the next
        // button click act on the earlier choice.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == text)
                list->setCurrentItem(list->topLevelItem(i));
    }
};

// Opens the designer once per mode and compares the offered fields, the order list, the starting
// order and the options that change with the mode.
TEST_F(CustomReportDesignerTest, TheFieldsOnOfferAndTheOrderFollowTheReportMode)
{
    // Lists are sorted by caption, not by field name. Mode 1 lacks Built Roughly, mode 3 lacks
    // Units, and mode 2 also drops Alarm and Shelf and starts ordered by date. The order list is
    // shorter than the field list throughout: Notes, Markings, Retired and Built Roughly cannot be
    // sorted by.
    const struct {
        qint32 mode;
        QStringList fields;
        QStringList combo;
        QString order;
        QString historyBox;
        bool currentValueShown;
    } cases[] = {
        {4,
         {"Alarm", "Built", "Built Roughly", "Markings", "Name", "Notes", "Retired", "Shelf", "Units"},
         {"Alarm", "Built", "Name", "Shelf", "Units"},
         "Items.Title",
         "Show Valuation History",
         true},
        {1,
         {"Alarm", "Built", "Markings", "Name", "Notes", "Retired", "Shelf", "Units"},
         {"Alarm", "Built", "Name", "Shelf", "Units"},
         "Items.Title",
         "Show Layout Items",
         false},
        {2,
         {"Built", "Built Roughly", "Markings", "Name", "Notes", "Retired"},
         {"Built", "Name"},
         "OriginalDate",
         "Show Spotted Items",
         false},
        {3,
         {"Alarm", "Built", "Built Roughly", "Markings", "Name", "Notes", "Retired", "Shelf"},
         {"Alarm", "Built", "Name", "Shelf"},
         "Items.Title",
         "Show Spotted Details",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        HandOver(c.mode);
        Open([&](frmCustomInventory& d) {
            EXPECT_EQ(Texts(d.lstAllFields), c.fields);  // the second "Name" row is skipped
            EXPECT_EQ(ComboTexts(d.comGroupBy), c.combo);
            EXPECT_EQ(d.ReturnOrderByArray(), (QStringList{c.order, "", "", "", "", ""}));
            EXPECT_EQ(d.ReturnValuationOrderByClause(), QStringLiteral("ORDER BY ") + c.order);
            EXPECT_EQ(d.chkShowValuationHistory->text(), c.historyBox);
            // Asks whether the box itself was hidden within the window, independent of whether the
            // window is on screen.
            EXPECT_EQ(d.chkShowCurrentValue->isVisibleTo(&d), c.currentValueShown);
            EXPECT_EQ(d.optSelection->text(), QStringLiteral("Use Selection"));
            // Follows from HandOver(), which reports that no items are selected.
            EXPECT_FALSE(d.optSelection->isEnabled());
            EXPECT_TRUE(d.optUseAll->isChecked());
            // No field has been added yet, so there is nothing to display.
            EXPECT_FALSE(d.cmdSave->isEnabled());
            // Choosing another order column qualifies it by its table.
            const int shelf = d.comGroupBy->findText(QStringLiteral("Shelf"));
            // Mode 2 does not offer Shelf; findText then gives -1 and the step is skipped.
            if (shelf >= 0) {
                d.comGroupBy->setCurrentIndex(shelf);
                // Setting the index in code does not emit activated, which Qt reserves for a
                // user's choice, so the signal is sent by hand.
                emit d.comGroupBy->activated(shelf);
                EXPECT_EQ(d.ReturnValuationOrderByClause(), QStringLiteral("ORDER BY Location.Location"));
            }
        });
        // The designer keeps its state between openings. Without unloading it, the next mode would
        // meet the window built for this one.
        reports.UnloadCustomInventoryForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Keys and the wheel leave the order alone; Tab moves on; a choice from the
// list changes it.
TEST_F(CustomReportDesignerTest, TheOrderChangesOnlyByAChoiceFromItsList)
{
    HandOver();
    Open([&](frmCustomInventory& d) {
        const QString shown = d.comGroupBy->currentText();
        const QString clause = d.ReturnValuationOrderByClause();
        // The key checks mean something only if the box really has the focus; without it the order
        // would stay unchanged for the wrong reason.
        ASSERT_TRUE(testsupport::Focus(d.comGroupBy));
        // Covers the arrow and paging keys as well as S and B, the first letters of Shelf and
        // Built, by which a plain combo box would jump to an entry.
        for (const Qt::Key key :
             {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_S, Qt::Key_B}) {
            testsupport::Key(key);
            EXPECT_EQ(d.comGroupBy->currentText(), shown) << key;
        }
        testsupport::Type(QStringLiteral("Shelf"));
        testsupport::Wheel(d.comGroupBy, -1);
        testsupport::Wheel(d.comGroupBy, 1);
        EXPECT_EQ(d.comGroupBy->currentText(), shown);
        EXPECT_EQ(d.ReturnValuationOrderByClause(), clause);
        // None of the keys may have opened the list either.
        EXPECT_FALSE(d.comGroupBy->view()->isVisible());

        testsupport::Key(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), d.comGroupBy);
        testsupport::Key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), d.comGroupBy);

        testsupport::Click(d.comGroupBy);
        QAbstractItemView* list = d.comGroupBy->view();
        // The list may take a moment to appear, and its item positions are of use only once it is
        // shown.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return list->isVisible(); }, testsupport::kPatience));
        const int shelf = d.comGroupBy->findText(QStringLiteral("Shelf"));
        // visualRect gives coordinates within the viewport, so the click has to go there and not
        // to the view around it.
        testsupport::Click(list->viewport(), list->visualRect(list->model()->index(shelf, 0)).center());
        EXPECT_EQ(d.comGroupBy->currentText(), QStringLiteral("Shelf"));
        EXPECT_EQ(d.ReturnValuationOrderByClause(), QStringLiteral("ORDER BY Location.Location"));
    });
}

// Opens the designer three times: to make choices, to find them again, and after an unload to find
// the defaults back.
TEST_F(CustomReportDesignerTest, SelectedFieldsAreKeptAcrossClosingUntilTheDesignerIsUnloaded)
{
    HandOver();
    Open([&](frmCustomInventory& d) {
        Select(d.lstAllFields, QStringLiteral("Name"));
        d.cmdAdd->click();
        // Adding a field leaves it in the list of all fields, so it can be chosen again; the
        // selected list must still hold it once.
        Select(d.lstAllFields, QStringLiteral("Name"));
        d.cmdAdd->click();  // a second time: nothing changes
        Select(d.lstAllFields, QStringLiteral("Alarm"));
        d.cmdAdd->click();
        EXPECT_EQ(Texts(d.lstSelectedFields), (QStringList{"Name", "Alarm"}));
        EXPECT_TRUE(d.cmdSave->isEnabled());
        Select(d.lstSelectedFields, QStringLiteral("Alarm"));
        d.cmdMoveUp->click();  // Alarm is selected: it moves up
        EXPECT_EQ(Texts(d.lstSelectedFields), (QStringList{"Alarm", "Name"}));
        d.cmdMoveUp->click();  // already first
        // The selection moves along with the entry, so repeated clicks keep moving the same field.
        EXPECT_EQ(d.lstSelectedFields->currentItem()->text(0), QStringLiteral("Alarm"));
        d.txtReportTitle->setText(QStringLiteral("Shelf List"));
        d.chkShowCaptions->click();
        // The check box writes to the library at once, without waiting for the report to be
        // displayed.
        EXPECT_FALSE(Library().showCaptions);
        ScriptedPrompter prompter;
        prompter.ExpectColoured(
            QStringLiteral("Warning"),
            QStringLiteral("Displaying images on reports requires a lot of system resources and will slow "
                           "down the generation of the report. Using images to report on a large amount "
                           "of items is not advised."),
            QStringLiteral("D8E9E7"));
        d.chkShowImage->click();  // ticked: the warning
        d.chkShowImage->click();  // cleared: nothing
        EXPECT_FALSE(Library().showImage);
    });
    Open([&](frmCustomInventory& d) {
        EXPECT_EQ(Texts(d.lstSelectedFields), (QStringList{"Alarm", "Name"}));
        EXPECT_EQ(d.ReportTitle(), QStringLiteral("Shelf List"));
        EXPECT_FALSE(d.chkShowCaptions->isChecked());
        d.cmdRemoveAll->click();
        EXPECT_FALSE(d.cmdRemove->isEnabled());
        ScriptedPrompter prompter;
        prompter.Expect(QStringLiteral("Cant preview report"),
                        QStringLiteral("Nothing selected to add to the report!"));
        EXPECT_FALSE(d.cmdSave->isEnabled());
        // The button is disabled, so a click would do nothing. Calling its handler directly shows
        // that it checks for an empty selection by itself.
        d.cmdSave_Click();
    });
    reports.UnloadCustomInventoryForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Open([&](frmCustomInventory& d) {
        EXPECT_TRUE(Texts(d.lstSelectedFields).isEmpty());
        EXPECT_EQ(d.ReportTitle(), QStringLiteral("Railkeep - Custom Inventory"));
        EXPECT_TRUE(d.chkShowCaptions->isChecked());
    });
}

// Takes the whole way from the designer through Display Report to the viewer, with one chosen
// field that has no column behind it.
TEST_F(CustomReportDesignerTest, DisplayReportShowsThreeFieldsAndASignageFieldGivesAnEmptyEntry)
{
    fx.AddItem(QStringLiteral("Mallard"), QStringLiteral("19380303"), QStringLiteral("C"));
    HandOver();
    // With items selected the designer opens on the selection; the step then switches to all items
    // to show later that the choice is set back.
    reports.Item(QStringLiteral("Custom Inventory"))->SetItemsSelected(true);
    QString printed;
    Open([&](frmCustomInventory& d) {
        EXPECT_TRUE(d.optSelection->isChecked());
        d.optUseAll->setChecked(true);
        for (const char* field : {"Name", "Built", "Retired", "Markings"}) {
            Select(d.lstAllFields, QLatin1String(field));
            d.cmdAdd->click();
        }
        ScriptedPrompter prompter;
        // Adding the fourth field is no error; the message naming it appears when the report is
        // displayed.
        prompter.Expect(QStringLiteral("RailkeepReportorium"), QStringLiteral("Signage"));
        ScriptedModalRunner viewer;
        viewer.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& v) {
            auto* arViewer = v.findChild<ReportViewer*>(QStringLiteral("ARViewer1"));
            // The report is read while the viewer is still open, before reject() ends it.
            printed = PdfTextOf(*arViewer->Report(), fx.TempFile(QStringLiteral("designer.pdf")));
            v.reject();
        });
        // Returns only after the viewer has closed, so the checks below see the final state.
        d.cmdSave->click();
        EXPECT_EQ(viewer.Shown(), 1);
        // The field without a column keeps its place as an empty entry, so fields and captions
        // still match by index.
        EXPECT_EQ(d.ReturnFieldArray(), (QStringList{"Title", "OriginalDate", "Archived", ""}));
        EXPECT_EQ(d.ReturnCaptionArray(), (QStringList{"Name", "Built", "Retired", "Markings"}));
        // The choice is set again from the caller once the viewer closes.
        EXPECT_TRUE(d.optSelection->isChecked());
    });
    EXPECT_TRUE(InOrder(printed, {QStringLiteral("Railkeep - Custom Inventory"), QStringLiteral("Name:"),
                                  QStringLiteral("Mallard"), QStringLiteral("Built:"), QStringLiteral("1938"),
                                  QStringLiteral("Retired:")}))
        << printed.toStdString();
    // The field without a column makes no row.
    EXPECT_FALSE(printed.contains(QStringLiteral("Markings"))) << printed.toStdString();
}

// Only New Page Per Item starts a page for an item: unticked, each item's
// block follows the one before, over the page end when it does not fit.
TEST_F(CustomReportDesignerTest, OnlyNewPagePerItemStartsAPageForAnItem)
{
    // Every item gets the same picture and a valuation, so the blocks differ only in their titles
    // and the page counts depend on the options alone.
    const QString picture = fx.MakePicture(QStringLiteral("engine.png"));
    const QStringList titles{"Alpha", "Beta", "Delta", "Gamma"};
    for (const QString& title : titles) {
        const qint64 id = fx.AddItem(title, QStringLiteral("19380303"), QStringLiteral("C"));
        fx.AddPhotograph(id, picture, title + QStringLiteral(" on shed"));
        fx.AddValuation(id, QStringLiteral("20240101"), 100, 0, QStringLiteral("Insurance"), true);
    }
    HandOver();
    // A click on a check box's own box, where the collector ticks it.
    const auto tick = [](QCheckBox* box) {
        // The style decides where the indicator is drawn, so its centre is asked for instead of
        // assuming a position within the widget.
        QStyleOptionButton option;
        option.initFrom(box);
        testsupport::Click(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
    };
    // Four short items fit on one page. With pictures and history they run on over three pages,
    // one fewer than if each began a page, and with the box ticked there are always four.
    const struct {
        bool blocks;  // pictures and valuation history: more than half a page an item
        bool newPage;
        int pages;
    } cases[] = {{false, false, 1}, {true, false, 3}, {false, true, 4}, {true, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "blocks " << c.blocks << " new page " << c.newPage);
        QStringList pages;
        Open([&](frmCustomInventory& d) {
            for (const char* field : {"Name", "Built", "Alarm"}) {
                Select(d.lstAllFields, QLatin1String(field));
                testsupport::Click(d.cmdAdd);
            }
            if (c.blocks) {
                // Lives only for these two ticks: the image box brings up the warning, the history
                // box does not.
                ScriptedPrompter warning;
                warning.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("Displaying images on reports"));
                tick(d.chkShowImage);
                tick(d.chkShowValuationHistory);
            }
            if (c.newPage)
                tick(d.chkNewPage);
            // A failure here leaves only the step. The page list then stays empty, and the count
            // check after the window closes ends the test.
            ASSERT_EQ(d.chkShowImage->isChecked(), c.blocks);
            ASSERT_EQ(d.chkNewPage->isChecked(), c.newPage);
            ScriptedModalRunner viewer;
            viewer.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& v) {
                auto* shown = v.findChild<ReportViewer*>(QStringLiteral("ARViewer1"));
                pages = PageTexts(*shown->Report(), fx.TempFile(QStringLiteral("pages.pdf")));
                v.reject();
            });
            testsupport::Click(d.cmdSave);
            EXPECT_EQ(viewer.Shown(), 1);
        });
        // The next case needs a new designer: in a kept one the fields would already be selected
        // and a tick would clear the box.
        reports.UnloadCustomInventoryForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Has to stop the test on a mismatch, because the pages are indexed below.
        ASSERT_EQ(pages.size(), c.pages) << pages.join(QStringLiteral("\n----\n")).toStdString();
        // Every item once, in order; with the box ticked each starts its page.
        const QString all = pages.join(QLatin1Char('\n'));
        EXPECT_TRUE(InOrder(all, titles)) << all.toStdString();
        // The caption makes the search exact: the bare title also stands in the photograph's text,
        // "Alpha on shed".
        for (const QString& title : titles)
            EXPECT_EQ(Occurrences(all, QStringLiteral("Name: ") + title), 1) << all.toStdString();
        if (c.newPage) {
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(pages[i].contains(QStringLiteral("Name: ") + titles[i])) << pages[i].toStdString();
        } else {
            // No page holds less than the start of the next item.
            EXPECT_TRUE(pages[0].contains(titles[1])) << pages[0].toStdString();
        }
        EXPECT_EQ(Occurrences(all, QStringLiteral("Valuation History")), c.blocks ? 4 : 0);
    }
}

// Interrupts a running build in three ways at once and checks that it winds down without showing
// the viewer.
TEST_F(CustomReportDesignerTest, ClosingTheViewerWhileTheReportBuildsDoesNotCrash)
{
    for (int i = 0; i < 40; ++i)
        fx.AddItem(QStringLiteral("Engine %1").arg(i), QStringLiteral("19380303"), QStringLiteral("C"));
    HandOver();
    int viewers = 0;
    Open([&](frmCustomInventory& d) {
        // Adding all fields includes Signage, so its message is expected here as well.
        d.cmdAddAll->click();
        ScriptedPrompter prompter;
        prompter.Expect(QStringLiteral("RailkeepReportorium"), QStringLiteral("Signage"));
        // Expects no window at all; its count shows whether the closed viewer was still brought
        // up.
        ScriptedModalRunner none;
        // While the first rows are built: the viewer is closed, Display
        // Report is clicked again and the catalogue unloads the designer.
        QTimer::singleShot(0, &d, [&] {
            ASSERT_TRUE(d.IsBuilding());
            ASSERT_NE(d.Viewer(), nullptr);
            d.Viewer()->reject();
            d.cmdSave->click();
            // Unloads the designer while its own click handler is still running. The window must
            // last until that handler returns, and it is still used below.
            reports.UnloadCustomInventoryForm();
        });
        d.cmdSave->click();
        viewers = none.Shown();
        EXPECT_FALSE(d.IsBuilding());
        // An abandoned build leaves a report object, but without pages.
        EXPECT_TRUE(d.LastReport()->Pages().IsEmpty());
    });
    EXPECT_EQ(viewers, 0);
    // Only now, outside the designer's own code, is the pending deletion carried out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmCustomInventory::Existing(), nullptr);
}

// ---- the definition class

TEST(CustomReportDefinitionTest, ValuesStartEmptyAndTheConnectionOutlivesTheObject)
{
    CollectionFixture fx;
    {
        CCustomReport definition;
        EXPECT_TRUE(definition.ReportTitle().isEmpty());
        EXPECT_TRUE(definition.SelectedFields().isEmpty());
        EXPECT_TRUE(definition.SelectedValuations().isEmpty());
        EXPECT_TRUE(definition.OrderBy().isEmpty());
        EXPECT_FALSE(definition.DisplayOrder());
        EXPECT_FALSE(definition.DisplayValTypeDesc());
        // The list is one string and comes back exactly as it was set.
        definition.SetSelectedFields(QStringLiteral("Title;Location"));
        EXPECT_EQ(definition.SelectedFields(), QStringLiteral("Title;Location"));
    }
    // Watches the connection without keeping it alive, so that it shows when the last owner lets
    // go.
    std::weak_ptr<platform::db::Connection> watched;
    {
        std::shared_ptr<platform::db::Connection> connection = platform::db::OpenDatabaseFile(
            fx.TempFile(QStringLiteral("objects.tda")), testsupport::TempProgramFolder::Password());
        watched = connection;
        CCustomReport definition;
        // Shares ownership with the library. When the block ends, the local pointer and the
        // definition both go, and the library's share is what keeps the connection open.
        definition.SetSQLConnectionObject(connection);
    }
    // The client and the object are gone; the library still reads on it.
    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(Library().connection, watched.lock().get());
    EXPECT_TRUE(Library().connection->IsOpen());

    CReports reports;
    reports.SetMainAppPath(fx.Folder());
    // Handing over another connection replaces the one in the library and releases its share, so
    // the first connection is destroyed, as the last check shows.
    reports.Item(QStringLiteral("Custom Inventory"))->SetSQLConnectionObject(&fx.Db());
    EXPECT_EQ(Library().connection, &fx.Db());
    EXPECT_TRUE(watched.expired());
}

}  // namespace
