#pragma once

#include <QDateTime>

// A day's noon as the charts' time axis holds it (milliseconds since the
// epoch, local time), for comparing a point's place with its date.
inline double NoonAt(int y, int m, int d)
{
    return static_cast<double>(QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch());
}
