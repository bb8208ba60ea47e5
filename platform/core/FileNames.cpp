/*
 * Makes texts usable as file names and keeps them distinct: FreeFileName counts up through
 * NumberedFileName until a name is not in the caller's set.
 */
#include "platform/core/FileNames.h"

namespace platform {

QString SafeFileName(const QString& name)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += (c.unicode() < 32 || refused.contains(c)) ? QLatin1Char('_') : c;
    while (safe.endsWith(QLatin1Char(' ')) || safe.endsWith(QLatin1Char('.')))
        safe.chop(1);
    // A name of dots and blanks alone, such as "...", ends up empty here.
    return safe.isEmpty() ? QStringLiteral("file") : safe;
}

QString NumberedFileName(const QString& name, int n)
{
    if (n <= 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts no extension: ".jpg" becomes ".jpg (2)".
    if (dot <= 0)
        return QStringLiteral("%1 (%2)").arg(name).arg(n);
    return QStringLiteral("%1 (%2)%3").arg(name.left(dot)).arg(n).arg(name.mid(dot));
}

QString FreeFileName(const QString& name, QSet<QString>& taken)
{
    for (int n = 1;; ++n) {
        const QString candidate = NumberedFileName(name, n);
        // The set holds case-folded names, so a caller filling it beforehand must fold them too.
        if (!taken.contains(candidate.toCaseFolded())) {
            taken.insert(candidate.toCaseFolded());
            return candidate;
        }
    }
}

}  // namespace platform
