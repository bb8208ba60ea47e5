#pragma once

// The Items menu's spreadsheet commands: a collection brought in from a
// spreadsheet and taken out to one, and the last import taken back.
namespace modGeneral {

void ImportFromSpreadsheet();
void ExportToSpreadsheet();
void UndoLastImport();
// The collector has edited an item: the last import can no longer be taken back.
void ForgetLastImport();

}  // namespace modGeneral
