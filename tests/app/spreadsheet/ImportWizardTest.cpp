// The import wizard as the collector uses it, on a desktop with a window
// manager at each screen size: the file chosen, the columns given to the
// fields, the problems listed, the duplicates' rule chosen and the import
// run, all by real clicks and keys. With RAILKEEP_DOCS_SHOTS naming a folder
// (relative to the source tree: RAILKEEP_DOCS_SHOTS=docs), the 1024 x 768
// run writes the README's picture of the preview there.
#include "SpreadsheetFixture.h"

#include "platform/core/ComError.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/spreadsheet/ReadLimits.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WorkerProgress.h"
#include "spreadsheet/ExportDialog.h"
#include "spreadsheet/ImportWizard.h"
#include "spreadsheet/SpreadsheetColumns.h"
#include "spreadsheet/SpreadsheetExport.h"
#include "support/HeapInUse.h"
#include "support/HostileSheets.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// Acts on a window the moment it shows, from the event loop that shows it
// (a window of work that runs while the caller's click has not returned).
class WhenShown : public QObject {
public:
    WhenShown(QString name, std::function<void(QWidget*)> act) : m_name(std::move(name)), m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }
    ~WhenShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == m_name && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(
                this, [this, widget] { m_act(widget); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_name;
    std::function<void(QWidget*)> m_act;
};

// Holds the catalogue as another writer would, so that the worker behind the
// progress window `name` waits on it. Once that window shows, its Cancel is
// pressed, what it says then is noted, and the catalogue is let go.
class CancelWhileHeld {
public:
    CancelWhileHeld(platform::db::Connection& holder, const QString& name)
        : m_holder(holder), m_cancel(name, [this](QWidget* window) {
              testsupport::Click(window->findChild<QAbstractButton*>(QStringLiteral("cmdCancel")));
              // The worker still waits on the catalogue: the click was taken while it worked.
              said = window->findChild<QLabel*>(QStringLiteral("lblText"))->text();
              held = !Exec("ROLLBACK");
          })
    {
        held = Exec("BEGIN EXCLUSIVE");
        EXPECT_TRUE(held) << "the catalogue could not be held";
    }
    ~CancelWhileHeld()
    {
        if (held)
            Exec("ROLLBACK");
    }
    bool held = false;
    QString said;

private:
    bool Exec(const char* sql)
    {
        return platform::db::Api().exec(m_holder.Handle(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    platform::db::Connection& m_holder;
    WhenShown m_cancel;
};

class ImportWizardTest : public spreadsheettest::SpreadsheetFixture {
protected:
    void SetUp() override
    {
        SpreadsheetFixture::SetUp();
        platform::ui::SetChooser(&m_chooser);
        platform::ui::SetPrompter(&m_prompts);
        Cn().Execute(
            QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber) VALUES (?, 'Old', 'INV-1')"),
            {m_collection});
        m_csv = m_files.filePath(QStringLiteral("collection.csv"));
        ASSERT_NO_FATAL_FAILURE(WriteCollection());
    }
    void WriteCollection(const QByteArray& more = QByteArray())
    {
        QFile f(m_csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\xEF\xBB\xBFInventory number,Model,Railway company,Date made,Price paid\r\n"
                "INV-1,Flying Scotsman,LNER,2/24/1923,\"1,234.50\"\r\n"
                "INV-2,Mallard,LNER,7/3/1938,99\r\n"
                "INV-3,City of Truro,GWR,the year 1903,12\r\n" +
                more);
    }
    void TearDown() override
    {
        platform::ui::SetChooser(nullptr);
        platform::ui::SetPrompter(nullptr);
        SpreadsheetFixture::TearDown();
    }
    template <typename T>
    T* Find(QWidget& window, const char* name)
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The window shown, its native window exposed.
    static void Show(QWidget& window)
    {
        window.show();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return window.isVisible() && window.windowHandle()->isExposed(); },
                                           testsupport::kPatience));
    }
    // The file the chooser gives, read through Browse.
    void Browse(ImportWizard& wizard)
    {
        testsupport::Click(Find<QAbstractButton>(wizard, "cmdBrowse"));
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return Find<QLabel>(wizard, "lblFileFound")->text().contains(QLatin1String(" below the headers")); },
            testsupport::kPatience));
    }
    // Next clicked, and the page it leads to shown.
    static void Next(ImportWizard& wizard, int page)
    {
        testsupport::Click(wizard.button(QWizard::NextButton));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == page; }, testsupport::kPatience));
    }
    // A file name typed over the box's text, reached by its Alt+F.
    static void TypeFileName(const QString& path)
    {
        testsupport::Key(Qt::Key_F, Qt::AltModifier);
        testsupport::Key(Qt::Key_A, Qt::ControlModifier);
        testsupport::Type(path);
    }
    static bool WithinScreen(QWidget& window)
    {
        const QRect screen = window.screen()->availableGeometry();
        return screen.contains(window.frameGeometry());
    }

    testsupport::ScriptedChooser m_chooser;
    testsupport::ScriptedPrompter m_prompts;
    QString m_csv;
};

