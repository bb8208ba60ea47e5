/*
 * Holds the list of accepted field names and matches outside spellings against it. Checked does
 * the matching, and IsItemField merely asks whether it found anything, which works because no
 * listed name is empty.
 */
#include "data/ItemFields.h"

namespace ItemFields {

const QStringList& Names()
{
    static const QStringList names = {
        QStringLiteral("Title"),
        QStringLiteral("Category"),
        QStringLiteral("SubCategory"),
        QStringLiteral("Artist"),
        QStringLiteral("GeneralNotes"),
        QStringLiteral("HistoryNotes"),
        QStringLiteral("Medium"),
        QStringLiteral("OriginalDate"),
        QStringLiteral("OriginalDateApprox"),
        QStringLiteral("InventoryNumber"),
        QStringLiteral("Location"),
        QStringLiteral("AlarmCode"),
        QStringLiteral("DimensionsHeight"),
        QStringLiteral("DimensionsWidth"),
        QStringLiteral("DimensionsDepth"),
        QStringLiteral("DimensionsUnits"),
        QStringLiteral("DimensionsDetails"),
        QStringLiteral("SaleDetails"),
        QStringLiteral("Archived"),
    };
    return names;
}

QString Checked(const QString& name)
{
    // Blanks around the name are ignored, so " title " gives "Title" while "Titles" gives the
    // empty text. The result is the list's own entry, never the caller's text.
    const QString trimmed = name.trimmed();
    for (const QString& n : Names())
        if (n.compare(trimmed, Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}

bool IsItemField(const QString& name) { return !Checked(name).isEmpty(); }

}  // namespace ItemFields
