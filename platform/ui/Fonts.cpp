#include "platform/ui/Fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <map>
#include <mutex>

namespace platform::ui {

namespace {

// Face files, by the family name they carry.
struct FaceFile {
    const char* family;
    const char* path;
    bool bold;
    bool italic;
};

const FaceFile kFaceFiles[] = {
    {"Tahoma", "/usr/share/wine/fonts/tahoma.ttf", false, false},
    {"Tahoma", "/usr/share/wine/fonts/tahomabd.ttf", true, false},
    {"MS Sans Serif", "/usr/share/wine/fonts/ms_sans_serif.ttf", false, false},
    {"Small Fonts", "/usr/share/wine/fonts/small_fonts.ttf", false, false},
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", false, false},
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", true, false},
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf", false, true},
    {"Liberation Sans", "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf", true, true},
    {"Liberation Serif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", false, false},
    {"Liberation Serif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf", true, false},
    {"Liberation Serif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf", false, true},
    {"Liberation Serif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf", true, true},
    {"Liberation Mono", "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", false, false},
    {"Liberation Mono", "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf", true, false},
    {"Liberation Mono", "/usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf", false, true},
    {"Liberation Mono", "/usr/share/fonts/truetype/liberation2/LiberationMono-BoldItalic.ttf", true, true},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false, false},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", true, false},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf", false, true},
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf", true, true},
};

// The substitution table: each font name with the faces that stand for it,
// best first. Metric twins where Debian has one; for Trebuchet MS, which has
// none, the sans face of the nearest widths.
struct Substitution {
    const char* family;
    std::vector<const char*> faces;
};

const std::vector<Substitution>& Table()
{
    static const std::vector<Substitution> table = {
        {"Tahoma", {"Tahoma", "Liberation Sans", "DejaVu Sans"}},
        {"MS Sans Serif", {"MS Sans Serif", "Tahoma", "Liberation Sans", "DejaVu Sans"}},
        {"Small Fonts", {"Small Fonts", "Tahoma", "Liberation Sans", "DejaVu Sans"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans"}},
        {"Trebuchet MS", {"Liberation Sans", "DejaVu Sans"}},
        {"Verdana", {"DejaVu Sans", "Liberation Sans"}},
        {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
    };
    return table;
}

// A standard mutex, so that the thread sanitizer sees the start-up thread
// that prepares the faces hand them over.
std::mutex g_mutex;
bool g_loaded = false;
// The loaded face files, by family.
std::multimap<QString, const FaceFile*> g_loadedFiles;
// Each name's face once resolved: the font database builds its whole list of
// families anew for every question, and a report asks for every text it
// prints. A face the program loads may change an answer: the list is then
// started afresh.
std::map<const Substitution*, QString> g_resolved;

const Substitution* Find(const QString& family)
{
    const QString wanted = family.trimmed();
    for (const Substitution& s : Table())
        if (wanted.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString Resolve(const Substitution& s)
{
    if (const auto known = g_resolved.find(&s); known != g_resolved.end())
        return known->second;
    // Without the application object there is no font database to ask yet.
    if (!QGuiApplication::instance())
        return QLatin1String(s.faces.front());
    QString resolved = QLatin1String(s.faces.front());
    const QStringList families = QFontDatabase::families();
    for (const char* face : s.faces) {
        const QString name = QLatin1String(face);
        // A face the program loaded itself, or one fontconfig already knows.
        if (g_loadedFiles.count(name) > 0 || families.contains(name, Qt::CaseInsensitive)) {
            resolved = name;
            break;
        }
    }
    g_resolved.emplace(&s, resolved);
    return resolved;
}

}  // namespace

namespace {

bool g_firstPrepared = false;
bool g_firstLoaded = false;

void LoadFace(const FaceFile& face)
{
    const QString path = QLatin1String(face.path);
    if (!QFile::exists(path))
        return;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        qWarning("font face %s could not be loaded", face.path);
        return;
    }
    g_loadedFiles.emplace(QLatin1String(face.family), &face);
    g_resolved.clear();
}

// Qt's own matching follows the table, so that a window asking for a name
// of the table draws with its face.
void RegisterSubstitutions()
{
    for (const Substitution& s : Table()) {
        const QString family = QLatin1String(s.family);
        const QString face = Resolve(s);
        if (face.compare(family, Qt::CaseInsensitive) != 0)
            QFont::insertSubstitution(family, face);
    }
}

void PrepareFirstScreenFontsLocked()
{
    if (g_firstPrepared || !QGuiApplication::instance())
        return;
    g_firstPrepared = true;
    // The faces whose families fontconfig finds by itself draw the same
    // before the program loads their files.
    const QStringList system = QFontDatabase::families();
    for (const FaceFile& face : kFaceFiles)
        if (!system.contains(QLatin1String(face.family), Qt::CaseInsensitive))
            LoadFace(face);
}

void LoadFirstScreenFontsLocked()
{
    if (g_firstLoaded || !QGuiApplication::instance())
        return;
    g_firstLoaded = true;
    PrepareFirstScreenFontsLocked();
    RegisterSubstitutions();
}

void LoadApplicationFontsLocked()
{
    if (g_loaded || !QGuiApplication::instance())
        return;
    LoadFirstScreenFontsLocked();
    g_loaded = true;
    for (const FaceFile& face : kFaceFiles) {
        const auto range = g_loadedFiles.equal_range(QLatin1String(face.family));
        const bool loaded =
            std::any_of(range.first, range.second, [&](const auto& entry) { return entry.second == &face; });
        if (!loaded)
            LoadFace(face);
    }
    RegisterSubstitutions();
}

}  // namespace

void LoadFirstScreenFonts()
{
    const std::lock_guard lock(g_mutex);
    LoadFirstScreenFontsLocked();
}

void PrepareFirstScreenFonts()
{
    const std::lock_guard lock(g_mutex);
    PrepareFirstScreenFontsLocked();
}

void LoadApplicationFonts()
{
    const std::lock_guard lock(g_mutex);
    LoadApplicationFontsLocked();
}

QString SubstituteFontFamily(const QString& family)
{
    const std::lock_guard lock(g_mutex);
    const Substitution* s = Find(family);
    return s ? Resolve(*s) : family;
}

QStringList SubstitutedFontFamilies()
{
    QStringList names;
    for (const Substitution& s : Table())
        names << QLatin1String(s.family);
    return names;
}

std::vector<PageFontFace> PageFontFaces()
{
    const std::lock_guard lock(g_mutex);
    LoadApplicationFontsLocked();
    std::vector<PageFontFace> faces;
    for (const Substitution& s : Table()) {
        const QString face = Resolve(s);
        const auto range = g_loadedFiles.equal_range(face);
        for (auto it = range.first; it != range.second; ++it)
            faces.push_back(
                {QLatin1String(s.family), QLatin1String(it->second->path), it->second->bold, it->second->italic});
    }
    return faces;
}

}  // namespace platform::ui
