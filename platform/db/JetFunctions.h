#pragma once

#include <QString>

struct sqlite3;

namespace platform::db {

// Name of the case-blind text collation the schema puts on its text columns.
inline constexpr const char* kTextCollation = "JETTEXT";

// Registers on a fresh connection: the case-blind, Unicode-aware collation and
// LIKE, and the functions of the dialect that the engine lacks (IIf, IsNull,
// CCur). Returns false with the engine's message when a registration fails.
bool RegisterJetFunctions(sqlite3* db, QString* error);
// The same on the entry points of another host of the engine (the loadable
// extension that lets the stock database tool read the catalogue).
struct SqlCipherApi;
bool RegisterJetFunctions(sqlite3* db, const SqlCipherApi& api, QString* error);

// The collation's comparison, exposed for tests: <0, 0, >0.
int CompareText(const QString& a, const QString& b);
// LIKE with % and _ compared without regard to letter case.
bool LikeMatch(const QString& pattern, const QString& text, QChar escape = QChar());

}  // namespace platform::db
