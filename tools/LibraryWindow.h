#pragma once

#include "platform/core/Twips.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

// Layout helpers shared by the library's two windows, which place their
// controls in twips.
namespace LibraryWindow {

inline int Px(double twips) { return static_cast<int>(std::lround(twips / platform::TwipsPerPixel)); }

inline void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// A fixed window of the given client size in twips, in the library's font,
// placed at the centre of the screen.
inline void SetUp(QWidget* window, const char* name, int width, int height)
{
    window->setObjectName(QLatin1String(name));
    window->setFixedSize(Px(width), Px(height));
    QFont font(QStringLiteral("Trebuchet MS"));
    font.setPointSize(9);
    window->setFont(font);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace LibraryWindow
