/*
 * Paints a page and supplies the fonts, texts and pictures its items need. PaintPage goes through
 * the items in list order, so a later item covers an earlier one, and PaintItem picks the painting
 * function by kind. Text arrives already broken into positioned lines, so nothing is wrapped or
 * measured here. All items share one painter: each function sets the pen it needs, while the brush
 * is put back to none after use.
 */
#include "platform/report/Pages.h"

#include "platform/report/PictureFile.h"
#include "platform/report/Report.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace platform::report {

// The pixel size is the twip size: 10 points give 200, 8.25 give 165. It is held at 1 or more
// because Qt refuses a pixel size of zero.
QFont Font::ToQFont() const
{
    QFont f(ResolveFontFamily(m_name));
    // Twips are the unit of every layout: 20 to the point.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(m_size * 20.0))));
    f.setBold(m_bold);
    f.setItalic(m_italic);
    f.setUnderline(m_underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

QString PageItem::Text() const
{
    QStringList parts;
    for (const auto& l : lines)
        parts << l.text;
    return parts.join(QLatin1Char('\n'));
}

QImage PageItem::Picture() const
{
    // An image that was set wins over a picture file; with neither, the null image is returned.
    if (!image.isNull() || !pictureFile)
        return image;
    return pictureFile->Decoded(pixels);
}

QStringList Page::Texts() const
{
    QStringList texts;
    // A text item without lines still adds an empty string, while a check box without a caption
    // adds nothing.
    for (const auto& item : m_items)
        if (item.kind == PageItem::Kind::Text || (item.kind == PageItem::Kind::CheckBox && !item.lines.isEmpty()))
            texts << item.Text();
    return texts;
}

namespace {
Qt::Alignment ToQt(Alignment a)
{
    switch (a) {
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Center:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QPen PenFor(const QColor& color, int weight)
{
    QPen pen(color);
    // Qt draws a pen of width 0 one device pixel wide at any scale; a least width of 1 keeps the
    // line in twips.
    pen.setWidthF(std::max(1, weight));
    // Qt's default square cap would lengthen a line by half its weight at both ends.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void PaintLines(QPainter& painter, const PageItem& item, const QRect& box)
{
    painter.setFont(item.font.ToQFont());
    painter.setPen(item.foreColor);
    for (const auto& l : item.lines) {
        if (l.text.isEmpty())
            continue;
        const QRectF r(box.left(), box.top() + l.top, box.width(), l.height);
        painter.drawText(r, ToQt(item.alignment) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, l.text);
    }
}

void PaintText(QPainter& painter, const PageItem& item)
{
    if (item.fillColor.isValid())
        painter.fillRect(item.rect, item.fillColor);
    PaintLines(painter, item, item.rect);
}

void PaintLine(QPainter& painter, const PageItem& item)
{
    painter.setPen(PenFor(item.lineColor, item.lineWeight));
    painter.drawLine(item.line);
}

// A rectangle, an ellipse or a rounded rectangle, with its fill and border
// where it has them.
void PaintShape(QPainter& painter, const PageItem& item)
{
    painter.setPen(item.lineColor.isValid() ? PenFor(item.lineColor, item.lineWeight) : QPen(Qt::NoPen));
    painter.setBrush(item.fillColor.isValid() ? QBrush(item.fillColor) : QBrush(Qt::NoBrush));
    if (item.kind == PageItem::Kind::Rectangle)
        painter.drawRect(item.rect);
    else if (item.kind == PageItem::Kind::Ellipse)
        painter.drawEllipse(item.rect);
    else
        painter.drawRoundedRect(item.rect, 120, 120);
    // PaintImage sets no brush before drawing its border, so a fill left here would cover the
    // picture.
    painter.setBrush(Qt::NoBrush);
}

void PaintImage(QPainter& painter, const PageItem& item)
{
    if (item.HasPicture()) {
        const QImage picture = item.Picture();
        if (!picture.isNull())
            painter.drawImage(QRectF(item.rect), picture);
    }
    // The weight is tested here because PenFor would turn 0 into a visible line.
    if (item.lineColor.isValid() && item.lineWeight > 0) {
        painter.setPen(PenFor(item.lineColor, item.lineWeight));
        painter.drawRect(item.rect);
    }
}

// A square box, centred on the item's height, with a tick when checked, and
// the caption to its right.
void PaintCheckBox(QPainter& painter, const PageItem& item)
{
    // An item 300 high gets a box of 195, placed 52 below its top; one 120 high gets a box of 120.
    const int box = std::min(item.rect.height(), 195);
    const QRect square(item.rect.left(), item.rect.top() + (item.rect.height() - box) / 2, box, box);
    painter.setPen(PenFor(Qt::black, 15));
    painter.setBrush(Qt::white);
    painter.drawRect(square);
    // drawPath fills even an open path, so the white brush must go before the tick is drawn.
    painter.setBrush(Qt::NoBrush);
    if (item.checked) {
        QPainterPath tick;
        tick.moveTo(square.left() + box * 0.2, square.top() + box * 0.5);
        tick.lineTo(square.left() + box * 0.42, square.top() + box * 0.75);
        tick.lineTo(square.left() + box * 0.8, square.top() + box * 0.25);
        painter.setPen(PenFor(Qt::black, 30));
        painter.drawPath(tick);
    }
    if (!item.lines.isEmpty()) {
        // Line tops count from the item's top, not the square's.
        const QRect textBox(square.right() + 60, item.rect.top(), item.rect.right() - square.right() - 60,
                            item.rect.height());
        PaintLines(painter, item, textBox);
    }
}

void PaintItem(QPainter& painter, const PageItem& item)
{
    switch (item.kind) {
    case PageItem::Kind::Text:
        PaintText(painter, item);
        break;
    case PageItem::Kind::Line:
        PaintLine(painter, item);
        break;
    case PageItem::Kind::Rectangle:
    case PageItem::Kind::Ellipse:
    case PageItem::Kind::RoundRectangle:
        PaintShape(painter, item);
        break;
    case PageItem::Kind::Image:
        PaintImage(painter, item);
        break;
    case PageItem::Kind::CheckBox:
        PaintCheckBox(painter, item);
        break;
    }
}
}  // namespace

void PaintPage(QPainter& painter, const Page& page)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const auto& item : page.Items())
        PaintItem(painter, item);
    painter.restore();
}

}  // namespace platform::report
