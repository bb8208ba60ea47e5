/*
 * Checks the tools library as a registered server, from outside and from within. Two tests look at
 * what the build laid out: the symbols the library file exports and the registry file beside it.
 * The others call the Dll entry points in-process: DllRegisterServer fills the current registry
 * store, CreateObject then finds classes through it, and DllUnregisterServer takes them away.
 * Those tests declare a TempRegistry before registering, because the registrations last beyond the
 * call that writes them.
 */
#include "support/TempRegistry.h"
#include "tools/RailkeepTools.h"
#include "tools/TextList.h"

#include "platform/core/ComError.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/RegistryStore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef RAILKEEP_PROGRAM_DIR
#error RAILKEEP_PROGRAM_DIR must name the laid-out program folder
#endif

namespace {

using testsupport::TempRegistry;

TEST(RailkeepToolsServerTest, LibraryExportsTheFourFunctions)
{
    QProcess nm;
    // Only dynamic, defined symbols are listed, which is what another program could link to or
    // look up by name.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(RAILKEEP_PROGRAM_DIR "/libRailkeepTools.so")});
    ASSERT_TRUE(nm.waitForFinished(30000));
    const QString symbols = QString::fromLocal8Bit(nm.readAllStandardOutput());
    // " T " marks a global symbol in the code section. The name must follow it directly, so a C++
    // function with a mangled name (beginning _Z) would not match; the entry points need C
    // linkage.
    for (const char* name : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
        EXPECT_TRUE(symbols.contains(QStringLiteral(" T ") + QLatin1String(name))) << name;
    // The title bar and the registry class compiled in stay private to the library.
    EXPECT_FALSE(symbols.contains(QLatin1String("uscTitleBar")));
    // A mangled name still contains the class name as plain text, so a substring search finds any
    // exported member. The positive checks above keep this from passing on empty output.
    EXPECT_FALSE(symbols.contains(QLatin1String("CRegistry")));
}

TEST(RailkeepToolsServerTest, RegisteredClassesAreCreatedByProgrammaticIdentifier)
{
    TempRegistry registry;
    // Creation must fail first, or the successes below would not prove that registration made them
    // possible.
    EXPECT_THROW(platform::sys::CreateObject(QStringLiteral("RailkeepTools.TextList")), platform::ComError);
    ASSERT_EQ(DllRegisterServer(), 0);
    for (const auto& c : RailkeepTools::Classes()) {
        const std::shared_ptr<QObject> object = platform::sys::CreateObject(RailkeepTools::ProgId(c));
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_STREQ(object->metaObject()->className(), c.name);
        // 1 (S_FALSE) means the library is still in use: object is alive here and is released at
        // the end of each pass.
        EXPECT_EQ(DllCanUnloadNow(), 1);
    }
    // Every object of the loop is released by now, so the answer turns to 0 (S_OK). An object kept
    // anywhere would hold it at 1.
    EXPECT_EQ(DllCanUnloadNow(), 0);
    // An application object is one instance; other classes are made new each time.
    EXPECT_EQ(platform::sys::CreateObject(QStringLiteral("RailkeepTools.CVZGenericBox")).get(),
              platform::sys::CreateObject(QStringLiteral("RailkeepTools.CVZGenericBox")).get());
    // The lower-case identifier shows that look-up ignores case. Holding list also keeps its
    // address taken, so the comparison below cannot meet a new object at a reused address.
    auto list = platform::sys::CreateObject(QStringLiteral("railkeeptools.textlist"));
    EXPECT_NE(list.get(), platform::sys::CreateObject(QStringLiteral("RailkeepTools.TextList")).get());
    ASSERT_NE(qobject_cast<TextList*>(list.get()), nullptr);

    ASSERT_EQ(DllUnregisterServer(), 0);
    EXPECT_THROW(platform::sys::CreateObject(QStringLiteral("RailkeepTools.TextList")), platform::ComError);
}

TEST(RailkeepToolsServerTest, RegistryClassIsRegisteredWithItsDescription)
{
    TempRegistry registry;
    ASSERT_EQ(DllRegisterServer(), 0);
    // Answers the text stored under a class's CLSID key. A missing key gives "<no key>", so it
    // cannot be mistaken for an empty description.
    auto description = [](const QUuid& clsid) {
        auto& store = platform::sys::CurrentRegistryStore();
        platform::sys::RegHandle key = 0;
        if (store.OpenKey(platform::sys::reg::HKEY_CLASSES_ROOT,
                          QStringLiteral("CLSID\\") + platform::sys::ClassIdText(clsid),
                          platform::sys::reg::KeyQueryValue, &key) != 0)
            return QStringLiteral("<no key>");
        quint32 type = 0;
        QByteArray data;
        store.QueryValue(key, QString(), &type, &data);
        store.CloseKey(key);
        return platform::sys::RegistryStore::StringFromData(data);
    };
    for (const auto& c : RailkeepTools::Classes())
        EXPECT_EQ(description(c.clsid),
                  QLatin1String(c.name) == QLatin1String("CRegistry")
                      ? QStringLiteral("A Class that will handle the complexities of the Windows Regostry")
                      : QLatin1String(c.name))
            << c.name;
}

TEST(RailkeepToolsServerTest, UnknownIdentifiersFailWithError429)
{
    TempRegistry registry;
    ASSERT_EQ(DllRegisterServer(), 0);
    // "CLSID" is a key that does exist under HKEY_CLASSES_ROOT but is no programmatic identifier,
    // so finding a key of that name must not be enough.
    for (const QString& id : {QStringLiteral("RailkeepTools.Nothing"), QString(), QStringLiteral("CLSID")}) {
        try {
            platform::sys::CreateObject(id);
            ADD_FAILURE() << "made " << id.toStdString();
        } catch (const platform::ComError& e) {
            EXPECT_EQ(e.Number(), 429);
        }
    }
    // Starts as a non-null marker that is never dereferenced, so the null below proves that the
    // failing call cleared it.
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_NE(DllGetClassObject("{00000000-0000-0000-0000-000000000000}", platform::sys::kClassFactoryIid, &factory),
              0);
    EXPECT_EQ(factory, nullptr);
}

TEST(RailkeepToolsServerTest, BuildRegisteredTheLibraryInTheProgramFolder)
{
    // Reads the laid-out program folder's registry; writes nothing.
    const QString file = QStringLiteral(RAILKEEP_PROGRAM_DIR "/Registry/HKEY_CLASSES_ROOT.json");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    // Searched as raw bytes, not parsed: the test asks only that both names occur, not where.
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("RailkeepTools.CVZGenericBox"));
    EXPECT_TRUE(text.contains("libRailkeepTools.so"));
}

}  // namespace
