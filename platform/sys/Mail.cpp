#include "platform/sys/Mail.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/sys/Launcher.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace platform::sys {

namespace {

const QString kProgram = QStringLiteral("xdg-email");
const QString kSource = QStringLiteral("Mail");

// True when xdg-email will take mail through a program of its own choosing:
// the MAILER setting or a hook script. Otherwise it takes the desktop's
// program for mailto addresses.
bool MailProgramChosenWithoutTheDesktop()
{
    return !qEnvironmentVariableIsEmpty("MAILER") ||
           !QStandardPaths::findExecutable(QStringLiteral("xdg-email-hook.sh")).isEmpty();
}

// Hands the message to xdg-email; its answer comes when it ends.
void HandToMailProgram(const QStringList& arguments, const MailAnswer& answer)
{
    const bool started = RunDesktopHelper(kProgram, arguments, [answer](int status) {
        if (answer)
            answer(MailErrorForStatus(status));
    });
    if (!started && answer)
        answer(mailerrors::Failure);
}

class XdgMailer : public Mailer {
public:
    void Logon() override
    {
        if (QStandardPaths::findExecutable(kProgram).isEmpty())
            throw ComError(mailerrors::LoginFailure, kSource, QStringLiteral("Login has failed"));
    }

    // Which program takes the mail is asked of the desktop as the message
    // goes, and answered as the mail program's own answer is: a desktop that
    // names none answers LoginFailure, and nothing is handed on. A desktop
    // that cannot be asked (no xdg-mime, or no answer from it) leaves the
    // answer to xdg-email.
    void Send(const MailMessage& message, const MailAnswer& answer) override
    {
        if (!message.attachmentPath.trimmed().isEmpty() && !QFileInfo(message.attachmentPath).isFile())
            throw ComError(mailerrors::AttachmentNotFound, kSource, QStringLiteral("Attachment not found"));
        const QStringList arguments = XdgEmailArguments(message);
        if (QStandardPaths::findExecutable(kProgram).isEmpty())
            throw ComError(mailerrors::Failure, kSource, QStringLiteral("Unspecified failure has occurred"));
        // The mail program shows the message and answers when it is done
        // with it; nothing waits for that, nor for the desktop.
        if (MailProgramChosenWithoutTheDesktop()) {
            HandToMailProgram(arguments, answer);
            return;
        }
        AskDesktopDefault(QStringLiteral("x-scheme-handler/mailto"),
                          [arguments, answer](const DesktopDefault& mailProgram) {
                              if (mailProgram.asked && mailProgram.program.isEmpty()) {
                                  if (answer)
                                      answer(mailerrors::LoginFailure);
                                  return;
                              }
                              HandToMailProgram(arguments, answer);
                          });
    }

    void Logoff() override { }
};

XdgMailer g_real;
Mailer* g_current = nullptr;

}  // namespace

bool IsPlainAddress(const QString& address)
{
    // The longest address a mail path carries.
    if (address.size() > 254)
        return false;
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    // Local part: letters, digits, dots, plus signs, hyphens and underscores.
    // Nothing that a header, a mailto address or the shell code of a mail
    // hand-off gives a meaning: no quote, comma, semicolon, colon, bracket,
    // ampersand, equals sign, question mark, percent or dollar sign.
    static const QString kLocalMarks = QStringLiteral(".+-_");
    for (qsizetype i = 0; i < at; ++i) {
        const QChar c = address.at(i);
        if (!c.isLetterOrNumber() && !kLocalMarks.contains(c))
            return false;
    }
    // Domain: dot-separated names of letters, digits and hyphens.
    const QStringList labels = address.mid(at + 1).split(QLatin1Char('.'));
    for (const QString& label : labels) {
        if (label.isEmpty() || label.startsWith(QLatin1Char('-')) || label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label)
            if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
                return false;
    }
    return true;
}

qint32 MailErrorForStatus(int status)
{
    switch (status) {
    case 0:
        return 0;
    case 2:  // a file named on the command line does not exist
        return mailerrors::AttachmentNotFound;
    case 3:  // no method available for opening the message
        return mailerrors::LoginFailure;
    default:
        return mailerrors::Failure;
    }
}

