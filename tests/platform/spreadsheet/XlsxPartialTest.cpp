#include "platform/core/ComError.h"
#include "platform/spreadsheet/PartialFile.h"
#include "platform/spreadsheet/SpreadsheetFile.h"
#include "platform/spreadsheet/XlsxFile.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace platform::spreadsheet;

namespace {

const char* const kChildTarget = "RAILKEEP_TEST_XLSX_EXPORT_TARGET";

SheetRow Row(int i)
{
    return {SheetCell::OfText(QStringLiteral("Flying Scotsman %1").arg(i)),
            SheetCell::Number(QStringLiteral("425.45"), SheetCell::Money)};
}

// Run by the test below as a process of its own: an export that writes its
// rows, says so (a file beside the target), and waits there to be killed.
TEST(XlsxPartialTest, DISABLED_ChildExportsUntilKilled)
{
    const QString target = qEnvironmentVariable(kChildTarget);
    ASSERT_FALSE(target.isEmpty());
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    XlsxWriter writer(target, QStringLiteral("Items"));
    for (int i = 0; i < 1000; ++i)
        writer.AddRow(Row(i));
    QFile writing(target + QStringLiteral(".writing"));
    ASSERT_TRUE(writing.open(QIODevice::WriteOnly));
    writing.close();
    for (;;)
        ::pause();
}

// An export in a process of its own, stopped mid-way by SIGKILL when the test says.
class ChildExport {
public:
    explicit ChildExport(const QString& target) : m_target(target)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kChildTarget), target);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_filter=XlsxPartialTest.DISABLED_ChildExportsUntilKilled")});
    }
    ~ChildExport() { Kill(); }
    // Until its rows are written and it waits.
    [[nodiscard]] bool Writing()
    {
        return testsupport::WaitUntil(
                   [this] {
                       return QFile::exists(m_target + QStringLiteral(".writing")) ||
                              m_process.state() == QProcess::NotRunning;
                   },
                   testsupport::kPatience) &&
               m_process.state() == QProcess::Running;
    }
    void Kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        // Its end comes by itself once killed.
        (void)m_process.waitForFinished(-1);
    }

private:
    QString m_target;
    QProcess m_process;
};

void Export(const QString& target)
{
    XlsxWriter writer(target, QStringLiteral("Items"));
    writer.AddRow(Row(1));
    writer.Finish();
}

QStringList Partials(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.partial")}, QDir::Files | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

// The scratch folders of exports in the system's temporary folder.
QStringList Scratch(const QString& temp)
{
    return QDir(temp).entryList({QStringLiteral("railkeep-export-*")}, QDir::Dirs | QDir::Hidden, QDir::Name);
}

// The system's temporary folder, for this process and those it starts, is
// the test's own while this lives.
class OwnTempFolder {
public:
    OwnTempFolder() : m_before(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(m_dir.path())); }
    ~OwnTempFolder()
    {
        if (m_before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_before);
    }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};

// A killed export leaves its hidden part file beside the target and its
// scratch folder in the temporary folder; the next export removes both, but
// not those of an export still running, nor anything that is not ours.
TEST(XlsxPartialTest, TheNextExportRemovesAKilledExportsPartialFileButNotOneInUse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const OwnTempFolder temp;
    const QString folder = dir.path();
    const auto at = [&folder](const char* name) { return QDir(folder).filePath(QString::fromLatin1(name)); };
    // What is not ours stays whatever happens.
    for (const char* other : {".notes.txt", ".out.ods.partial", ".partial"}) {
        QFile file(at(other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the collector's");
    }
    const QStringList notOurs = {QStringLiteral("railkeep-export-"), QStringLiteral("railkeep-export-notes.d")};
    for (const QString& other : notOurs)
        ASSERT_TRUE(QDir(temp.Path()).mkpath(other + QStringLiteral("/kept")));
    // A link of our folders' form leads to the collector's folder, which stays.
    ASSERT_TRUE(QDir(temp.Path()).mkpath(QStringLiteral("collector/kept")));
    ASSERT_TRUE(QFile::link(QDir(temp.Path()).filePath(QStringLiteral("collector")),
                            QDir(temp.Path()).filePath(QStringLiteral("railkeep-export-linked"))));

    {
        ChildExport killed(at("killed.xlsx"));
        ASSERT_TRUE(killed.Writing()) << "the export never began";
        killed.Kill();
    }
    ASSERT_EQ(Partials(folder),
              (QStringList{QStringLiteral(".killed.xlsx.partial"), QStringLiteral(".out.ods.partial")}))
        << "the kill left no part file to clean up";
    const QStringList killedScratch = Scratch(temp.Path());
    ASSERT_EQ(killedScratch.size(), notOurs.size() + 2) << "the kill left no scratch folder to clean up";

    ChildExport running(at("running.xlsx"));
    ASSERT_TRUE(running.Writing()) << "the export never began";
    const QStringList withRunning = Scratch(temp.Path());
    Export(at("next.xlsx"));
    EXPECT_EQ(Partials(folder),
              (QStringList{QStringLiteral(".out.ods.partial"), QStringLiteral(".running.xlsx.partial")}));
    EXPECT_EQ(SpreadsheetFile(at("next.xlsx")).ReadSheet(0).rows.size(), 1);
    // The killed export's scratch folder gone; the running one's kept.
    QStringList expected = withRunning;
    for (const QString& name : killedScratch)
        if (!notOurs.contains(name) && name != QLatin1String("railkeep-export-linked"))
            expected.removeAll(name);
    EXPECT_EQ(Scratch(temp.Path()), expected);
    EXPECT_EQ(expected.size(), notOurs.size() + 2);

    running.Kill();
    Export(at("last.xlsx"));
    EXPECT_EQ(Partials(folder), QStringList{QStringLiteral(".out.ods.partial")});
    EXPECT_EQ(Scratch(temp.Path()), (QStringList{notOurs[0], QStringLiteral("railkeep-export-linked"), notOurs[1]}));
    for (const QString& other : notOurs)
        EXPECT_TRUE(QFile::exists(QDir(temp.Path()).filePath(other + QStringLiteral("/kept")))) << other.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(temp.Path()).filePath(QStringLiteral("collector/kept"))));
    EXPECT_FALSE(QFile::exists(at("killed.xlsx")));
    EXPECT_FALSE(QFile::exists(at("running.xlsx")));
    for (const char* other : {".notes.txt", ".out.ods.partial", ".partial"})
        EXPECT_TRUE(QFile::exists(at(other))) << other;
}

// Two exports into one file at once: the second is told, the first goes on.
TEST(XlsxPartialTest, ASecondExportOfTheSameFileIsRefusedWhileTheFirstWrites)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("same.xlsx"));
    auto first = std::make_unique<XlsxWriter>(target, QStringLiteral("Items"));
    first->AddRow(Row(1));
    try {
        XlsxWriter second(target, QStringLiteral("Items"));
        ADD_FAILURE() << "two exports wrote one file";
    } catch (const platform::ComError& e) {
        EXPECT_TRUE(e.Description().contains(QStringLiteral("another export is writing it now")));
    }
    first->Finish();
    EXPECT_EQ(SpreadsheetFile(target).ReadSheet(0).rows.size(), 1);
    EXPECT_FALSE(QFile::exists(PartialFile::NameFor(target)));
}

}  // namespace
