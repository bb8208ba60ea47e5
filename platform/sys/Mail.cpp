#include "platform/sys/Mail.h"

#include "platform/core/ComError.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace platform::sys {

namespace {

const QString kProgram = QStringLiteral("xdg-email");
const QString kSource = QStringLiteral("Mail");

class XdgMailer : public Mailer {
public:
    void Logon() override
    {
        if (QStandardPaths::findExecutable(kProgram).isEmpty())
            throw ComError(mailerrors::LoginFailure, kSource, QStringLiteral("Login has failed"));
    }

    void Send(const MailMessage& message) override
    {
        if (!message.attachmentPath.trimmed().isEmpty() && !QFileInfo(message.attachmentPath).isFile())
            throw ComError(mailerrors::AttachmentNotFound, kSource, QStringLiteral("Attachment not found"));
        const QString program = QStandardPaths::findExecutable(kProgram);
        // The mail program runs on its own: nothing waits for it.
        if (program.isEmpty() || !QProcess::startDetached(program, XdgEmailArguments(message)))
            throw ComError(mailerrors::Failure, kSource, QStringLiteral("Unspecified failure has occurred"));
    }

    void Logoff() override { }
};

XdgMailer g_real;
Mailer* g_current = nullptr;

}  // namespace

QStringList XdgEmailArguments(const MailMessage& message)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.noteText.isEmpty())
        args << QStringLiteral("--body") << message.noteText;
    if (!message.attachmentPath.trimmed().isEmpty())
        args << QStringLiteral("--attach") << QFileInfo(message.attachmentPath).absoluteFilePath();
    // The address goes as a mailto address, so that it can never read as an option.
    const QString address = message.recipientAddress.trimmed();
    if (!address.isEmpty())
        args << QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@+"));
    return args;
}

Mailer& CurrentMailer() { return g_current ? *g_current : g_real; }

void SetMailer(Mailer* mailer) { g_current = mailer; }

}  // namespace platform::sys