QStringList XdgEmailArguments(const MailMessage& message)
{
    const QString address = message.recipientAddress.trimmed();
    if (!address.isEmpty() && !IsPlainAddress(address))
        throw ComError(mailerrors::Failure, kSource, QStringLiteral("The recipient is not a plain e-mail address"));
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.noteText.isEmpty())
        args << QStringLiteral("--body") << message.noteText;
    if (!message.attachmentPath.trimmed().isEmpty())
        args << QStringLiteral("--attach") << QFileInfo(message.attachmentPath).absoluteFilePath();
    // The address goes as a mailto address, so that it can never read as an option.
    if (!address.isEmpty())
        args << QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+"));
    return args;
}

namespace {

const QString kCheckSettings = QStringLiteral("Check your e-mail settings and try again.");
const QString kLineBreak = QStringLiteral("\r\n");

}  // namespace

std::optional<MailNotice> NoticeForMailError(qint32 error, const QString& attachmentPath)
{
    if (error == 0 || error == mailerrors::UserAbort)
        return std::nullopt;
    if (error == mailerrors::LoginFailure)
        return NoticeForLogonFailure(error, QString());
    if (error == mailerrors::AttachmentNotFound)
        return MailNotice{QStringLiteral("Compose Mail Error"), QStringLiteral("Cannot find attachment file - ") +
                                                                    attachmentPath + kLineBreak + kCheckSettings};
    return MailNotice{QStringLiteral("Compose Mail Error"),
                      QStringLiteral("Error composing e-mail. Check your e-mail settings and try again.")};
}

MailNotice NoticeForLogonFailure(qint32 error, const QString& description)
{
    const QString reason =
        error == mailerrors::LoginFailure ? QStringLiteral("Failed to logon to your e-mail system.") : description;
    return MailNotice{QStringLiteral("Mail Logon Error"), reason + kLineBreak + kCheckSettings};
}

MailMessage ComposeMessage(const MailTexts& texts)
{
    MailMessage message;
    if (!texts.recipientAddress.trimmed().isEmpty()) {
        message.recipientAddress = texts.recipientAddress;
        message.subject = texts.subject;
        message.noteText = texts.messageText;
    }
    if (message.noteText.trimmed().isEmpty())
        message.noteText = QStringLiteral("  ");
    if (!texts.attachmentName.trimmed().isEmpty()) {
        message.attachmentName = texts.attachmentName;
        message.attachmentPath = texts.attachmentPath;
    }
    return message;
}

void MailSession::SignOn()
{
    if (m_signedOn)
        return;
    CurrentMailer().Logon();
    m_signedOn = true;
}

bool MailSession::Compose(const MailTexts& texts, const MailTeller& tell)
{
    // Only a plain address goes to the mail program, whichever it is: one
    // with quotes, commas or line breaks could add recipients, headers or files.
    const QString address = texts.recipientAddress.trimmed();
    if (!address.isEmpty() && !IsPlainAddress(address)) {
        tell(MailNotice{QStringLiteral("Compose Mail Error"),
                        QStringLiteral("The e-mail address '") + texts.recipientAddress +
                            QStringLiteral("' cannot be used: an address may not hold quotes, commas, semicolons, "
                                           "spaces, angle brackets, line breaks or other punctuation.") +
                            kLineBreak + QStringLiteral("Correct the address and try again.")});
        SignOff();
        return false;
    }
    const QString attachmentPath = texts.attachmentPath;
    try {
        // The mail program's answer comes when it is done with the message;
        // a failure is told then.
        CurrentMailer().Send(ComposeMessage(texts), [attachmentPath, tell](qint32 error) {
            if (const auto notice = NoticeForMailError(error, attachmentPath))
                tell(*notice);
        });
    } catch (const ComError& e) {
        if (const auto notice = NoticeForMailError(e.Number(), attachmentPath))
            tell(*notice);
        SignOff();
        return false;
    }
    SignOff();
    return true;
}

void MailSession::SignOff()
{
    try {
        CurrentMailer().Logoff();
    } catch (const ComError& e) {
        // Nothing is left open to sign off from: the session ends all the same.
        platform::PassedOver("MailSession::SignOff", e);
    }
    m_signedOn = false;
}

Mailer& CurrentMailer() { return g_current ? *g_current : g_real; }

void SetMailer(Mailer* mailer) { g_current = mailer; }

}  // namespace platform::sys