TEST_F(ImportWizardTest, TheCollectorBringsASpreadsheetInThroughTheWizard)
{
    m_chooser.ExpectFile(m_csv);
    ImportWizard wizard(m_collection);
    wizard.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.isVisible() && wizard.windowHandle()->isExposed(); },
                                       testsupport::kPatience));
    EXPECT_TRUE(WithinScreen(wizard)) << "the wizard reaches past the screen";

    // The file: its box is reached by its label's Alt+F.
    ASSERT_TRUE(testsupport::ActivateWindow(&wizard));
    testsupport::Key(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return Find<QLineEdit>(wizard, "txtFile")->hasFocus(); }, testsupport::kPatience))
        << "Alt+F does not reach the file box";
    testsupport::Click(Find<QAbstractButton>(wizard, "cmdBrowse"));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return Find<QLabel>(wizard, "lblFileFound")->text().contains(QLatin1String("3 rows")); },
        testsupport::kPatience));
    EXPECT_TRUE(Find<QLabel>(wizard, "lblFileFound")->text().contains(QLatin1String("commas")));
    testsupport::Click(wizard.button(QWizard::NextButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::ColumnsPage; },
                                       testsupport::kPatience));

    // The columns: matched by caption, "Price paid" given to the current valuation by hand.
    auto* price = Find<QComboBox>(wizard, "cboField4");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->currentText(), QStringLiteral("(leave out)"));
    EXPECT_EQ(Find<QComboBox>(wizard, "cboField1")->currentText(), QStringLiteral("Model"));
    testsupport::Focus(price);
    const int valuation = price->findText(QStringLiteral("Current Valuation"));
    while (price->currentIndex() < valuation) {
        const int before = price->currentIndex();
        testsupport::Key(Qt::Key_Down);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return price->currentIndex() != before; }, testsupport::kPatience));
    }
    auto* addNames = Find<QAbstractButton>(wizard, "chkAddNames");
    // On its box: the check box spans the page, and only its box and label take a click.
    testsupport::Click(addNames, QPoint(6, addNames->height() / 2));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return addNames->isChecked(); }, testsupport::kPatience))
        << "the box to add new names was not ticked";
    testsupport::Click(wizard.button(QWizard::NextButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::PreviewPage; },
                                       testsupport::kPatience));

    // The preview: the date that is no date, by row and column.
    auto* problems = Find<QTableWidget>(wizard, "tblProblems");
    // The date, by row and column; the name the list will gain is a note beside, not a problem.
    ASSERT_EQ(problems->rowCount(), 1);
    QStringList listed;
    for (int r = 0; r < problems->rowCount(); ++r)
        listed << problems->item(r, 0)->text() + QLatin1Char(' ') + problems->item(r, 1)->text() + QLatin1Char(' ') +
                      problems->item(r, 2)->text();
    EXPECT_TRUE(listed.contains(QStringLiteral("4 Date made No date"))) << listed.join(QLatin1Char('|')).toStdString();
    const QString summary = Find<QLabel>(wizard, "lblSummary")->text();
    EXPECT_TRUE(summary.contains(QLatin1String("1 problem;"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QLatin1String("Railway company: 1 new name: LNER"))) << summary.toStdString();
    // The amount as the collector reads amounts.
    EXPECT_EQ(Find<QTableWidget>(wizard, "tblPreview")->item(0, 4)->text(), QLocale().toString(1234.5, 'f', 2));
    EXPECT_TRUE(WithinScreen(wizard));
    for (const char* name : {"tblPreview", "tblProblems", "optUpdate", "cmdCheck"}) {
        QWidget* w = Find<QWidget>(wizard, name);
        EXPECT_TRUE(w->isVisible() && w->height() > 8) << name << " cannot be seen";
    }
    if (wizard.screen()->size().width() == 1024 && !qEnvironmentVariable("RAILKEEP_DOCS_SHOTS").isEmpty()) {
        const QString folder =
            QDir(QStringLiteral(RAILKEEP_SOURCE_DIR)).absoluteFilePath(qEnvironmentVariable("RAILKEEP_DOCS_SHOTS"));
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(wizard.grab().save(QDir(folder).filePath(QStringLiteral("import-wizard.png")), "PNG"));
    }
    auto* update = Find<QRadioButton>(wizard, "optUpdate");
    testsupport::Click(update, QPoint(6, update->height() / 2));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return update->isChecked(); }, testsupport::kPatience));
    testsupport::Click(wizard.button(QWizard::FinishButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.Imported(); }, testsupport::kPatience));
    EXPECT_EQ(wizard.Result().added, 1);
    EXPECT_EQ(wizard.Result().updated, 1);
    EXPECT_EQ(wizard.Result().skipped, 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT Title FROM Items WHERE InventoryNumber = 'INV-1'")).toString(),
              QStringLiteral("Flying Scotsman"));
    EXPECT_EQ(Count(QStringLiteral("Category"), QStringLiteral("Category = 'LNER'")), 1);
    EXPECT_EQ(ImportWizard::RememberedMapping(m_collection).size(), 5);

    // Written on the worker's connection, taken back on the shared one.
    const ImportUndo undo = wizard.Undo();
    ASSERT_TRUE(undo.StillApplies(Cn()));
    undo.Apply(Cn());
    EXPECT_EQ(Value(QStringLiteral("SELECT Title FROM Items WHERE InventoryNumber = 'INV-1'")).toString(),
              QStringLiteral("Old"));
    EXPECT_EQ(Count(QStringLiteral("Items")), 1);
    EXPECT_EQ(Count(QStringLiteral("Category")), 0);
}

}  // namespace

namespace {

// The export runs on a worker with its own connection to the catalogue. While
// another writer holds the catalogue the worker waits, its progress window
// shows and answers the collector's Cancel at once; once the catalogue is
// free, the export stops without writing a file.
TEST_F(ImportWizardTest, AnExportCancelledThroughItsProgressWindowWritesNoFile)
{
    const QString path = m_files.filePath(QStringLiteral("collection.xlsx"));
    m_prompts.Expect(QStringLiteral("Export to a Spreadsheet"),
                     QStringLiteral("The export was cancelled; no file was written."));
    ExportDialog dialog(m_collection, {}, 1);
    dialog.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return dialog.isVisible() && dialog.windowHandle()->isExposed(); },
                                       testsupport::kPatience));
    EXPECT_EQ(Find<QAbstractButton>(dialog, "optAll")->text(), QStringLiteral("&All 1 item of the collection"));
    auto* file = Find<QLineEdit>(dialog, "txtFile");
    ASSERT_TRUE(testsupport::ActivateWindow(&dialog));
    testsupport::Key(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return file->hasFocus(); }, testsupport::kPatience))
        << "Alt+F does not reach the file box";
    testsupport::Type(path);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return file->text() == path; }, testsupport::kPatience));

    {
        CancelWhileHeld cancel(Cn(), QStringLiteral("ExportProgress"));
        testsupport::Click(Find<QAbstractButton>(dialog, "cmdOK"));
        EXPECT_FALSE(cancel.held) << "the progress window never showed";
        EXPECT_EQ(cancel.said, QStringLiteral("Stopping..."));
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return m_prompts.AllShown(); }, testsupport::kPatience))
        << "the export was not told cancelled";
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(m_files.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("xlsx")), QStringList());
    EXPECT_TRUE(dialog.isVisible()) << "a cancelled export leaves its dialog open for another try";
}

}  // namespace

