// The report chooser: what it lists per collection type, the options each
// pick presets, the order list, and runs through the report studio
// registered in the test's program folder, read back from the report the
// viewer window is given.
#include "app/search/SearchFixture.h"

#include "data/CItem.h"
#include "platform/report/Pages.h"
#include "platform/report/Report.h"
#include "platform/ui/TypingLimit.h"
#include "printing/ReportLaunch.h"
#include "printing/frmReports.h"
#include "printing/modReports.h"
#include "reports/Reportorium.h"
#include "search/frmSearch.h"
#include "session/frmError.h"
#include "shell/modWindows.h"
#include "support/Child.h"
#include "support/FileSizeLimit.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>

using testsupport::Child;

using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

// The text is compared as a whole, so any change to the warning's wording has to be made here too.
// Each test that turns Hide Pictures off queues it on a ScriptedPrompter before the click.
const QString kPicturesWarning = QStringLiteral(
    "Displaying images on reports requires a lot of system resources and will slow down the generation of the report. "
    "Using images to report on a large amount of items is not advised.");

// A click on a check box's own box, where the collector ticks it.
void Tick(QCheckBox* box)
{
    // The indicator's place depends on the style, the font and the box's state, so the style is
    // asked for it. The middle of the widget could fall on the caption or on empty space beside
    // it.
    QStyleOptionButton option;
    option.initFrom(box);
    testsupport::Click(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

// The fixture puts a recorder in place of the viewer: each report handed to
// ReportLaunch::ShowReport is counted, kept and read out as text. A test registers the studio,
// fills a collection, opens the chooser and presses cmdOK, then checks shownCount, shown and
// ShownTitles(). The registration comes before Open, because the chooser looks for its catalogue
// while opening.
class frmReportsTest : public testsupport::SearchFixture {
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        // The hook is global to the program, so the real viewer is kept here for TearDown to put
        // back.
        m_viewer = ReportLaunch::ShowReport;
        ReportLaunch::ShowReport = [this](std::shared_ptr<platform::report::Report> report) {
            // Counted before the null check, so shownCount is the number of times the viewer was
            // called, even with an empty report.
            ++shownCount;
            shown = report;
            // The texts are copied during the call, because the pages are cleared once the viewer
            // returns. Only the latest run is held; an earlier run's texts are dropped here.
            shownText.clear();
            if (report)
                for (const platform::report::Page& page : report->Pages())
                    shownText << page.Texts();
        };
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it has to go before the fixture does; a report
        // shown later would otherwise write into a destroyed object.
        ReportLaunch::ShowReport = m_viewer;
        SearchFixture::TearDown();
    }
    // The report studio registered as the build registers it in its own folder.
    void RegisterReportStudio()
    {
        // The tool writes its registration below the test's folder, in Registry, and the loop
        // further down moves the result to where the test's registry is read.
        QProcess tool;
        tool.start(QStringLiteral(RAILKEEP_BINARY_DIR "/bin/RkRegisterServer"),
                   {folder.Path(),
                    QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("libRailkeepReportorium.so"))});
        // The ASSERT macros in this helper leave only the helper. The calling test runs on, and
        // its later failures then follow from the missing registration.
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QDir written(folder.File(QStringLiteral("Registry")));
        for (const QString& root : written.entryList(QDir::Files)) {
            // QFile::copy does not overwrite an existing file, so the old one is removed first.
            // Each file is replaced whole, and whatever it held before is lost.
            QFile::remove(QDir(registry.path()).filePath(root));
            ASSERT_TRUE(QFile::copy(written.filePath(root), QDir(registry.path()).filePath(root)))
                << root.toStdString();
        }
    }
    // A collection of four models in two railway companies, made current.
    void FourModels(int type = 4)
    {
        // The companies alternate on purpose, so that the orders can be told apart: by ID the
        // models are Alpha, Bravo, Charlie, Delta, while by company they are Alpha and Charlie
        // (GWR), then Bravo and Delta (LMS).
        coll = AddCollection(QStringLiteral("Engines"), type);
        const qint64 gwr = Lookup(QStringLiteral("Category"), QStringLiteral("GWR"), coll);
        const qint64 lms = Lookup(QStringLiteral("Category"), QStringLiteral("LMS"), coll);
        alpha = AddItem(coll, QStringLiteral("Alpha"), {{"Category", gwr}});
        bravo = AddItem(coll, QStringLiteral("Bravo"), {{"Category", lms}});
        charlie = AddItem(coll, QStringLiteral("Charlie"), {{"Category", gwr}});
        delta = AddItem(coll, QStringLiteral("Delta"), {{"Category", lms}});
        // Adding a collection does not by itself make it the one the chooser reports on; this call
        // does, and it needs the same type as the collection was created with.
        MakeCurrent(coll, type);
    }
    std::unique_ptr<frmReports> Open(bool fromMain, bool fromSearch = false)
    {
        // The session mark is set before the dialog is built and the search flag before it is
        // shown, so both are in place when the list and the selection frame are filled. The dialog
        // is shown without a modal loop, which lets the test go on working it.
        Session::Current().ReportForCurrentItemMark = fromMain;
        auto dialog = std::make_unique<frmReports>();
        dialog->SetDisplayedFromSearchForm(fromSearch);
        dialog->show();
        return dialog;
    }
    void Pick(frmReports& dialog, const QString& name)
    {
        // The row is found by its name and picked through the dialog's own method, without mouse
        // or focus. A missing name fails here and returns from Pick alone, so the test goes on
        // with the former report still picked.
        QTreeWidgetItem* row = dialog.Row(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        dialog.PickReport(row);
    }
    void MakeItemCurrent(qint64 id)
    {
        // The item is loaded from the database, so it must have been added before this call; tests
        // that never call this run without a current item.
        auto item = std::make_shared<CItem>();
        item->Load(static_cast<qint32>(id), true, true);
        main->SetCurrentItem(item);
    }
    // The titles among the shown report's texts, in print order.
    QStringList ShownTitles() const
    {
        // A text counts only if it is exactly a title once trimmed, so a title inside a longer
        // line is passed over. A title printed twice is listed twice, which lets the comparisons
        // catch repeated items as well as missing ones.
        QStringList titles;
        for (const QString& text : shownText)
            for (const char* t : {"Alpha", "Bravo", "Charlie", "Delta"})
                if (text.trimmed() == QLatin1String(t))
                    titles << text.trimmed();
        return titles;
    }
    static void ExpectErrorWindow(ScriptedModalRunner& runner, const QString& procedure)
    {
        // Each call queues one error window, so a test that expects two failures calls it twice.
        // Hiding the dialog ends its modal run and lets the click that caused it return.
        runner.Expect(QStringLiteral("frmError"), [procedure](QDialog& d) {
            EXPECT_EQ(Child<QLineEdit>(d, "txtModule")->text(), QStringLiteral("frmReports"));
            EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), procedure);
            d.hide();
        });
    }

    // All are 0 until FourModels fills them; coll and the item IDs are database keys, not
    // positions in a list.
    qint64 coll = 0, alpha = 0, bravo = 0, charlie = 0, delta = 0;
    int shownCount = 0;
    // Holding the pointer keeps the report alive after the run, so a test can compare it with a
    // catalogue entry. Its pages are gone by then, so the printed text is read from shownText.
    std::shared_ptr<platform::report::Report> shown;
    QStringList shownText;

