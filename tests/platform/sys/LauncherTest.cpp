// The desktop's association of a file with a program, as the launcher asks
// the desktop for it (xdg-mime) in a desktop configuration of the test's own.
#include "platform/sys/Launcher.h"

#include "support/FakeDesktop.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <vector>

namespace {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The desktop's answers, waited for by the event loop.
QString ProgramFor(const QString& file)
{
    std::optional<QString> program;
    platform::sys::CurrentLauncher().AssociatedProgram(file, [&program](const QString& p) { program = p; });
    EXPECT_TRUE(testsupport::WaitUntil([&program] { return program.has_value(); }, 20000)) << file.toStdString();
    return program.value_or(QStringLiteral("<no answer>"));
}

platform::sys::DesktopDefault DefaultFor(const QString& mimeType)
{
    std::optional<platform::sys::DesktopDefault> found;
    platform::sys::AskDesktopDefault(mimeType, [&found](const platform::sys::DesktopDefault& d) { found = d; });
    EXPECT_TRUE(testsupport::WaitUntil([&found] { return found.has_value(); }, 20000)) << mimeType.toStdString();
    return found.value_or(platform::sys::DesktopDefault());
}

TEST(LauncherTest, AFileHasAProgramOnlyWhenTheDesktopAssociatesOneWithItsType)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("media/Horn.WAV"));
    Write(sound, QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
    const QString blob = dir.filePath(QStringLiteral("media/blob.xyz"));
    Write(blob, QByteArray("\x00\x01\x02\x03\xfe\xff", 6));
    const QString soundType = QMimeDatabase().mimeTypeForFile(sound).name();
    ASSERT_FALSE(soundType.isEmpty());

    Write(dir.filePath(QStringLiteral("config/mimeapps.list")),
          QStringLiteral("[Default Applications]\n%1=railkeep-player.desktop\n").arg(soundType).toUtf8());
    Write(dir.filePath(QStringLiteral("data/applications/railkeep-player.desktop")),
          QStringLiteral("[Desktop Entry]\nType=Application\nName=Player\nExec=true %f\nMimeType=%1;\n")
              .arg(soundType)
              .toUtf8());
    ScopedEnv config("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    ScopedEnv configDirs("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());
    ScopedEnv data("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    ScopedEnv dataDirs("XDG_DATA_DIRS",
                       (dir.filePath(QStringLiteral("data")) + QStringLiteral(":/usr/share")).toUtf8());

    const platform::sys::DesktopDefault player = DefaultFor(soundType);
    EXPECT_TRUE(player.asked);
    EXPECT_EQ(player.program, QStringLiteral("railkeep-player.desktop"));
    EXPECT_EQ(ProgramFor(sound), QStringLiteral("railkeep-player.desktop"));
    EXPECT_EQ(ProgramFor(blob), QString());
    const platform::sys::DesktopDefault nothing = DefaultFor(QStringLiteral("application/x-railkeep-nothing"));
    EXPECT_EQ(nothing.program, QString());
}

