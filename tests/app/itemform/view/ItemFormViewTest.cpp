// The item form as the collector uses it: real keys and clicks in the web
// view, and the stored row read back with the database's own tool.
#include "ItemFormFixture.h"

#include "platform/html/PageView.h"
#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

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
};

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
