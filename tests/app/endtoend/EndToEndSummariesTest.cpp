// The layout summary and the library report from the program's side: in the
// Layouts mode add a layout and place two models on it through the item
// form's link dialog, run the Layout Summary through the report studio's
// catalogue created by its programmatic identifier over the program's own
// summary statement, then print an artist from the artist library's Display
// Report button into the report viewer window. Both PDFs are read back with
// pdftotext. And a photograph added through the media window, printed by the
// report chooser's Summary and by the custom report, read back with
// pdfimages.
#include "ProgramRoad.h"

#include "collections/frmCollection.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "itemform/frmNewItem.h"
#include "itemform/uscItemForm.h"
#include "layouts/frmLayoutItems.h"
#include "media/frmAddPhoto.h"
#include "media/frmMedia.h"
#include "platform/db/Connection.h"
#include "platform/html/PageView.h"
#include "platform/report/Export.h"
#include "platform/report/ReportViewer.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "printing/ReportLaunch.h"
#include "printing/frmReportDisplay.h"
#include "printing/frmReports.h"
#include "reports/Reportorium.h"
#include "search/frmSearch.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"
#include "valuations/frmArtistLibrary.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::Child;

using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

using endtoend::kWait;
using endtoend::RunTool;

// The text of the pages, through a PDF in `pdf`.
QString PdfText(const platform::report::PageCollection& pages, const QString& pdf)
{
    // The pages are written to a real file and read back by an outside program, so what is checked
    // is the exported PDF and not the report's own memory. The file stays at the given path.
    platform::report::PdfExport exporter;
    exporter.SetFileName(pdf);
    exporter.Export(pages);
    // With -raw the text comes in the order in which it was written into the PDF, not by its place
    // on the page, and the last dash sends it to standard output. The checks on how a text starts
    // rely on that order.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
}

// Whether the phrases stand in the text in this order.
bool InOrder(const QString& text, const QStringList& phrases)
{
    // The search for each phrase begins where the one before ended. Other text may stand between
    // them, but they may not overlap, and a phrase listed twice must be found twice: for "a b a"
    // and the phrases a, a the finds are at 0 and 4. An empty list gives true.
    qsizetype from = 0;
    for (const QString& phrase : phrases) {
        const qsizetype at = text.indexOf(phrase, from);
        if (at < 0)
            return false;
        from = at + phrase.size();
    }
    return true;
}

// The images pdfimages lists in the file (after its two heading lines).
int PdfImages(const QString& pdf)
{
    // Each image takes one line below the two heading lines, so three lines give 1. Empty output
    // gives -2, which no expected count can match by accident.
    return static_cast<int>(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                .size()) -
           2;
}