private:
    std::function<void(std::shared_ptr<platform::report::Report>)> m_viewer;
};

TEST_F(frmReportsTest, EachCollectionTypeListsItsReportsInCatalogueOrder)
{
    RegisterReportStudio();
    // Types 5 and 3 are opened as from the search dialog and expect no Custom Inventory; the other
    // three are opened as from the main window and list it. hideBox is the caption that the one
    // chkHideValuations box carries for the type.
    const struct {
        int type;
        bool fromSearch;
        QStringList names;
        const char* hideBox;
    } cases[] = {
        {4,
         false,
         {"Summary", "Custom Inventory", "Detail", "List", "Current Valuation", "Valuation History", "Costs",
          "Library"},
         "Hide Valuation Information"},
        {5,
         true,
         {"Summary", "Detail", "List", "Current Valuation", "Valuation History", "Costs", "Library"},
         "Hide Valuation Information"},
        {1, false, {"Layout Summary", "Custom Inventory", "Costs", "Library"}, "Hide Item List"},
        {2, false, {"Spotting Summary", "Custom Inventory", "Costs", "Library"}, "Hide Spotted Items"},
        {3, true, {"Spotted Summary", "Detail", "List", "Costs", "Library"}, "Hide Spotted List"},
    };
    for (const auto& c : cases) {
        // Every case gets a new collection of its type, so nothing carries over from the case
        // before.
        MakeCurrent(AddCollection(QStringLiteral("Type %1").arg(c.type), c.type), c.type);
        auto dialog = Open(!c.fromSearch, c.fromSearch);
        EXPECT_EQ(Column(Child<QTreeWidget>(*dialog, "lstReport"), 0), c.names) << c.type;
        // The row's key is the letter K followed by the shown name, for instance KSummary for type
        // 4 and KLayout Summary for type 1.
        EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstReport")->topLevelItem(0)->data(0, Qt::UserRole).toString(),
                  QStringLiteral("K") + c.names.first());
        EXPECT_FALSE(Child<QTreeWidget>(*dialog, "lstReport")->topLevelItem(0)->text(1).isEmpty());
        EXPECT_EQ(Child<QCheckBox>(*dialog, "chkHideValuations")->text(), QLatin1String(c.hideBox));
        EXPECT_TRUE(Child<QPushButton>(*dialog, "cmdOK")->isEnabled());
        // The order list: the type's fields only, after the order of entry.
        const QStringList order = Entries(Child<QComboBox>(*dialog, "cmbOrderBy"));
        // value(0) gives an empty string for an empty list, so a missing list shows up as a failed
        // comparison and not as a read out of range.
        EXPECT_EQ(order.value(0), modReports::kOrderOfEntry);
        // Each type lacks different fields: type 1 has no Date is approximate, type 2 has neither
        // Catalogue number nor Location. Notes is offered for none of them.
        EXPECT_EQ(order.contains(QStringLiteral("Date is approximate")), c.type != 1) << c.type;
        EXPECT_EQ(order.contains(QStringLiteral("Catalogue number")), c.type != 2) << c.type;
        EXPECT_EQ(order.contains(QStringLiteral("Location")), c.type != 2) << c.type;
        EXPECT_FALSE(order.contains(QStringLiteral("Notes")));
    }
}

