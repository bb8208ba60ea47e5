// The mail hand-off through a desktop of the test's own: the real mailer runs
// xdg-mime and xdg-email as processes and learns xdg-email's answer however
// long it takes.
#include "platform/sys/Mail.h"

#include "platform/core/ComError.h"
#include "support/FakeDesktop.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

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

// Signing on needs xdg-email and a mail program that the desktop names.
TEST(DesktopMailTest, SigningOnNeedsAMailProgramOnTheDesktop)
{
    testsupport::FakeDesktop desktop;
    desktop.Helper(QStringLiteral("xdg-email"), "exit 0");
    desktop.Helper(QStringLiteral("xdg-mime"), "exit 0");  // no program for mailto addresses
    EXPECT_EQ(LogonError(), mail::LoginFailure);
    EXPECT_EQ(desktop.Calls(QStringLiteral("xdg-mime")),
              (QList<QStringList>{
                  {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")}}));

    desktop.Helper(QStringLiteral("xdg-mime"), "echo thunderbird.desktop");
    EXPECT_EQ(LogonError(), 0);

    // xdg-email's own choices: the MAILER setting and a hook script.
    desktop.Helper(QStringLiteral("xdg-mime"), "exit 0");
    qputenv("MAILER", "mutt");
    EXPECT_EQ(LogonError(), 0);
    qunsetenv("MAILER");
    desktop.Helper(QStringLiteral("xdg-email-hook.sh"), "exit 0");
    EXPECT_EQ(LogonError(), 0);
    desktop.Remove(QStringLiteral("xdg-email-hook.sh"));

    // A desktop that cannot be asked: xdg-email answers later.
    desktop.Helper(QStringLiteral("xdg-mime"), "exit 4");
    EXPECT_EQ(LogonError(), 0);
    desktop.Remove(QStringLiteral("xdg-mime"));
    EXPECT_EQ(LogonError(), 0);

    desktop.Remove(QStringLiteral("xdg-email"));
    EXPECT_EQ(LogonError(), mail::LoginFailure);
}

// xdg-email's answer comes when it ends, seconds later or more; Send does not
// wait for it. Its exit status tells what became of the message.
TEST(DesktopMailTest, TheMailProgramsAnswerComesWhenItEnds)
{
    testsupport::FakeDesktop desktop;
    desktop.Helper(QStringLiteral("xdg-mime"), "echo mail.desktop");
    // The subject says how the mail program answers: "late" after 3 s, then
    // the exit status that follows "exit".
    desktop.Helper(QStringLiteral("xdg-email"), "case \"$*\" in *late*) sleep 3;; esac\n"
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
    ASSERT_EQ(LogonError(), 0);
    QElapsedTimer clock;
    clock.start();
    std::map<QString, std::pair<qint32, qint64>> answers;
    for (const auto& [subject, error] : cases) {
        platform::sys::MailMessage message;
        message.recipientAddress = QStringLiteral("clerk@example.org");
        message.subject = subject;
        QElapsedTimer returned;
        returned.start();
        platform::sys::CurrentMailer().Send(message, [&answers, &clock, subject](qint32 answer) {
            EXPECT_EQ(answers.count(subject), 0u) << "answered twice: " << subject.toStdString();
            answers[subject] = {answer, clock.elapsed()};
        });
        EXPECT_LT(returned.elapsed(), 1000) << subject.toStdString();
    }
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), cases.size(), testsupport::kPatience);
    for (const auto& [subject, error] : cases) {
        EXPECT_EQ(answers[subject].first, error) << subject.toStdString();
        if (subject.startsWith(QLatin1String("late"))) {
            EXPECT_GE(answers[subject].second, 2900) << subject.toStdString();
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
