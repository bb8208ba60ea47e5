// The import wizard's preview of sheets of a million rows, by real input on
// a desktop at each screen size: within the memory the program states
// (768 MiB), with the problems counted past the few thousand listed, a
// bounded columns page, and Cancel heard while the rows are checked.
#include "PreviewSheets.h"
#include "SpreadsheetFixture.h"

#include "platform/ui/Choosers.h"
#include "platform/ui/Prompt.h"
#include "spreadsheet/ImportWizard.h"
#include "support/HeapInUse.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include <sys/resource.h>

namespace {

// What a preview may raise the process's heap and its peak resident set by:
// the program's stated bound for a sheet read and checked.
constexpr qint64 kPreviewBound = qint64(768) << 20;
// Rows of four cells the read of one sheet holds within its budget, with room.
constexpr int kDatedRows = 800000;

// Acts on a window the moment it shows, from the event loop that shows it.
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

// While it lives, the process may map no more than 3 GiB beyond what it
// has: a preview past its bound fails its case by a refusal to allocate
// instead of taking the machine's memory.
class AddressSpaceCap {
public:
    AddressSpaceCap()
    {
        getrlimit(RLIMIT_AS, &m_was);
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 mapped = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    mapped = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        struct rlimit cap = m_was;
        cap.rlim_cur = rlim_t(mapped + (qint64(3) << 30));
        if (m_was.rlim_max != RLIM_INFINITY && cap.rlim_cur > m_was.rlim_max)
            cap.rlim_cur = m_was.rlim_max;
        setrlimit(RLIMIT_AS, &cap);
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &m_was); }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    struct rlimit m_was { };
};

class ImportPreviewTest : public spreadsheettest::SpreadsheetFixture {
protected:
    void SetUp() override
    {
        SpreadsheetFixture::SetUp();
        platform::ui::SetChooser(&m_chooser);
        platform::ui::SetPrompter(&m_prompts);
    }
    void TearDown() override
    {
        platform::ui::SetChooser(nullptr);
        platform::ui::SetPrompter(nullptr);
        SpreadsheetFixture::TearDown();
    }
    template <typename T>
    static T* Find(QWidget& window, const char* name)
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void Show(QWidget& window)
    {
        window.show();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return window.isVisible() && window.windowHandle()->isExposed(); },
                                           testsupport::kPatience));
    }
    // The file the chooser gives, read through Browse, then Next to the columns.
    void BrowseToColumns(ImportWizard& wizard, const QString& path)
    {
        m_chooser.ExpectFile(path);
        testsupport::Click(Find<QAbstractButton>(wizard, "cmdBrowse"));
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return Find<QLabel>(wizard, "lblFileFound")->text().contains(QLatin1String(" below the headers")); },
            testsupport::kPatience))
            << Find<QLabel>(wizard, "lblFileFound")->text().toStdString();
        testsupport::Click(wizard.button(QWizard::NextButton));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::ColumnsPage; },
                                           testsupport::kPatience));
    }
    // The summary once it ends in what the check found or that it was not done.
    static QString SummaryOnceChecked(ImportWizard& wizard)
    {
        auto* summary = Find<QLabel>(wizard, "lblSummary");
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] {
                return summary->isVisible() && (summary->text().contains(QLatin1String("problem")) ||
                                                summary->text().contains(QLatin1String("not checked")));
            },
            testsupport::kPatience))
            << summary->text().toStdString();
        return summary->text();
    }

    testsupport::ScriptedChooser m_chooser;
    testsupport::ScriptedPrompter m_prompts;
};

// Each sheet is previewed with its counts whole, while neither the heap nor
// the process's peak resident set rises past the bound: the problem list
// holds the first thousand of each kind and says how many more there are.
TEST_F(ImportPreviewTest, AMillionRowSheetIsPreviewedWithinTheBoundWithItsCountsWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<spreadsheettest::PreviewSheet> sheets = spreadsheettest::PreviewSheets(dir.path());
    for (const spreadsheettest::PreviewSheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name.toStdString());
        ASSERT_FALSE(sheet.path.isEmpty()) << "the sheet was not written";
        const AddressSpaceCap cap;
        const qint64 residentBefore = testsupport::PeakResident();
        testsupport::HeapPeak heap;
        {
            ImportWizard wizard(m_collection);
            ASSERT_NO_FATAL_FAILURE(Show(wizard));
            ASSERT_NO_FATAL_FAILURE(BrowseToColumns(wizard, sheet.path));
            testsupport::Click(wizard.button(QWizard::NextButton));
            ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::PreviewPage; },
                                               testsupport::kPatience));
            EXPECT_EQ(SummaryOnceChecked(wizard), sheet.summary);
            auto* problems = Find<QTableWidget>(wizard, "tblProblems");
            const int listed = problems->rowCount() - int(sheet.unlisted.size());
            EXPECT_LE(listed, 2 * SpreadsheetImport::kListedProblems);
            for (int i = 0; i < sheet.unlisted.size() && listed >= 0; ++i) {
                ASSERT_NE(problems->item(listed + i, 3), nullptr);
                EXPECT_EQ(problems->item(listed + i, 2)->text(), sheet.unlisted[i].first);
                EXPECT_EQ(problems->item(listed + i, 3)->text(),
                          QStringLiteral("and %1 more of this kind").arg(sheet.unlisted[i].second));
            }
            EXPECT_GT(Find<QTableWidget>(wizard, "tblPreview")->rowCount(), 0);
            EXPECT_TRUE(m_prompts.Shown().isEmpty()) << m_prompts.Shown().value(0).text.toStdString();
        }
        const qint64 grown = heap.Grown();
        const qint64 resident = testsupport::PeakResident() - residentBefore;
        std::printf("%-45s %8lld bytes: heap grown by %6lld MiB, peak resident set by %6lld MiB\n",
                    qPrintable(sheet.name), static_cast<long long>(QFileInfo(sheet.path).size()),
                    static_cast<long long>(grown >> 20), static_cast<long long>(resident >> 20));
        EXPECT_LT(grown, kPreviewBound);
        EXPECT_LT(resident, kPreviewBound);
    }
}

