/*
 * Paints each tool picture with a few strokes and packs it into an icon. ToolGlyph calls Draw
 * twice with the same glyph and size but different inks, once for the normal look and once for the
 * disabled one. Draw sets up the canvas and pen, and hands the two zoom glyphs to Magnifier.
 * Nothing is cached, so each call paints afresh.
 */
#include "ToolGlyphs.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace platform::ui {

namespace {

// Strokes with the pen and empty brush that Draw has already set on the painter.
void Magnifier(QPainter& p, qreal s, bool plus)
{
    const QRectF lens(s * 0.12, s * 0.12, s * 0.56, s * 0.56);
    p.drawEllipse(lens);
    // The handle starts on the rim: the lens has its centre at 0.4 and radius 0.28, so its lower
    // right point lies near 0.4 + 0.28 * 0.707 = 0.6.
    p.drawLine(QPointF(s * 0.6, s * 0.6), QPointF(s * 0.9, s * 0.9));
    const QPointF c = lens.center();
    p.drawLine(QPointF(c.x() - s * 0.15, c.y()), QPointF(c.x() + s * 0.15, c.y()));
    if (plus)
        p.drawLine(QPointF(c.x(), c.y() - s * 0.15), QPointF(c.x(), c.y() + s * 0.15));
}

QPixmap Draw(Glyph glyph, int size, const QColor& ink)
{
    QPixmap pm(size, size);
    // A new pixmap's pixels are undefined until filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A tenth of the size, so 1.6 at 16 pixels, but never thinner than 1 below 10 pixels.
    p.setPen(QPen(ink, std::max<qreal>(1.0, s / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Add:
        p.drawLine(QPointF(s * 0.5, s * 0.15), QPointF(s * 0.5, s * 0.85));
        p.drawLine(QPointF(s * 0.15, s * 0.5), QPointF(s * 0.85, s * 0.5));
        break;
    case Glyph::Edit:  // a pencil
        p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.75, s * 0.25));
        p.drawLine(QPointF(s * 0.3, s * 0.9), QPointF(s * 0.85, s * 0.35));
        p.drawLine(QPointF(s * 0.2, s * 0.8), QPointF(s * 0.12, s * 0.95));
        p.drawLine(QPointF(s * 0.12, s * 0.95), QPointF(s * 0.3, s * 0.9));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.85, s * 0.35));
        break;
    case Glyph::Delete:
        p.drawLine(QPointF(s * 0.2, s * 0.2), QPointF(s * 0.8, s * 0.8));
        p.drawLine(QPointF(s * 0.8, s * 0.2), QPointF(s * 0.2, s * 0.8));
        break;
    case Glyph::Report:  // a printed page
        p.drawRect(QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8));
        for (qreal y : {0.32, 0.5, 0.68})
            p.drawLine(QPointF(s * 0.32, s * y), QPointF(s * 0.68, s * y));
        break;
    case Glyph::Day:  // a calendar page with one day
        p.drawRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
        p.drawLine(QPointF(s * 0.15, s * 0.35), QPointF(s * 0.85, s * 0.35));
        // Filled with the ink directly, since the painter's brush is empty.
        p.fillRect(QRectF(s * 0.4, s * 0.48, s * 0.2, s * 0.22), ink);
        break;
    case Glyph::Week:  // a calendar page with a row of days
        p.drawRect(QRectF(s * 0.1, s * 0.15, s * 0.8, s * 0.7));
        p.drawLine(QPointF(s * 0.1, s * 0.35), QPointF(s * 0.9, s * 0.35));
        // Dividers at 0.3, 0.5 and 0.7 make four equal columns.
        for (int d = 1; d < 4; ++d)
            p.drawLine(QPointF(s * (0.1 + 0.2 * d), s * 0.35), QPointF(s * (0.1 + 0.2 * d), s * 0.85));
        break;
    case Glyph::ZoomIn:
        Magnifier(p, s, true);
        break;
    case Glyph::ZoomOut:
        Magnifier(p, s, false);
        break;
    }
    return pm;
}

}  // namespace

QIcon ToolGlyph(Glyph glyph, int size)
{
    QIcon icon;
    icon.addPixmap(Draw(glyph, size, QColor(0, 64, 64)), QIcon::Normal);
    // With its own disabled pixmap, the icon doesn't have Qt derive one from the normal look.
    icon.addPixmap(Draw(glyph, size, QColor(150, 160, 160)), QIcon::Disabled);
    return icon;
}

}  // namespace platform::ui
