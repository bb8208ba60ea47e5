/*
 * Checks a library's class exports from the caller's side: fetching class factories, asking
 * whether the library may be unloaded, and registering and removing its classes. Two classes serve
 * the tests, one whose maker returns a new object and one whose maker hands out a single static
 * object. GetClassObject yields a factory, the factory creates instances, and the instances still
 * in use decide what CanUnloadNow answers. Registration goes in through the exports and is read
 * back with ClassesRootText from the current registry store.
 */
#include "platform/sys/LibraryExports.h"

#include "platform/sys/ClassRegistry.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/RegistryStore.h"
#include "support/TempRegistry.h"

#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace platform::sys;

namespace {

const QUuid kMadeId(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
const QUuid kSharedId(QStringLiteral("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"));

// One function-local static, so its address is the same on every call; it is not on the heap and
// must not be deleted by whoever uses it.
QObject& SharedObject()
{
    static QObject object;
    return object;
}

// Only the address matters: it lies in this test executable, so that is the file Register has to
// find.
void MarkerInThisProgram() { }

// The default value of a key under HKEY_CLASSES_ROOT; "<no key>" when it is missing.
QString ClassesRootText(const QString& path)
{
    auto& store = CurrentRegistryStore();
    RegHandle key = 0;
    if (store.OpenKey(reg::HKEY_CLASSES_ROOT, path, reg::KeyQueryValue, &key) != 0)
        return QStringLiteral("<no key>");
    quint32 type = 0;
    QByteArray data;
    store.QueryValue(key, QString(), &type, &data);
    store.CloseKey(key);
    return RegistryStore::StringFromData(data);
}

class LibraryExportsTest : public ::testing::Test {
protected:
    testsupport::TempRegistry registry;
    // The trailing true marks the second class as shared, which keeps its object from being
    // deleted when a user lets go.
    LibraryExports exports{{
        {QStringLiteral("Test.Made"), kMadeId, QStringLiteral("Made"), [] { return new QObject(); }},
        {QStringLiteral("Test.Shared"), kSharedId, QStringLiteral("Shared"), [] { return &SharedObject(); }, true},
    }};
};

TEST_F(LibraryExportsTest, ClassObjectAnswersForEachRequest)
{
    const QByteArray made = ClassIdText(kMadeId).toLower().toLatin1();  // identifiers compare without case
    const QByteArray unknown("{00000000-0000-0000-0000-000000000000}");
    const struct {
        const char* clsid;
        const char* iid;
        long answer;
    } cases[] = {
        {made.constData(), kClassFactoryIid, hresult::S_OK},
        {made.constData(), "{00000000-0000-0000-C000-000000000046}", hresult::E_NOINTERFACE},
        {unknown.constData(), kClassFactoryIid, hresult::CLASS_E_CLASSNOTAVAILABLE},
        {nullptr, kClassFactoryIid, hresult::E_POINTER},
        {made.constData(), nullptr, hresult::E_POINTER},
    };
    for (const auto& c : cases) {
        // Starts non-null, so the null expected after a refusal shows that GetClassObject cleared
        // it.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(exports.GetClassObject(c.clsid, c.iid, &object), c.answer) << (c.clsid ? c.clsid : "null");
        EXPECT_EQ(object != nullptr, c.answer == hresult::S_OK);
    }
    EXPECT_EQ(exports.GetClassObject(made.constData(), kClassFactoryIid, nullptr), hresult::E_POINTER);
}

TEST_F(LibraryExportsTest, ObjectsInUseHoldTheLibraryAndSharedOnesSurviveTheirUsers)
{
    void* made = nullptr;
    void* shared = nullptr;
    ASSERT_EQ(exports.GetClassObject(ClassIdText(kMadeId).toLatin1().constData(), kClassFactoryIid, &made), 0);
    ASSERT_EQ(exports.GetClassObject(ClassIdText(kSharedId).toLatin1().constData(), kClassFactoryIid, &shared), 0);
    // Two factories are held here, yet the library may go: factories alone do not count as use.
    EXPECT_EQ(exports.CanUnloadNow(), hresult::S_OK);
    {
        auto one = static_cast<ClassFactory*>(made)->CreateInstance();
        auto two = static_cast<ClassFactory*>(shared)->CreateInstance();
        EXPECT_EQ(two.get(), &SharedObject());
        EXPECT_EQ(exports.CanUnloadNow(), hresult::S_FALSE);
        // One of two instances is gone, so the shared one alone still holds the library until the
        // scope ends.
        one.reset();
        EXPECT_EQ(exports.CanUnloadNow(), hresult::S_FALSE);
    }
    EXPECT_EQ(exports.CanUnloadNow(), hresult::S_OK);
    EXPECT_EQ(SharedObject().objectName(), QString());  // still alive: not deleted by its user
}

TEST_F(LibraryExportsTest, RegistersEveryClassAgainstTheFileThatHoldsTheMarker)
{
    // The file is named by its name when it lies in the program folder, by
    // its full path when the program folder is another.
    const void* marker = reinterpret_cast<const void*>(&MarkerInThisProgram);
    const QFileInfo file(ModuleFileOf(marker));
    QTemporaryDir elsewhere;
    // The first pass expects the bare file name, the second the absolute path, since the temporary
    // folder does not hold the executable.
    for (const auto& [folder, registered] :
         {std::pair{file.absolutePath(), file.fileName()}, std::pair{elsewhere.path(), file.absoluteFilePath()}}) {
        SetProgramFolder(folder);
        ASSERT_EQ(exports.Register(marker), hresult::S_OK);
        SetProgramFolder(QString());
        for (const auto& [progId, clsid, description] :
             {std::tuple{"Test.Made", kMadeId, "Made"}, std::tuple{"Test.Shared", kSharedId, "Shared"}}) {
            const QString key = QStringLiteral("CLSID\\") + ClassIdText(clsid);
            EXPECT_EQ(ClassesRootText(QLatin1String(progId) + QStringLiteral("\\CLSID")), ClassIdText(clsid));
            EXPECT_EQ(ClassesRootText(key), QLatin1String(description));
            EXPECT_EQ(ClassesRootText(key + QStringLiteral("\\InprocServer32")).toStdString(),
                      registered.toStdString());
        }
        // Removing the classes inside the loop means the second pass cannot succeed on keys left
        // by the first.
        EXPECT_EQ(exports.Unregister(), hresult::S_OK);
        EXPECT_EQ(ClassesRootText(QStringLiteral("Test.Made\\CLSID")), QStringLiteral("<no key>"));
    }
}

}  // namespace
