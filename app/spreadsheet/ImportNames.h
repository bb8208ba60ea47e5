#pragma once

#include <QString>

// How an import compares the names of the look-up lists and the keys of
// items: without outer blanks or regard to letter case.
namespace ImportNames {

inline QString Folded(const QString& text) { return text.trimmed().toCaseFolded(); }

// The column of a look-up table that holds its names.
inline QString NameColumn(const QString& table)
{
    return table == QLatin1String("Artists") || table == QLatin1String("ValuationTypes") ? QStringLiteral("Name")
                                                                                         : table;
}

}  // namespace ImportNames
