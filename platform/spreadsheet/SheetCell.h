#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace platform::spreadsheet {

// One cell of a sheet as the file types it. A number keeps the decimal text
// the file holds ("12.5", "1E-3"), so that money read from it is exact; a
// date cell holds its day; a Boolean holds "TRUE" or "FALSE".
//
//   SheetCell::Number(QStringLiteral("12.50"), SheetCell::Money)   // shown with two decimals
//   SheetCell::OfDate(QDate(2024, 5, 1))
struct SheetCell {
    enum class Kind { Empty, Text, Number, Date, Boolean };
    // How a writer shows a number: as it is, or as an amount with two decimals.
    enum Display { Plain, Money };

    Kind kind = Kind::Empty;
    QString text;
    QDate date;
    Display display = Plain;
    // A number's value where the writer of the cell had it as one already
    // (an XLSX writer takes it as it is, without reading the text).
    double value = 0;
    bool hasValue = false;

    static SheetCell OfText(const QString& text)
    {
        SheetCell c;
        c.kind = text.isEmpty() ? Kind::Empty : Kind::Text;
        c.text = text;
        return c;
    }
    static SheetCell Number(const QString& decimalText, Display display = Plain)
    {
        SheetCell c;
        c.kind = Kind::Number;
        c.text = decimalText;
        c.display = display;
        return c;
    }
    // A number given as a value, with its decimal text only where the
    // writer needs one (CSV and ODS write the text, XLSX the value).
    static SheetCell Number(double number, const QString& decimalText, Display display = Plain)
    {
        SheetCell c = Number(decimalText, display);
        c.value = number;
        c.hasValue = true;
        return c;
    }
    static SheetCell OfDate(const QDate& day)
    {
        SheetCell c;
        c.kind = day.isValid() ? Kind::Date : Kind::Empty;
        c.date = day;
        return c;
    }
    static SheetCell OfBoolean(bool value)
    {
        SheetCell c;
        c.kind = Kind::Boolean;
        c.text = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return c;
    }
    bool IsEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty()); }
    // The cell as a collector reads it: text as written, a date in ISO form.
    QString Shown() const { return kind == Kind::Date ? date.toString(Qt::ISODate) : text; }
};

using SheetRow = QList<SheetCell>;

// The rows of one sheet, the first usually its headers. Trailing empty rows
// and cells are left out; rows may differ in length.
struct Sheet {
    QString name;
    QList<SheetRow> rows;
};

}  // namespace platform::spreadsheet