TEST_F(frmReportsTest, OpenedFromTheMainWindowOrTheSearchDialogTheSelectionFrameReadsAsItShould)
{
    RegisterReportStudio();
    FourModels();
    {
        // Each opening has its own block, so one chooser is destroyed before the next is built
        // with other marks.
        auto dialog = Open(true);
        EXPECT_EQ(Child<QGroupBox>(*dialog, "fraSearch")->title(), QStringLiteral("Report On:"));
        EXPECT_EQ(Child<QRadioButton>(*dialog, "optSelection")->text(), QStringLiteral("Current Item"));
        EXPECT_EQ(Child<QRadioButton>(*dialog, "optUseAll")->text(), QStringLiteral("All Items"));
        // Chosen and enabled even with no current item.
        EXPECT_TRUE(Child<QRadioButton>(*dialog, "optSelection")->isEnabled());
        EXPECT_TRUE(Child<QRadioButton>(*dialog, "optSelection")->isChecked());
        // The title and the two boxes are already those of Summary although nothing was picked:
        // opening the chooser picks the first row and applies its presets.
        EXPECT_EQ(Child<QLineEdit>(*dialog, "txtReportTitle")->text(), QStringLiteral("Railkeep - Summary"));
        EXPECT_TRUE(Child<QCheckBox>(*dialog, "chkHidePics")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(*dialog, "chkNewPage")->isChecked());
    }
    frmSearch search;
    search.show();
    // The search fills the result list but selects nothing in it, so the chooser opened next has
    // no selection to offer and falls back to All Items.
    Child<QPushButton>(search, "cmdSearch")->click();
    {
        auto dialog = Open(false, true);
        EXPECT_FALSE(Child<QRadioButton>(*dialog, "optSelection")->isEnabled());
        EXPECT_TRUE(Child<QRadioButton>(*dialog, "optUseAll")->isChecked());
    }
    // One selected row is enough to turn the selection choice on. The chooser is opened anew
    // afterwards, because the state is checked as it stands on opening.
    Child<QTreeWidget>(search, "lstItems")->topLevelItem(1)->setSelected(true);
    {
        auto dialog = Open(false, true);
        EXPECT_EQ(Child<QRadioButton>(*dialog, "optSelection")->text(), QStringLiteral("Use Selection"));
        EXPECT_TRUE(Child<QRadioButton>(*dialog, "optSelection")->isEnabled());
        EXPECT_TRUE(Child<QRadioButton>(*dialog, "optSelection")->isChecked());
    }
    search.reject();
}

TEST_F(frmReportsTest, EachPickPresetsTheOptionsAndReturnsTheOrderToTheFilters)
{
    RegisterReportStudio();
    FourModels();
    // The filter's order is set before the chooser opens, since that is when the order list is
    // first preselected from it.
    Session::Current().ItemFilter->SetOrderBy(4);  // Category
    auto dialog = Open(true);
    EXPECT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->currentText(), QStringLiteral("Railway company"));
    const struct {
        const char* report;
        const char* title;
        // Names ending in On say whether a control is enabled, while newPage and hide say whether
        // a box is ticked. The field selection tells whether the whole fraSearch frame is visible.
        // Library, for instance, has its hide box ticked and disabled, its order list disabled and
        // its frame hidden.
        bool titleOn, newPage, newPageOn, hidePicsOn, orderOn, hide, hideOn, selection, useAllOn;
    } cases[] = {
        {"Detail", "Railkeep - Detail", true, false, true, false, true, false, true, true, true},
        {"List", "Railkeep - List", true, false, false, false, true, false, true, true, true},
        {"Current Valuation", "Railkeep - Current Valuation", true, false, true, false, true, false, false, true, true},
        {"Valuation History", "Railkeep - Valuation History", true, false, true, false, true, false, false, true, true},
        {"Costs", "Railkeep - Cost Schedule", true, false, true, false, true, false, false, true, true},
        {"Library", "Railkeep - Library", true, false, true, true, false, true, false, false, false},
        {"Custom Inventory", "Railkeep - Custom Inventory", false, false, false, false, false, false, false, false,
         true},
        {"Summary", "Railkeep - Summary", true, true, true, true, true, false, true, true, true},
    };
    // Summary was preset when the dialog opened but is run last, straight after Custom Inventory
    // has disabled nearly everything. Its row therefore shows that a pick also enables controls
    // again, and it leaves Hide Pictures enabled for the clicks below.
    for (const auto& c : cases) {
        Child<QComboBox>(*dialog, "cmbOrderBy")->setCurrentIndex(1);  // the collector orders by something else
        // The box is first set to the opposite of what is expected, so the check passes only if
        // the pick itself sets it. For Detail it is ticked here and must come back unticked.
        // setChecked works on a disabled box too.
        Child<QCheckBox>(*dialog, "chkNewPage")->setChecked(!c.newPage);
        Pick(*dialog, QLatin1String(c.report));
        EXPECT_EQ(Child<QLineEdit>(*dialog, "txtReportTitle")->text(), QLatin1String(c.title)) << c.report;
        EXPECT_EQ(Child<QLineEdit>(*dialog, "txtReportTitle")->isEnabled(), c.titleOn) << c.report;
        EXPECT_EQ(Child<QCheckBox>(*dialog, "chkNewPage")->isChecked(), c.newPage) << c.report;
        EXPECT_EQ(Child<QCheckBox>(*dialog, "chkNewPage")->isEnabled(), c.newPageOn) << c.report;
        // Hide Pictures is ticked after every pick, including those that disable it.
        EXPECT_TRUE(Child<QCheckBox>(*dialog, "chkHidePics")->isChecked()) << c.report;
        EXPECT_EQ(Child<QCheckBox>(*dialog, "chkHidePics")->isEnabled(), c.hidePicsOn) << c.report;
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->isEnabled(), c.orderOn) << c.report;
        EXPECT_EQ(Child<QLabel>(*dialog, "lblOrderBy")->isEnabled(), c.orderOn) << c.report;
        EXPECT_EQ(Child<QCheckBox>(*dialog, "chkHideValuations")->isChecked(), c.hide) << c.report;
        EXPECT_EQ(Child<QCheckBox>(*dialog, "chkHideValuations")->isEnabled(), c.hideOn) << c.report;
        // isVisible is true only while the dialog itself is on screen, which Open has seen to.
        EXPECT_EQ(Child<QGroupBox>(*dialog, "fraSearch")->isVisible(), c.selection) << c.report;
        EXPECT_EQ(Child<QRadioButton>(*dialog, "optUseAll")->isEnabled(), c.useAllOn) << c.report;
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->currentText(), QStringLiteral("Railway company"))
            << c.report;
    }

    // Unchecking Hide Pictures warns every time; checking it never does.
    ScriptedPrompter prompter;
    // Two warnings are queued for three clicks: the first click unticks the box and warns, the
    // second ticks it silently, the third unticks it and warns again.
    prompter.ExpectColoured(QStringLiteral("Warning"), kPicturesWarning, Colour());
    prompter.ExpectColoured(QStringLiteral("Warning"), kPicturesWarning, Colour());
    Child<QCheckBox>(*dialog, "chkHidePics")->click();
    EXPECT_FALSE(Child<QCheckBox>(*dialog, "chkHidePics")->isChecked());
    Child<QCheckBox>(*dialog, "chkHidePics")->click();
    Child<QCheckBox>(*dialog, "chkHidePics")->click();
    EXPECT_TRUE(prompter.AllShown());
    // The title takes at most forty characters.
    EXPECT_EQ(platform::ui::TypingLimit::Of(Child<QLineEdit>(*dialog, "txtReportTitle"))->MaxLength(), 40);
}

