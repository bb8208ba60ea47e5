#include "session/modGeneral.h"

#include "data/EntityRecord.h"
#include "data/ShellQueries.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/Values.h"
#include "platform/sys/Launcher.h"
#include "platform/sys/Mail.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Prompt.h"
#include "session/modErrorHandling.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace modGeneral {

namespace {

const QString kModule = QStringLiteral("modGeneral");

// The mail sign-on mark: set by LogonToMail, cleared by every ComposeMail.
bool g_signedOn = false;

// The form colour of the mail boxes, as BBGGRR.
QString MailBoxColour()
{
    QString formColour;
    ReadSystemColor(6, formColour);
    return SwapColourOrder(formColour);
}

// A coloured box of the utilities library in the form colour, OK only.
void ShowMailBox(const QString& title, const QString& text, const QString& colour = MailBoxColour())
{
    platform::ui::PromptRequest box;
    box.kind = platform::ui::PromptKind::Generic;
    box.title = title;
    box.text = text;
    box.buttons = QStringList{QStringLiteral("OK")};
    box.colour = colour;
    platform::ui::CurrentPrompter().Ask(box);
}

const QString kLogonFailed =
    QStringLiteral("Failed to logon to your e-mail system.\r\nCheck your e-mail settings and try again.");

// Tells why a message did not reach the mail program; a message the user
// cancelled is not told. No mail program to take it is a failed sign-on.
void TellComposeFailure(qint32 error, const QString& attachmentPath, const QString& colour)
{
    namespace mail = platform::sys::mailerrors;
    if (error == 0 || error == mail::UserAbort)
        return;
    if (error == mail::LoginFailure)
        ShowMailBox(QStringLiteral("Mail Logon Error"), kLogonFailed, colour);
    else if (error == mail::AttachmentNotFound)
        ShowMailBox(QStringLiteral("Compose Mail Error"),
                    QStringLiteral("Cannot find attachment file - ") + attachmentPath +
                        QStringLiteral("\r\nCheck your e-mail settings and try again."),
                    colour);
    else
        ShowMailBox(QStringLiteral("Compose Mail Error"),
                    QStringLiteral("Error composing e-mail. Check your e-mail settings and try again."), colour);
}

void SignOff()
{
    try {
        platform::sys::CurrentMailer().Logoff();
    } catch (const platform::ComError&) { }
    g_signedOn = false;
}

}  // namespace

QString EscapeApostrophes(const QString& text)
{
    QString copy = text;
    return copy.replace(QLatin1Char('\''), QLatin1Char('`'));
}

QString PadWithZeros(const QString& text)
{
    if (text.size() > 6)
        throw platform::ComError(platform::errors::InvalidProcedureCall, QStringLiteral("RailkeepApp"),
                                 QStringLiteral("Invalid procedure call or argument"));
    return QString(6 - text.size(), QLatin1Char('0')) + text;
}

void OpenHelpFile(const QString& fileName)
{
    const auto showHere = [fileName] {
        // A desktop with no browser for the page: the program shows it
        // itself, as the help viewer that came with the system would have.
        if (platform::ui::ShowHelpPage(QDir(platform::sys::ProgramFile(QStringLiteral("Help"))).filePath(fileName)))
            return;
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Exclamation, QStringLiteral("Railkeep Help"),
                                    QStringLiteral("The help page ") + fileName +
                                        QStringLiteral(" could not be shown. Check that it is in the Help folder of "
                                                       "the program folder and that a web browser is installed."));
    };
    // The browser's answer may come seconds later; the window shows then.
    if (!platform::sys::OpenHelp(fileName, [showHere](bool opened) {
            if (!opened)
                showHere();
        }))
        showHere();
}

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && !info.isHidden();
}

