/*
 * Keeps one list for the process of the pictures a run failed to print, and words it for the box
 * RunAndTell shows.
 */
#include "reports/PicturesNotPrinted.h"

#include <QLocale>

namespace RailkeepReportorium {

namespace {
QStringList& Noted()
{
    static QStringList noted;
    return noted;
}
// The most files a box names; the rest are counted.
constexpr int kNamed = 10;
}  // namespace

void NotePictureNotPrinted(const QString& description)
{
    // The same description comes again when several records share a damaged file; it is listed
    // once.
    if (!Noted().contains(description))
        Noted() << description;
}

void ClearPicturesNotPrinted() { Noted().clear(); }

QStringList TakePicturesNotPrinted() { return std::exchange(Noted(), QStringList()); }

QString PicturesNotPrintedText(const QStringList& descriptions)
{
    QString text = descriptions.size() == 1
                       ? QStringLiteral("A photograph could not be printed; its item is printed without it.")
                       : QStringLiteral("%1 photographs could not be printed; their items are printed without them.")
                             .arg(QLocale().toString(descriptions.size()));
    // With 13 descriptions the first 10 get a line each and the last line says 3 more; with 10 or
    // fewer there is no such line.
    for (int i = 0; i < descriptions.size() && i < kNamed; ++i)
        text += QLatin1Char('\n') + descriptions.at(i);
    if (descriptions.size() > kNamed)
        text += QStringLiteral("\n... and %1 more.").arg(QLocale().toString(descriptions.size() - kNamed));
    return text;
}

}  // namespace RailkeepReportorium