// The desktop is asked for a file's program by a process whose end the event
// loop waits for: the caller goes on at once, however slow the desktop, and
// the answer comes when it has answered. A type without a program of its own
// is asked for as the types it inherits from, in turn; a desktop that cannot
// be asked names no program.
TEST(LauncherTest, TheDesktopIsAskedForAProgramWithoutWaitingForIt)
{
    testsupport::FakeDesktop desktop;
    // The desktop holds its answer for scripts until the test lets it go.
    desktop.Helper(QStringLiteral("xdg-mime"), "case \"$3\" in application/x-shellscript)\n" +
                                                   desktop.Gate(QStringLiteral("scripts")) +
                                                   ";; esac\n"
                                                   "case \"$3\" in text/plain) echo editor.desktop;; esac\nexit 0");
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("run.sh"));
    Write(script, "#!/bin/sh\necho train\n");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(script);
    ASSERT_EQ(type.name(), QStringLiteral("application/x-shellscript"));
    ASSERT_TRUE(type.allAncestors().contains(QStringLiteral("text/plain")));

    std::optional<QString> program;
    bool held = true;
    bool answeredWhileHeld = false;
    platform::sys::CurrentLauncher().AssociatedProgram(script, [&](const QString& p) {
        program = p;
        answeredWhileHeld = held;
    });
    // The desktop could not have answered yet: the call returning at all
    // shows that the caller did not wait for it. Once the desktop has been
    // asked and the loop has run what there was, still nothing has answered.
    EXPECT_FALSE(program.has_value()) << "the caller waited for the desktop";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !desktop.Calls(QStringLiteral("xdg-mime")).isEmpty(); },
                                       testsupport::kPatience));
    ASSERT_TRUE(testsupport::RunPosted());
    EXPECT_FALSE(program.has_value()) << "answered before the desktop had";
    held = false;
    desktop.OpenGate(QStringLiteral("scripts"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return program.has_value(); }, testsupport::kPatience));
    EXPECT_EQ(*program, QStringLiteral("editor.desktop"));
    EXPECT_FALSE(answeredWhileHeld);
    QStringList asked;
    for (const QStringList& call : desktop.Calls(QStringLiteral("xdg-mime")))
        asked << call.value(2);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first(), QStringLiteral("application/x-shellscript"));
    EXPECT_EQ(asked.last(), QStringLiteral("text/plain"));
    EXPECT_FALSE(asked.contains(QStringLiteral("application/octet-stream")));

    desktop.Helper(QStringLiteral("xdg-mime"), "exit 4");
    EXPECT_FALSE(DefaultFor(QStringLiteral("text/plain")).asked);
    EXPECT_EQ(ProgramFor(script), QString());
    desktop.Remove(QStringLiteral("xdg-mime"));
    EXPECT_FALSE(DefaultFor(QStringLiteral("text/plain")).asked);
    EXPECT_EQ(ProgramFor(script), QString());
}

// Opening a document through a desktop of the test's own: the real launcher
// runs the opener as a process and learns its answer however long it takes,
// without the caller waiting for it.
class OpenDocumentTest : public ::testing::Test {
protected:
    // The opener's answers by document, in the order they came, and whether
    // each came while the opener's gate was still shut.
    struct Answer {
        QString document;
        bool opened;
        bool whileHeld;
    };
    // The call returns before an opener held at its gate could answer: that
    // it returns at all shows that nothing waits for the opener.
    void Open(const QString& document)
    {
        platform::sys::CurrentLauncher().OpenDocument(document, [this, document](bool opened) {
            answers.push_back({document, opened, held});
        });
    }
    const Answer* AnswerFor(const QString& document) const
    {
        for (const Answer& answer : answers)
            if (answer.document == document)
                return &answer;
        return nullptr;
    }

    testsupport::FakeDesktop desktop;
    bool held = true;
    std::vector<Answer> answers;
};