bool LogonToMail()
{
    platform::ui::Hourglass hourglass;
    if (g_signedOn)
        return true;
    try {
        platform::sys::CurrentMailer().Logon();
        g_signedOn = true;
        return true;
    } catch (const platform::ComError& e) {
        hourglass.Restore();
        if (e.Number() == platform::sys::mailerrors::LoginFailure)
            ShowMailBox(QStringLiteral("Mail Logon Error"), kLogonFailed);
        else
            modErrorHandling::ReportError(kModule, QStringLiteral("Logon to E-mail"),
                                          QStringLiteral("%1 : %2").arg(e.Number()).arg(e.Description()));
        return false;
    }
}

bool ComposeMail(const QString& recipientAddress, const QString& /*recipientName*/, const QString& subject,
                 const QString& noteText, const QString& attachmentName, const QString& attachmentPath)
{
    modErrorHandling::TraceEnter(kModule, QStringLiteral("Compose E-Mail"));
    // Only a plain address goes to the mail program, whichever it is: one with
    // quotes, commas or line breaks could add recipients, headers or files.
    if (!recipientAddress.trimmed().isEmpty() && !platform::sys::IsPlainAddress(recipientAddress.trimmed())) {
        ShowMailBox(QStringLiteral("Compose Mail Error"),
                    QStringLiteral("The e-mail address '") + recipientAddress +
                        QStringLiteral("' cannot be used: an address may not hold quotes, commas, semicolons, "
                                       "spaces, angle brackets, line breaks or other punctuation.\r\n"
                                       "Correct the address and try again."));
        SignOff();
        return false;
    }
    platform::sys::MailMessage message;
    if (!recipientAddress.trimmed().isEmpty()) {
        message.recipientAddress = recipientAddress;
        message.subject = subject;
        message.noteText = noteText;
    }
    if (message.noteText.trimmed().isEmpty())
        message.noteText = QStringLiteral("  ");
    if (!attachmentName.trimmed().isEmpty()) {
        message.attachmentName = attachmentName;
        message.attachmentPath = attachmentPath;
    }
    const QString colour = MailBoxColour();
    try {
        // The mail program's answer comes when it is done with the message;
        // a failure is told then.
        platform::sys::CurrentMailer().Send(
            message, [attachmentPath, colour](qint32 error) { TellComposeFailure(error, attachmentPath, colour); });
    } catch (const platform::ComError& e) {
        TellComposeFailure(e.Number(), attachmentPath, colour);
        SignOff();
        return false;
    }
    SignOff();
    return true;
}

bool ReadSystemColor(int colourIndex, QString& colour)
{
    try {
        colour = ReadSchemeColour(colourIndex);
        return true;
    } catch (const platform::ComError&) {
        return false;
    }
}

QString SwapColourOrder(const QString& colour)
{
    if (colour.size() != 6)
        return QString();
    return colour.mid(4, 2) + colour.mid(2, 2) + colour.left(2);
}

// The scheme colour columns by index.
QString SchemeColumn(int index)
{
    static const char* columns[] = {"Scheme",        "PageColor",    "SectionColor", "SectionApplyColor",
                                    "ScrollerColor", "FormColor",    "S_BackColor",  "S_ItemBackColor",
                                    "S_TextColor",   "S_BorderColor"};
    if (index < 1 || index > 10)
        throw platform::ComError(platform::db::errors::kItemNotFound, QStringLiteral("ADODB.Fields"),
                                 QStringLiteral("No colour column has the index %1.").arg(index));
    return QString::fromLatin1(columns[index - 1]);
}

QString ReadSchemeColour(int index)
{
    auto rs = ShellQueries::SchemeColourOf(Db(), SchemeColumn(index));
    if (rs.Eof())
        throw platform::ComError(platform::db::errors::kNoCurrentRecord, QStringLiteral("ADODB.Field"),
                                 QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                                "Requested operation requires a current record."));
    const QVariant value = rs.Field(0);
    if (platform::IsNull(value))
        throw platform::ComError(94, QStringLiteral("RailkeepApp"), QStringLiteral("Invalid use of Null"));
    return value.toString();
}

}  // namespace modGeneral
