#pragma once

#include <QString>

namespace platform::db {

// Makes a new password-protected database file from a creation script. Every
// Boolean column gets triggers that store True as -1 and False as 0 whatever
// form the value was written in ("True", 1, ...). Refuses to overwrite a file.
// Raises platform::ComError on failure (the half-made file is removed).
void CreateDatabaseFile(const QString& path, const QString& password, const QString& script);

}  // namespace platform::db
