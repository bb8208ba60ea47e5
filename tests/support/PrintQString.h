#pragma once

#include <QString>
#include <ostream>

// GoogleTest prints a QString that a check compares as its text in quotes
// (it would otherwise print its bytes).
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
