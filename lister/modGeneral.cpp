/*
 * Keeps one colour text for the whole library and paints windows with it. ApplyFormColour parses
 * the text on each call, then walks down the form's controls, so a new colour reaches a window
 * when it is next applied there.
 */
#include "lister/modGeneral.h"

#include "common/uscTitleBar.h"
#include "platform/core/ComError.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

namespace RailkeepLister::modGeneral {

namespace {

QString& Colour()
{
    static QString colour;
    return colour;
}

void Paint(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    // A child widget does not normally fill its own background, so the palette change alone might
    // not show.
    w->setAutoFillBackground(true);
}

// The window's own controls; a title bar is one control, whose insides keep their look.
void PaintControls(QWidget* parent, const QColor& colour)
{
    // Goes down one level at a time so that skipping a title bar skips everything inside it.
    // Controls of other kinds are not painted, but their children are still visited.
    for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<uscTitleBar*>(w))
            continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QRadioButton*>(w))
            Paint(w, colour);
        PaintControls(w, colour);
    }
}

}  // namespace

QString FormColour() { return Colour(); }
void SetFormColour(const QString& colour) { Colour() = colour; }

QColor ColourFromText(const QString& text)
{
    // Read as the literal "&H00" + text.
    quint64 value = 0;
    for (QChar c : text) {
        const ushort u = c.unicode();
        const int v = (u >= '0' && u <= '9')   ? u - '0'
                      : (u >= 'a' && u <= 'f') ? u - 'a' + 10
                      : (u >= 'A' && u <= 'F') ? u - 'A' + 10
                                               : -1;
        if (v < 0)
            throw platform::ComError(13, QStringLiteral("RailkeepLister"), QStringLiteral("Type mismatch"));
        value = value * 16 + quint64(v);
        // Checked after each digit, so the value stays within 32 bits before the next
        // multiplication and cannot wrap.
        if (value > 0xFFFFFFFFull)
            throw platform::ComError(6, QStringLiteral("RailkeepLister"), QStringLiteral("Overflow"));
    }
    // Red is the lowest byte: "FF8000" gives red 0, green 128, blue 255. Digits above the lowest
    // six are accepted but do not affect the colour.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void ApplyFormColour(QWidget* form)
{
    // Parsed before anything is painted, so a text that raises leaves the form untouched.
    const QColor colour = ColourFromText(FormColour());
    Paint(form, colour);
    PaintControls(form, colour);
}

QString ReplaceChar(const QString& text, const QString& find, const QString& replacement)
{
    // QString::replace with an empty search text would insert the replacement between the
    // characters.
    if (find.isEmpty())
        return text;
    QString result = text;
    return result.replace(find, replacement);
}

}  // namespace RailkeepLister::modGeneral