namespace {

// The import writes on a worker with its own connection. While another writer
// holds the catalogue the worker waits: the wizard takes no click meanwhile,
// the progress window shows and takes the collector's Cancel, and once the
// catalogue is free the import stops. The file is then as it was, byte for
// byte, as the stock sqlcipher tool reads it, and the wizard stays for
// another try. The first row updated brings a new name to the list before
// the cancel is heard; a name the collector adds meanwhile takes the ID the
// cancel freed. Import pressed again writes the name again: every item
// names a row its lists have, the one the sheet says.
TEST_F(ImportWizardTest, AnImportCancelledThroughItsProgressWindowLeavesTheCatalogueAsItWas)
{
    m_chooser.ExpectFile(m_csv);
    m_prompts.Expect(QStringLiteral("Import from a Spreadsheet"),
                     QStringLiteral("The import was cancelled: the catalogue is as it was."));
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_NO_FATAL_FAILURE(Browse(wizard));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    auto* addNames = Find<QAbstractButton>(wizard, "chkAddNames");
    testsupport::Click(addNames, QPoint(6, addNames->height() / 2));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return addNames->isChecked(); }, testsupport::kPatience));
    testsupport::Click(wizard.button(QWizard::NextButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::PreviewPage; },
                                       testsupport::kPatience));
    // Update, and the rows checked for it (Back, Next) before the catalogue is held.
    auto* update = Find<QRadioButton>(wizard, "optUpdate");
    testsupport::Click(update, QPoint(6, update->height() / 2));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return update->isChecked(); }, testsupport::kPatience));
    testsupport::Click(wizard.button(QWizard::BackButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::ColumnsPage; },
                                       testsupport::kPatience));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    const QByteArray before = FileBytes();
    ASSERT_FALSE(before.isEmpty());

    QAbstractButton* import = wizard.button(QWizard::FinishButton);
    int pageAfterBack = -1;
    {
        CancelWhileHeld cancel(Cn(), QStringLiteral("ImportProgress"));
        // The first thing the collector does once Import is pressed: Back, before
        // the progress window has shown.
        QObject backFirst;
        QObject::connect(import, &QAbstractButton::pressed, &backFirst, [&] {
            QMetaObject::invokeMethod(
                &backFirst,
                [&] {
                    testsupport::Click(wizard.button(QWizard::BackButton));
                    pageAfterBack = wizard.currentId();
                },
                Qt::QueuedConnection);
        });
        testsupport::Click(import);
        EXPECT_FALSE(cancel.held) << "the progress window never showed";
        EXPECT_EQ(cancel.said, QStringLiteral("Stopping..."));
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return m_prompts.AllShown(); }, testsupport::kPatience))
        << "the import was not told cancelled";
    EXPECT_EQ(pageAfterBack, int(ImportWizard::PreviewPage)) << "the wizard went back while the import ran";
    EXPECT_FALSE(wizard.Imported());
    EXPECT_TRUE(wizard.isVisible() && wizard.currentId() == ImportWizard::PreviewPage)
        << "a cancelled import leaves the wizard on its preview for another try";
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || count(*) || ',' || max(Title) FROM Items")),
              QStringList{QStringLiteral("1,Old")});
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || count(*) FROM Category")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(ToolRows(QStringLiteral("PRAGMA integrity_check; SELECT 'v:ok'")), QStringList{QStringLiteral("ok")});

    // A name the collector adds meanwhile, then Import again.
    AddListValue(QStringLiteral("Category"), QStringLiteral("Southern"));
    testsupport::Click(import);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.Imported(); }, testsupport::kPatience))
        << "the second Import did not import";
    EXPECT_EQ(wizard.Result().updated, 1);
    EXPECT_EQ(wizard.Result().added, 1);
    EXPECT_EQ(wizard.Result().listValuesAdded, 1) << wizard.Summary().toStdString();
    EXPECT_TRUE(wizard.Summary().contains(QLatin1String("1 name added to the lists")))
        << wizard.Summary().toStdString();
    EXPECT_EQ(ToolRows(spreadsheettest::kDanglingLookUps), QStringList{QStringLiteral("0")});
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || i.InventoryNumber || '=' || ifnull(c.Category, '?') FROM "
                                      "Items i LEFT JOIN Category c ON c.ID = i.Category ORDER BY i.InventoryNumber")),
              (QStringList{QStringLiteral("INV-1=LNER"), QStringLiteral("INV-2=LNER")}));
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || group_concat(Category, ',') FROM (SELECT Category FROM "
                                      "Category ORDER BY Category)")),
              QStringList{QStringLiteral("LNER,Southern")});
}

}  // namespace

namespace {

// A file of the test's folder with these bytes.
QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size())
        << path.toStdString();
    return path;
}

// A zip package made by the stock zip tool from these entries, in order.
QString ZipFile(const QTemporaryDir& folder, const QString& name, const QList<QPair<QString, QByteArray>>& entries)
{
    const QString parts = folder.filePath(name + QStringLiteral(".parts"));
    QStringList names;
    for (const auto& [entry, bytes] : entries) {
        QDir().mkpath(QFileInfo(QDir(parts).filePath(entry)).path());
        QFile f(QDir(parts).filePath(entry));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        names << entry;
    }
    const QString path = folder.filePath(name);
    const auto run = testsupport::SpawnTool(
        QStringLiteral("zip"), QStringList{QStringLiteral("-X"), QStringLiteral("-q"), path} + names, parts);
    EXPECT_EQ(run.code, 0) << run.output.toStdString() << run.error.toStdString();
    return path;
}

// The ways through the wizard's pages a collector takes, by keys and clicks.
enum class Do {
    TypeName,
    TypeOtherName,
    TypeMissingName,
    FileChanges,  // the file named gains a row on the disk
    Tab,
    AltN,
    AltB,
    Enter,
    ClickNext,
    ClickBack,
    Escape
};
struct Step {
    Do what;
    int page;  // the page after the step; -1 once the wizard has closed
    bool refused = false;  // the step is refused with a message
};
struct Road {
    const char* name;
    std::vector<Step> steps;
    const char* summary;  // what the preview says at the end, if it is reached
};

class ImportWizardRoadTest : public ImportWizardTest {
protected:
    void SetUp() override
    {
        ImportWizardTest::SetUp();
        m_other = WriteFile(m_files, QStringLiteral("diesels.csv"),
                            "Model;Inventory number\r\nDeltic;D-1\r\nClass 47;D-2\r\n");
    }
    // Takes the step; answers whether the wizard came to the page the step leads to.
    bool Take(ImportWizard& wizard, const Step& step)
    {
        auto* file = wizard.findChild<QLineEdit*>(QStringLiteral("txtFile"));
        const auto type = [&](const QString& name) {
            TypeFileName(name);
            return testsupport::WaitUntil([&] { return file->text() == name; }, testsupport::kPatience);
        };
        switch (step.what) {
        case Do::TypeName:
            return type(m_csv);
        case Do::TypeOtherName:
            return type(m_other);
        case Do::TypeMissingName:
            return type(m_files.filePath(QStringLiteral("gone.csv")));
        case Do::FileChanges:
            WriteCollection("INV-4,Evening Star,BR,3/18/1960,40\r\n");
            return !HasFatalFailure();
        case Do::Tab:
            // Moving on within the page reads the file, for its sheets.
            testsupport::Key(Qt::Key_Tab);
            return testsupport::WaitUntil(
                [&] {
                    return wizard.findChild<QLabel*>(QStringLiteral("lblFileFound"))
                        ->text()
                        .contains(QLatin1String("rows"));
                },
                testsupport::kPatience);
        case Do::AltN:
            testsupport::Key(Qt::Key_N, Qt::AltModifier);
            break;
        case Do::AltB:
            testsupport::Key(Qt::Key_B, Qt::AltModifier);
            break;
        case Do::Enter:
            testsupport::Key(Qt::Key_Return);
            break;
        case Do::ClickNext:
            testsupport::Click(wizard.button(QWizard::NextButton));
            break;
        case Do::ClickBack:
            testsupport::Click(wizard.button(QWizard::BackButton));
            break;
        case Do::Escape:
            testsupport::Key(Qt::Key_Escape);
            break;
        }
        // A button's access key clicks it a moment later: a step that keeps
        // the page waits for what the click says.
        if (step.refused && !testsupport::WaitUntil([&] { return m_prompts.AllShown(); }, testsupport::kPatience))
            return false;
        return testsupport::WaitUntil(
            [&] { return step.page < 0 ? !wizard.isVisible() : wizard.currentId() == step.page; },
            testsupport::kPatience);
    }
    QString m_other;
};

