#pragma once

#include "platform/core/Currency.h"
#include "platform/spreadsheet/SheetCell.h"

#include <QList>
#include <QLocale>
#include <QString>

// How the numbers and dates of a sheet's text cells are written, as the
// import wizard offers it: the desktop's own way, the languages a collector
// meets in files from others, and ISO (1234.56 and 2026-12-17). Each is known
// by a key that is kept with the collection's column mapping.
//
//   const auto forms = ImportLocale::Offered();
//   const QString key = ImportLocale::Guess(sheet, QLocale(), csvDelimiter);   // empty: the cells do not tell
//   const QLocale locale = ImportLocale::ForKey(key);
namespace ImportLocale {

struct Form {
    QString key;  // "desktop", "en_US", "de_DE", ..., "iso"
    QString label;  // what the collector reads, with an example
    QLocale locale;
};

inline const QString kDesktop = QStringLiteral("desktop");
inline const QString kIso = QStringLiteral("iso");

// The ways offered, the desktop's own first.
QList<Form> Offered(const QLocale& desktop = QLocale());
// The locale of a key; the desktop's for a key not offered.
QLocale ForKey(const QString& key, const QLocale& desktop = QLocale());

// The way the sheet's text cells write numbers and dates, as the key of one
// offered, from what the cells show: decimal commas or points that cannot be
// group separators, and dates split by dots, slashes or dashes. The
// desktop's own key when its way fits what the cells show. For a CSV file
// split by commas where the desktop writes decimal commas (such a file
// cannot hold the desktop's numbers unquoted) and cells that tell nothing,
// ISO; otherwise empty when the cells tell nothing.
QString Guess(const platform::spreadsheet::Sheet& sheet, const QLocale& desktop = QLocale(),
              QChar csvDelimiter = QChar());

// An amount as the collector reads it in `locale`: its group and decimal
// separators, at least two decimals, and every decimal it holds, exactly.
QString AmountText(platform::Currency amount, const QLocale& locale = QLocale());

}  // namespace ImportLocale
