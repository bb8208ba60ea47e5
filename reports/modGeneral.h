#pragma once

#include <QString>

class QWidget;

// The helpers that the library's layouts and windows share.
namespace RailkeepReportorium::modGeneral {

// A stored date "YYYYMMDD" as the system's short date (a month part above 12
// with a day part from 2 to 11 read with the two swapped); any other text
// through the "Short Date" format, which leaves a text that is no date as it
// is and an empty text empty. Raises nothing.
QString FormatStoredDate(const QString& text);

// The Items column behind one of the current collection's captions, read on
// the library-wide connection: "Title" when no caption matches,
// "OriginalDateAnnual" for the caption of OriginalDateApprox. A field name
// that is no item column is shown in a message box and gives "". Raises when
// there is no library-wide connection.
QString FieldNameFromCaption(const QString& caption);

// Paints a library window, and its labels, frames, check boxes and option
// buttons, in the library-wide FormColor; places pctLogo and pctCloseForm
// at the window's right when it has them.
void ApplyFormColour(QWidget* form);

// Signs on to the mail system unless the library already has; false, after
// its own message, when that fails.
bool LogonToEmail();
// Hands a message to the user's mail program and signs off; false, after its
// own message (none when the user cancelled), when that fails. The mail
// program's own answer comes later; when it could not take the message, its
// message shows then. `unused` is never read.
bool ComposeEmail(const QString& recipient, const QString& unused, const QString& subject, const QString& messageText,
                  const QString& attachmentName, const QString& attachmentPath);
// Whether the library is signed on to the mail system.
bool MailSessionOpen();

}  // namespace RailkeepReportorium::modGeneral
