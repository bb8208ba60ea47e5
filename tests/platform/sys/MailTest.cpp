// The mail hand-off through a desktop of the test's own: the real mailer runs
// xdg-mime and xdg-email as processes and learns xdg-email's answer however
// long it takes.
#include "platform/sys/Mail.h"

#include "platform/core/ComError.h"
#include "support/FakeDesktop.h"
#include "support/Waits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace {

namespace mail = platform::sys::mailerrors;

// The error number Logon raises; 0 when it signs on.
qint32 LogonError()
{
    try {
        platform::sys::CurrentMailer().Logon();
        return 0;
    } catch (const platform::ComError& e) {
        return e.Number();
    }
}

// The answer to one message sent with the real mailer, waited for by the
// event loop; -1 when none came.
qint32 AnswerToAMessage()
{
    platform::sys::MailMessage message;
    message.recipientAddress = QStringLiteral("clerk@example.org");
    qint32 answer = -1;
    platform::sys::CurrentMailer().Send(message, [&answer](qint32 error) { answer = error; });
    EXPECT_TRUE(testsupport::WaitUntil([&answer] { return answer != -1; }, 20000)) << "no answer came";
    return answer;
}

// Signing on needs xdg-email; a message goes to it only when the desktop names
// a mail program, or xdg-email has one of its own, or the desktop cannot be
// asked and xdg-email's own answer tells.
TEST(DesktopMailTest, AMessageGoesOnlyWhereTheDesktopHasAMailProgram)
{
    testsupport::FakeDesktop desktop;
    desktop.Helper(QStringLiteral("xdg-email"), "exit 0");
    const QStringList query{QStringLiteral("query"), QStringLiteral("default"),
                            QStringLiteral("x-scheme-handler/mailto")};
    const struct {
        const char* desktopSays;  // xdg-mime's script; nullptr: there is none
        const char* mailer;  // the MAILER setting; nullptr: none
        bool hook;  // an xdg-email-hook.sh on the path
        qint32 answer;
        bool handedOn;
        bool desktopAsked;
    } cases[] = {
        {"exit 0", nullptr, false, mail::LoginFailure, false, true},  // no program for mailto addresses
        {"echo thunderbird.desktop", nullptr, false, 0, true, true},
        {"exit 0", "mutt", false, 0, true, false},  // xdg-email's own choices
        {"exit 0", nullptr, true, 0, true, false},
        {"exit 4", nullptr, false, 0, true, true},  // a desktop that cannot be asked
        {nullptr, nullptr, false, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.desktopSays ? c.desktopSays : "no xdg-mime") << " MAILER "
                                        << (c.mailer ? c.mailer : "unset") << (c.hook ? " hook" : ""));
        desktop.Remove(QStringLiteral("xdg-mime"));
        if (c.desktopSays)
            desktop.Helper(QStringLiteral("xdg-mime"), c.desktopSays);
        if (c.mailer)
            qputenv("MAILER", c.mailer);
        if (c.hook)
            desktop.Helper(QStringLiteral("xdg-email-hook.sh"), "exit 0");
        const qsizetype sentBefore = desktop.Calls(QStringLiteral("xdg-email")).size();
        const qsizetype askedBefore = desktop.Calls(QStringLiteral("xdg-mime")).size();
        EXPECT_EQ(LogonError(), 0);
        EXPECT_EQ(AnswerToAMessage(), c.answer);
        EXPECT_EQ(desktop.Calls(QStringLiteral("xdg-email")).size() - sentBefore, c.handedOn ? 1 : 0);
        const QList<QStringList> asked = desktop.Calls(QStringLiteral("xdg-mime")).mid(askedBefore);
        EXPECT_EQ(asked, c.desktopAsked ? QList<QStringList>{query} : QList<QStringList>());
        qunsetenv("MAILER");
        desktop.Remove(QStringLiteral("xdg-email-hook.sh"));
    }

    desktop.Remove(QStringLiteral("xdg-email"));
    EXPECT_EQ(LogonError(), mail::LoginFailure);
}