TEST_F(frmReportsTest, TheOrderPreselectionNeverFailsOnAPositionTheListLacks)
{
    // Through the logic: the entry of the filter's field, else the order of
    // entry, nothing for an empty list.
    const std::vector<std::pair<QString, QString>> all = {
        {"AlarmCode", "Catalogue"}, {"Category", "Company"},          {"DimensionsDepth", "Length"},
        {"Location", "Shelf"},      {"OriginalDateApprox", "Approx"}, {"SubCategory", "Type"},
        {"Title", "Model"}};
    // The code is the number the filter stores for its order field: 4 is Category, 14 the title, 9
    // the location. With type 2, code 9 has the caption Shelf in the full list, but that type does
    // not offer the field, so the order of entry is expected.
    const struct {
        int type;
        int code;
        QString expected;
    } cases[] = {
        {4, 4, "Company"},
        {4, 14, "Model"},
        {4, 0, modReports::kOrderOfEntry},
        {2, 1, modReports::kOrderOfEntry},
        {2, 5, modReports::kOrderOfEntry},
        {2, 9, modReports::kOrderOfEntry},
        {2, 13, "Type"},
        {1, 12, modReports::kOrderOfEntry},
        {1, 14, "Model"},
        {4, 10, modReports::kOrderOfEntry},  // no caption row for Medium
        {4, 99, modReports::kOrderOfEntry},
    };
    for (const auto& c : cases) {
        // The same two steps serve the dialog: the captions are first narrowed to the type's
        // fields, then the code is looked up in what is left. An index is valid only for the
        // entries it was looked up in.
        const auto entries = modReports::OrderEntries(all, c.type);
        const int index = modReports::OrderEntryIndex(entries, c.code);
        // This has to stop the test, because a negative index cast to size_t in the next check
        // would read far outside the entries.
        ASSERT_GE(index, 0) << c.type << " " << c.code;
        EXPECT_EQ(entries[static_cast<size_t>(index)].caption, c.expected) << c.type << " " << c.code;
    }
    // Without captions not even the order of entry is listed, so there is no position to give and
    // the result is -1.
    EXPECT_EQ(modReports::OrderEntryIndex(modReports::OrderEntries({}, 4), 4), -1);

    // Through the dialog: a spotting collection ordered by location and a
    // collection without captions load without an error window.
    RegisterReportStudio();
    // Nothing is queued on this runner, since neither of the dialogs below is meant to open a
    // modal window.
    ScriptedModalRunner noErrorWindow;
    Session::Current().ItemFilter->SetOrderBy(9);
    MakeCurrent(AddCollection(QStringLiteral("Sightings"), 2), 2);
    {
        auto dialog = Open(true);
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->currentText(), modReports::kOrderOfEntry);
        // A pick sets the order list again from the filter, so the location that this type lacks
        // has to be dealt with here as well as on opening.
        Pick(*dialog, QStringLiteral("Costs"));
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->currentText(), modReports::kOrderOfEntry);
    }
    const qint64 bare = AddCollection(QStringLiteral("Bare"), 4);
    // Only the captions of this collection are removed. The order list is then empty, while the
    // report list still shows its eight rows, because it does not depend on captions.
    Db().Execute(QStringLiteral("DELETE FROM Captions WHERE CollectionID = ?"), {bare});
    MakeCurrent(bare, 4);
    {
        auto dialog = Open(true);
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->count(), 0);
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->currentIndex(), -1);
        EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstReport")->topLevelItemCount(), 8);
        // A pick on an empty order list has nothing to choose and must leave the index at -1.
        Pick(*dialog, QStringLiteral("Summary"));
        EXPECT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->currentIndex(), -1);
    }
}

