#pragma once

#include "platform/core/Dates.h"
#include "platform/core/Values.h"

#include <QString>
#include <QVariant>

// Small routines shared by the whole main program.
namespace modGeneral {

// The Null and stored-date helpers live with the values they read; the
// windows still reach them under these names.
inline QVariant NullToEmpty(const QVariant& value) { return platform::NullToEmpty(value); }
inline QVariant NullToZero(const QVariant& value) { return platform::NullToZero(value); }
inline QString FormatStoredDate(const QString& storedDate) { return platform::FormatStoredDate(storedDate); }

// Apostrophes turned into backticks.
QString EscapeApostrophes(const QString& text);

// The text preceded by zeros up to six characters; error 5 beyond six.
QString PadWithZeros(const QString& text);

// Opens a page of the program folder's Help folder with the desktop's
// browser, without waiting for it; when the browser's answer is that it could
// not, whenever that comes, the program's own help window shows the page. A
// plain message tells the user when the page cannot be shown at all.
void OpenHelpFile(const QString& fileName);

// True when a plain file (not a folder, not hidden) is found at the path.
bool FileExists(const QString& path);

// Signs on to the mail system; False after telling the user why not.
bool LogonToMail();
// Hands a message to the mail program for the user to complete and send;
// False after telling the user why not. Ends the sign-on either way. The mail
// program's own answer comes later; when it could not take the message, the
// user is told then.
bool ComposeMail(const QString& recipientAddress, const QString& recipientName, const QString& subject,
                 const QString& noteText, const QString& attachmentName, const QString& attachmentPath);

// A scheme colour (index 1 to 10) of the System row with CollectionID 0,
// read without any report: false (and `colour` untouched) when it cannot be
// read. For the windows that report errors themselves.
bool ReadSystemColor(int colourIndex, QString& colour);
// The System column of scheme colour 1 to 10; error 3265 for another index.
QString SchemeColumn(int index);
// Scheme colour 1 to 10 of the row with CollectionID 0; raises when the row
// is missing or the colour is Null.
QString ReadSchemeColour(int index);

// RRGGBB as BBGGRR; the empty text unless exactly six characters.
QString SwapColourOrder(const QString& colour);

}  // namespace modGeneral
