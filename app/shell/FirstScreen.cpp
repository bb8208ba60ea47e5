#include "shell/FirstScreen.h"

#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Fonts.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace FirstScreen {

namespace {

// The welcome picture read ahead, until a main window takes it. A standard
// mutex, so that the thread sanitizer sees the hand-over between the threads.
std::mutex g_welcomeMutex;
std::optional<QImage> g_welcomePicture;

QImage WelcomePictureFromFile()
{
    const QImage picture(platform::sys::ProgramFile(QStringLiteral("Schemes/Splash.jpg")));
    return picture.isNull() ? picture : picture.scaledToWidth(std::min(picture.width(), 480), Qt::SmoothTransformation);
}

}  // namespace

std::future<void> StartReading()
{
    return std::async(std::launch::async, [] {
        platform::ui::PrepareFirstScreenFonts();
        ReadWelcomePicture();
    });
}

void ReadWelcomePicture()
{
    QImage picture = WelcomePictureFromFile();
    const std::lock_guard lock(g_welcomeMutex);
    g_welcomePicture = std::move(picture);
}

QImage TakeWelcomePicture()
{
    {
        const std::lock_guard lock(g_welcomeMutex);
        if (g_welcomePicture) {
            QImage picture = std::move(*g_welcomePicture);
            g_welcomePicture.reset();
            return picture;
        }
    }
    return WelcomePictureFromFile();
}

}  // namespace FirstScreen
