#include "data/CItemDesc.h"

QString CItemDesc::ItemAbbr() const
{
    QString result = m_abbr;
    bool wordStart = true;
    for (QChar& c : result) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c.unicode() == 0) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return result;
}
