/*
 * Lists the library's classes and gives the platform's LibraryExports what it needs to create
 * them. Classes() holds names, identifiers and sharing flags; on its first call Exports() walks
 * that list and joins each entry by name to a maker, which either creates a new object or returns
 * the shared one. A class therefore has to be entered in both tables under the same spelling.
 */
#include "tools/RailkeepTools.h"

#include "tools/CBlobHandling.h"
#include "tools/CVZGenericBox.h"
#include "tools/CVZInputBox.h"
#include "tools/CVZProgressBar.h"
#include "tools/FileUtils.h"
#include "tools/FormUtils.h"
#include "tools/TextList.h"

#include "common/CRegistry.h"
#include "platform/sys/LibraryExports.h"

#include <QHash>
#include <functional>

using namespace platform::sys;

namespace RailkeepTools {

// The sharing flag here has a twin in the makers table of Exports(), and that twin is the one
// handed to LibraryExports; the two have to agree.
const QList<ClassInfo>& Classes()
{
    static const QList<ClassInfo> classes{
        {"TextList", QUuid(QStringLiteral("{4F7001F5-B6E2-46CC-9E56-860080022F08}")), false},
        {"FileUtils", QUuid(QStringLiteral("{204C35BB-F788-4FE8-BEB1-487E1C76CD53}")), true},
        {"CVZGenericBox", QUuid(QStringLiteral("{205EA209-08DA-451C-8E19-6867F3C515CE}")), true},
        {"CVZInputBox", QUuid(QStringLiteral("{3D1094F6-1A06-4221-A5FE-05EFD1236314}")), true},
        {"FormUtils", QUuid(QStringLiteral("{A6D83C1B-08BA-46EA-913B-7C8A32FADAAB}")), true},
        {"CVZProgressBar", QUuid(QStringLiteral("{C833E956-84B1-4AF2-9E34-C63EC95CDCEF}")), false},
        {"CRegistry", QUuid(QStringLiteral("{5161253E-CC39-451A-91A5-54D48A2E4931}")), false,
         "A Class that will handle the complexities of the Windows Regostry"},
        {"CBlobHandling", QUuid(QStringLiteral("{DB5929EB-80EC-4499-ADC1-50CEA4D7EFAC}")), true},
    };
    return classes;
}

QString ProgId(const ClassInfo& c) { return QStringLiteral("RailkeepTools.") + QLatin1String(c.name); }

QString Description(const ClassInfo& c) { return QLatin1String(c.description ? c.description : c.name); }

}  // namespace RailkeepTools

namespace {

// Objects made here get no QObject parent, so no object tree will delete them.
template <typename T>
std::function<QObject*()> MakeNew()
{
    return [] { return new T(); };
}
// Instance() runs when the maker is called, so building the table creates no shared object.
template <typename T>
std::function<QObject*()> MakeShared()
{
    return [] { return &T::Instance(); };
}

// Made once and kept to the end of the process: objects handed out may be
// released after the library's statics are gone.
LibraryExports& Exports()
{
    static LibraryExports& exports = *new LibraryExports([] {
        const QHash<QString, std::pair<std::function<QObject*()>, bool>> makers{
            {QStringLiteral("TextList"), {MakeNew<TextList>(), false}},
            {QStringLiteral("FileUtils"), {MakeShared<FileUtils>(), true}},
            {QStringLiteral("CVZGenericBox"), {MakeShared<CVZGenericBox>(), true}},
            {QStringLiteral("CVZInputBox"), {MakeShared<CVZInputBox>(), true}},
            {QStringLiteral("FormUtils"), {MakeShared<FormUtils>(), true}},
            {QStringLiteral("CVZProgressBar"), {MakeNew<CVZProgressBar>(), false}},
            {QStringLiteral("CRegistry"), {MakeNew<CRegistry>(), false}},
            {QStringLiteral("CBlobHandling"), {MakeShared<CBlobHandling>(), true}},
        };
        std::vector<LibraryExports::Class> classes;
        for (const auto& c : RailkeepTools::Classes()) {
            // A name without an entry in makers would give an empty function and false. The
            // reference keeps the returned temporary alive until the end of the loop body.
            const auto& maker = makers.value(QLatin1String(c.name));
            classes.push_back(
                {RailkeepTools::ProgId(c), c.clsid, RailkeepTools::Description(c), maker.first, maker.second});
        }
        return classes;
    }());
    return exports;
}

}  // namespace

RAILKEEP_LIBRARY_EXPORTS