TEST_F(frmReportsTest, TheClauseTextsTakeOnlyNumbersAndTheAllowedOrderTerms)
{
    // The pieces are joined as they are, so each one brings its own leading space.
    EXPECT_EQ(modReports::WhereClause(12) + modReports::CurrentItemSelection(7),
              QStringLiteral(" WHERE ITEMS.COLLECTIONID = 12 AND Items.ID = 7"));
    EXPECT_EQ(modReports::SearchSelection({3, 5, 8}),
              QStringLiteral(" AND ( Items.ID = 3 OR  Items.ID = 5 OR  Items.ID = 8)"));
    // No IDs give an empty text and not an empty pair of brackets, which would be invalid SQL. The
    // WHERE clause is then left to cover the whole collection.
    EXPECT_EQ(modReports::SearchSelection({}), QString());
    // Field names are matched whatever their case and mapped to fixed SQL terms, so ARTIST becomes
    // Artists.Name. A field outside the list, such as GeneralNotes, falls back to the title, and a
    // direction that is not recognised becomes ASC. The title follows as second term in the same
    // direction, except where it is already the first.
    const struct {
        const char* field;
        const char* direction;
        const char* expected;
    } cases[] = {
        {"Category", "DESC", " ORDER BY Category.Category DESC, Items.Title DESC"},
        {"ARTIST", "ASC", " ORDER BY Artists.Name ASC, Items.Title ASC"},
        {"DimensionsDepth", "ASC", " ORDER BY CCur(DimensionsDepth) ASC, Items.Title ASC"},
        {"OriginalDateApprox", "DESC", " ORDER BY OriginalDateAnnual DESC, Items.Title DESC"},
        {"Title", "DESC", " ORDER BY Items.Title DESC"},
        {"", "ASC", " ORDER BY Items.Title ASC"},
        {"GeneralNotes", "ASC", " ORDER BY Items.Title ASC"},
        {"Items.ID; DROP TABLE Items", "ASC; DELETE", " ORDER BY Items.Title ASC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modReports::OrderByField(QLatin1String(c.field), QLatin1String(c.direction)),
                  QLatin1String(c.expected))
            << c.field;
    // The order of entry is the order of the item IDs, without a title term, since IDs do not
    // repeat.
    EXPECT_EQ(modReports::OrderByOfEntry(QStringLiteral("DESC")), QStringLiteral(" ORDER BY Items.ID DESC"));
}

TEST_F(frmReportsTest, CurrentItemPrintsOnlyThatItemWithoutPicturesByDefault)
{
    RegisterReportStudio();
    FourModels();
    MakeItemCurrent(bravo);
    auto dialog = Open(true);
    Pick(*dialog, QStringLiteral("Summary"));
    Child<QPushButton>(*dialog, "cmdOK")->click();
    ASSERT_EQ(shownCount, 1);
    auto catalogue = Reportorium::CreateCatalogue();
    // This compares pointers, so it relies on a newly created catalogue handing out the same
    // Report object as the dialog's own. Settings made on a report therefore outlast a single run.
    EXPECT_EQ(shown, catalogue->Item(QStringLiteral("Summary without pictures"))->Report());
    EXPECT_EQ(ShownTitles(), QStringList{QStringLiteral("Bravo")}) << shownText.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shownText.contains(QStringLiteral("Railkeep - Summary")));
    // The run cancels the entry once the viewer has closed: its pages are gone.
    EXPECT_TRUE(shown->Pages().IsEmpty());

    // With Hide Pictures off, the summary with pictures runs; All Items covers the collection.
    ScriptedPrompter prompter;
    prompter.ExpectColoured(QStringLiteral("Warning"), kPicturesWarning, Colour());
    // The warning has to be queued before this click, because it is shown while the click is being
    // handled.
    Child<QCheckBox>(*dialog, "chkHidePics")->click();
    Child<QRadioButton>(*dialog, "optUseAll")->setChecked(true);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    ASSERT_EQ(shownCount, 2);
    EXPECT_EQ(shown, catalogue->Item(QStringLiteral("Summary"))->Report());
    EXPECT_EQ(ShownTitles(), (QStringList{"Alpha", "Bravo", "Charlie", "Delta"}));
    // The dialog stays open for the next run.
    EXPECT_TRUE(dialog->isVisible());
}