constexpr int F = ImportWizard::FilePage;
constexpr int C = ImportWizard::ColumnsPage;
constexpr int P = ImportWizard::PreviewPage;

// Whatever order the collector takes Next, Back, Enter, Tab, the access keys
// and the mouse in, the wizard reads the file whose name is in the box, once
// for each name, and each page works on the import of that file.
TEST_F(ImportWizardRoadTest, EveryRoadThroughThePagesEndsOnThePreviewOfTheFileNamed)
{
    const Road roads[] = {
        {"a missing name refused, then the right one",
         {{Do::TypeMissingName, F}, {Do::AltN, F, true}, {Do::TypeName, F}, {Do::AltN, C}, {Do::AltN, P}},
         "3 rows"},
        {"a typed name, then Alt+N twice", {{Do::TypeName, F}, {Do::AltN, C}, {Do::AltN, P}}, "3 rows"},
        {"a typed name, then Enter twice", {{Do::TypeName, F}, {Do::Enter, C}, {Do::Enter, P}}, "3 rows"},
        {"Tab reads; Next, Back, Alt+N, Next",
         {{Do::TypeName, F}, {Do::Tab, F}, {Do::ClickNext, C}, {Do::AltB, F}, {Do::AltN, C}, {Do::ClickNext, P}},
         "3 rows"},
        {"another file named after Back",
         {{Do::TypeName, F}, {Do::AltN, C}, {Do::ClickBack, F}, {Do::TypeOtherName, F}, {Do::AltN, C}, {Do::AltN, P}},
         "2 rows"},
        // The name unchanged, the file is not read again.
        {"back from the preview to the file and on by Enter",
         {{Do::TypeName, F},
          {Do::AltN, C},
          {Do::AltN, P},
          {Do::FileChanges, P},
          {Do::AltB, C},
          {Do::ClickBack, F},
          {Do::Enter, C},
          {Do::Enter, P}},
         "3 rows"},
        {"Escape on the columns page", {{Do::TypeName, F}, {Do::AltN, C}, {Do::Escape, -1}}, nullptr},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        if (std::any_of(road.steps.cbegin(), road.steps.cend(), [](const Step& s) { return s.refused; }))
            m_prompts.ExpectPrefix(QStringLiteral("Import from a Spreadsheet"), QStringLiteral("There is no file "));
        ASSERT_NO_FATAL_FAILURE(WriteCollection());
        ImportWizard wizard(m_collection);
        ASSERT_NO_FATAL_FAILURE(Show(wizard));
        ASSERT_TRUE(testsupport::ActivateWindow(&wizard));
        for (size_t i = 0; i < road.steps.size(); ++i)
            ASSERT_TRUE(Take(wizard, road.steps[i])) << "step " << i + 1 << ": on page " << wizard.currentId();
        EXPECT_TRUE(m_prompts.AllShown());
        if (!road.summary)
            continue;
        EXPECT_TRUE(Find<QLabel>(wizard, "lblSummary")->text().startsWith(QLatin1String(road.summary)))
            << Find<QLabel>(wizard, "lblSummary")->text().toStdString();
        // The preview's rows are those of the file named last.
        const bool other = road.summary == std::string("2 rows");
        auto* preview = Find<QTableWidget>(wizard, "tblPreview");
        ASSERT_GT(preview->rowCount(), 0);
        QStringList first;
        for (int c = 0; c < preview->columnCount(); ++c)
            first << (preview->item(0, c) ? preview->item(0, c)->text() : QString());
        EXPECT_TRUE(first.contains(other ? QStringLiteral("Deltic") : QStringLiteral("Flying Scotsman")))
            << first.join(QLatin1Char('|')).toStdString();
    }
}

// The columns page offers the columns that hold something: a workbook whose
// rows repeat empty cells thousands of times over gets one field box for each
// column with a header or a value, and stays quick and small.
TEST_F(ImportWizardTest, TheColumnsPageOffersOnlyColumnsThatHoldSomething)
{
    const QByteArray gap = "<table:table-cell table:number-columns-repeated=\"16000\"/>";
    const auto cell = [](const char* text) {
        return QByteArray("<table:table-cell office:value-type=\"string\"><text:p>") + text +
               "</text:p></table:table-cell>";
    };
    const auto row = [&](const char* first, const char* last) {
        return "<table:table-row>" + cell(first) + gap + cell(last) + "</table:table-row>";
    };
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Locomotives\">" +
        row("Model", "Railway company") + row("Mallard", "LNER") +
        "<table:table-row table:number-rows-repeated=\"3\">" + gap + "</table:table-row>" + row("Deltic", "BR") +
        "</table:table></office:spreadsheet></office:body></office:document-content>";
    const QString path = ZipFile(m_files, QStringLiteral("repeated.ods"),
                                 {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                                  {QStringLiteral("content.xml"), content}});
    m_chooser.ExpectFile(path);
    const qint64 before = testsupport::HeapInUse();
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_NO_FATAL_FAILURE(Browse(wizard));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    auto* columns = Find<QTableWidget>(wizard, "tblColumns");
    ASSERT_EQ(columns->rowCount(), 2);
    EXPECT_EQ(columns->item(0, 0)->text(), QStringLiteral("Model"));
    EXPECT_EQ(columns->item(1, 0)->text(), QStringLiteral("Railway company"));
    EXPECT_EQ(columns->item(1, 1)->text(), QStringLiteral("LNER"));
    EXPECT_EQ(wizard.findChildren<QComboBox*>(QRegularExpression(QStringLiteral("^cboField"))).size(), 2);
    // The sheet of 16,002 columns, held once, is all the wizard grew by.
    EXPECT_LT(testsupport::HeapInUse() - before, 64LL * 1024 * 1024);
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    auto* preview = Find<QTableWidget>(wizard, "tblPreview");
    ASSERT_EQ(preview->rowCount(), 2);
    EXPECT_EQ(preview->item(1, 0)->text(), QStringLiteral("Deltic"));
}

