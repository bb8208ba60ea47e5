// The README's first evening, driven as the collector drives it on a
// 1024 x 768 desktop: clicks on the tool bar, the menus, the scroller's item
// links and the item form's boxes, keys typed into the form one by one. A
// model inventory with an item and its photograph, the Summary printed with
// its pictures; a date the program cannot read, typed into the form, is an
// edit that Apply refuses by name and that moving away asks about; and
// measurements typed in the collector's number format are stored as the form
// shows them.
#include "ProgramRoad.h"

#include "data/CCaptionSet.h"
#include "data/CItem.h"
#include "itemform/uscItemForm.h"
#include "media/frmAddPhoto.h"
#include "media/frmMedia.h"
#include "platform/core/Dates.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "shell/frmMain.h"
#include "support/Child.h"
#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::Child;
using testsupport::ScriptedChooser;
using testsupport::ScriptedModalRunner;
using testsupport::ScriptedPrompter;

namespace {

using endtoend::kWait;
using platform::html::PageView;

const QString kDetail = QStringLiteral("1.1");

// A click on a check box's own box, where the collector ticks it.
void Tick(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    testsupport::Click(box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

class EndToEndFirstEvening : public endtoend::ProgramRoad {
protected:
    EndToEndFirstEvening() : ProgramRoad(1024) { }

    void SetUp() override
    {
        ProgramRoad::SetUp();
        RegisterReportStudio();
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        ProgramRoad::TearDown();
    }

    // A click on a tool of the main window's tool bar.
    static void ClickTool(frmMain& main, const char* tool)
    {
        auto* bar = Child<QToolBar>(main, "Toolbar");
        QWidget* button = bar->widgetForAction(Child<QAction>(main, tool));
        ASSERT_NE(button, nullptr) << tool;
        ASSERT_TRUE(button->isEnabled()) << tool;
        testsupport::Click(button);
    }
    // A menu of the menu bar opened by a click on its title, and a click on
    // one of its entries.
    static void ChooseFromMenu(frmMain& main, const char* menuName, const char* tool)
    {
        auto* menu = Child<QMenu>(main, menuName);
        QMenuBar* bar = Child<platform::ui::ToolBands>(main, "ActiveBar1")->MenuBar();
        testsupport::Click(bar, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(testsupport::WaitUntil([menu] { return menu->isVisible(); }, kWait)) << menuName;
        QAction* entry = Child<QAction>(main, tool);
        testsupport::Click(menu, menu->actionGeometry(entry).center());
    }

    static uscItemForm& Form(frmMain& main) { return *Child<uscItemForm>(main, "uscItemForm1"); }
    static PageView& FormView(frmMain& main) { return *Form(main).ItemView(); }
    static platform::html::ElementPtr El(frmMain& main, const QString& id)
    {
        return Form(main).DetailDocument()->ElementById(id);
    }
    // What a box of the item form shows.
    static QString Shown(frmMain& main, const QString& id)
    {
        return FormView(main)
            .Evaluate(kDetail, QStringLiteral("document.getElementById('%1').value").arg(id), kWait)
            .toString();
    }
    // A click into a box of the item form, where the collector sees it.
    static void ClickInto(frmMain& main, const QString& id)
    {
        PageView& view = FormView(main);
        view.WaitUntilShown(kWait);
        const QPoint at = testsupport::ElementCentre(view, kDetail, id, kWait);
        testsupport::Click(view.focusProxy() ? view.focusProxy() : &view, at);
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                const auto active = Form(main).DetailDocument()->ActiveElement();
                return active && active->Id() == id;
            },
            kWait))
            << "the focus did not reach " << id.toStdString();
    }
    // The whole text of the box with the focus selected, and keys typed over
    // it one at a time, as a collector types: every release a key makes
    // reaches the form (and what the form puts back in the box is shown)
    // before the next key. A key held with a modifier makes two, the key's
    // and the modifier's: Ctrl+A, and a capital with its Shift. The second
    // may come later than the first; a wait that ended on the first would
    // end every later wait on the release of the key before, and the box be
    // read before its last key is in.
    static void TypeKeyByKey(frmMain& main, const QString& id, const QString& text)
    {
        const platform::html::ElementPtr box = El(main, id);
        ASSERT_TRUE(box) << id.toStdString();
        int released = 0;
        box->SetHandler(platform::html::EventType::KeyUp, [&released](platform::html::Event&) { ++released; });
        const auto press = [&](int releases, const std::function<void()>& key) {
            const int before = released;
            key();
            ASSERT_TRUE(testsupport::WaitUntil([&] { return released >= before + releases; }, kWait))
                << "the form had " << released - before << " of the key's " << releases << " releases";
            FormView(main).WaitUntilShown(kWait);
        };
        // What the box holds is selected, and typed over.
        press(2, [] { testsupport::Key(Qt::Key_A, Qt::ControlModifier); });
        for (const QChar c : text)
            press(c.isUpper() ? 2 : 1, [c] { testsupport::Type(QString(c)); });
        box->ClearHandler(platform::html::EventType::KeyUp);
    }
    // A click on an item's link in the item scroller.
    static void ClickItemInScroller(frmMain& main, qint64 id)
    {
        auto* scroller = Child<PageView>(main, "HTMLWB");
        scroller->WaitUntilShown(kWait);
        const QVariantList xy = testsupport::detail::CentreOf(
            *scroller, QString(),
            QStringLiteral("document.querySelector(\"a[href^='choose%1']\")").arg(id, 6, 10, QLatin1Char('0')), kWait);
        ASSERT_EQ(xy.size(), 2) << "no link to item " << id;
        testsupport::Click(scroller->focusProxy() ? scroller->focusProxy() : scroller,
                           testsupport::detail::PointOf(xy));
    }
    // The other item chosen in the scroller, then the item again: the form
    // reads it afresh, in `locale` when one is given. Nothing was typed since
    // the last save, so no question is asked. The locale changes while the
    // other item is shown: moving away takes the box being edited as the page
    // shows it, and its text, written in the locale before, is no number in
    // every other.
    void ShowAgain(frmMain& main, qint64 id, const char* locale = nullptr)
    {
        ScriptedPrompter nothingAsked;
        const qint64 other = id == mallard ? eveningStar : mallard;
        if (main.CurrentItem()->ID() != other) {
            ClickItemInScroller(main, other);
            ASSERT_TRUE(
                testsupport::WaitUntil([&] { return main.CurrentItem() && main.CurrentItem()->ID() == other; }, kWait))
                << "the click never chose the other item";
        }
        if (locale)
            UseLocale(locale);
        ClickItemInScroller(main, id);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return main.CurrentItem() && main.CurrentItem()->ID() == id; }, kWait))
            << "the click never chose the item back";
        FormView(main).WaitUntilShown(kWait);
    }
    static bool ApplyOffered(frmMain& main)
    {
        return Child<platform::ui::ToolBands>(main, "ActiveBar1")->IsEnabled(QStringLiteral("btnApply")) &&
               FormView(main)
                   .Evaluate(kDetail, QStringLiteral("!!document.getElementById('mainapply0')"), kWait)
                   .toBool();
    }
    // A model inventory with two items, the second (Mallard) shown.
    void TwoModels(frmMain& main)
    {
        OpenNewCollection(main, QStringLiteral("Steam locomotives"));
        AddItem(main, QStringLiteral("Evening Star"));
        eveningStar = LastItemID();
        AddItem(main, QStringLiteral("Mallard"));
        mallard = LastItemID();
        ASSERT_TRUE(main.CurrentItem());
        ASSERT_EQ(main.CurrentItem()->ID(), mallard);
        FormView(main).WaitUntilShown(kWait);
    }
    QString StoredOf(qint64 id, const char* column)
    {
        return Tool(QStringLiteral("SELECT 'v:' || %1 FROM Items WHERE ID = %2").arg(QLatin1String(column)).arg(id));
    }
    void UseLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }

    qint64 eveningStar = 0;
    qint64 mallard = 0;