// The chooser opens with its first report chosen and its options shown, and
// a row stays chosen: a click beside the rows or a Ctrl+click on the chosen
// one leaves it so. Display Report runs the row shown as chosen, with the
// options shown: Summary with Hide Pictures off runs the Summary with pictures.
TEST_F(frmReportsTest, TheReportShownAsChosenIsTheOneThatRuns)
{
    RegisterReportStudio();
    FourModels();
    MakeItemCurrent(bravo);
    auto dialog = Open(true);
    // The clicks below are sent as real input at positions on the screen, so the window has to be
    // there first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto* list = Child<QTreeWidget>(*dialog, "lstReport");
    const QList<QTreeWidgetItem*> chosen = list->selectedItems();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first(), dialog->Row(QStringLiteral("Summary")));
    // A tree widget keeps its current row apart from its selected rows, so both are checked.
    EXPECT_EQ(list->currentItem(), dialog->Row(QStringLiteral("Summary")));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtReportTitle")->text(), QStringLiteral("Railkeep - Summary"));
    EXPECT_TRUE(Child<QCheckBox>(*dialog, "chkHidePics")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(*dialog, "chkHidePics")->isEnabled());

    // Beside the rows, and Ctrl on the chosen row: it stays chosen.
    const QRect last = list->visualItemRect(list->topLevelItem(list->topLevelItemCount() - 1));
    // visualItemRect gives viewport coordinates, so ten pixels below the last row is empty list
    // area. A click there would normally clear the selection.
    testsupport::Click(list->viewport(), QPoint(last.center().x(), last.bottom() + 10));
    // Ctrl with a click normally takes a selected row out of the selection, which would leave the
    // chooser with no report shown as chosen.
    testsupport::Click(list->viewport(), list->visualItemRect(dialog->Row(QStringLiteral("Summary"))).center(),
                       Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{dialog->Row(QStringLiteral("Summary"))});

    {
        ScriptedPrompter prompter;
        prompter.ExpectColoured(QStringLiteral("Warning"), kPicturesWarning, Colour());
        Tick(Child<QCheckBox>(*dialog, "chkHidePics"));
    }
    EXPECT_FALSE(Child<QCheckBox>(*dialog, "chkHidePics")->isChecked());
    testsupport::Click(Child<QPushButton>(*dialog, "cmdOK"));
    ASSERT_EQ(shownCount, 1);
    // The box was unticked after the report was picked, so the choice between the two Summary
    // entries has to be made when Display Report is pressed and not when the row is picked.
    EXPECT_EQ(shown, Reportorium::CreateCatalogue()->Item(QStringLiteral("Summary"))->Report());
    EXPECT_EQ(ShownTitles(), QStringList{QStringLiteral("Bravo")}) << shownText.join(QLatin1Char('|')).toStdString();
}

TEST_F(frmReportsTest, ASearchSelectionOfThreePrintsExactlyThoseThree)
{
    RegisterReportStudio();
    FourModels();
    frmSearch search;
    search.show();
    Child<QPushButton>(search, "cmdSearch")->click();
    // The rows are reached by position next, so the test stops here if the list is not the four
    // models.
    ASSERT_EQ(Child<QTreeWidget>(search, "lstItems")->topLevelItemCount(), 4);
    // Row 1 is left out in the middle, so a report on everything from the first to the last
    // selected row would wrongly print Bravo.
    for (int row : {0, 2, 3})  // Alpha, Charlie, Delta
        Child<QTreeWidget>(search, "lstItems")->topLevelItem(row)->setSelected(true);
    auto dialog = Open(false, true);
    ASSERT_TRUE(Child<QRadioButton>(*dialog, "optSelection")->isChecked());
    Pick(*dialog, QStringLiteral("List"));
    Child<QPushButton>(*dialog, "cmdOK")->click();
    ASSERT_EQ(shownCount, 1);
    EXPECT_EQ(ShownTitles(), (QStringList{"Alpha", "Charlie", "Delta"}))
        << shownText.join(QLatin1Char('|')).toStdString();
    search.reject();
}

TEST_F(frmReportsTest, CategoryDescendingOrdersByCategoryThenTitleDescending)
{
    RegisterReportStudio();
    FourModels();
    // A caption with a quote finds its field all the same.
    SetCaption(coll, QStringLiteral("Category"), QStringLiteral("Company's line"));
    // The direction is taken from the session and applies to both terms of the order, the company
    // and then the title.
    Session::Current().SortDirection = QStringLiteral("DESC");
    auto dialog = Open(true);
    Pick(*dialog, QStringLiteral("List"));
    // The options are set after the pick, because a pick puts the order list back to the filter's
    // field and would undo a choice made before it.
    Child<QRadioButton>(*dialog, "optUseAll")->setChecked(true);
    Child<QComboBox>(*dialog, "cmbOrderBy")->setCurrentText(QStringLiteral("Company's line"));
    // setCurrentText on a list that cannot be edited changes nothing if no entry matches, so this
    // makes sure the caption was really found.
    ASSERT_EQ(Child<QComboBox>(*dialog, "cmbOrderBy")->currentText(), QStringLiteral("Company's line"));
    Child<QPushButton>(*dialog, "cmdOK")->click();
    ASSERT_EQ(shownCount, 1);
    // LMS before GWR, each company's models by title descending.
    EXPECT_EQ(ShownTitles(), (QStringList{"Delta", "Bravo", "Charlie", "Alpha"}))
        << shownText.join(QLatin1Char('|')).toStdString();

    // The order of entry: by ID in the sort direction.
    Child<QComboBox>(*dialog, "cmbOrderBy")->setCurrentIndex(0);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    // The expected order differs from that of the first run, so texts left over from that run
    // could not pass here.
    EXPECT_EQ(ShownTitles(), (QStringList{"Delta", "Charlie", "Bravo", "Alpha"}));
}

// A report picked with the arrow keys is the one displayed, with its own title.
TEST_F(frmReportsTest, AReportPickedWithTheArrowKeysIsTheOneDisplayed)
{
    RegisterReportStudio();
    FourModels();
    // Opened without the current-item mark, so the report prints although no item has been made
    // current.
    auto dialog = Open(false);
    auto* list = Child<QTreeWidget>(*dialog, "lstReport");
    // A real click is used here and not Pick, because it also gives the list the keyboard focus
    // that the arrow key needs.
    testsupport::ClickRow(list, dialog->Row(QStringLiteral("Library")));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtReportTitle")->text(), QStringLiteral("Railkeep - Library"));
    testsupport::Key(Qt::Key_Up);
    // Costs stands directly above Library in the catalogue order, so one step up must reach it.
    ASSERT_EQ(list->currentItem(), dialog->Row(QStringLiteral("Costs")));
    EXPECT_EQ(Child<QLineEdit>(*dialog, "txtReportTitle")->text(), QStringLiteral("Railkeep - Cost Schedule"));
    testsupport::Click(Child<QPushButton>(*dialog, "cmdOK"));
    ASSERT_EQ(shownCount, 1);
    EXPECT_EQ(shown, Reportorium::CreateCatalogue()->Item(QStringLiteral("Costs"))->Report());
    EXPECT_TRUE(shownText.contains(QStringLiteral("Railkeep - Cost Schedule"))) << shownText.join('|').toStdString();
    EXPECT_FALSE(shownText.contains(QStringLiteral("Railkeep - Library")));
}

