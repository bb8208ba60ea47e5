// The export to a file the collector names, through the real save dialog:
// over an existing file the one question asked is the program's own.
#include "ReportFixture.h"

#include "platform/report/ExportChoice.h"
#include "support/FileDialogDriver.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace reporttest;

// Answers the save dialog with a file name typed into its name box and Enter,
// as the collector does; any other box that comes up is written down and
// answered Yes, so that the export goes on to the program's own question.
class SaveDialogDriver {
public:
    explicit SaveDialogDriver(const QString& path) : m_path(path)
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(20);
    }
    const QStringList& OtherBoxes() const { return m_otherBoxes; }
    bool Answered() const { return m_answered; }

private:
    void Step()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_otherBoxes << box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                testsupport::Click(yes);
            else
                box->reject();
            return;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !m_answered) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name || !name->isVisible())
                return;
            m_answered = true;
            testsupport::Focus(name);
            name->setText(m_path);
            // Pressed outside this step, whose timer must go on to answer
            // whatever box the key brings up.
            QTimer::singleShot(0, [] { testsupport::Key(Qt::Key_Return); });
            return;
        }
        // A dialog the driver cannot answer would wait for ever.
        if (modal && m_clock.elapsed() > testsupport::kPatience) {
            ADD_FAILURE() << "no save dialog to answer: " << modal->metaObject()->className();
            modal->close();
        }
    }

    QString m_path;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QStringList m_otherBoxes;
    bool m_answered = false;
};

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ExportChoiceTest, OverAnExistingFileOnlyTheProgramsOwnQuestionIsAsked)
{
    testsupport::CollectorHome home;
    FixtureDatabase db;
    db.AddThing(QStringLiteral("Only"), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    report->Run();
    const QString path = db.TempFile(QStringLiteral("kept.rtf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stale");
    }
    const QString colour = QStringLiteral("D8E9E7");
    const struct {
        const char* answer;
        QString written;
    } cases[] = {{"No", QString()}, {"Yes", path}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        testsupport::ScriptedPrompter prompts;
        prompts.ExpectColoured(QStringLiteral("Warning."),
                               QStringLiteral("File already exists. Overwrite existing file?"), colour,
                               QLatin1String(c.answer));
        prompts.WithButtons({QStringLiteral("Yes"), QStringLiteral("No")});
        SaveDialogDriver driver(path);
        EXPECT_EQ(platform::report::ExportByChoice(report->Pages(), colour), c.written);
        EXPECT_TRUE(driver.Answered());
        EXPECT_TRUE(driver.OtherBoxes().isEmpty()) << driver.OtherBoxes().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(prompts.AllShown());
        // No keeps the file as it was; Yes replaces it with the report.
        if (c.written.isEmpty())
            EXPECT_EQ(Contents(path), QByteArray("stale"));
        else
            EXPECT_TRUE(RtfText(path).contains(QLatin1String("Only")));
    }
}

TEST(ExportChoiceTest, TheSaveDialogOpensInDocumentsThenWhereTheLastReportWasWritten)
{
    testsupport::CollectorHome home;
    FixtureDatabase db;
    db.AddThing(QStringLiteral("Only"), 1);
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things"));
    report->Run();
    const QString reports = home.Folder(QStringLiteral("Reports"));
    const QString colour = QStringLiteral("D8E9E7");
    {
        testsupport::FileDialogDriver driver(QDir(reports).filePath(QStringLiteral("stock")));
        // Typed without an ending: the filter in force, RTF, gives it.
        EXPECT_EQ(platform::report::ExportByChoice(report->Pages(), colour),
                  QDir(reports).filePath(QStringLiteral("stock.rtf")));
        EXPECT_TRUE(driver.Answered());
        EXPECT_EQ(driver.Folder(), home.Documents());
    }
    testsupport::FileDialogDriver driver(QString(), {QStringLiteral("stock.rtf")});
    EXPECT_TRUE(platform::report::ExportByChoice(report->Pages(), colour).isEmpty());
    EXPECT_TRUE(driver.Answered());
    EXPECT_EQ(driver.Folder(), reports);
}

}  // namespace