private:
    QLocale m_locale;
};

// Print, untick Hide Pictures, answer the resources warning, Display Report:
// the Summary, shown chosen when the chooser opens, runs with the item's
// photograph.
TEST_F(EndToEndFirstEvening, TheSummaryShownAsChosenPrintsThePhotograph)
{
    frmMain& main = StartProgram();
    OpenNewCollection(main, QStringLiteral("Steam locomotives"));
    AddItem(main, QStringLiteral("Mallard"));

    // The photograph, from the Media menu: the manager and its add dialog.
    QTemporaryDir pictures;
    const QString picture = pictures.filePath(QStringLiteral("Mallard 4468.jpg"));
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(20, 60, 140));
    ASSERT_TRUE(image.save(picture, "JPG"));
    {
        ScriptedChooser chooser;
        chooser.ExpectFile(picture);
        ScriptedModalRunner runner;
        runner.Expect(QStringLiteral("frmMedia"), [&](QDialog& media) {
            testsupport::Click(Child<QPushButton>(media, "cmdPhotoNew"));
            EXPECT_EQ(Child<QTreeWidget>(media, "lstPhotos")->topLevelItemCount(), 1);
            testsupport::Click(Child<QPushButton>(media, "cmdOK"));
        });
        runner.Expect(QStringLiteral("frmAddPhoto"), [&](QDialog& add) {
            testsupport::Click(Child<QPushButton>(add, "cmdBrowse"));
            testsupport::Click(Child<QPushButton>(add, "cmdApply"));
        });
        ChooseFromMenu(main, "Media", "mnuMultiAddPhotograph");
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
            << "of the windows frmMedia, frmAddPhoto only " << runner.Shown() << " came";
    }
    ASSERT_EQ(Tool(QStringLiteral("SELECT 'v:' || Count(*) FROM Photographs")), QStringLiteral("1"));

    const QString pdf = folder.File(QStringLiteral("summary.pdf"));
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmReports"), [&](QDialog& chooser) {
        auto* list = Child<QTreeWidget>(chooser, "lstReport");
        const QList<QTreeWidgetItem*> chosen = list->selectedItems();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.first()->text(0), QStringLiteral("Summary"));
        auto* hidePictures = Child<QCheckBox>(chooser, "chkHidePics");
        EXPECT_TRUE(hidePictures->isChecked());
        {
            ScriptedPrompter prompts;
            prompts.Expect(QStringLiteral("Warning"),
                           QStringLiteral("Displaying images on reports requires a lot of system resources and will "
                                          "slow down the generation of the report. Using images to report on a "
                                          "large amount of items is not advised."));
            Tick(hidePictures);
            EXPECT_TRUE(prompts.AllShown());
        }
        EXPECT_FALSE(hidePictures->isChecked());
        testsupport::Click(Child<QPushButton>(chooser, "cmdOK"));
        testsupport::Click(Child<QPushButton>(chooser, "cmdClose"));
    });
    runner.Expect(QStringLiteral("frmReportDisplay"), [&](QDialog& viewer) {
        auto* pages = Child<platform::report::ReportViewer>(viewer, "ARViewer1");
        ASSERT_TRUE(testsupport::WaitUntil([&] { return pages->PageCount() > 0; }, kWait))
            << "the report viewer never showed a page";
        ExportAndClose(viewer, pdf);
    });
    ClickTool(main, "btnPrint");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 2; }, kWait))
        << "of the windows frmReports, frmReportDisplay only " << runner.Shown() << " came";

    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(TextOfPdf(pdf).contains(QStringLiteral("Mallard")));
    // pdfimages lists a heading of two lines, then one line per picture.
    const QStringList images = endtoend::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_GE(images.size(), 3) << images.join(QLatin1Char('\n')).toStdString();
    CloseProgram(main);
}

