#pragma once

// The JSON a page view sends its pages (PageView.h): texts as script string
// literals and the patches the page script applies. Written by hand: an
// opening sends a few hundred of these, and the JSON classes took a tenth of
// its time making them.
//
//     const QString patch = PatchJson("value", 12).Text("value", typed).Done();

#include <QString>
#include <QStringView>

#include <utility>

namespace platform::html {

// Appends a text as a JSON string (a script's string literal).
void AppendJson(QString& out, QStringView text);
// A text as a JSON string.
QString Json(QStringView text);

// One patch for the page script: {"op":…, "index":…, and the op's fields}.
class PatchJson {
public:
    PatchJson(const char* op, int index);
    PatchJson& Text(const char* key, QStringView value);
    PatchJson& Null(const char* key);
    PatchJson& Number(const char* key, int value);
    PatchJson& Flag(const char* key, bool value);
    QString Done() { return std::move(m_text) + QLatin1Char('}'); }

private:
    void Key(const char* key) { m_text += QLatin1String(",\"") + QLatin1String(key) + QLatin1String("\":"); }
    QString m_text;
};

}  // namespace platform::html
