#pragma once

#include <QString>

namespace platform::db {

// Makes a new password-protected database file from a creation script. Every
// Boolean column gets triggers that store True as -1 and False as 0 whatever
// form the value was written in ("True", 1, ...). Refuses to overwrite a file.
// Raises platform::ComError on failure (the half-made file is removed).
void CreateDatabaseFile(const QString& path, const QString& password, const QString& script);

// Why the database file at `path` cannot be written in place, in plain words,
// or the empty text when it can: the file itself is marked read-only, or its
// folder (where the engine keeps the file's journal while it writes) is.
// A missing write permission counts even for a user the system would let
// write anyway, as a read-only mark does.
QString WriteProblem(const QString& path);

}  // namespace platform::db