// A file the readers refuse is named with the reason, and the wizard stays on
// its file page for the next file, which goes through.
TEST_F(ImportWizardTest, AFileTheReaderRefusesIsToldAndTheWizardGoesOn)
{
    const struct {
        const char* name;
        QString path;
    } refused[] = {
        {"a zip that holds no spreadsheet",
         ZipFile(m_files, QStringLiteral("notes.xlsx"), {{QStringLiteral("notes.txt"), "Not a workbook"}})},
        {"a workbook cut off in its sheet",
         ZipFile(m_files, QStringLiteral("cut.ods"),
                 {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                  {QStringLiteral("content.xml"),
                   "<?xml version=\"1.0\"?><office:document-content "
                   "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
                   "<table:table table:name=\"A\"><table:table-row><table:table-cell"}})},
    };
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_TRUE(testsupport::ActivateWindow(&wizard));
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        m_prompts.ExpectPrefix(QStringLiteral("Import from a Spreadsheet"),
                               QFileInfo(file.path).fileName() + QStringLiteral(" could not be read.\n\n"));
        TypeFileName(file.path);
        testsupport::Key(Qt::Key_N, Qt::AltModifier);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return m_prompts.AllShown(); }, testsupport::kPatience));
        EXPECT_EQ(wizard.currentId(), int(ImportWizard::FilePage));
        ASSERT_FALSE(m_prompts.Shown().isEmpty());
        EXPECT_GT(m_prompts.Shown().last().text.size(), QFileInfo(file.path).fileName().size() + 24)
            << "no reason given: " << m_prompts.Shown().last().text.toStdString();
    }
    TypeFileName(m_csv);
    testsupport::Key(Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::ColumnsPage; },
                                       testsupport::kPatience));
    testsupport::Key(Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::PreviewPage; },
                                       testsupport::kPatience));
    EXPECT_TRUE(Find<QLabel>(wizard, "lblSummary")->text().startsWith(QLatin1String("3 rows")));
}

// Whatever the work on a worker raises, the window that started it tells it
// with the file's name and the reason, and the program goes on.
TEST_F(ImportWizardTest, WhateverAWorkerRaisesIsToldWithTheFileName)
{
    const struct {
        const char* name;
        std::function<void()> fail;
        QString reason;
    } failures[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, QStringLiteral("There was not enough memory for it.")},
        {"a library's exception", [] { throw std::runtime_error("the stream ended early"); },
         QStringLiteral("the stream ended early")},
        {"the program's own error",
         [] { throw platform::ComError(31001, QStringLiteral("Spreadsheet"), QStringLiteral("No spreadsheet.")); },
         QStringLiteral("No spreadsheet.")},
        {"anything else", [] { throw 42; }, QStringLiteral("It stopped on an unexpected failure.")},
    };
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Import from a Spreadsheet"));
    owner.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return owner.windowHandle() && owner.windowHandle()->isExposed(); },
                                       testsupport::kPatience));
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        m_prompts.Expect(QStringLiteral("Import from a Spreadsheet"),
                         QStringLiteral("collection.csv could not be read.\n\n") + f.reason);
        WorkerProgress progress(QStringLiteral("Reading collection.csv..."), &owner);
        EXPECT_FALSE(progress.Attempt([&](const WorkerProgress::Report&) { f.fail(); },
                                      QStringLiteral("collection.csv could not be read.")));
        EXPECT_TRUE(m_prompts.AllShown());
    }
    // The program goes on: the next work runs and ends.
    WorkerProgress progress(QStringLiteral("Reading collection.csv..."), &owner);
    bool ran = false;
    EXPECT_TRUE(progress.Attempt([&](const WorkerProgress::Report&) { ran = true; }, QString()));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(owner.isVisible());
}

}  // namespace

namespace {

// A German CSV (semicolons, 1.234,56, 17.12.2026) on a desktop of the C
// locale, whose own way reads neither its amounts nor its dates.
class GermanSheetTest : public ImportWizardTest {
protected:
    void SetUp() override
    {
        ImportWizardTest::SetUp();
        QLocale::setDefault(QLocale::c());
        ImportWizard::RememberNumbers(m_collection, QString());
        m_german = WriteFile(m_files, QStringLiteral("sammlung.csv"),
                             "Inventory number;Model;Date made;Current Valuation\r\n"
                             "INV-7;Mallard;17.12.2026;1.234,56\r\n"
                             "INV-8;Deltic;3.1.1961;99,5\r\n");
    }
    void TearDown() override
    {
        QLocale::setDefault(m_desktop);
        ImportWizardTest::TearDown();
    }
    void ReadIt(ImportWizard& wizard)
    {
        m_chooser.ExpectFile(m_german);
        ASSERT_NO_FATAL_FAILURE(Show(wizard));
        ASSERT_TRUE(testsupport::ActivateWindow(&wizard));
        ASSERT_NO_FATAL_FAILURE(Browse(wizard));
    }
    // The numbers box set by its keys, as a collector sets it.
    void Choose(ImportWizard& wizard, const QString& key)
    {
        auto* numbers = Find<QComboBox>(wizard, "cboNumbers");
        testsupport::Key(Qt::Key_U, Qt::AltModifier);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return numbers->hasFocus(); }, testsupport::kPatience))
            << "Alt+U does not reach the numbers box";
        const int wanted = numbers->findData(key);
        ASSERT_GE(wanted, 0);
        while (numbers->currentIndex() != wanted) {
            const int before = numbers->currentIndex();
            testsupport::Key(before < wanted ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_TRUE(
                testsupport::WaitUntil([&] { return numbers->currentIndex() != before; }, testsupport::kPatience));
        }
    }
    QString Shown(ImportWizard& wizard, int row, const QString& header)
    {
        auto* preview = Find<QTableWidget>(wizard, "tblPreview");
        for (int c = 0; c < preview->columnCount(); ++c)
            if (preview->horizontalHeaderItem(c)->text() == header)
                return preview->item(row, c) ? preview->item(row, c)->text() : QString();
        ADD_FAILURE() << "no column " << header.toStdString();
        return QString();
    }

    QLocale m_desktop;
    QString m_german;
};