// A click on a check box's own box, where the collector ticks it.
void Tick(QCheckBox* box)
{
    // The option takes over the check box's size and state, and from these the style works out
    // where it draws the box. The middle of the whole widget may lie beyond the label, where a
    // click does nothing. The click toggles: a box that is already ticked is cleared.
    QStyleOptionButton option;
    option.initFrom(box);
    testsupport::Click(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

class EndToEndSummaries : public endtoend::ProgramRoad {
protected:
    void SetUp() override
    {
        // The base class goes first, because the registration needs the program folder that it
        // prepares.
        ProgramRoad::SetUp();
        // The report studio registered in this program folder, as the build registers it in its own;
        // the machine roots it wrote go along to the test's registry folder, which the program reads.
        RegisterReportStudio();
    }
};

// The summary is run straight from the catalogue, without the report chooser, while the artist's
// report goes through the windows. Both work on the collection that is current in the session, so
// the Layouts mode chosen at the start decides what they print.
TEST_F(EndToEndSummaries, ALayoutWithItsModelsThroughTheLayoutSummaryAndAnArtistThroughTheLibraryButton)
{
    frmMain& main = StartProgram();

    // A layout, and two models of a new inventory placed on it from the item form's link.
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Layouts))->click();
    // The caption shows that the mode has changed. An item added earlier could end up in another
    // collection.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption() == QStringLiteral("Railkeep - Layouts");
        },
        kWait))
        << "the caption never became \"Railkeep - Layouts\": it reads "
        << Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption().toStdString();
    AddItem(main, QStringLiteral("Branch line"));
    const qint64 layout = LastItemID();
    ASSERT_TRUE(main.CurrentItem());
    // The new layout must be the current item, since the link clicked below belongs to the item
    // shown in the form.
    EXPECT_EQ(main.CurrentItem()->ID(), layout);
    {
        ScriptedModalRunner runner;
        // This script drives the other three. Its New Inventory click brings up frmCollection, and
        // each of its two Add Item clicks brings up a frmNewItem, whose scripts are used in the
        // order they were laid down: Flying Scotsman, then Mallard.
        runner.Expect(QStringLiteral("frmLayoutItems"), [](QDialog& d) {
            auto& dialog = static_cast<frmLayoutItems&>(d);
            testsupport::Click(Child<QToolButton>(dialog, "cmdNewInventory"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdAddItem"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdAddItem"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdAddAll"));
            // Add All has to bring over both new models, so the count also shows that neither of
            // the item windows was lost.
            EXPECT_EQ(Child<QTreeWidget>(dialog, "lstAdded")->topLevelItemCount(), 2);
            testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
        });
        runner.Expect(QStringLiteral("frmCollection"), [](QDialog& d) {
            auto& dialog = static_cast<frmCollection&>(d);
            testsupport::Focus(Child<QLineEdit>(dialog, "txtCollectionName"));
            testsupport::Type(QStringLiteral("Steam"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        });
        runner.Expect(QStringLiteral("frmNewItem"), NewItem(QStringLiteral("Flying Scotsman")));
        runner.Expect(QStringLiteral("frmNewItem"), NewItem(QStringLiteral("Mallard")));
        ASSERT_NE(Child<uscItemForm>(main, "uscItemForm1")->ItemView(), nullptr);
        ClickLink(*Child<uscItemForm>(main, "uscItemForm1")->ItemView(), QStringLiteral("0"), QStringLiteral("#val"));
        // Four windows are one frmLayoutItems, one frmCollection and two frmNewItem. The link is
        // clicked in a web page, so the windows may come after the click has returned, hence the
        // wait.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 4; }, kWait))
            << "of the windows frmLayoutItems, frmCollection, frmNewItem, frmNewItem only " << runner.Shown()
            << " came";
    }

    // The Layout Summary of the layouts collection, as the report chooser hands it over.
    platform::db::Connection& db = *modDatabase::SharedConnection();
    {
        std::shared_ptr<Reportorium::ICReports> reports = Reportorium::CreateCatalogue();
        ASSERT_NE(reports, nullptr);
        reports->SetMainAppPath(platform::sys::ProgramFolder());
        reports->SetFunctionType(1);
        auto entry = reports->Item(QStringLiteral("Layout Summary"));
        ASSERT_NE(entry, nullptr);
        // The entry reads through the program's own open connection, so it sees the layout and
        // models just added.
        entry->SetSQLConnectionObject(&db);
        entry->SetCustomDate(QStringLiteral("Short Date"));
        // The title is set on the report's own control before the pages are asked for; the start
        // of the text below shows that it was printed.
        entry->Report()
            ->Get<platform::report::TextControl>(QStringLiteral("lblReportTitle"))
            .SetText(QStringLiteral("My layouts"));
        // The condition is appended to the program's summary statement, so that statement must end
        // where a WHERE can follow, and the leading space keeps the two apart. The filter is the
        // layouts collection, so the models, which belong to the new inventory, are not selected
        // as items of their own.
        entry->SetSQL(ReportLaunch::SummaryQuery() +
                      QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC")
                          .arg(Session::Current().CurrentCollectionID));
        const QString text = PdfText(entry->Report()->Pages(), folder.File(QStringLiteral("layouts.pdf")));
        EXPECT_TRUE(text.startsWith(QLatin1String("Branch line\nMy layouts\n"))) << text.toStdString();
        // The list by title descending (a page may end inside it).
        EXPECT_TRUE(InOrder(text, {QStringLiteral("Layout Items\nMallard\n"), QStringLiteral("Flying Scotsman\n")}))
            << text.toStdString();
        // Mallard may appear only once, in the layout's list. A second find would mean that it was
        // also printed as an item of its own.
        EXPECT_EQ(text.count(QStringLiteral("Mallard")), 1);
        EXPECT_TRUE(text.contains(QStringLiteral("1 of "))) << text.toStdString();
        // The entry is cancelled only after its pages have been exported and checked.
        entry->Cancel();
    }

    // An artist of the layouts collection printed from the artist library.
    QImage picture(60, 40, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder.File(QStringLiteral("cuneo.png"))));
    // The collection and the picture's path are bound as parameters, so the path needs no quoting.
    // The birth date is stored as eight digits, year first, and the date of death is left empty.
    db.Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID, DOB, DOD, Image, Description) VALUES "
                              "('Terence Cuneo', ?, '19070101', '', ?, 'Painter of railway posters')"),
               {static_cast<qint64>(Session::Current().CurrentCollectionID), folder.File(QStringLiteral("cuneo.png"))});
    QString printed;
    // The count starts at -1, so a viewer script that never got as far as counting is told apart
    // from a report without pictures, which gives 0.
    int images = -1;
    {
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmArtistLibrary"), [](QDialog& d) {
            auto& window = static_cast<frmArtistLibrary&>(d);
            // A click on a disabled button does nothing, so a library that did not offer the
            // artist for printing is reported here and not as a missing window later.
            ASSERT_TRUE(Child<QPushButton>(window, "cmdPrint")->isEnabled());
            testsupport::Click(Child<QPushButton>(window, "cmdPrint"));
            testsupport::Click(Child<QPushButton>(window, "cmdOK"));
        });
        runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& d) {
            auto* viewer = d.findChild<platform::report::ReportViewer*>(QStringLiteral("ARViewer1"));
            ASSERT_NE(viewer, nullptr);
            // Exported through the window's own link, then closed by its Close link.
            auto& window = static_cast<frmReportDisplay&>(d);
            {
                // The chooser answers the file dialog that the export link opens, and its scope
                // ends with that click.
                testsupport::ScriptedChooser chooser;
                chooser.ExpectFile(folder.File(QStringLiteral("library.pdf")));
                testsupport::Click(Child<QLineEdit>(window, "txtExport"));
            }
            printed =
                RunTool(QStringLiteral("pdftotext"),
                        {QStringLiteral("-raw"), folder.File(QStringLiteral("library.pdf")), QStringLiteral("-")});
            images = 0;
            // The pictures are counted among the items of the viewer's pages, before the click
            // that closes the window.
            for (const auto& page : viewer->Pages())
                for (const auto& item : page.Items())
                    images += item.kind == platform::report::PageItem::Kind::Image ? 1 : 0;
            testsupport::Click(Child<QLineEdit>(window, "txtClose"));
        });
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("mnuConfigureArtistLibrary"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
            << "of the windows frmArtistLibrary, frmReportDisplay only " << runner.Shown() << " came";
    }
    EXPECT_TRUE(printed.startsWith(QLatin1String("Library\nTerence Cuneo\n"))) << printed.toStdString();
    // The expected date is made by the program's own formatter from the stored digits, so the
    // check does not fix one way of writing dates.
    EXPECT_TRUE(
        printed.contains(QStringLiteral("Date of Birth: ") + modGeneral::FormatStoredDate(QStringLiteral("19070101"))))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Painter of railway posters")));
    EXPECT_EQ(images, 1);

    CloseProgram(main);
}

