#pragma once

#include <QString>
#include <QVariant>

// Small routines shared by the whole main program.
namespace modGeneral {

// The empty text for Null, otherwise the value itself.
QVariant NullToEmpty(const QVariant& value);
// 0 for Null, otherwise the value itself.
QVariant NullToZero(const QVariant& value);

}  // namespace modGeneral
