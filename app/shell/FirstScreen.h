#pragma once

#include <QImage>
#include <future>

// What the first screen needs from the disk, read on another core while the
// program's own thread derives the catalogue's key: the first screen's font
// faces and the main window's welcome picture.
namespace FirstScreen {

// Starts reading both on a thread of its own. The future ends when both are
// read; platform::ui::LoadFirstScreenFonts then registers the faces on the
// program's thread, and the next main window made takes the picture.
std::future<void> StartReading();

// Reads the welcome picture for the next main window made, on any thread.
void ReadWelcomePicture();

// The picture read ahead, which it gives once; read now when none was.
QImage TakeWelcomePicture();

}  // namespace FirstScreen