// A date the program cannot read, typed over the Date made: Apply is offered,
// Apply refuses the text by name and stores nothing; moving to another item
// asks the save question; "No" brings the stored date back, "Yes" refuses
// the date again and keeps the collector on the item.
TEST_F(EndToEndFirstEvening, ADateTypedThatIsNoDateIsAnEditThatApplyRefuses)
{
    frmMain& main = StartProgram();
    TwoModels(main);
    const QString date = platform::FormatShortDate(QDate(1938, 7, 3));
    ClickInto(main, QStringLiteral("f_originaldate"));
    TypeKeyByKey(main, QStringLiteral("f_originaldate"), date);
    ASSERT_EQ(Shown(main, QStringLiteral("f_originaldate")), date);
    {
        ScriptedPrompter nothingAsked;
        ClickTool(main, "btnApply");
        // Apply goes on once the page has answered for the last keys.
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return StoredOf(mallard, "OriginalDate") == QStringLiteral("19380703"); }, kWait))
            << "the date typed was not stored: " << StoredOf(mallard, "OriginalDate").toStdString();
    }

    const QString caption = Session::Current().CaptionSet->Caption(QStringLiteral("OriginalDate"));
    const QString refusal =
        QStringLiteral("The ") + caption + QStringLiteral(" is not a valid date. Save has been cancelled.");
    const QString question = QStringLiteral("Do you want to save changes to item 'Mallard'?");
    struct Case {
        const char* typed;
        const char* answer;  // to the save question
    };
    for (const Case& c :
         {Case{"1999", "No"}, Case{"abc", "Yes"}, Case{"31/02/1999", "No"}, Case{"13/13/1999", "Yes"}}) {
        SCOPED_TRACE(c.typed);
        ClickInto(main, QStringLiteral("f_originaldate"));
        TypeKeyByKey(main, QStringLiteral("f_originaldate"), QLatin1String(c.typed));
        EXPECT_TRUE(testsupport::WaitUntil([&] { return ApplyOffered(main); }, kWait)) << "Apply is not offered";
        {
            ScriptedPrompter prompts;
            prompts.Expect(QStringLiteral("Input Error"), refusal);
            ClickTool(main, "btnApply");
            EXPECT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait))
                << "Apply did not refuse the date";
        }
        EXPECT_EQ(StoredOf(mallard, "OriginalDate"), QStringLiteral("19380703"));
        EXPECT_EQ(Shown(main, QStringLiteral("f_originaldate")), QLatin1String(c.typed));

        ScriptedPrompter prompts;
        prompts.Expect(QStringLiteral("Warning"), question, QLatin1String(c.answer));
        if (QLatin1String(c.answer) == QLatin1String("Yes")) {
            // The save refuses the date again, and the collector stays.
            prompts.Expect(QStringLiteral("Input Error"), refusal);
            ClickItemInScroller(main, eveningStar);
            ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait))
                << "not every message box expected was shown";
            EXPECT_EQ(main.CurrentItem()->ID(), mallard);
            EXPECT_EQ(Shown(main, QStringLiteral("f_originaldate")), QLatin1String(c.typed));
            prompts.Expect(QStringLiteral("Warning"), question, QStringLiteral("No"));
        }
        ClickItemInScroller(main, eveningStar);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return prompts.AllShown(); }, kWait))
            << "not every message box expected was shown";
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return main.CurrentItem() && main.CurrentItem()->ID() == eveningStar; }, kWait))
            << "the item chosen never became Evening Star";
        ShowAgain(main, mallard);
        EXPECT_EQ(Shown(main, QStringLiteral("f_originaldate")), date);
        EXPECT_EQ(StoredOf(mallard, "OriginalDate"), QStringLiteral("19380703"));
    }
    CloseProgram(main);
}