TEST_F(frmReportsTest, LibraryIgnoresTheSelectionAndHidingDropsTheValuationColumn)
{
    RegisterReportStudio();
    FourModels();
    // Hornby is entered before Bassett-Lowke, so printing in the order of entry would put them the
    // wrong way round for the check below.
    Db().Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID, DOB, DOD) VALUES ('Hornby', ?, '', ''), "
                                "('Bassett-Lowke', ?, '', '')"),
                 {coll, coll});
    ScriptedModalRunner noErrorWindow;
    auto dialog = Open(true);  // Current Item chosen, but no item is current
    Pick(*dialog, QStringLiteral("Library"));
    Child<QPushButton>(*dialog, "cmdOK")->click();
    ASSERT_EQ(shownCount, 1);
    auto catalogue = Reportorium::CreateCatalogue();
    EXPECT_EQ(shown, catalogue->Item(QStringLiteral("Library without pictures"))->Report());
    const QString text = shownText.join(QLatin1Char('|'));
    EXPECT_GT(text.indexOf(QLatin1String("Hornby")), text.indexOf(QLatin1String("Bassett-Lowke")))
        << text.toStdString();

    // Detail does use the selection and no item is current, so All Items has to be chosen before
    // it can run.
    Child<QRadioButton>(*dialog, "optUseAll")->setChecked(true);
    Pick(*dialog, QStringLiteral("Detail"));
    // Ticked after the pick, since picking Detail unticks the box.
    Child<QCheckBox>(*dialog, "chkHideValuations")->setChecked(true);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    ASSERT_EQ(shownCount, 2);
    auto report = catalogue->Item(QStringLiteral("Detail"))->Report();
    EXPECT_FALSE(report->Get<platform::report::Control>(QStringLiteral("txtValue")).Visible());
    EXPECT_FALSE(report->GetSection(QStringLiteral("GroupFooter1")).Visible());
    // The caption labels take the collection's captions.
    EXPECT_EQ(report->Get<platform::report::TextControl>(QStringLiteral("lblCategory")).Text(),
              QStringLiteral("Railway company:"));
    EXPECT_EQ(ShownTitles().size(), 4);
    // The Report object is shared between runs and still has its footer hidden, so the next run
    // has to turn it on again and not merely leave it alone.
    Child<QCheckBox>(*dialog, "chkHideValuations")->setChecked(false);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_TRUE(report->GetSection(QStringLiteral("GroupFooter1")).Visible());
}

