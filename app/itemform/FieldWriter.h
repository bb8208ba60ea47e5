#pragma once

// Writes a field of the item page into the item it shows: one table of the
// page's fields, each with the item's property it sets, the checks its text
// passes (dates and measurements as every box of the program reads them;
// texts no longer than their columns) and whether the item list shows it.
//
//   bool refreshList = false;
//   FieldWriter writer(refreshList);
//   if (FieldWriter::IsEdit(writer.Write(item, *page, QStringLiteral("f_title"))))
//       ...  // the item holds what the page shows, or a text it refused
#include "platform/html/Dom.h"

#include <QString>

#include <functional>
#include <vector>

class CItem;

class FieldWriter {
public:
    // Stored: the item took a new value; Refused: a check did not accept the
    // text; TooLong: longer than its column, and the page was set back.
    enum class Result { Stored, Unchanged, Refused, TooLong, Failed };
    // Whether the page now holds an edit: a value taken, or one refused.
    static bool IsEdit(Result result) { return result == Result::Stored || result == Result::Refused; }

    // `refreshList` is raised when a field the item list shows changes.
    explicit FieldWriter(bool& refreshList) : m_refreshList(refreshList) { }

    // Writes the page's element of the id into the item.
    Result Write(CItem& item, const platform::html::Document& page, const QString& id);
    // Raises the refresh flag when the collection's item list shows the field.
    void ApplyRefreshRule(const QString& fieldName);
    // A measurement box holding text that is no number gets the item's
    // measurement back; true when it did.
    static bool TakeBackNonNumber(const CItem& item, const platform::html::ElementPtr& element);
    // The stored letter of the units list's value (1 to 4); empty for another.
    static QString UnitsLetter(qint64 value);

private:
    struct Binding;
    static const std::vector<Binding>& Bindings();
    bool CheckOriginalDate(CItem& item, const QString& text);
    bool CheckDimensions(CItem& item, const QString& text, int selector);

    bool& m_refreshList;
};
