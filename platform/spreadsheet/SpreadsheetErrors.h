#pragma once

#include <QString>

namespace platform::spreadsheet {

// What the readers and writers raise (platform::ComError) besides the zip
// package's own errors.
namespace errors {
constexpr int kUnreadable = 31001;  // a file that cannot be opened or is no spreadsheet of its kind
constexpr int kUnwritable = 31002;  // a file that cannot be written
constexpr int kCancelled = 31003;
constexpr int kPastLimit = 31004;
}  // namespace errors

inline const QString kErrorSource = QStringLiteral("Spreadsheet");

}  // namespace platform::spreadsheet
