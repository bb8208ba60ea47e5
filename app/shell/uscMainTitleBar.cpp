/*
 * Lays out and paints a title bar of fixed height whose buttons only pass their clicks on as
 * signals; closing, minimising or restoring is left to whoever connects to them. LayoutControls
 * places the controls from the current width and ends in FitCaption, which cuts the title to the
 * room before the buttons. A resize or a change of the restore button goes through LayoutControls,
 * while a new title needs only FitCaption. The whole title stays in m_caption, so a bar that grows
 * wider can show more of it again.
 */
#include "shell/uscMainTitleBar.h"

#include "platform/core/Twips.h"
#include "session/AppIcon.h"
#include "session/frmLoading.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

using platform::ToPixels;

namespace {

enum class Glyph { Minimise, Normal, Close };

QIcon GlyphIcon(Glyph glyph, int size)
{
    QPixmap pm(size, size);
    // A new pixmap starts with undefined content, so without this fill the corners outside the
    // rounded plate could show stray pixels.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(231, 233, 216));
    p.setPen(QPen(Qt::white, 1));
    // The half-pixel offset puts the one-pixel pen on pixel centres, which keeps the antialiased
    // edge sharp and inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
    p.setPen(QPen(QColor(0, 64, 64), 2));
    // The margin scales with the icon: at size 21 it is 5.88, so the strokes run from 5.88 to
    // 15.12.
    const qreal m = size * 0.28;
    switch (glyph) {
    case Glyph::Minimise:
        p.drawLine(QPointF(m, size - m), QPointF(size - m, size - m));
        break;
    case Glyph::Normal:
        // The box is shifted down and shortened by 2 to leave room for the line above it, which
        // suggests a second window behind.
        p.drawRect(QRectF(m, m + 2, size - 2 * m - 2, size - 2 * m - 2));
        p.drawLine(QPointF(m + 2, m), QPointF(size - m, m));
        break;
    case Glyph::Close:
        p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
        p.drawLine(QPointF(size - m, m), QPointF(m, size - m));
        break;
    }
    return QIcon(pm);
}

QToolButton* MakeButton(QWidget* parent, const char* name, Glyph glyph, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    const int size = ToPixels(315);
    b->setFixedSize(size, size);
    b->setIcon(GlyphIcon(glyph, size));
    b->setIconSize(QSize(size, size));
    b->setAutoRaise(true);
    b->setToolTip(tip);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    // A click on the bar must not take the keyboard focus from the field the user is working in.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

uscMainTitleBar::uscMainTitleBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uscMainTitleBar1"));
    // A plain child widget does not fill its own background; without this the palette colour set
    // below would not be painted.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 64, 64));
    setPalette(pal);
    setFixedHeight(ToPixels(510));
    setMinimumWidth(ToPixels(6390) / 2);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(ToPixels(480), ToPixels(480));
    imgIcon->setPixmap(ProgramIcon(ToPixels(480)));

    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(13.5);
    lblCaption2 = new QLabel(this);
    lblCaption2->setObjectName(QStringLiteral("lblCaption2"));
    lblCaption2->setTextFormat(Qt::PlainText);  // the caption names the open collection
    lblCaption2->setFont(f);
    lblCaption2->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setTextFormat(Qt::PlainText);
    lblCaption->setFont(f);
    lblCaption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblCaption->move(ToPixels(120), ToPixels(80));
    lblCaption2->move(ToPixels(150), ToPixels(110));
    lblCaption->hide();

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->hide();

    imgMinimise = MakeButton(this, "imgMinimise", Glyph::Minimise, tr("Minimise"));
    imgNormal = MakeButton(this, "imgNormal", Glyph::Normal, tr("Restore"));
    imgClose = MakeButton(this, "imgClose", Glyph::Close, tr("Close"));
    imgNormal->hide();
    connect(imgClose, &QToolButton::clicked, this, &uscMainTitleBar::CloseClicked);
    connect(imgMinimise, &QToolButton::clicked, this, &uscMainTitleBar::MinimisedClicked);
    connect(imgNormal, &QToolButton::clicked, this, &uscMainTitleBar::NormalClicked);

    AddStartupPercentage(5);
    // This has to come after all the controls exist, since it moves every one of them.
    LayoutControls();
}

void uscMainTitleBar::SetCaption(const QString& caption)
{
    m_caption = caption;
    FitCaption();
    lblCaption->show();
    lblCaption2->show();
}

QString uscMainTitleBar::Caption() const { return m_caption; }

void uscMainTitleBar::FitCaption()
{
    // The leftmost button on show bounds the title, with the gap the buttons
    // keep between themselves.
    int right = imgMinimise->x();
    for (const QToolButton* b : {imgNormal, imgClose})
        if (b->isVisibleTo(this))
            right = std::min(right, b->x());
    right -= ToPixels(80);
    const std::array<QLabel*, 2> labels{lblCaption, lblCaption2};
    for (size_t i = 0; i < labels.size(); ++i) {
        QLabel* l = labels[i];
        const int room = std::max(0, right - l->x());
        Fitted& last = m_fitted[i];
        // Room is never below 0, so the initial -1 cannot match and the first fit is always
        // carried out.
        if (last.room == room && last.caption == m_caption && last.font == l->font())
            continue;
        last = {m_caption, room, l->font()};
        const QString shown = l->fontMetrics().elidedText(m_caption, Qt::ElideRight, room);
        l->setText(shown);
        l->setToolTip(shown == m_caption ? QString() : m_caption);
        // No layout manages the labels, so each must be resized to its new text or it would keep
        // its old size and clip it.
        l->adjustSize();
    }
}

void uscMainTitleBar::SetNormalVisible(bool visible)
{
    imgNormal->setVisible(visible);
    LayoutControls();
}

void uscMainTitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void uscMainTitleBar::LayoutControls()
{
    const int w = width();
    imgIcon->move(ToPixels(60), ToPixels(30));
    const int top = ToPixels(100);
    imgClose->move(w - (imgClose->width() + ToPixels(100)), top);
    imgNormal->move(imgClose->x() - (imgNormal->width() + ToPixels(80)), top);
    // The buttons are placed from the right, and minimise closes the gap when restore is hidden.
    // In twips, before rounding, it starts 100 + 315 + 80 + 315 = 810 from the right edge, or 1205
    // with restore shown.
    const int anchor = imgNormal->isVisibleTo(this) ? imgNormal->x() : imgClose->x();
    imgMinimise->move(anchor - (imgMinimise->width() + ToPixels(80)), top);
    imgLogo->move(imgIcon->x() + imgIcon->width() - ToPixels(220), ToPixels(70));
    lblCaption->move(imgIcon->x() + imgIcon->width() + ToPixels(50), ToPixels(80) / 2);
    lblCaption2->move(lblCaption->x() + ToPixels(40), ToPixels(80) / 2 + ToPixels(30));
    lblCaption->raise();
    // This must stay last, because it reads the button and label positions set above.
    FitCaption();
}

void uscMainTitleBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    // The frame keeps 30 twips free at the left, right and top; 30 + 465 leaves 15 of the bar's
    // 510 below it.
    p.drawRoundedRect(QRectF(ToPixels(30), ToPixels(30), width() - ToPixels(60), ToPixels(465)), 6, 6);
}
