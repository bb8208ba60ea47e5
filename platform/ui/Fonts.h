#pragma once

// The faces the program draws with, and the one table that maps the font
// names the windows, pages and reports ask for (Tahoma, MS Sans Serif, Arial,
// Verdana, Trebuchet MS...) to installed faces of the same metrics.
//
// The faces come from Debian packages: fonts-wine (Tahoma, MS Sans Serif,
// Small Fonts, in a folder fontconfig does not look in), fonts-liberation2
// (the metrics of Arial, Times New Roman and Courier New) and fonts-dejavu
// (Verdana's). LoadApplicationFonts loads them into the program at start and
// tells Qt's font matching about the table, so that QFont("Tahoma", 8) in a
// window gets the right face; the page view serves the same files to its
// pages under the asked-for names (PageFontFaces).
//
//   QApplication app(argc, argv);
//   platform::ui::LoadApplicationFonts();
//   label->setFont(QFont(platform::ui::SubstituteFontFamily("Verdana"), 9));

#include <QString>
#include <QStringList>

#include <vector>

namespace platform::ui {

// Loads every face of the table that is installed (once; later calls do
// nothing) and registers the substitutions with Qt. Needs the application
// object. Faces that are missing are passed over: their names fall back to
// the next choice of the table.
void LoadApplicationFonts();

// The part of LoadApplicationFonts that windows cannot draw right without:
// the faces that fontconfig does not find by itself, and the substitutions.
// The faces it finds anyway (the same files) draw the same before they are
// loaded into the program; LoadApplicationFonts loads them later, and
// PageFontFaces does before it answers. For a program's start-up, before its
// first window is painted.
void LoadFirstScreenFonts();

// The slow part of LoadFirstScreenFonts, which any thread may run while the
// program's own thread does other work: the font database read and the faces
// loaded. LoadFirstScreenFonts, on the program's thread, then waits for it
// and registers the substitutions (Qt's table of them is the program
// thread's).
void PrepareFirstScreenFonts();

// The installed face that stands for a font name (matched without regard to
// case); a name the table does not know is returned as it was given. Each
// name is resolved once, and again after the program loads a face.
QString SubstituteFontFamily(const QString& family);

// The font names the table knows.
QStringList SubstitutedFontFamilies();

// One face file shown to the pages under a font name of the table.
struct PageFontFace {
    QString family;  // the name the page asks for ("Tahoma")
    QString file;  // the face file that stands for it
    bool bold = false;
    bool italic = false;
};
// For each name of the table, the loaded files of its substitute face
// (loading every face first). Empty without the application object.
std::vector<PageFontFace> PageFontFaces();

}  // namespace platform::ui
