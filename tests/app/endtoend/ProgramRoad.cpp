/*
 * Starts the program inside the test process, works its windows through simulated clicks and keys,
 * and reads the results from the page, the shared connection or command line tools. SetUp
 * redirects the registry folder and the screen width before StartProgram builds the main window,
 * and TearDown undoes both. Most steps begin with a child widget found by its object name, so
 * renaming a widget breaks them at run time, not at compile time. Steps that open a modal dialog
 * register their answer with a runner before the click that opens it.
 */
#include "ProgramRoad.h"

#include "collections/frmCollection.h"
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/modDatabase.h"
#include "itemform/frmNewItem.h"
#include "platform/db/Connection.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/Screen.h"
#include "platform/ui/ToolBands.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/modProgramStart.h"
#include "shell/uscMainTitleBar.h"
#include "support/Child.h"
#include "support/ElementCentre.h"
#include "support/ProgramStart.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using testsupport::Child;

namespace endtoend {

using testsupport::ScriptedModalRunner;

QString RunTool(const QString& program, const QStringList& arguments)
{
    // The arguments go over as a list without a shell, so paths with spaces need no quoting. The
    // wait is at most 60 seconds and also fails when the program could not be started.
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

void ProgramRoad::SetUp()
{
    // Both settings are process-wide, so they must be in place before the program starts and be
    // taken back in TearDown. The width is copied into a local so that the lambda holds no pointer
    // to the fixture.
    qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
    const int width = m_screenWidth;
    platform::sys::SetScreenWidthForTesting([width] { return width; });
}

void ProgramRoad::TearDown()
{
    // The window goes first, while the registry folder and screen width it ran with still apply.
    // Deleting a null instance does nothing.
    delete frmMain::Instance();
    platform::sys::SetScreenWidthForTesting(nullptr);
    qunsetenv("RAILKEEP_REGISTRY_DIR");
}

frmMain& ProgramRoad::StartProgram()
{
    // The checks are EXPECT and not ASSERT because an ASSERT returns without a value, which a
    // function giving back a reference cannot do.
    int exitCode = 0;
    EXPECT_TRUE(testsupport::StartTheProgram(&exitCode));
    frmMain* main = frmMain::Instance();
    EXPECT_NE(main, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main, testsupport::kPatience));
    return *main;
}

// The reference is dead after this call, as is every widget reference taken from the window.
void ProgramRoad::CloseProgram(frmMain& main)
{
    EXPECT_TRUE(main.close());
    delete &main;
}

uscCollections& ProgramRoad::ChooseInventory(frmMain& main)
{
    // The mode buttons are named by their enum value, so the name is built from
    // frmMain::Inventory.
    Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
    EXPECT_EQ(main.VisibleView(), Child<uscCollections>(main, "uscCollections1"));
    EXPECT_NE(Child<platform::html::PageView>(*Child<uscCollections>(main, "uscCollections1"), "WebBrowser1"), nullptr);
    // Waiting here lets callers click links in the browser as soon as they have it.
    Child<platform::html::PageView>(*Child<uscCollections>(main, "uscCollections1"), "WebBrowser1")
        ->WaitUntilShown(kWait);
    return *Child<uscCollections>(main, "uscCollections1");
}

void ProgramRoad::OpenNewCollection(frmMain& main, const QString& name, int typeEntry)
{
    uscCollections& browser = ChooseInventory(main);
    {
        ScriptedModalRunner runner;
        // The step may capture by reference because the runner ends with this block, while name
        // and typeEntry are still alive.
        runner.Expect(QStringLiteral("frmCollection"), [&](QDialog& d) {
            auto& dialog = static_cast<frmCollection&>(d);
            Child<QComboBox>(dialog, "cmbInventoryType")->setCurrentIndex(typeEntry);
            testsupport::Focus(Child<QLineEdit>(dialog, "txtCollectionName"));
            testsupport::Type(name);
            testsupport::Click(Child<QPushButton>(dialog, "cmdApply"));
        });
        ClickLink(browser, QStringLiteral("1"), QStringLiteral("#add"));
        // The click goes through the web page, so the dialog may come later than the click
        // returns; hence a wait and not a plain check as in AddItem.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return runner.Shown() == 1; }, kWait))
            << "of the windows frmCollection only " << runner.Shown() << " came";
    }
    // The card's address is built from the ID, which is looked up by name, so the name should be
    // unique in the database. Without a row the value converts to 0 and the next check stops the
    // step.
    const int id = modDatabase::SharedConnection()
                       ->Scalar(QStringLiteral("SELECT ID FROM Collections WHERE CollectionName = ?"), {name})
                       .toInt();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ShownCards(browser).contains(name); }, kWait))
        << "the new inventory's card never showed in the browser";
    // The ID is padded with zeros to six digits: 42 gives C000042. Frame 2 holds the cards, frame
    // 1 the add link.
    ClickLink(browser, QStringLiteral("2"), QStringLiteral("C%1").arg(id, 6, 10, QLatin1Char('0')));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption() ==
                   QStringLiteral("Railkeep - Inventories [%1]").arg(name);
        },
        kWait))
        << "the caption never became \"" << QStringLiteral("Railkeep - Inventories [%1]").arg(name).toStdString()
        << "\": it reads " << Child<uscMainTitleBar>(main, "uscMainTitleBar1")->Caption().toStdString();
}

