#include "Placement.h"

#include "platform/core/Twips.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace platform::ui {

void Place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
}

QLabel* NewLabel(const QString& text, QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

QPushButton* NewButton(const QString& caption, QWidget* parent, const QString& objectName)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

void FillBackground(QWidget* control, const QColor& colour)
{
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    control->setPalette(palette);
}

}  // namespace platform::ui
