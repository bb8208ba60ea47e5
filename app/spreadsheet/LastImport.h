#pragma once

#include "spreadsheet/ImportUndo.h"

#include <QString>

// The one import the collector can take back (Items > Undo Last Import),
// kept until it is undone, another import replaces it, an undo is refused
// because the catalogue changed since (ImportUndo::WhatChanged), or the
// program ends.
namespace LastImport {

void Keep(const ImportUndo& undo, const QString& description);
bool Has();
QString Description();
void Forget();
// Takes the import back. False, with the reason, when it can no longer be
// (the reason says what changed since) or a statement fails; the catalogue
// then stays as it is.
bool Undo(QString* why);

}  // namespace LastImport
