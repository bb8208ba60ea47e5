#include "Placement.h"

#include "platform/core/Twips.h"

#include <QLabel>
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

}  // namespace platform::ui
