/*
 * Marks text that a spreadsheet would take for a formula with a leading apostrophe, and takes that
 * mark off again. Apostrophes already there are skipped when testing, so the round trip is exact:
 * '=A1 is guarded as ''=A1 and comes back as '=A1.
 */
#include "spreadsheet/CsvFormulas.h"

namespace CsvFormulas {

namespace {

// Where the text begins after its leading apostrophes.
qsizetype AfterApostrophes(const QString& text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at] == QLatin1Char('\''))
        ++at;
    return at;
}

bool StartsAFormula(const QString& text, qsizetype at)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return at < text.size() && starts.contains(text[at]);
}

}  // namespace

bool ReadsAsFormula(const QString& text) { return StartsAFormula(text, 0); }

QString Guarded(const QString& text)
{
    return StartsAFormula(text, AfterApostrophes(text)) ? QLatin1Char('\'') + text : text;
}

QString Unguarded(const QString& text)
{
    const qsizetype at = AfterApostrophes(text);
    // Only one apostrophe goes, and only before a formula sign, so 'tis stays whole.
    return at > 0 && StartsAFormula(text, at) ? text.mid(1) : text;
}

void TakeOffGuards(platform::spreadsheet::Sheet& sheet)
{
    for (platform::spreadsheet::SheetRow& row : sheet.rows)
        for (platform::spreadsheet::SheetCell& cell : row)
            if (cell.kind == platform::spreadsheet::SheetCell::Kind::Text && cell.text.startsWith(QLatin1Char('\'')))
                cell.text = Unguarded(cell.text);
}

}  // namespace CsvFormulas
