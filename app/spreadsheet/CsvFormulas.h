#pragma once

#include "platform/spreadsheet/SheetCell.h"

#include <QString>

// A CSV file has no cell types: a spreadsheet opening one reads a text that
// begins with "=", "+", "-", "@", a tab or a carriage return as a formula
// and runs it (=HYPERLINK(...), +cmd|' /C calc'!A0). The export writes such
// a text behind an apostrophe, as a spreadsheet's own text mark, and the
// import takes that apostrophe off again, so the text comes back as it went.
// A text that already begins with apostrophes before such a character gains
// one more, so that every text survives the round trip.
//
//   writer.Add(CsvFormulas::Guarded(title));        // "'=HYPERLINK(...)"
//   CsvFormulas::TakeOffGuards(sheetReadFromCsv);   // "=HYPERLINK(...)" again
namespace CsvFormulas {

// Whether a spreadsheet reads the text as a formula.
bool ReadsAsFormula(const QString& text);
// The text as the CSV export writes it.
QString Guarded(const QString& text);
// The text as the export had it before Guarded.
QString Unguarded(const QString& text);
// Every text cell of a sheet read from a CSV file, unguarded.
void TakeOffGuards(platform::spreadsheet::Sheet& sheet);

}  // namespace CsvFormulas