// Only one of the two items gets a picture, so each report must show both titles but exactly one
// image. Both reports start with their pictures off, and each script turns them on in its own way.
TEST_F(EndToEndSummaries, APhotographAddedThroughTheMediaWindowPrintsInTheSummaryAndTheCustomReport)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Steam"));
    AddItem(main, QStringLiteral("Flying Scotsman"));
    // Mallard is added last so that it is the current item when the media window opens, and the
    // photograph goes to it.
    AddItem(main, QStringLiteral("Mallard"));

    // The photograph, kept where it is, added to Mallard through the media
    // manager and its add dialog.
    const QString picture = folder.File(QStringLiteral("Mallard 4468.jpg"));
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 140));
    ASSERT_TRUE(image.save(picture, "JPG"));
    {
        // The chooser must outlive the click on the tool, since the file dialog is opened from the
        // Browse button two windows further in.
        ScriptedChooser chooser;
        chooser.ExpectFile(picture);
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmMedia"), [](QDialog& d) {
            testsupport::Click(Child<QPushButton>(d, "cmdPhotoNew"));
            testsupport::Click(Child<QPushButton>(d, "cmdOK"));
        });
        runner.Expect(QStringLiteral("frmAddPhoto"), [](QDialog& d) {
            testsupport::Focus(Child<QPlainTextEdit>(d, "txtDescription"));
            testsupport::Type(QStringLiteral("Record run"));
            testsupport::Click(Child<QPushButton>(d, "cmdBrowse"));
            testsupport::Click(Child<QPushButton>(d, "cmdApply"));
        });
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("mnuMultiAddPhotograph"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
            << "of the windows frmMedia, frmAddPhoto only " << runner.Shown() << " came";
    }
    // The stored path is checked by its length, 255 characters, and not by its text. The statement
    // puts v: before its value and the bare number is expected back, so the helper returns what
    // follows that mark.
    ASSERT_EQ(Tool(QStringLiteral("SELECT 'v:' || Length(Path) FROM Photographs")), QStringLiteral("255"));

    // The chooser's Summary of every item, with pictures.
    const QString summary = folder.File(QStringLiteral("summary.pdf"));
    {
        ScriptedPrompter prompter;
        // Turning the pictures on brings up a warning, and only the beginning of its text is
        // compared.
        prompter.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("Displaying images on reports"));
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmReports"), [](QDialog& d) {
            auto& dialog = static_cast<frmReports&>(d);
            auto* list = Child<QTreeWidget>(dialog, "lstReport");
            QTreeWidgetItem* row = dialog.Row(QStringLiteral("Summary"));
            ASSERT_NE(row, nullptr);
            testsupport::Click(list->viewport(), list->visualItemRect(row).center());
            // Tick toggles, so the box must be ticked beforehand for the next click to clear it.
            // Clearing it is what lets the pictures print.
            ASSERT_TRUE(Child<QCheckBox>(dialog, "chkHidePics")->isChecked());
            Tick(Child<QCheckBox>(dialog, "chkHidePics"));
            // With all items chosen, Flying Scotsman is printed as well as Mallard, which is the
            // item on show.
            testsupport::Click(Child<QRadioButton>(dialog, "optUseAll"));
            testsupport::Click(Child<QPushButton>(dialog, "cmdOK"));
            // The chooser is still there after OK has started the report, so it needs a Close of
            // its own.
            testsupport::Click(Child<QPushButton>(dialog, "cmdClose"));
        });
        runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& d) { ExportAndClose(d, summary); });
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnPrint"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
            << "of the windows frmReports, frmReportDisplay only " << runner.Shown() << " came";
    }
    const QString summaryText = TextOfPdf(summary);
    EXPECT_TRUE(InOrder(summaryText, {QStringLiteral("Flying Scotsman"), QStringLiteral("Mallard")}))
        << summaryText.toStdString();
    // One image for two items: only Mallard has a photograph, and Flying Scotsman must not bring
    // in a picture.
    EXPECT_EQ(PdfImages(summary), 1);

    // The custom report of the collection, composed with its pictures shown.
    const QString custom = folder.File(QStringLiteral("custom.pdf"));
    {
        ScriptedModalRunner runner;
        // The custom report is reached from the search dialog: Search fills the list, and Custom
        // Report then opens the window in which the report is composed. OK closes the dialog
        // afterwards.
        runner.Expect(QStringLiteral("frmSearch"), [](QDialog& d) {
            testsupport::Click(Child<QPushButton>(d, "cmdSearch"));
            testsupport::Click(Child<QPushButton>(d, "cmdCustomReport"));
            testsupport::Click(Child<QPushButton>(d, "cmdOK"));
        });
        runner.Expect(QStringLiteral("frmCustomInventory"), [](QDialog& d) {
            // The warning comes up when the box is ticked, so the prompter lives inside this
            // script. The box works the other way round from chkHidePics: ticking it shows the
            // pictures.
            ScriptedPrompter prompter;
            prompter.ExpectPrefix(QStringLiteral("Warning"), QStringLiteral("Displaying images on reports"));
            Tick(Child<QCheckBox>(d, "chkShowImage"));
            ComposeThreeFields(d);
        });
        runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& d) { ExportAndClose(d, custom); });
        Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnSearch"));
        // Three windows have to come: the search, the composing window and the viewer. The PDF is
        // read only after this wait.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 3; }, kWait))
            << "of the windows frmSearch, frmCustomInventory, frmReportDisplay only " << runner.Shown() << " came";
    }
    const QString customText = TextOfPdf(custom);
    EXPECT_TRUE(InOrder(customText, {QStringLiteral("Flying Scotsman"), QStringLiteral("Mallard")}))
        << customText.toStdString();
    EXPECT_EQ(PdfImages(custom), 1);

    // The program is closed as part of the test, after both PDFs have been read.
    CloseProgram(main);
}

}  // namespace
