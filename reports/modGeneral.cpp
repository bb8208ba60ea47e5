/*
 * Shared helpers that turn stored dates into display text, find the item column behind a caption,
 * colour windows and send mail. They read colour, connection, collection and date format from
 * Library() at the time of the call, so these must be set beforehand. For mail the order is
 * LogonToEmail, then ComposeEmail: one session object carries the sign-on from the first to the
 * second, and a failure reaches the user as a box shown from here.
 */
#include "reports/modGeneral.h"

#include "reports/LibrarySettings.h"

#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/core/Twips.h"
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
// The library's mail session: signed on by LogonToEmail, signed off by
// every ComposeEmail.
platform::sys::MailSession& Mail()
{
    // Created on the first call and kept for the life of the program, so that sign-on, composing
    // and the signed-on check all see the same session.
    static platform::sys::MailSession session;
    return session;
}

// A coloured box of the utilities library in the given colour, OK only.
void ShowMailBox(const platform::sys::MailNotice& notice, const QString& colour)
{
    platform::ui::PromptRequest box;
    box.kind = platform::ui::PromptKind::Generic;
    box.title = notice.title;
    box.text = notice.text;
    box.buttons = {QStringLiteral("OK")};
    box.colour = colour;
    platform::ui::CurrentPrompter().Ask(box);
}

}  // namespace

QString FormatStoredDate(const QString& text)
{
    // The platform:: prefix matters: without it the inner call would find this very function and
    // recurse. The fallback below formats the text untrimmed, as it was passed in.
    try {
        // Straight from the stored parts to the locale's short date: a text
        // built from month names would not read back in every language.
        // Any other text still goes through the "Short Date" format.
        return platform::report::FormatValue(platform::FormatStoredDate(text.trimmed()), QStringLiteral("Short Date"));
    } catch (const platform::ComError&) {
        // A text that the date helpers refuse: the argument as it is, in the
        // library's date format.
        return platform::report::FormatValue(text, Library().customDate);
    }
}

QString FieldNameFromCaption(const QString& caption)
{
    // A missing connection and a closed one raise the same error, the number ADO gives for work on
    // a closed object.
    platform::db::Connection* connection = Library().connection;
    if (!connection || !connection->IsOpen())
        throw platform::ComError(3704, QStringLiteral("ADODB.Recordset"),
                                 QStringLiteral("Operation is not allowed when the object is closed."));
    // The caption is bound as a parameter, so a quote in it cannot break the statement. The
    // collection is part of the condition because two collections may use the same caption; of
    // several matches the first row returned counts.
    platform::db::Recordset rows =
        connection->Query(QStringLiteral("SELECT * FROM Captions WHERE CollectionID = ? AND Caption = ?"),
                          {Library().collectionID, caption});
    if (rows.Eof())
        return QStringLiteral("Title");
    const QString field = rows.Field(QStringLiteral("FieldName")).toString();
    // The comparison is case-sensitive, so a stored name must match one of these exactly.
    // OriginalDateApprox is not among them and gets its own answer below.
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
    // The hexadecimal text has blue first and red in the low byte: "FF8000" gives red 00, green 80
    // and blue FF. Reading it as the usual RRGGBB would swap red and blue.
    const QColor colour(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                        static_cast<int>((bbggrr >> 16) & 0xFF));
    auto paint = [&](QWidget* w) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::Button, colour);
        w->setPalette(palette);
        // Qt does not fill a plain child widget's background by itself; without this the new
        // Window colour would not show there.
        w->setAutoFillBackground(true);
    };
    paint(form);
    for (QWidget* child : form->findChildren<QWidget*>()) {
        // QFrame is also the base of lists and text editors, so a cast alone would colour those
        // too. Comparing the meta-object lets through plain QFrame objects and nothing derived
        // from them; labels derive from QFrame as well and are named separately for that reason.
        if (qobject_cast<QLabel*>(child) || qobject_cast<QGroupBox*>(child) || qobject_cast<QCheckBox*>(child) ||
            qobject_cast<QRadioButton*>(child) ||
            (qobject_cast<QFrame*>(child) && child->metaObject() == &QFrame::staticMetaObject))
            paint(child);
    }
    // Positions are counted back from the right edge in twips: a form 9000 twips wide gets pctLogo
    // at 5685 and pctCloseForm at 8655. They follow the width at the time of the call, so size the
    // form first.
    const int widthTwips = platform::ToTwips(form->width());
    if (auto* logo = form->findChild<QWidget*>(QStringLiteral("pctLogo")))
        logo->move(platform::ToPixels(widthTwips - 3315), 6);
    if (auto* close = form->findChild<QWidget*>(QStringLiteral("pctCloseForm")))
        close->move(platform::ToPixels(widthTwips - 345), 1);
}

bool LogonToEmail()
{
    platform::ui::Hourglass hourglass;
    try {
        Mail().SignOn();
        return true;
    } catch (const platform::ComError& e) {
        // Ends the wait cursor before the box opens, since the box waits for the user while the
        // hourglass object is still in scope.
        hourglass.Restore();
        ShowMailBox(platform::sys::NoticeForLogonFailure(e.Number(), e.Description()), Library().formColor);
        return false;
    }
}

bool ComposeEmail(const QString& recipient, const QString& /*unused*/, const QString& subject,
                  const QString& messageText, const QString& attachmentName, const QString& attachmentPath)
{
    // A late answer is told in the colour of the mailing.
    const QString colour = Library().formColor;
    // The colour is captured by value because the notice may arrive after this function has
    // returned, when a reference to the local would dangle.
    return Mail().Compose({recipient, subject, messageText, attachmentName, attachmentPath},
                          [colour](const platform::sys::MailNotice& notice) { ShowMailBox(notice, colour); });
}

bool MailSessionOpen() { return Mail().SignedOn(); }

}  // namespace RailkeepReportorium::modGeneral
