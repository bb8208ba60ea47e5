#pragma once

#include <QLatin1String>
#include <QString>

// A count and its noun as the windows say them: "1 row", "3 rows", "0 rows".
//
//   Counted(rows, "row", "rows")
inline QString Counted(qsizetype count, QLatin1String one, QLatin1String many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}
