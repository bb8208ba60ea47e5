#pragma once

#include "platform/core/Twips.h"
#include "platform/ui/Placement.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Set-up shared by the library's two windows, which place their controls in
// twips (platform::ui::Place).
namespace LibraryWindow {

using platform::ui::Place;

// A fixed window of the given client size in twips, in the library's font,
// placed at the centre of the screen.
inline void SetUp(QWidget* window, const char* name, int width, int height)
{
    window->setObjectName(QLatin1String(name));
    window->setFixedSize(platform::ToPixels(width), platform::ToPixels(height));
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSize(9);
    window->setFont(font);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace LibraryWindow
