#pragma once

#include <QString>
#include <functional>
#include <optional>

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

// What the programs tell the collector about a mailing that failed: the
// title and text of a coloured message box with OK alone.
struct MailNotice {
    QString title;
    QString text;
};
using MailTeller = std::function<void(const MailNotice&)>;

// The notice for a mail error number: nothing for 0 and for a message the
// user cancelled (UserAbort); "Mail Logon Error" when no mail program took
// it (LoginFailure); "Compose Mail Error" with the attachment's path when the
// attachment is missing, and with the general text otherwise.
std::optional<MailNotice> NoticeForMailError(qint32 error, const QString& attachmentPath);
// The notice of a failed sign-on: the logon text for LoginFailure, the
// failure's own description for any other.
MailNotice NoticeForLogonFailure(qint32 error, const QString& description);

// The texts of a mailing as the programs hand them over; the recipient's name
// that they also pass is never read.
struct MailTexts {
    QString recipientAddress;
    QString subject;
    QString messageText;
    QString attachmentName;
    QString attachmentPath;
};

// The message of a mailing: the recipient, subject and text only when there
// is a recipient; two spaces for an empty text (so that the attachment has a
// place); the attachment only when it has a name.
MailMessage ComposeMessage(const MailTexts& texts);

// One program's mail session: signed on before a message and signed off
// after each one handed over, sent or not. Both the main program and the
// report library compose their mail through one.
class MailSession {
public:
    bool SignedOn() const { return m_signedOn; }
    // Signs on unless it is already; raises the mailer's ComError.
    void SignOn();
    // Hands the message to the mail program and signs off. True when the
    // mail program has it; false when it failed at once, after `tell` was
    // given the notice (none for a cancelled message). A recipient that is
    // no plain address is refused before anything is handed over. The mail
    // program's late answer goes to `tell` too, when it is a failure.
    bool Compose(const MailTexts& texts, const MailTeller& tell);
    // Signs off; a mailer that fails to sign off is signed off all the same.
    void SignOff();

private:
    bool m_signedOn = false;
};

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
