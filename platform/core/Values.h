#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Null is an empty (invalid) variant; a variant holding an empty text is not Null.
inline bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }
inline QVariant Null() { return QVariant(); }
// The empty text for Null, otherwise the value itself.
inline QVariant NullToEmpty(const QVariant& v) { return IsNull(v) ? QVariant(QString()) : v; }
// A stored text as the records and the reports read it: Null as the empty
// text, without the blanks at either end (a fixed-width column is filled
// with blanks: a photograph's Path to its 255 characters, an empty item date
// is one blank).
inline QString StoredText(const QVariant& v) { return NullToEmpty(v).toString().trimmed(); }
// 0 for Null, otherwise the value itself.
inline QVariant NullToZero(const QVariant& v) { return IsNull(v) ? QVariant(static_cast<qint16>(0)) : v; }

// Reads a Boolean as the database and the settings hold it: -1/1/any non-zero
// number, "True"/"Yes"/"On" or their numbers as text are True.
bool ToBool(const QVariant& v);

// Reads a whole number as the numeric test of the platform does: a number or
// numeric text; anything else gives `fallback`.
qint64 ToLong(const QVariant& v, qint64 fallback = 0);

// The platform's number test: text that reads as a decimal number.
bool IsNumeric(const QString& text);

}  // namespace platform
