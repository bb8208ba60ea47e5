#pragma once

#include <QLabel>

class QTextLayout;

// A label of plain text that wraps at its width and, where one word is wider
// than the label, inside that word: a caption typed as one long word shows
// whole on several lines rather than cut at the label's edge. It keeps the
// label's alignment and its text; its height for a width is what its lines
// take, so that a window can give it the room it needs.
//
//   auto* caption = new WrappingLabel(QStringLiteral("Title:"), frame);
//   caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
//   caption->setFixedHeight(caption->heightForWidth(100));
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out in lines no wider than `width`; gives the height they take.
    qreal LayOut(QTextLayout& layout, int width) const;
};