void ProgramRoad::ClickLink(platform::html::PageView& view, const QString& frame, const QString& href)
{
    // The qualified name is needed, since the member functions of the same name hide the one in
    // testsupport.
    testsupport::ClickLink(view, frame, href, kWait);
}

void ProgramRoad::ClickLink(uscCollections& browser, const QString& frame, const QString& href)
{
    ClickLink(*Child<platform::html::PageView>(browser, "WebBrowser1"), frame, href);
}

testsupport::ScriptedModalRunner::Step ProgramRoad::NewItem(const QString& title)
{
    // The title is captured by value because the step runs after this function has returned.
    return [title](QDialog& d) {
        auto& dialog = static_cast<frmNewItem&>(d);
        testsupport::Focus(Child<QLineEdit>(dialog, "txtTitle"));
        testsupport::Type(title);
        testsupport::Click(Child<QPushButton>(dialog, "cmdOK"));
    };
}

void ProgramRoad::AddItem(frmMain& main, const QString& title)
{
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmNewItem"), NewItem(title));
    Child<platform::ui::ToolBands>(main, "ActiveBar1")->Click(QStringLiteral("btnAdd"));
    EXPECT_EQ(runner.Shown(), 1) << title.toStdString();
}

QString ProgramRoad::ScrollerText(frmMain& main)
{
    // Reads the document as it stands, without waiting, unlike ShownCards; a caller expecting a
    // change has to wait for it.
    return Child<uscHTMLScroller>(main, "uscHTMLScroller1")->Document()->Body()->InnerText();
}

QString ProgramRoad::ShownCards(uscCollections& browser)
{
    Child<platform::html::PageView>(browser, "WebBrowser1")->WaitUntilShown(kWait);
    return Child<platform::html::PageView>(browser, "WebBrowser1")
        ->Evaluate(QStringLiteral("2"), QStringLiteral("document.body.innerText"), kWait)
        .toString();
}

// QFile::copy does not overwrite, so this fails if the registry folder already holds a file of the
// same name, as on a second call in one test.
void ProgramRoad::RegisterReportStudio()
{
    RunTool(
        QStringLiteral(RAILKEEP_BINARY_DIR "/bin/RkRegisterServer"),
        {folder.Path(), QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("libRailkeepReportorium.so"))});
    const QDir written(folder.File(QStringLiteral("Registry")));
    for (const QString& root : written.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(written.filePath(root), QDir(registry.path()).filePath(root))) << root.toStdString();
}

qint64 ProgramRoad::LastItemID()
{
    // Takes the highest ID across all collections; an empty table gives null, which converts to 0.
    return modDatabase::SharedConnection()->Scalar(QStringLiteral("SELECT Max(ID) FROM Items")).toLongLong();
}