// A desktop slow to say which program takes mail keeps nobody waiting: signing
// on and sending return at once, and the answer comes when the desktop's does.
TEST(DesktopMailTest, ASlowDesktopIsAnsweredLaterWithoutWaiting)
{
    testsupport::FakeDesktop desktop;
    desktop.Helper(QStringLiteral("xdg-email"), "exit 0");
    int round = 0;
    for (const auto& [says, answer] : {std::pair<QByteArray, qint32>{"exit 0", mail::LoginFailure},
                                       std::pair<QByteArray, qint32>{"echo mail.desktop", 0}}) {
        SCOPED_TRACE(says.toStdString());
        // The desktop answers only when the test lets it.
        const QString gate = QStringLiteral("desktop%1").arg(++round);
        desktop.Helper(QStringLiteral("xdg-mime"), desktop.Gate(gate) + says);
        const qsizetype askedBefore = desktop.Calls(QStringLiteral("xdg-mime")).size();
        ASSERT_EQ(LogonError(), 0);
        platform::sys::MailMessage message;
        message.subject = QStringLiteral("Layout");
        qint32 got = -1;
        bool held = true;
        bool answeredWhileHeld = false;
        platform::sys::CurrentMailer().Send(message, [&](qint32 error) {
            got = error;
            answeredWhileHeld = held;
        });
        // The desktop could not have answered yet: Send returning at all
        // shows that it did not wait. Once the desktop has been asked and
        // the loop has run what there was, still nothing has answered.
        EXPECT_EQ(got, -1) << "the mail hand-off waited for the desktop";
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return desktop.Calls(QStringLiteral("xdg-mime")).size() > askedBefore; }, testsupport::kPatience));
        ASSERT_TRUE(testsupport::RunPosted());
        EXPECT_EQ(got, -1) << "answered before the desktop had";
        held = false;
        desktop.OpenGate(gate);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return got != -1; }, testsupport::kPatience));
        EXPECT_EQ(got, answer);
        EXPECT_FALSE(answeredWhileHeld);
    }
}

// xdg-email's answer comes when it ends, seconds later or more; Send does not
// wait for it. Its exit status tells what became of the message.
TEST(DesktopMailTest, TheMailProgramsAnswerComesWhenItEnds)
{
    testsupport::FakeDesktop desktop;
    desktop.Helper(QStringLiteral("xdg-mime"), "echo mail.desktop");
    // The subject says how the mail program answers: "late" when the test
    // lets it, then the exit status that follows "exit".
    desktop.Helper(QStringLiteral("xdg-email"),
                   "case \"$*\" in *late*)\n" + desktop.Gate(QStringLiteral("late")) +
                       ";; esac\n"
                       "case \"$*\" in *exit2*) exit 2;; *exit3*) exit 3;; *exit4*) exit 4;;"
                       " *killed*) kill -9 $$;; esac\nexit 0");
    const std::map<QString, qint32> cases = {
        {QStringLiteral("taken"), 0},
        {QStringLiteral("late taken"), 0},
        {QStringLiteral("late exit3 nothing takes it"), mail::LoginFailure},
        {QStringLiteral("exit3 nothing takes it"), mail::LoginFailure},
        {QStringLiteral("exit2 attachment gone"), mail::AttachmentNotFound},
        {QStringLiteral("exit4 the program failed"), mail::Failure},
        {QStringLiteral("killed"), mail::Failure},
    };
    const auto late = [](const QString& subject) { return subject.startsWith(QLatin1String("late")); };
    ASSERT_EQ(LogonError(), 0);
    bool held = true;
    // Each answer, and whether it came while the late ones were held.
    std::map<QString, std::pair<qint32, bool>> answers;
    for (const auto& [subject, error] : cases) {
        platform::sys::MailMessage message;
        message.recipientAddress = QStringLiteral("clerk@example.org");
        message.subject = subject;
        // Send returns before a mail program held at its gate could answer:
        // that it returns at all shows that it does not wait.
        platform::sys::CurrentMailer().Send(message, [&answers, &held, subject](qint32 answer) {
            EXPECT_EQ(answers.count(subject), 0u) << "answered twice: " << subject.toStdString();
            answers[subject] = {answer, held};
        });
    }
    // The prompt ones have answered and the loop has run what there was;
    // the held ones have not.
    const auto prompt = static_cast<std::size_t>(
        std::count_if(cases.begin(), cases.end(), [&](const auto& c) { return !late(c.first); }));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.size() == prompt; }, testsupport::kPatience));
    ASSERT_TRUE(testsupport::RunPosted());
    EXPECT_EQ(answers.size(), prompt);
    held = false;
    desktop.OpenGate(QStringLiteral("late"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.size() == cases.size(); }, testsupport::kPatience));
    for (const auto& [subject, error] : cases) {
        EXPECT_EQ(answers[subject].first, error) << subject.toStdString();
        if (late(subject)) {
            EXPECT_FALSE(answers[subject].second) << subject.toStdString();
        }
    }
    EXPECT_EQ(desktop.Calls(QStringLiteral("xdg-email")).size(), static_cast<qsizetype>(cases.size()));

    // A missing attachment is known before anything starts; so is a
    // desktop whose xdg-email has gone since the sign-on.
    QTemporaryDir folder;
    platform::sys::MailMessage attached;
    attached.attachmentName = QStringLiteral("Report.rtf");
    attached.attachmentPath = folder.filePath(QStringLiteral("Report.rtf"));
    const auto sendError = [&] {
        try {
            platform::sys::CurrentMailer().Send(attached, [](qint32) { ADD_FAILURE() << "no answer expected"; });
            return 0;
        } catch (const platform::ComError& e) {
            return e.Number();
        }
    };
    EXPECT_EQ(sendError(), mail::AttachmentNotFound);
    QFile file(attached.attachmentPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    desktop.Remove(QStringLiteral("xdg-email"));
    EXPECT_EQ(sendError(), mail::Failure);
}

}  // namespace