TEST_F(frmReportsTest, CurrentItemOrCustomInventoryWithoutACurrentItemEndInTheErrorWindow)
{
    RegisterReportStudio();
    FourModels();
    auto dialog = Open(true);
    ScriptedModalRunner runner;
    // Both windows are queued ahead, one for each press of cmdOK below, and both name the same
    // procedure.
    ExpectErrorWindow(runner, QStringLiteral("cmdOK_Click"));
    ExpectErrorWindow(runner, QStringLiteral("cmdOK_Click"));
    Pick(*dialog, QStringLiteral("Summary"));
    Child<QPushButton>(*dialog, "cmdOK")->click();
    Pick(*dialog, QStringLiteral("Custom Inventory"));
    // Custom Inventory needs a current item whatever the selection frame says, so it ends in the
    // error window even with All Items chosen.
    Child<QRadioButton>(*dialog, "optUseAll")->setChecked(true);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_EQ(runner.Shown(), 2);
    EXPECT_EQ(shownCount, 0);
    EXPECT_TRUE(Child<QRadioButton>(*dialog, "optSelection")->isEnabled());
    // A failed run leaves the chooser open and usable, so the collector can choose something else.
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(frmReportsTest, AMissingReportStudioWarnsAndLeavesTheListEmpty)
{
    FourModels();
    ScriptedPrompter prompter;
    // The warning is shown while the chooser opens, so it is queued before Open.
    // RegisterReportStudio is left out on purpose, which is what makes the catalogue impossible to
    // find.
    prompter.Expect(QStringLiteral("Warning"), Reportorium::kNotLocatedText);
    auto dialog = Open(true);
    EXPECT_TRUE(prompter.AllShown());
    EXPECT_FALSE(dialog->HasCatalogue());
    EXPECT_EQ(Child<QTreeWidget>(*dialog, "lstReport")->topLevelItemCount(), 0);
    // Display Report then reports the missing catalogue; Close still closes.
    ScriptedModalRunner runner;
    ExpectErrorWindow(runner, QStringLiteral("cmdOK_Click"));
    // All Items rules out the missing current item as the cause, so the error window can only come
    // from the missing catalogue.
    Child<QRadioButton>(*dialog, "optUseAll")->setChecked(true);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    EXPECT_EQ(runner.Shown(), 1);
    EXPECT_EQ(shownCount, 0);
    Child<QPushButton>(*dialog, "cmdClose")->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(frmReportsTest, ThePrintCommandOpensTheChooserFromTheMainWindow)
{
    RegisterReportStudio();
    FourModels();
    ScriptedModalRunner runner;
    // The callback runs while the chooser is open as a modal window, so all checks are made inside
    // it. It has to close the dialog itself, or the print command would not return. The cast
    // relies on the runner having matched the window by its name.
    runner.Expect(QStringLiteral("frmReports"), [](QDialog& d) {
        auto& dialog = static_cast<frmReports&>(d);
        EXPECT_EQ(Child<QRadioButton>(dialog, "optSelection")->text(), QStringLiteral("Current Item"));
        EXPECT_EQ(Child<QTreeWidget>(dialog, "lstReport")->topLevelItemCount(), 8);
        Child<QPushButton>(dialog, "cmdClose")->click();
    });
    // The mark starts out false, so the test does not itself prepare the state that Open(true)
    // sets up for the other tests.
    Session::Current().ReportForCurrentItemMark = false;
    Session::Current().NoCollectionMark = false;
    ASSERT_TRUE(modWindows::Reports);
    main->ActiveBar1_Click(QStringLiteral("btnPrint"));
    EXPECT_EQ(runner.Shown(), 1);
}

}  // namespace

// A run the collector cancels (the progress window's Cancel ends the report
// at its next item) leaves the viewer unopened and tells nothing; the next
// Display Report shows the report whole.
TEST_F(frmReportsTest, ACancelledRunOpensNoViewer)
{
    RegisterReportStudio();
    FourModels();
    MakeItemCurrent(bravo);
    auto dialog = Open(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto catalogue = Reportorium::CreateCatalogue();
    // One flag serves both runs: the first progress signal uses it up, and the second run then
    // finds it cleared and goes through to the end.
    bool cancel = true;
    int cancelled = 0;
    QList<QMetaObject::Connection> watches;
    // Both Summary entries are watched, so the test does not depend on which of them Hide Pictures
    // selects.
    for (const char* name : {"Summary", "Summary without pictures"}) {
        auto report = catalogue->Item(QLatin1String(name))->Report();
        // The connection holds a shared pointer to the very report that sends the signal, and
        // references to two local variables. It must be disconnected before the test ends:
        // otherwise the report would keep itself alive and could call into variables that are
        // gone.
        watches << QObject::connect(report.get(), &platform::report::Report::Progress, [report, &cancel, &cancelled] {
            if (!cancel)
                return;
            // Cleared before Cancel is called, so a further progress signal sent during the
            // cancelling returns at once and cancelled stays at 1.
            cancel = false;
            ++cancelled;
            report->Cancel();
        });
    }
    testsupport::Click(Child<QPushButton>(*dialog, "cmdOK"));
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(shownCount, 0);

    testsupport::Click(Child<QPushButton>(*dialog, "cmdOK"));
    for (const auto& watch : watches)
        QObject::disconnect(watch);
    ASSERT_EQ(shownCount, 1);
    EXPECT_EQ(ShownTitles(), QStringList{QStringLiteral("Bravo")}) << shownText.join(QLatin1Char('|')).toStdString();
}

// A run whose pages pass the file-size limit as they are kept aside (every
// page past the first few, as in a report of thousands of items): told with
// the system's reason and the limit named, never in the error window of a
// program fault; the next run without the limit is shown.
TEST_F(frmReportsTest, AReportStoppedByTheFileSizeLimitIsToldAsSuch)
{
    RegisterReportStudio();
    FourModels();
    auto dialog = Open(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Every page kept aside on the disk.
    struct KeptAside {
        // The initialiser runs before the constructor's body, so the former limit is read before
        // it is set to 1. The destructor puts it back even when an ASSERT leaves the test early,
        // as the limit is shared by the whole program.
        qint64 memory = platform::report::PageCollection::MemoryLimit();
        KeptAside() { platform::report::PageCollection::SetMemoryLimit(1); }
        ~KeptAside() { platform::report::PageCollection::SetMemoryLimit(memory); }
    } keptAside;
    {
        ScriptedModalRunner noErrorWindow;
        ScriptedPrompter prompts;
        // Only the title and the start of the text are fixed here; the rest, with the system's
        // reason and the limit, is checked piece by piece below.
        prompts.ExpectPrefix(QStringLiteral("Railkeep"), QStringLiteral("The report's "));
        {
            // The limit covers just this one click and is lifted at the end of the block, so it
            // touches neither the test's own output nor the run after it. Its 2048 bytes are the 2
            // KB that the message has to name.
            FileSizeLimit limit(2048);
            testsupport::Click(Child<QPushButton>(*dialog, "cmdOK"));
        }
        // The test stops here if nothing was told, because last() on an empty list is not allowed.
        ASSERT_TRUE(prompts.AllShown());
        const QString told = prompts.Shown().last().text;
        EXPECT_TRUE(told.contains(QStringLiteral("File too large"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("A file-size limit of 2 KB is set for Railkeep")))
            << told.toStdString();
        EXPECT_EQ(noErrorWindow.Shown(), 0);
        EXPECT_EQ(shownCount, 0);
    }
    // The memory limit is still 1, so this run keeps its pages on the disk as well. Only the
    // file-size limit is gone, and the earlier failure must leave nothing behind that stops it.
    testsupport::Click(Child<QPushButton>(*dialog, "cmdOK"));
    EXPECT_EQ(shownCount, 1);
}
