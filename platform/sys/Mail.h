#pragma once

#include <QString>
#include <functional>

namespace platform::sys {

// Error numbers of the mail hand-off.
namespace mailerrors {
constexpr qint32 UserAbort = 32001;  // the user cancelled the message
constexpr qint32 LoginFailure = 32003;  // no mail program to sign on to, or none took the message
constexpr qint32 AttachmentNotFound = 32011;  // the attachment file is missing
constexpr qint32 Failure = 32002;  // the mail program could not be started, or failed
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

// The mail program's answer to a message handed to it: 0 when it took the
// message, otherwise one of the numbers above.
using MailAnswer = std::function<void(qint32 error)>;

// The mail system: sign on, hand over a message, sign off. Failures known at
// once raise platform::ComError with the numbers above. The mail program
// answers a message later (after seconds, or only when it is closed): Send
// returns at once and `answer` is called once with that answer, on the
// user-interface thread.
class Mailer {
public:
    virtual ~Mailer() = default;
    virtual void Logon() = 0;
    virtual void Send(const MailMessage& message, const MailAnswer& answer) = 0;
    virtual void Logoff() = 0;
};

// The mailer in force: the desktop's mail program through xdg-email unless
// replaced. Signing on fails (LoginFailure) when xdg-email is missing. A
// message sent on a desktop that names no mail program (no MAILER setting, no
// xdg-email-hook.sh and no program for mailto addresses, as `xdg-mime query
// default x-scheme-handler/mailto` answers) is answered LoginFailure when the
// desktop has said so, and is not handed on. xdg-email's late answer: 0
// taken; 3 (nothing could take it) LoginFailure; 2 (the attachment has gone)
// AttachmentNotFound; anything else Failure.
Mailer& CurrentMailer();
// Replaces the mailer; nullptr restores the real one. The caller keeps ownership.
void SetMailer(Mailer* mailer);

// True for a plain address (local part, "@", domain) and nothing else: no
// quotes, commas, semicolons, spaces, angle brackets, line breaks or other
// characters that a mail header or a mailto address would read as syntax, so
// that an address can never add a recipient, a header or an attachment.
bool IsPlainAddress(const QString& address);

// The error number for xdg-email's exit status (-1: it did not end normally).
qint32 MailErrorForStatus(int status);

// The xdg-email command line for a message (program arguments, no shell).
// A recipient address that is not plain raises ComError Failure.
QStringList XdgEmailArguments(const MailMessage& message);

}  // namespace platform::sys