// Read as written in ISO, every amount and date is a problem; chosen as
// German, none is, and the import stores them exactly.
TEST_F(GermanSheetTest, ChoosingGermanReadsItsAmountsAndDates)
{
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(ReadIt(wizard));
    ASSERT_NO_FATAL_FAILURE(Choose(wizard, QStringLiteral("iso")));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    EXPECT_EQ(Find<QTableWidget>(wizard, "tblProblems")->rowCount(), 4);
    EXPECT_EQ(Shown(wizard, 0, QStringLiteral("Current Valuation")), QString());

    testsupport::Click(wizard.button(QWizard::BackButton));
    testsupport::Click(wizard.button(QWizard::BackButton));
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::FilePage; }, testsupport::kPatience));
    ASSERT_NO_FATAL_FAILURE(Choose(wizard, QStringLiteral("de_DE")));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    EXPECT_EQ(Find<QTableWidget>(wizard, "tblProblems")->rowCount(), 0)
        << Find<QLabel>(wizard, "lblSummary")->text().toStdString();
    // Amounts as the collector's desktop writes them.
    EXPECT_EQ(Shown(wizard, 0, QStringLiteral("Current Valuation")), QStringLiteral("1234.56"));
    EXPECT_EQ(Shown(wizard, 1, QStringLiteral("Current Valuation")), QStringLiteral("99.50"));

    testsupport::Click(wizard.button(QWizard::FinishButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.Imported(); }, testsupport::kPatience));
    EXPECT_EQ(wizard.Result().added, 2);
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || i.InventoryNumber || '|' || i.OriginalDate || '|' || "
                                      "printf('%.4f', v.Amount) FROM Items i JOIN ValuationHistory v ON "
                                      "v.PennetID = i.ID WHERE i.InventoryNumber LIKE 'INV-%' ORDER BY 1")),
              (QStringList{QStringLiteral("INV-7|20261217|1234.5600"), QStringLiteral("INV-8|19610103|99.5000")}));
    // Kept with the collection's columns for its next import.
    EXPECT_EQ(ImportWizard::RememberedNumbers(m_collection), QStringLiteral("de_DE"));
    ImportWizard next(m_collection);
    EXPECT_EQ(Find<QComboBox>(next, "cboNumbers")->currentData().toString(), QStringLiteral("de_DE"));
}

// Left to itself, the wizard sees the decimal commas and dotted dates and
// picks German.
TEST_F(GermanSheetTest, TheCellsTellTheWizardTheSheetIsGerman)
{
    ImportWizard wizard(m_collection);
    EXPECT_EQ(Find<QComboBox>(wizard, "cboNumbers")->currentData().toString(), QStringLiteral("desktop"));
    ASSERT_NO_FATAL_FAILURE(ReadIt(wizard));
    EXPECT_EQ(Find<QComboBox>(wizard, "cboNumbers")->currentData().toString(), QStringLiteral("de_DE"));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    EXPECT_EQ(Find<QTableWidget>(wizard, "tblProblems")->rowCount(), 0)
        << Find<QLabel>(wizard, "lblSummary")->text().toStdString();
    EXPECT_EQ(Shown(wizard, 0, QStringLiteral("Current Valuation")), QStringLiteral("1234.56"));
}

}  // namespace

namespace {

// The rows are checked on a worker. While another writer holds the
// catalogue the check waits, its progress window shows and takes the
// collector's Cancel; the preview then says the rows were not checked, and
// Check Again checks them.
TEST_F(ImportWizardTest, ACheckCancelledThroughItsProgressWindowIsTakenUpAgainByCheckAgain)
{
    m_chooser.ExpectFile(m_csv);
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_NO_FATAL_FAILURE(Browse(wizard));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    {
        CancelWhileHeld cancel(Cn(), QStringLiteral("CheckProgress"));
        testsupport::Click(wizard.button(QWizard::NextButton));
        EXPECT_FALSE(cancel.held) << "the progress window never showed";
        EXPECT_EQ(cancel.said, QStringLiteral("Stopping..."));
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::PreviewPage; },
                                       testsupport::kPatience));
    auto* summary = Find<QLabel>(wizard, "lblSummary");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return summary->text().contains(QLatin1String("not checked")); },
                                       testsupport::kPatience))
        << summary->text().toStdString();
    EXPECT_EQ(Find<QTableWidget>(wizard, "tblPreview")->rowCount(), 0);
    testsupport::Click(Find<QAbstractButton>(wizard, "cmdCheck"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return summary->text().startsWith(QLatin1String("3 rows")); },
                                       testsupport::kPatience))
        << summary->text().toStdString();
    EXPECT_EQ(Find<QTableWidget>(wizard, "tblPreview")->rowCount(), 3);
    EXPECT_TRUE(m_prompts.Shown().isEmpty()) << "a cancel is no failure";
}

}  // namespace

namespace {

// An export that cannot write its file names the file and the reason, and
// leaves its window open for another try.
TEST_F(ImportWizardTest, AnExportThatCannotWriteNamesTheFile)
{
    const QString path = m_files.filePath(QStringLiteral("no such folder/collection.ods"));
    m_prompts.ExpectPrefix(QStringLiteral("Export to a Spreadsheet"),
                           QStringLiteral("The export to %1 failed.\n\n").arg(QDir::toNativeSeparators(path)));
    ExportDialog dialog(m_collection, {}, 1);
    ASSERT_NO_FATAL_FAILURE(Show(dialog));
    ASSERT_TRUE(testsupport::ActivateWindow(&dialog));
    TypeFileName(path);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Find<QLineEdit>(dialog, "txtFile")->text() == path; },
                                       testsupport::kPatience));
    testsupport::Click(Find<QAbstractButton>(dialog, "cmdOK"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return m_prompts.AllShown(); }, testsupport::kPatience))
        << "the failure was not told";
    EXPECT_GT(m_prompts.Shown().last().text.size(), path.size() + 30) << "no reason given";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Exported());
}

}  // namespace

