// The import wizard as the collector uses it, on a desktop with a window
// manager at each screen size: the file chosen, the columns given to the
// fields, the problems listed, the duplicates' rule chosen and the import
// run, all by real clicks and keys. With RAILKEEP_DOCS_SHOTS naming a folder
// (relative to the source tree: RAILKEEP_DOCS_SHOTS=docs), the 1024 x 768
// run writes the README's picture of the preview there.
#include "SpreadsheetFixture.h"

#include "platform/db/SqlCipherApi.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Prompt.h"
#include "spreadsheet/ExportDialog.h"
#include "spreadsheet/ImportWizard.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>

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
        QFile f(m_csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBFInventory number,Model,Railway company,Date made,Price paid\r\n"
                "INV-1,Flying Scotsman,LNER,2/24/1923,\"1,234.50\"\r\n"
                "INV-2,Mallard,LNER,7/3/1938,99\r\n"
                "INV-3,City of Truro,GWR,the year 1903,12\r\n");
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
    EXPECT_EQ(Find<QTableWidget>(wizard, "tblPreview")->item(0, 4)->text(), QStringLiteral("1234.5"));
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
// another try.
TEST_F(ImportWizardTest, AnImportCancelledThroughItsProgressWindowLeavesTheCatalogueAsItWas)
{
    m_chooser.ExpectFile(m_csv);
    m_prompts.Expect(QStringLiteral("Import from a Spreadsheet"),
                     QStringLiteral("The import was cancelled: the catalogue is as it was."));
    ImportWizard wizard(m_collection);
    wizard.show();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.isVisible() && wizard.windowHandle()->isExposed(); },
                                       testsupport::kPatience));
    testsupport::Click(Find<QAbstractButton>(wizard, "cmdBrowse"));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return Find<QLabel>(wizard, "lblFileFound")->text().contains(QLatin1String("3 rows")); },
        testsupport::kPatience));
    testsupport::Click(wizard.button(QWizard::NextButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::ColumnsPage; },
                                       testsupport::kPatience));
    auto* addNames = Find<QAbstractButton>(wizard, "chkAddNames");
    testsupport::Click(addNames, QPoint(6, addNames->height() / 2));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return addNames->isChecked(); }, testsupport::kPatience));
    testsupport::Click(wizard.button(QWizard::NextButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::PreviewPage; },
                                       testsupport::kPatience));
    const QByteArray before = FileBytes();
    ASSERT_FALSE(before.isEmpty());

    CancelWhileHeld cancel(Cn(), QStringLiteral("ImportProgress"));
    // The first thing the collector does once Import is pressed: Back, before
    // the progress window has shown.
    int pageAfterBack = -1;
    QObject backFirst;
    QAbstractButton* import = wizard.button(QWizard::FinishButton);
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
}

}  // namespace