// The Height typed key by key in the collector's number format and applied:
// a thousands separator out of its place is taken back as a letter is, and
// after Apply the box shows what was stored, also when the item is read again.
TEST_F(EndToEndFirstEvening, AMeasurementTypedIsStoredAsTheFormShowsIt)
{
    frmMain& main = StartProgram();
    TwoModels(main);
    struct Case {
        const char* locale;
        const char* typed;
        const char* shown;
        const char* stored;
    };
    const Case cases[] = {
        {"de_DE", "5,5", "5,5", "5.5"}, {"de_DE", "1.234,5", "1.234,5", "1234.5"},
        {"en_US", "5.5", "5.5", "5.5"}, {"en_US", "5,5", "55", "55.0"},
        {"C", "5,5", "55", "55.0"},     {"C", "12.25", "12.25", "12.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " '" + c.typed + "'");
        // The item shown afresh, as the collector's own locale writes it.
        ShowAgain(main, mallard, c.locale);
        ClickInto(main, QStringLiteral("f_dimensionsheight"));
        TypeKeyByKey(main, QStringLiteral("f_dimensionsheight"), QLatin1String(c.typed));
        EXPECT_EQ(Shown(main, QStringLiteral("f_dimensionsheight")), QLatin1String(c.shown));
        ClickTool(main, "btnApply");
        // Apply goes on once the page has answered for the last keys.
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] { return StoredOf(mallard, "DimensionsHeight") == QLatin1String(c.stored); }, kWait))
            << "stored: " << StoredOf(mallard, "DimensionsHeight").toStdString();
        // Read again, the item shows the measurement stored.
        ShowAgain(main, mallard);
        EXPECT_DOUBLE_EQ(QLocale().toDouble(Shown(main, QStringLiteral("f_dimensionsheight"))),
                         QString::fromLatin1(c.stored).toDouble());
    }
    CloseProgram(main);
}

}  // namespace
