/*
 * Writes JSON by hand into a QString: AppendJson quotes and escapes one text, Json returns that as
 * a new string, and PatchJson builds a patch with it. The PatchJson constructor opens the object
 * with op and index, so a later field can start with a comma, and Done adds the closing brace and
 * has to come last. For example PatchJson("value", 12).Text("value", u"a").Done() gives
 * {"op":"value","index":12,"value":"a"}.
 */
#include "platform/html/PageJson.h"

namespace platform::html {

void AppendJson(QString& out, QStringView text)
{
    static const char16_t* const kHex = u"0123456789abcdef";
    out.reserve(out.size() + text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            // Control characters, and the two line separators a script
            // would take for the end of a line.
            if (u < 0x20 || u == 0x2028 || u == 0x2029) {
                out += QLatin1String("\\u");
                // Four hex digits, the highest first: 0x2028 gives 2, 0, 2, 8.
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += QChar(kHex[(u >> shift) & 0xF]);
            } else {
                out += c;
            }
        }
    }
    out += QLatin1Char('"');
}

QString Json(QStringView text)
{
    QString out;
    AppendJson(out, text);
    return out;
}

PatchJson::PatchJson(const char* op, int index)
{
    m_text.reserve(64);
    // The op, like the keys, goes in unescaped, so it must hold no quote or backslash.
    m_text += QLatin1String("{\"op\":\"") + QLatin1String(op) + QLatin1String("\",\"index\":") + QString::number(index);
}

PatchJson& PatchJson::Text(const char* key, QStringView value)
{
    Key(key);
    AppendJson(m_text, value);
    return *this;
}

// In an attr patch the page script takes a null value as a removal; an empty text sets an empty
// attribute.
PatchJson& PatchJson::Null(const char* key)
{
    Key(key);
    m_text += QLatin1String("null");
    return *this;
}

PatchJson& PatchJson::Number(const char* key, int value)
{
    Key(key);
    m_text += QString::number(value);
    return *this;
}

PatchJson& PatchJson::Flag(const char* key, bool value)
{
    Key(key);
    m_text += value ? QLatin1String("true") : QLatin1String("false");
    return *this;
}

}  // namespace platform::html
