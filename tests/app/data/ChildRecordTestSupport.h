#pragma once

#include "RecordTestSupport.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace childrecordtest {

// One length rule of a text property: the longest accepted text, and the
// source and description of the error that a longer one raises.
struct LengthRule {
    const char* property;
    int maxLength;
    QString source;
    QString description;  // empty: the error carries no description of its own
};

// Checks a rule on a record in edit: the longest text is accepted and read
// back; one character more raises 0x800403E9 with the rule's source and
// description and leaves the value and the changed flag as they were.
template <typename Record>
void ExpectLengthRule(Record& record, const LengthRule& rule, const std::function<void(const QString&)>& set,
                      const std::function<QString()>& get)
{
    SCOPED_TRACE(rule.property);
    const QString longest(rule.maxLength, QLatin1Char('x'));
    set(longest);
    EXPECT_EQ(get(), longest);
    record.ApplyEdit();
    record.BeginEdit();
    ASSERT_FALSE(record.IsDirty());
    try {
        set(longest + QLatin1Char('y'));
        ADD_FAILURE() << "a text of " << rule.maxLength + 1 << " characters was accepted";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), platform::errors::StringTooLong);
        EXPECT_EQ(e.Source(), rule.source);
        if (rule.description.isEmpty())
            EXPECT_NE(e.Description(), QStringLiteral("String value too long"));
        else
            EXPECT_EQ(e.Description(), rule.description);
    }
    EXPECT_EQ(get(), longest);
    EXPECT_FALSE(record.IsDirty());
}

inline const QString kSourceRule = QStringLiteral("String Value too long");
inline const QString kDescriptionRule = QStringLiteral("String value too long");

}  // namespace childrecordtest