namespace {

// What one read of a hostile file may hold beyond what the process held
// before it, as the readers promise: what one read holds, and 64 MiB for the
// package held whole and the parsing's buffers. Sampled from the wizard's
// event loop, which runs while the worker reads.
constexpr qint64 kReadHeapBound = platform::spreadsheet::limits::kHeldBytes + (qint64(64) << 20);
// How far the process's peak resident set may rise over the whole walk,
// the toolkit's and the desktop's share included.
constexpr qint64 kWalkResidentBound = platform::spreadsheet::limits::kHeldBytes + (qint64(256) << 20);

// The hostile file of the corpus written as `file`.
QString CorpusFile(const QList<testsupport::HostileSheet>& corpus, const char* file)
{
    for (const testsupport::HostileSheet& sheet : corpus)
        if (QFileInfo(sheet.path).fileName() == QLatin1String(file))
            return sheet.path;
    ADD_FAILURE() << "no " << file << " in the corpus";
    return QString();
}

// Every file of the hostile corpus, named in the file box and taken on by
// Alt+N, is refused with its reason over the wizard, which stays on its file
// page; neither the sampled heap of one read nor the process's peak resident
// set rises past its bound. A large one is first cancelled through its
// progress window, which stops the read before its last row (where the
// refusal lies). The wizard then goes on: a good file is read, Back leads to
// the file page and Next on again to the preview.
TEST_F(ImportWizardTest, EveryHostileFileIsRefusedWithItsReasonAndTheWizardGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<testsupport::HostileSheet> corpus = testsupport::HostileSheets(dir.path());
    const QString large = CorpusFile(corpus, "million-rows-then-two-billion.xlsx");
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_TRUE(testsupport::ActivateWindow(&wizard));
    auto* found = Find<QLabel>(wizard, "lblFileFound");
    const qint64 residentBefore = testsupport::PeakResident();
    for (const testsupport::HostileSheet& hostile : corpus) {
        SCOPED_TRACE(hostile.name.toStdString());
        const QString name = QFileInfo(hostile.path).fileName();
        const qsizetype told = m_prompts.Shown().size();
        TypeFileName(hostile.path);
        if (hostile.path == large) {
            QWidget* progress = nullptr;
            QString said;
            {
                WhenShown cancel(QStringLiteral("ReadProgress"), [&](QWidget* window) {
                    progress = window;
                    testsupport::Click(window->findChild<QAbstractButton*>(QStringLiteral("cmdCancel")));
                    said = window->findChild<QLabel*>(QStringLiteral("lblText"))->text();
                });
                testsupport::Key(Qt::Key_N, Qt::AltModifier);
                ASSERT_TRUE(
                    testsupport::WaitUntil([&] { return progress && !progress->isVisible(); }, testsupport::kPatience))
                    << "the reading's progress window never showed, or never went";
            }
            EXPECT_EQ(said, QStringLiteral("Stopping..."));
            EXPECT_EQ(m_prompts.Shown().size(), told)
                << "the read went on to the end: " << m_prompts.Shown().last().text.toStdString();
            // The wizard has the keys again once its progress window has gone.
            ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.isActiveWindow(); }, testsupport::kPatience))
                << "the wizard never took the keys back";
            EXPECT_EQ(wizard.currentId(), int(ImportWizard::FilePage));
            EXPECT_FALSE(found->text().contains(QLatin1String("rows below"))) << found->text().toStdString();
        }
        m_prompts.ExpectPrefix(QStringLiteral("Import from a Spreadsheet"),
                               name + QStringLiteral(" could not be read.\n\n"));
        testsupport::HeapPeak heap;
        testsupport::Key(Qt::Key_N, Qt::AltModifier);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return m_prompts.AllShown(); }, testsupport::kPatience))
            << "not refused";
        const qint64 grown = heap.Grown();
        std::printf("%-70s refused, heap grown by %6lld KiB\n", qPrintable(hostile.name),
                    static_cast<long long>(grown / 1024));
        EXPECT_LT(grown, kReadHeapBound);
        const QString reason = m_prompts.Shown().last().text;
        EXPECT_TRUE(reason.contains(hostile.words)) << reason.toStdString();
        EXPECT_EQ(wizard.currentId(), int(ImportWizard::FilePage));
        EXPECT_FALSE(found->text().contains(QLatin1String("rows below"))) << found->text().toStdString();
        // The progress window of a long read gone, the wizard has the keys again.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.isActiveWindow(); }, testsupport::kPatience))
            << "the wizard never took the keys back";
    }
    const qint64 resident = testsupport::PeakResident() - residentBefore;
    std::printf("the peak resident set rose by %lld KiB over the walk\n", static_cast<long long>(resident / 1024));
    EXPECT_LT(resident, kWalkResidentBound);

    TypeFileName(m_csv);
    testsupport::Key(Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::ColumnsPage; },
                                       testsupport::kPatience));
    testsupport::Click(wizard.button(QWizard::BackButton));
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::FilePage; }, testsupport::kPatience));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    EXPECT_TRUE(Find<QLabel>(wizard, "lblSummary")->text().startsWith(QLatin1String("3 rows")));
    EXPECT_EQ(m_prompts.Shown().size(), corpus.size()) << "a message more than the refusals";
}

}  // namespace

namespace {

// The key of the duplicates the preview page takes: "Current of Offered,Offered".
QString KeysOffered(ImportWizard& wizard)
{
    auto* key = wizard.findChild<QComboBox*>(QStringLiteral("cboKey"));
    QStringList offered;
    for (int i = 0; i < key->count(); ++i)
        offered << key->itemText(i);
    return key->currentText() + QStringLiteral(" of ") + offered.join(QLatin1Char(','));
}

// The key the preview offers is the one a wizard opened afresh on the file
// offers, whatever road led there. The title is no key while the inventory
// number is mapped. An exported sheet is keyed by its Railkeep ID; a key the
// collector chooses stays through Back and Next. Back, Back and another file
// without those columns: keyed by its inventory number again, and Update
// leaves the item whose title the sheet repeats alone.
TEST_F(ImportWizardTest, AfterBackAndAnotherFileTheKeyIsTheOneTheFileOffers)
{
    for (const auto& [field, caption] :
         {std::pair{"InventoryNumber", "Stock No"}, std::pair{"GeneralNotes", "Remarks"}})
        ASSERT_EQ(
            Cn().Execute(QStringLiteral("UPDATE Captions SET Caption = ? WHERE CollectionID = ? AND FieldName = ?"),
                         {QString::fromLatin1(caption), m_collection, QString::fromLatin1(field)}),
            1)
            << field;
    Cn().Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber, GeneralNotes) "
                                "VALUES (?, 'Bare Loco', 'INV-002', 'As bought')"),
                 {m_collection});
    SpreadsheetExport::Options options;
    options.path = m_files.filePath(QStringLiteral("exported.xlsx"));
    ASSERT_EQ(SpreadsheetExport::Run(m_collection, options, nullptr).items, 2);
    const QString other = WriteFile(m_files, QStringLiteral("stock.csv"),
                                    "Title;Stock No;Remarks\r\nBare Loco;DE-99;From the dealer\r\n");

    QString fresh;
    {
        m_chooser.ExpectFile(other);
        ImportWizard wizard(m_collection);
        ASSERT_NO_FATAL_FAILURE(Show(wizard));
        ASSERT_NO_FATAL_FAILURE(Browse(wizard));
        ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
        ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
        fresh = KeysOffered(wizard);
    }
    EXPECT_EQ(fresh.toStdString(), "Stock No of Stock No");

    m_chooser.ExpectFile(options.path);
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_NO_FATAL_FAILURE(Browse(wizard));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    auto* key = Find<QComboBox>(wizard, "cboKey");
    EXPECT_EQ(key->currentData().toString(), SpreadsheetColumns::kRailkeepId) << KeysOffered(wizard).toStdString();
    EXPECT_EQ(key->findData(QStringLiteral("Title")), -1) << KeysOffered(wizard).toStdString();

    // The collector's choice, by keys, kept through Back and Next; then the
    // Railkeep ID chosen again, which the next file has not.
    const auto choose = [&](const QString& wanted) {
        const int at = key->findData(wanted);
        ASSERT_GE(at, 0) << wanted.toStdString();
        testsupport::Focus(key);
        while (key->currentIndex() != at) {
            const int before = key->currentIndex();
            testsupport::Key(key->currentIndex() < at ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_TRUE(testsupport::WaitUntil([&] { return key->currentIndex() != before; }, testsupport::kPatience));
        }
    };
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("InventoryNumber")));
    testsupport::Click(wizard.button(QWizard::BackButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::ColumnsPage; },
                                       testsupport::kPatience));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    EXPECT_EQ(key->currentData().toString(), QStringLiteral("InventoryNumber")) << "the collector's key was not kept";
    ASSERT_NO_FATAL_FAILURE(choose(SpreadsheetColumns::kRailkeepId));

    // Back, Back, another file.
    testsupport::Click(wizard.button(QWizard::BackButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::ColumnsPage; },
                                       testsupport::kPatience));
    testsupport::Click(wizard.button(QWizard::BackButton));
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::FilePage; }, testsupport::kPatience));
    ASSERT_TRUE(testsupport::ActivateWindow(&wizard));
    TypeFileName(other);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Find<QLineEdit>(wizard, "txtFile")->text() == other; },
                                       testsupport::kPatience));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    EXPECT_EQ(KeysOffered(wizard).toStdString(), fresh.toStdString());

    auto* update = Find<QRadioButton>(wizard, "optUpdate");
    testsupport::Click(update, QPoint(6, update->height() / 2));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return update->isChecked(); }, testsupport::kPatience));
    testsupport::Click(wizard.button(QWizard::FinishButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.Imported(); }, testsupport::kPatience));
    EXPECT_EQ(wizard.Result().added, 1);
    EXPECT_EQ(wizard.Result().updated, 0);
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || Title || '|' || InventoryNumber || '|' || GeneralNotes FROM "
                                      "Items WHERE Title = 'Bare Loco' ORDER BY ID")),
              (QStringList{QStringLiteral("Bare Loco|INV-002|As bought"),
                           QStringLiteral("Bare Loco|DE-99|From the dealer")}));
}