QStringList ProgramRoad::ToolRows(const QString& select, bool withTextExtension)
{
    // The key stands in a quoted SQL literal, so each single quote in it is doubled. It must be
    // the first statement, as the encrypted database cannot be read before it.
    QString key = testsupport::TempProgramFolder::Password();
    key.replace(QLatin1String("'"), QLatin1String("''"));
    QString script = QStringLiteral("PRAGMA key = '%1';\n.headers off\n").arg(key);
    if (withTextExtension)
        script += QStringLiteral(".load %1\n").arg(QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepText.so"));
    // The semicolon is added here, so the select is passed without one.
    script += select + QStringLiteral(";\n");
    QProcess tool;
    // The catalogue the program uses: the program folder's own when it is portable.
    tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), platform::sys::CatalogueFile()});
    tool.write(script.toUtf8());
    // The end of input is what makes the tool finish; without it the wait below would run out.
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(30000));
    QStringList rows;
    // The prefix separates values from whatever else the tool prints: "v:12" gives "12". A bare
    // "v:" gives an empty value, while a null joined to the prefix prints no prefix and is left
    // out. Of a value with line breaks just the first line is kept.
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("v:")))
            rows << line.mid(2);
    return rows;
}

QString ProgramRoad::Tool(const QString& select, bool withTextExtension)
{
    const QStringList rows = ToolRows(select, withTextExtension);
    return rows.isEmpty() ? QStringLiteral("<nothing>") : rows.first();
}

QStringList ProgramRoad::ComposeThreeFields(QDialog& designer)
{
    auto* available = designer.findChild<QTreeWidget*>(QStringLiteral("lstAllFields"));
    auto* selected = designer.findChild<QTreeWidget*>(QStringLiteral("lstSelectedFields"));
    auto* add = designer.findChild<QPushButton*>(QStringLiteral("cmdAdd"));
    auto* orderBy = designer.findChild<QComboBox*>(QStringLiteral("comGroupBy"));
    // At least three available fields guarantee three entries in rows, which the loop with the Add
    // clicks indexes without checking.
    if (!available || !selected || !add || !orderBy || available->topLevelItemCount() < 3) {
        ADD_FAILURE() << "the designer lacks its field lists";
        return {};
    }
    const QString title = orderBy->currentText();
    // The row matching the order column goes to the front, the others fill up while fewer than
    // three are held. From A, B, Title, C comes Title, A, B; from A, B, C, Title comes Title, A,
    // B, C, of which the first three are used. Picking before the first Add keeps the choice
    // independent of what Add does to the list.
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < available->topLevelItemCount(); ++i)
        if (available->topLevelItem(i)->text(0) == title)
            rows.prepend(available->topLevelItem(i));
        else if (rows.size() < 3)
            rows.append(available->topLevelItem(i));
    for (int i = 0; i < 3; ++i) {
        available->setCurrentItem(rows[i]);
        testsupport::Click(add);
    }
    // Read before Save and Close are clicked, while the designer's list is still there.
    QStringList captions;
    for (int i = 0; i < selected->topLevelItemCount(); ++i)
        captions << selected->topLevelItem(i)->text(0);
    testsupport::Click(designer.findChild<QPushButton*>(QStringLiteral("cmdSave")));
    testsupport::Click(designer.findChild<QPushButton*>(QStringLiteral("cmdClose")));
    return captions;
}

namespace {

// The report studio's window shows its links as label anchors, the
// program's as clickable boxes.
void Follow(QWidget* link)
{
    // The signal is emitted directly, so no position of the anchor inside the label is needed; the
    // handler receives "#" whatever address the label's text holds.
    if (auto* label = qobject_cast<QLabel*>(link); label && label->text().contains(QLatin1String("<a ")))
        emit label->linkActivated(QStringLiteral("#"));
    else
        testsupport::Click(link);
}

}  // namespace

void ProgramRoad::ExportAndClose(QDialog& viewer, const QString& file)
{
    // Looked up as plain QWidget because the two kinds of viewer use different classes for their
    // links.
    auto* exportLink = viewer.findChild<QWidget*>(QStringLiteral("txtExport"));
    auto* closeLink = viewer.findChild<QWidget*>(QStringLiteral("txtClose"));
    ASSERT_TRUE(exportLink && closeLink);
    {
        // The chooser is prepared before the link is followed and ends with the block, so it is
        // gone when the Close link is followed.
        testsupport::ScriptedChooser chooser;
        chooser.ExpectFile(file);
        Follow(exportLink);
    }
    Follow(closeLink);
}

QString ProgramRoad::TextOfPdf(const QString& file)
{
    // The "-raw" option keeps the text in content stream order, and the final "-" sends it to
    // standard output, which RunTool returns.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), file, QStringLiteral("-")});
}

}  // namespace endtoend
