// The item form as the collector uses it: real keys and clicks in the web
// view, and the stored row read back with the database's own tool.
#include "ItemFormFixture.h"

#include "platform/html/PageView.h"
#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace platform::html;
using testsupport::ItemFormFixture;

namespace {

constexpr int kWait = testsupport::kPatience;

class ItemFormViewTest : public ItemFormFixture {
protected:
    PageView& View() { return *form->ItemView(); }
    QPoint Centre(const QString& id) { return testsupport::ElementCentre(View(), QStringLiteral("1.1"), id, kWait); }
    void ClickAt(const QString& id)
    {
        QWidget* target = View().focusProxy() ? View().focusProxy() : &View();
        testsupport::Click(target, Centre(id));
    }
    // The title of a row as the sqlcipher tool reads it from objects.tda.
    QString StoredTitle(qint32 id)
    {
        QProcess tool;
        tool.start(QStringLiteral("sqlcipher"), {folder.DatabasePath()});
        tool.write(
            QStringLiteral("PRAGMA key='%1';\n.headers off\nSELECT 'title:' || Title FROM Items WHERE ID = %2;\n")
                .arg(testsupport::TempProgramFolder::Password())
                .arg(id)
                .toUtf8());
        tool.closeWriteChannel();
        tool.waitForFinished(30000);
        for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("title:")))
                return line.mid(6);
        return QStringLiteral("<no row>");
    }
    // The form shown with the item, its title box holding the focus at the
    // end of its text.
    void ShowTyping(qint32 id)
    {
        form->resize(1280, 1000);
        form->show();
        ASSERT_TRUE(form->ItemView());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), testsupport::kPatience));
        OpenCollection();
        ShowItem(id);
        View().WaitUntilShown(kWait);
        ClickAt(QStringLiteral("f_title"));
        WaitFor([&] { return Detail()->ActiveElement()->Id() == QLatin1String("f_title"); }, kWait,
                QStringLiteral("the focus"));
        testsupport::Key(Qt::Key_End);
    }
    pid_t Renderer()
    {
        auto* page = View().findChild<QWebEnginePage*>();
        return page ? static_cast<pid_t>(page->renderProcessPid()) : 0;
    }
    // The question the form asks about a page that does not answer, shown.
    QMessageBox* PageQuestion()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("msgPageWait") && top->isVisible())
                return qobject_cast<QMessageBox*>(top);
        return nullptr;
    }
    // Keys typed and Apply pressed at once, until the item is saved.
    void Save(const QString& keys)
    {
        const int before = saved;
        testsupport::Type(keys);
        form->Apply();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return saved > before; }, kWait)) << "the save did not happen";
    }
};

// The renderer stops while keys are typed and Apply is pressed: the window
// goes on answering, the wait pointer shows and then the question; when the
// renderer runs again the question closes by itself and the save stores
// every key. The save after it goes as the one before the stall: the page is
// not taken for one that does not answer, and nothing is asked or shown.
TEST_F(ItemFormViewTest, ASaveWaitsForAStalledPageAndStoresEveryKey)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        GTEST_SKIP() << "the sqlcipher command-line tool is needed";
    const qint32 id = NewItem();
    ShowTyping(id);
    Save(QStringLiteral(" A"));
    ASSERT_EQ(StoredTitle(id), QStringLiteral("Flying Scotsman A"));

    const pid_t renderer = Renderer();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    auto resume = qScopeGuard([renderer] { ::kill(renderer, SIGCONT); });
    testsupport::Type(QStringLiteral(" EF"));
    form->Apply();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(form->WaitingForPage());
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ticked; }, kWait)) << "the window stopped answering";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return PageQuestion() != nullptr; }, kWait))
        << "the collector was not asked";
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(StoredTitle(id), QStringLiteral("Flying Scotsman A"));

    resume.dismiss();
    ASSERT_EQ(::kill(renderer, SIGCONT), 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return saved == 2; }, kWait)) << "the save did not go on";
    EXPECT_FALSE(PageQuestion());
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_EQ(StoredTitle(id), QStringLiteral("Flying Scotsman A EF"));

    Save(QStringLiteral(" G"));
    EXPECT_EQ(StoredTitle(id), QStringLiteral("Flying Scotsman A EF G"));
    EXPECT_FALSE(View().ShowsNotAnswering());
    EXPECT_FALSE(PageQuestion());
    EXPECT_FALSE(QApplication::overrideCursor());
}

