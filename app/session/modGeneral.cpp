/*
 * Holds the shared helpers for text, help pages, file checks, mail and scheme colours. LogonToMail
 * and ComposeMail work on one mail session, so the sign-on made by the first is there for the
 * second. The mail boxes take their colour from the scheme: ReadSystemColor wraps
 * ReadSchemeColour, which asks SchemeColumn for the column name, and SwapColourOrder then turns
 * the text round for the box. ReadSchemeColour raises its errors, while ReadSystemColor turns them
 * into a false answer.
 */
#include "session/modGeneral.h"

#include "data/EntityRecord.h"
#include "data/ShellQueries.h"
#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/PassedOver.h"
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

// The main program's mail session: signed on by LogonToMail, signed off by
// every ComposeMail.
platform::sys::MailSession& Mail()
{
    // Built at the first call and kept until the process ends, so its state outlasts the single
    // calls.
    static platform::sys::MailSession session;
    return session;
}

// The form colour of the mail boxes, as BBGGRR.
QString MailBoxColour()
{
    QString formColour;
    // The answer can be ignored: on failure the text stays empty, SwapColourOrder gives empty text
    // back, and the box is still shown.
    ReadSystemColor(6, formColour);
    return SwapColourOrder(formColour);
}

// A coloured box of the utilities library, OK only.
void ShowMailBox(const platform::sys::MailNotice& notice, const QString& colour)
{
    platform::ui::PromptRequest box;
    box.kind = platform::ui::PromptKind::Generic;
    box.title = notice.title;
    box.text = notice.text;
    box.buttons = QStringList{QStringLiteral("OK")};
    box.colour = colour;
    platform::ui::CurrentPrompter().Ask(box);
}

}  // namespace

QString EscapeApostrophes(const QString& text)
{
    QString copy = text;
    return copy.replace(QLatin1Char('\''), QLatin1Char('`'));
}

QString PadWithZeros(const QString& text)
{
    // Longer text must be refused here, since the count of zeros below would turn negative. "42"
    // becomes "000042", empty text becomes "000000", and six characters pass unchanged.
    if (text.size() > 6)
        throw platform::ComError(platform::errors::InvalidProcedureCall, QStringLiteral("RailkeepApp"),
                                 QStringLiteral("Invalid procedure call or argument"));
    return QString(6 - text.size(), QLatin1Char('0')) + text;
}

void OpenHelpFile(const QString& fileName)
{
    // Holds its own copy of the file name, because the browser's answer may arrive after
    // OpenHelpFile has returned. It runs from the late answer or, when the opening is refused at
    // once, directly.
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
    // isFile follows a symbolic link to its target, and a link whose target is gone does not count
    // as existing.
    return info.exists() && info.isFile() && !info.isHidden();
}

bool LogonToMail()
{
    platform::ui::Hourglass hourglass;
    try {
        Mail().SignOn();
        return true;
    } catch (const platform::ComError& e) {
        // The hourglass object lives until the function returns, so the pointer is put back by
        // hand before a box waits for the user.
        hourglass.Restore();
        // A refused login is an ordinary outcome and gets the coloured mail box; any other mail
        // error goes to the error window with its number in front.
        if (e.Number() == platform::sys::mailerrors::LoginFailure)
            ShowMailBox(platform::sys::NoticeForLogonFailure(e.Number(), e.Description()), MailBoxColour());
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
    // A late answer is told in the colour of the mailing.
    const QString colour = MailBoxColour();
    return Mail().Compose({recipientAddress, subject, noteText, attachmentName, attachmentPath},
                          [colour](const platform::sys::MailNotice& notice) { ShowMailBox(notice, colour); });
}

bool ReadSystemColor(int colourIndex, QString& colour)
{
    try {
        // When the read raises, the assignment never happens, so the caller's text keeps its old
        // value.
        colour = ReadSchemeColour(colourIndex);
        return true;
    } catch (const platform::ComError& e) {
        platform::PassedOver("modGeneral::ReadSystemColor", e);
        return false;
    }
}

QString SwapColourOrder(const QString& colour)
{
    if (colour.size() != 6)
        return QString();
    // The pairs trade places and the digits within a pair do not: "E7E9D8" becomes "D8E9E7". A
    // second swap restores the first text.
    return colour.mid(4, 2) + colour.mid(2, 2) + colour.left(2);
}

// The scheme colour columns by index.
QString SchemeColumn(int index)
{
    static const char* columns[] = {"Scheme",        "PageColor",    "SectionColor", "SectionApplyColor",
                                    "ScrollerColor", "FormColor",    "S_BackColor",  "S_ItemBackColor",
                                    "S_TextColor",   "S_BorderColor"};
    // Indexes count from 1 and the array from 0, so 6 gives "FormColor" from slot 5. The check
    // must come before the array is read; 0 and 11 both raise.
    if (index < 1 || index > 10)
        throw platform::ComError(platform::db::errors::kItemNotFound, QStringLiteral("ADODB.Fields"),
                                 QStringLiteral("No colour column has the index %1.").arg(index));
    return QString::fromLatin1(columns[index - 1]);
}

QString ReadSchemeColour(int index)
{
    auto rs = ShellQueries::SchemeColourOf(Db(), SchemeColumn(index));
    // A missing row and a Null colour raise different errors, so a report can tell them apart.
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
