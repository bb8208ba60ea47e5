#pragma once

#include <QString>

namespace platform::sys {

// Error numbers of the mail hand-off.
namespace mailerrors {
constexpr qint32 UserAbort = 32001;  // the user cancelled the message
constexpr qint32 LoginFailure = 32003;  // no mail system to sign on to
constexpr qint32 AttachmentNotFound = 32011;  // the attachment file is missing
constexpr qint32 Failure = 32002;  // the mail program could not be started
}  // namespace mailerrors

// A message handed to the user's mail program, which shows it for the user
// to complete and send.
struct MailMessage {
    QString recipientAddress;  // empty: the user fills it in
    QString subject;
    QString noteText;
    QString attachmentName;
    QString attachmentPath;  // empty: no attachment
};

// The mail system: sign on, hand over a message, sign off. Failures raise
// platform::ComError with the numbers above.
class Mailer {
public:
    virtual ~Mailer() = default;
    virtual void Logon() = 0;
    virtual void Send(const MailMessage& message) = 0;
    virtual void Logoff() = 0;
};

// The mailer in force: the desktop's mail program through xdg-email unless
// replaced.
Mailer& CurrentMailer();
// Replaces the mailer; nullptr restores the real one. The caller keeps ownership.
void SetMailer(Mailer* mailer);

// True for a plain address (local part, "@", domain) and nothing else: no
// quotes, commas, semicolons, spaces, angle brackets, line breaks or other
// characters that a mail header or a mailto address would read as syntax, so
// that an address can never add a recipient, a header or an attachment.
bool IsPlainAddress(const QString& address);

// The xdg-email command line for a message (program arguments, no shell).
// A recipient address that is not plain raises ComError Failure.
QStringList XdgEmailArguments(const MailMessage& message);

}  // namespace platform::sys
