/*
 * Paints the icon in layers on a transparent square: the badge, then the wheel, then the rail.
 * Positions, radii and pen widths are all fractions of the side, so the proportions hold at any
 * size.
 */
#include "session/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

QPixmap ProgramIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Held as a qreal so that the divisions keep their fractions: a size of 24 gives a 24 / 16 =
    // 1.5 wide outline.
    const qreal s = size;
    p.setBrush(QColor(231, 233, 216));
    p.setPen(QPen(QColor(0, 64, 64), s / 16));
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.18, s * 0.18);
    // A spoked driving wheel.
    const QPointF c(s * 0.5, s * 0.56);
    const qreal r = s * 0.26;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 64, 64), s / 14));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(0, 64, 64), s / 22));
    // Each line is a full diameter, so four of them 45 degrees apart make eight spokes; i = 2
    // gives the upright one.
    for (int i = 0; i < 4; ++i) {
        QPainterPath spoke;
        const qreal a = i * 3.14159265 / 4;
        spoke.moveTo(c.x() - r * std::cos(a), c.y() - r * std::sin(a));
        spoke.lineTo(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        p.drawPath(spoke);
    }
    // The rail under it.
    p.setPen(QPen(QColor(160, 60, 40), s / 14));
    p.drawLine(QPointF(s * 0.16, s * 0.86), QPointF(s * 0.84, s * 0.86));
    return pm;
}
