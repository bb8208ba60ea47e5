#include "itemform/WrappingLabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // Tells layouts and measures that the label's height follows its width.
    setWordWrap(true);
}

qreal WrappingLabel::LayOut(QTextLayout& layout, int width) const
{
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(text());
    layout.setFont(font());
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right() - 2 * margin();
    QTextLayout layout;
    return static_cast<int>(std::ceil(LayOut(layout, inner))) + margins.top() + margins.bottom() + 2 * margin();
}

QSize WrappingLabel::minimumSizeHint() const
{
    // Any width takes the text, one character to a line at the narrowest.
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return QSize(metrics.maxWidth(), metrics.height()).grownBy(margins) + QSize(2 * margin(), 2 * margin());
}

void WrappingLabel::paintEvent(QPaintEvent* event)
{
    // The frame only: the text is laid out and drawn here, not by QLabel.
    QFrame::paintEvent(event);  // NOLINT(bugprone-parent-virtual-call): QLabel would draw the text unwrapped
    const QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const qreal height = LayOut(layout, box.width());
    qreal top = box.top();
    if (alignment() & Qt::AlignBottom)
        top = box.bottom() + 1 - height;
    else if (alignment() & Qt::AlignVCenter)
        top = box.top() + (box.height() - height) / 2;
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(box.left(), std::round(top)));
}