// A sheet of 16,000 filled columns: the page offers the first 256 and the
// one a field is given to, says how many are left out, and the import of
// the columns given goes on.
TEST_F(ImportPreviewTest, TheColumnsPageOffersABoundedNumberOfColumns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray wide = "<table:table-cell office:value-type=\"string\" table:number-columns-repeated=\"16000\">"
                            "<text:p>Scribble</text:p></table:table-cell>";
    QByteArray content =
        spreadsheettest::previewsheets::RepeatedContent({QStringLiteral("Title")}, {QStringLiteral("Mallard")}, 1);
    // Each row: its 16,000 scribbles before the title.
    content.replace("<table:table-row>", "<table:table-row>" + wide);
    content.replace("<table:table-row table:number-rows-repeated=\"1\">",
                    "<table:table-row table:number-rows-repeated=\"1\">" + wide);
    const QString path = spreadsheettest::previewsheets::WriteOds(dir.path(), QStringLiteral("wide.ods"), content);
    ASSERT_FALSE(path.isEmpty());
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_NO_FATAL_FAILURE(BrowseToColumns(wizard, path));
    auto* columns = Find<QTableWidget>(wizard, "tblColumns");
    ASSERT_EQ(columns->rowCount(), 257);
    EXPECT_EQ(wizard.findChildren<QComboBox*>(QRegularExpression(QStringLiteral("^cboField"))).size(), 257);
    EXPECT_EQ(columns->item(256, 0)->text(), QStringLiteral("Title"));
    auto* leftOut = Find<QLabel>(wizard, "lblColumnsLeftOut");
    EXPECT_TRUE(leftOut->isVisible());
    EXPECT_EQ(leftOut->text(),
              QStringLiteral("The sheet has 15744 more columns that hold something; they are left out."));
    testsupport::Click(wizard.button(QWizard::NextButton));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return wizard.currentId() == ImportWizard::PreviewPage; },
                                       testsupport::kPatience));
    // Title is the only key the sheet offers, so the preview says how many
    // rows name an item by their title alone.
    EXPECT_EQ(
        SummaryOnceChecked(wizard),
        QStringLiteral("1 row, no problems.\n0 rows have the title of an item, and nothing else names the item."));
    EXPECT_EQ(Find<QTableWidget>(wizard, "tblPreview")->item(0, 0)->text(), QStringLiteral("Mallard"));
}

// The check of 800,000 rows, each with a date and an amount to read, is
// cancelled through its progress window, twice, with Check Again between;
// Check Again then checks every row.
TEST_F(ImportPreviewTest, ACheckOfALongSheetCancelledTwiceIsTakenUpAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("million-dated-items.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "Title,InventoryNumber,OriginalDate,Current Valuation\r\n";
        for (int i = 1; i <= kDatedRows; ++i) {
            const QByteArray n = QByteArray::number(i).rightJustified(7, '0');
            text += "Loco " + n + ",INV-" + n + ",19" + QByteArray::number(10 + i % 90) + "-0" +
                    QByteArray::number(1 + i % 9) + "-1" + QByteArray::number(i % 10) + "," +
                    QByteArray::number(i % 1000) + ".50\r\n";
        }
        ASSERT_EQ(f.write(text), text.size());
    }
    ImportWizard wizard(m_collection);
    ASSERT_NO_FATAL_FAILURE(Show(wizard));
    ASSERT_NO_FATAL_FAILURE(BrowseToColumns(wizard, path));
    auto* summary = Find<QLabel>(wizard, "lblSummary");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The window is the check's own, gone with it.
        QPointer<QWidget> progress;
        bool shown = false;
        QString said;
        WhenShown cancel(QStringLiteral("CheckProgress"), [&](QWidget* window) {
            progress = window;
            shown = true;
            testsupport::Click(window->findChild<QAbstractButton*>(QStringLiteral("cmdCancel")));
            said = window->findChild<QLabel*>(QStringLiteral("lblText"))->text();
        });
        testsupport::Click(attempt == 0 ? wizard.button(QWizard::NextButton)
                                        : Find<QAbstractButton>(wizard, "cmdCheck"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return shown && (!progress || !progress->isVisible()); },
                                           testsupport::kPatience))
            << "the check's progress window never showed, or never went: " << summary->text().toStdString();
        EXPECT_EQ(said, QStringLiteral("Stopping..."));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return summary->text().contains(QLatin1String("not checked")); },
                                           testsupport::kPatience))
            << summary->text().toStdString();
        EXPECT_EQ(Find<QTableWidget>(wizard, "tblPreview")->rowCount(), 0);
    }
    testsupport::Click(Find<QAbstractButton>(wizard, "cmdCheck"));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return summary->text() == QStringLiteral("%1 rows, no problems.").arg(kDatedRows); },
        testsupport::kPatience))
        << summary->text().toStdString();
    EXPECT_EQ(Find<QTableWidget>(wizard, "tblPreview")->item(0, 1)->text(), QStringLiteral("INV-0000001"));
    EXPECT_TRUE(m_prompts.Shown().isEmpty()) << "a cancel is no failure";
}

}  // namespace