// With no column that names one item, the title is the key, and the preview
// says how many rows name an item by their title alone (letter case and
// outer blanks aside, as the import compares titles).
TEST_F(ImportWizardTest, TheTitleIsTheKeyOnlyWhenNothingElseNamesAnItem)
{
    m_chooser.ExpectFile(WriteFile(m_files, QStringLiteral("titles.csv"),
                                   "Model,Railway company\r\nOld,GWR\r\nMallard,LNER\r\n OLD ,GWR\r\n"));
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_NO_FATAL_FAILURE(Browse(wizard));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    EXPECT_EQ(KeysOffered(wizard), QStringLiteral("Model of Model"));
    const QString summary = Find<QLabel>(wizard, "lblSummary")->text();
    EXPECT_TRUE(summary.contains(QLatin1String("2 rows have the title of an item, and nothing else names the item.")))
        << summary.toStdString();
}

// The catalogue's disk fills up while an import writes, after it added names
// to a list: the collector is told that the disk is full and nothing was
// imported, and the catalogue is as it was. With room made, Import again
// writes the whole sheet, every name of it, and every item names a row its
// lists have, as the stock sqlcipher tool reads the file.
TEST_F(ImportWizardTest, AnImportOnAFullDiskSaysSoAndImportAgainWritesItWhole)
{
    const qint64 catalogue = QFileInfo(m_folder->DatabasePath()).size();
    testsupport::SmallDisk disk(int(catalogue / 1024) + 16384);
    if (!disk.Problem().isEmpty())
        GTEST_SKIP() << disk.Problem().toStdString();
    // The catalogue moved to the small disk, reached where the program opens it.
    modDatabase::ReleaseSharedConnection();
    const QString moved = disk.File(QStringLiteral("objects.tda"));
    ASSERT_TRUE(QFile::copy(m_folder->DatabasePath(), moved));
    ASSERT_TRUE(QFile::remove(m_folder->DatabasePath()));
    ASSERT_TRUE(QFile::link(moved, m_folder->DatabasePath()));
    ASSERT_TRUE(modDatabase::OpenPennetsConnection());

    constexpr int kRows = 3000;
    QByteArray sheet = "Inventory number,Railway company,GeneralNotes\r\n";
    for (int i = 1; i <= kRows; ++i)
        sheet += "FD-" + QByteArray::number(i) + ",Line " + QByteArray::number(i) + "," + QByteArray(600, 'n') + "\r\n";
    m_chooser.ExpectFile(WriteFile(m_files, QStringLiteral("full.csv"), sheet));
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_NO_FATAL_FAILURE(Browse(wizard));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::ColumnsPage));
    auto* addNames = Find<QAbstractButton>(wizard, "chkAddNames");
    testsupport::Click(addNames, QPoint(6, addNames->height() / 2));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return addNames->isChecked(); }, testsupport::kPatience));
    ASSERT_NO_FATAL_FAILURE(Next(wizard, ImportWizard::PreviewPage));
    ASSERT_TRUE(Find<QLabel>(wizard, "lblSummary")->text().startsWith(QLatin1String("3000 rows, no problems")))
        << Find<QLabel>(wizard, "lblSummary")->text().toStdString();

    // Room for the names and a few items, not for the notes.
    const QString filler = disk.Fill(512);
    m_prompts.ExpectPrefix(QStringLiteral("Import from a Spreadsheet"),
                           QStringLiteral("The disk that holds the catalogue's folder '%1' is full, so nothing of "
                                          "full.csv was imported: the catalogue is as it was.")
                               .arg(QDir::toNativeSeparators(m_folder->Path())));
    testsupport::Click(wizard.button(QWizard::FinishButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return m_prompts.AllShown(); }, testsupport::kPatience))
        << "the collector was not told that the disk is full";
    EXPECT_FALSE(wizard.Imported());
    EXPECT_EQ(wizard.currentId(), int(ImportWizard::PreviewPage));
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || (SELECT count(*) FROM Items) || ',' || (SELECT count(*) FROM "
                                      "Category)")),
              QStringList{QStringLiteral("1,0")});

    ASSERT_TRUE(QFile::remove(filler));
    testsupport::Click(wizard.button(QWizard::FinishButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.Imported(); }, testsupport::kPatience))
        << "Import again did not import";
    EXPECT_EQ(wizard.Result().added, kRows);
    EXPECT_EQ(wizard.Result().listValuesAdded, kRows) << wizard.Summary().toStdString();
    EXPECT_EQ(ToolRows(spreadsheettest::kDanglingLookUps), QStringList{QStringLiteral("0")});
    EXPECT_EQ(ToolRows(QStringLiteral("SELECT 'v:' || count(*) FROM Items i JOIN Category c ON c.ID = i.Category "
                                      "WHERE c.Category = 'Line ' || substr(i.InventoryNumber, 4)")),
              QStringList{QString::number(kRows)});
    EXPECT_EQ(ToolRows(QStringLiteral("PRAGMA integrity_check; SELECT 'v:ok'")), QStringList{QStringLiteral("ok")});
}

}  // namespace