TEST_F(OpenDocumentTest, TheOpenersAnswerIsWaitedForAsLongAsItTakesWithoutBlocking)
{
    // The opener takes a document, fails on one whose name says "fails",
    // and answers for "late" only when the test lets it.
    desktop.Helper(QStringLiteral("xdg-open"), "case \"$1\" in *late*)\n" + desktop.Gate(QStringLiteral("late")) +
                                                   ";; esac\n"
                                                   "case \"$1\" in *fails*) exit 3;; *killed*) kill -9 $$;; esac\n"
                                                   "exit 0");
    const struct {
        const char* document;
        bool opened;
        bool late;
    } cases[] = {
        {"file:///opt/railkeep/Help/Rail keeper's.html", true, false},
        {"file:///opt/railkeep/Help/fails.html", false, false},
        {"file:///opt/railkeep/Help/late-fails.html", false, true},
        {"file:///opt/railkeep/Help/late.html", true, true},
        {"file:///opt/railkeep/Help/killed.html", false, false},
    };
    for (const auto& c : cases)
        Open(QString::fromUtf8(c.document));
    // The openers that answer at once have answered, and the loop has run
    // what there was; the held ones have not.
    const auto prompt = static_cast<std::size_t>(
        std::count_if(std::begin(cases), std::end(cases), [](const auto& c) { return !c.late; }));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.size() == prompt; }, testsupport::kPatience));
    ASSERT_TRUE(testsupport::RunPosted());
    EXPECT_EQ(answers.size(), prompt);
    held = false;
    desktop.OpenGate(QStringLiteral("late"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.size() == std::size(cases); }, testsupport::kPatience));
    for (const auto& c : cases) {
        const Answer* answer = AnswerFor(QString::fromUtf8(c.document));
        ASSERT_TRUE(answer) << c.document;
        EXPECT_EQ(answer->opened, c.opened) << c.document;
        if (c.late) {
            EXPECT_FALSE(answer->whileHeld) << c.document;
        }
    }
    // Each went to the opener once, as one argument as given.
    QStringList asked;
    for (const QStringList& call : desktop.Calls(QStringLiteral("xdg-open"))) {
        EXPECT_EQ(call.size(), 1);
        asked << call.join(QLatin1Char(' '));
    }
    asked.sort();
    QStringList given;
    for (const auto& c : cases)
        given << QString::fromUtf8(c.document);
    given.sort();
    EXPECT_EQ(asked, given);

    // No opener on the desktop at all: the answer is no, at once.
    answers.clear();
    desktop.Remove(QStringLiteral("xdg-open"));
    Open(QStringLiteral("file:///opt/railkeep/Help/Railkeeper.html"));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].opened);
}

// A file goes to the opener by its absolute path: a name that begins with a
// dash never reads as one of its options, and a file named like an address
// is still a file. Addresses go as they are.
TEST_F(OpenDocumentTest, AFileReachesTheOpenerAsAnAbsolutePath)
{
    desktop.Helper(QStringLiteral("xdg-open"), "case \"$1\" in -*) exit 1;; esac\nexit 0");
    QTemporaryDir folder;
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    for (const char* name : {"-rf.pdf", "--help", "mailto:clerk@example.org"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        QString given;
        QString handed;
    } cases[] = {
        {QStringLiteral("-rf.pdf"), QDir(folder.path()).absoluteFilePath(QStringLiteral("-rf.pdf"))},
        {QStringLiteral("--help"), QDir(folder.path()).absoluteFilePath(QStringLiteral("--help"))},
        {QStringLiteral("mailto:clerk@example.org"),
         QDir(folder.path()).absoluteFilePath(QStringLiteral("mailto:clerk@example.org"))},
        {folder.filePath(QStringLiteral("-rf.pdf")), folder.filePath(QStringLiteral("-rf.pdf"))},
        {QStringLiteral("https://example.org/a b?c=d"), QStringLiteral("https://example.org/a b?c=d")},
        {QStringLiteral("file:///opt/railkeep/Help/x.html"), QStringLiteral("file:///opt/railkeep/Help/x.html")},
    };
    for (const auto& c : cases)
        Open(c.given);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.size() == std::size(cases); }, testsupport::kPatience))
        << "the launcher answered " << answers.size() << " of " << std::size(cases) << " documents";
    ASSERT_TRUE(QDir::setCurrent(here));
    for (const Answer& answer : answers)
        EXPECT_TRUE(answer.opened) << answer.document.toStdString();
    QStringList handed;
    for (const QStringList& call : desktop.Calls(QStringLiteral("xdg-open")))
        handed << call.join(QLatin1Char(' '));
    for (const auto& c : cases)
        EXPECT_TRUE(handed.contains(c.handed)) << c.given.toStdString();
}

}  // namespace
