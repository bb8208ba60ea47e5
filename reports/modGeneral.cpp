#include "reports/modGeneral.h"

#include "reports/LibrarySettings.h"

#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/db/Connection.h"
#include "platform/report/Format.h"
#include "platform/sys/Mail.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/Prompt.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <cmath>

namespace RailkeepReportorium::modGeneral {

namespace {

const QString kLibraryName = QStringLiteral("RailkeepReportorium");
const QString kCheckSettings = QStringLiteral("Check your e-mail settings and try again.");

bool g_mailSessionOpen = false;

void ShowMailBox(const QString& title, const QString& text, const QString& colour = Library().formColor)
{
    platform::ui::PromptRequest box;
    box.kind = platform::ui::PromptKind::Generic;
    box.title = title;
    box.text = text;
    box.buttons = {QStringLiteral("OK")};
    box.colour = colour;
    platform::ui::CurrentPrompter().Ask(box);
}

// Tells why a message did not reach the mail program; a message the user
// cancelled is not told. No mail program to take it is a failed sign-on.
void TellComposeFailure(qint32 error, const QString& attachmentPath, const QString& colour)
{
    namespace mail = platform::sys::mailerrors;
    if (error == 0 || error == mail::UserAbort)
        return;
    if (error == mail::LoginFailure)
        ShowMailBox(QStringLiteral("Mail Logon Error"),
                    QStringLiteral("Failed to logon to your e-mail system.") + QLatin1Char('\n') + kCheckSettings,
                    colour);
    else if (error == mail::AttachmentNotFound)
        ShowMailBox(QStringLiteral("Compose Mail Error"),
                    QStringLiteral("Cannot find attachment file - ") + attachmentPath + QLatin1Char('\n') +
                        kCheckSettings,
                    colour);
    else
        ShowMailBox(QStringLiteral("Compose Mail Error"),
                    QStringLiteral("Error composing e-mail. Check your e-mail settings and try again."), colour);
}

void SignOff()
{
    try {
        platform::sys::CurrentMailer().Logoff();
    } catch (...) { }
    g_mailSessionOpen = false;
}

}  // namespace

QString FormatStoredDate(const QString& text)
{
    try {
        // Straight from the stored parts to the locale's short date: a text
        // built from month names would not read back in every language.
        // Any other text still goes through the "Short Date" format.
        return platform::report::FormatValue(platform::FormatStoredDate(text.trimmed()), QStringLiteral("Short Date"));
    } catch (...) {
        return platform::report::FormatValue(text, Library().customDate);
    }
}

QString FieldNameFromCaption(const QString& caption)
{
    platform::db::Connection* connection = Library().connection;
    if (!connection || !connection->IsOpen())
        throw platform::ComError(3704, QStringLiteral("ADODB.Recordset"),
                                 QStringLiteral("Operation is not allowed when the object is closed."));
    platform::db::Recordset rows =
        connection->Query(QStringLiteral("SELECT * FROM Captions WHERE CollectionID = ? AND Caption = ?"),
                          {Library().collectionID, caption});
    if (rows.Eof())
        return QStringLiteral("Title");
    const QString field = rows.Field(QStringLiteral("FieldName")).toString();
    static const QStringList kItemColumns = {
        "AlarmCode",       "Archived",          "Artist",       "Category",     "DimensionsDepth", "DimensionsHeight",
        "DimensionsWidth", "InventoryNumber",   "Location",     "Medium",       "OriginalDate",    "SubCategory",
        "Title",           "DimensionsDetails", "GeneralNotes", "HistoryNotes", "SaleDetails",     "DimensionsUnits"};
    if (kItemColumns.contains(field))
        return field;
    if (field == QLatin1String("OriginalDateApprox"))
        return QStringLiteral("OriginalDateAnnual");
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::None, kLibraryName, field);
    return QString();
}

void ApplyFormColour(QWidget* form)
{
    bool ok = false;
    const uint bbggrr = Library().formColor.toUInt(&ok, 16);
    if (!ok)
        throw platform::ComError(13, kLibraryName, QStringLiteral("Type mismatch"));
    const QColor colour(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                        static_cast<int>((bbggrr >> 16) & 0xFF));
    auto paint = [&](QWidget* w) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::Button, colour);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    };
    paint(form);
    for (QWidget* child : form->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(child) || qobject_cast<QGroupBox*>(child) || qobject_cast<QCheckBox*>(child) ||
            qobject_cast<QRadioButton*>(child) ||
            (qobject_cast<QFrame*>(child) && child->metaObject() == &QFrame::staticMetaObject))
            paint(child);
    }
    const int widthTwips = static_cast<int>(std::lround(form->width() * 15.0));
    if (auto* logo = form->findChild<QWidget*>(QStringLiteral("pctLogo")))
        logo->move(static_cast<int>(std::lround((widthTwips - 3315) / 15.0)), 6);
    if (auto* close = form->findChild<QWidget*>(QStringLiteral("pctCloseForm")))
        close->move(static_cast<int>(std::lround((widthTwips - 345) / 15.0)), 1);
}

bool LogonToEmail()
{
    platform::ui::Hourglass hourglass;
    try {
        if (!g_mailSessionOpen) {
            platform::sys::CurrentMailer().Logon();
            g_mailSessionOpen = true;
        }
        return true;
    } catch (const platform::ComError& e) {
        hourglass.Restore();
        const QString reason = e.Number() == platform::sys::mailerrors::LoginFailure
                                   ? QStringLiteral("Failed to logon to your e-mail system.")
                                   : e.Description();
        ShowMailBox(QStringLiteral("Mail Logon Error"), reason + QLatin1Char('\n') + kCheckSettings);
        return false;
    }
}

bool ComposeEmail(const QString& recipient, const QString& /*unused*/, const QString& subject,
                  const QString& messageText, const QString& attachmentName, const QString& attachmentPath)
{
    try {
        platform::sys::MailMessage message;
        if (!recipient.trimmed().isEmpty()) {
            message.recipientAddress = recipient;
            message.subject = subject;
            message.noteText = messageText;
        }
        if (message.noteText.trimmed().isEmpty())
            message.noteText = QStringLiteral("  ");
        if (!attachmentName.trimmed().isEmpty()) {
            message.attachmentName = attachmentName;
            message.attachmentPath = attachmentPath;
        }
        // The mail program's answer comes when it is done with the message;
        // a failure is told then, in the colour of the mailing.
        platform::sys::CurrentMailer().Send(message, [attachmentPath, colour = Library().formColor](qint32 error) {
            TellComposeFailure(error, attachmentPath, colour);
        });
        SignOff();
        return true;
    } catch (const platform::ComError& e) {
        TellComposeFailure(e.Number(), attachmentPath, Library().formColor);
        SignOff();
        return false;
    }
}

bool MailSessionOpen() { return g_mailSessionOpen; }

}  // namespace RailkeepReportorium::modGeneral