// A renderer stopped for good: the collector is asked; a cancelled save
// stores nothing, a save of what has arrived stores that, as chosen; keys
// the page passes on later still reach the item.
TEST_F(ItemFormViewTest, APageStoppedForGoodStoresNothingWithoutTheKeysUnlessChosen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        GTEST_SKIP() << "the sqlcipher command-line tool is needed";
    const qint32 id = NewItem();
    ShowTyping(id);
    testsupport::Type(QStringLiteral(" No."));
    WaitFor([&] { return !View().HasUnreportedInput(); }, kWait, QStringLiteral("the page's report"));

    const pid_t renderer = Renderer();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(renderer, SIGSTOP), 0);
    auto resume = qScopeGuard([renderer] { ::kill(renderer, SIGCONT); });
    testsupport::Type(QStringLiteral(" 4472"));
    const auto ask = [&](const char* button) {
        form->Apply();
        // A second Apply while the first waits starts nothing more.
        form->Apply();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return PageQuestion() != nullptr; }, kWait))
            << "the collector was not asked";
        QMessageBox* question = PageQuestion();
        ASSERT_TRUE(question);
        auto* chosen = question->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_TRUE(chosen) << button;
        testsupport::Click(chosen);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return !PageQuestion(); }, kWait));
    };
    ask("cmdCancelSave");
    EXPECT_EQ(saved, 0);
    EXPECT_FALSE(form->WaitingForPage());
    EXPECT_EQ(StoredTitle(id), QStringLiteral("Flying Scotsman"));

    ask("cmdWhatHasArrived");
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(StoredTitle(id), QStringLiteral("Flying Scotsman No."));

    resume.dismiss();
    ASSERT_EQ(::kill(renderer, SIGCONT), 0);
    WaitFor([&] { return current->Title() == QLatin1String("Flying Scotsman No. 4472"); }, kWait,
            QStringLiteral("the keys the page passed on late"));
    EXPECT_TRUE(form->ApplyEnabled());
    EXPECT_EQ(StoredTitle(id), QStringLiteral("Flying Scotsman No."));
}

TEST_F(ItemFormViewTest, ATitleTypedInTheViewIsStoredByApply)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
        GTEST_SKIP() << "the sqlcipher command-line tool is needed";
    const qint32 id = NewItem();
    form->resize(1280, 1000);
    form->show();
    ASSERT_TRUE(form->ItemView());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), testsupport::kPatience));
    OpenCollection();
    ShowItem(id);
    View().WaitUntilShown(kWait);
    EXPECT_EQ(View()
                  .Evaluate(QStringLiteral("1.1"), QStringLiteral("document.getElementById('f_title').value"), kWait)
                  .toString(),
              QStringLiteral("Flying Scotsman"));

    ClickAt(QStringLiteral("f_title"));
    WaitFor([&] { return Detail()->ActiveElement()->Id() == QLatin1String("f_title"); }, kWait,
            QStringLiteral("the focus"));
    testsupport::Key(Qt::Key_End);
    testsupport::Type(QStringLiteral(" No. 4472"));
    WaitFor([&] { return current->Title() == QLatin1String("Flying Scotsman No. 4472"); }, kWait,
            QStringLiteral("the typed title"));
    EXPECT_TRUE(form->ApplyEnabled());

    // Leave the field, then Apply through the section bar's link.
    ClickAt(QStringLiteral("f_notes"));
    WaitFor([&] { return Detail()->ActiveElement()->Id() == QLatin1String("f_notes"); }, kWait,
            QStringLiteral("the blur"));
    View().WaitUntilShown(kWait);
    ClickAt(QStringLiteral("mainapply0"));
    WaitFor([&] { return saved == 1; }, kWait, QStringLiteral("the save"));
    EXPECT_FALSE(form->ApplyEnabled());
    EXPECT_EQ(StoredTitle(id), QStringLiteral("Flying Scotsman No. 4472"));
    View().WaitUntilShown(kWait);
    EXPECT_EQ(
        View()
            .Evaluate(QStringLiteral("1.1"), QStringLiteral("String(document.getElementById('mainapply0'))"), kWait)
            .toString(),
        QStringLiteral("null"));
}

}  // namespace
