/*
 * Checks which file a registered library path stands for and what the registry holds once the
 * paths have been rewritten. Five classes are registered, each path is resolved against the
 * program folder, and a single rewrite then runs over them all before the stored values are read
 * back. The program folder is shared state, so the fixture sets it before the test and clears it
 * afterwards.
 */
#include "platform/sys/ClassRegistry.h"

#include "platform/core/ComError.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/RegistryStore.h"
#include "support/TempRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::sys;

namespace {

// Reads the unnamed default value of InprocServer32 straight from the store, so the stored text is
// compared and not the path it resolves to. A key that won't open yields "<no key>", which equals
// no expected value and so fails the comparison.
QString LibraryOf(const QUuid& clsid)
{
    auto& store = CurrentRegistryStore();
    RegHandle key = 0;
    if (store.OpenKey(reg::HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + ClassIdText(clsid) + "\\InprocServer32",
                      reg::KeyQueryValue, &key) != 0)
        return QStringLiteral("<no key>");
    quint32 type = 0;
    QByteArray data;
    store.QueryValue(key, QString(), &type, &data);
    store.CloseKey(key);
    return RegistryStore::StringFromData(data);
}

class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty file will do, as no object is made from it.
        QFile own(QDir(folder.path()).filePath(QStringLiteral("libOwn.so")));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        SetProgramFolder(folder.path());
    }
    // Runs before the fixture's members are destroyed, so the program folder is cleared while the
    // temporary folder still exists.
    void TearDown() override { SetProgramFolder(QString()); }
    QString Own() const { return QDir(folder.path()).filePath(QStringLiteral("libOwn.so")); }

    testsupport::TempRegistry registry;
    QTemporaryDir folder;
};

// Registrations as a former build, a folder this one was copied from, this
// build and a library kept outside the folder wrote them: what each stands
// for, and what the start leaves of it.
TEST_F(ClassRegistryTest, ALibraryOfTheProgramFolderIsFoundThereAndRegisteredByItsName)
{
    // A fresh class id per case keeps the keys apart. A bare name resolves into the program folder
    // even without a file there: libMissing.so gives the folder's path plus that name.
    const struct {
        const char* progId;
        QUuid clsid;
        QString registered;
        QString loaded;  // the file the registration stands for
        QString afterStart;
    } cases[] = {
        {"Test.FormerFolder", QUuid::createUuid(), QStringLiteral("/gone/Railkeep/libOwn.so"), Own(), "libOwn.so"},
        {"Test.ThisFolder", QUuid::createUuid(), Own(), Own(), "libOwn.so"},
        {"Test.ByName", QUuid::createUuid(), QStringLiteral("libOwn.so"), Own(), "libOwn.so"},
        {"Test.Elsewhere", QUuid::createUuid(), QStringLiteral("/opt/other/libForeign.so"),
         QStringLiteral("/opt/other/libForeign.so"), "/opt/other/libForeign.so"},
        {"Test.MissingHere", QUuid::createUuid(), QStringLiteral("libMissing.so"),
         QDir(folder.path()).filePath(QStringLiteral("libMissing.so")), "libMissing.so"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(RegisterClass(QLatin1String(c.progId), c.clsid, c.registered, QLatin1String(c.progId)));
        EXPECT_EQ(RegisteredLibraryFile(c.registered), c.loaded) << c.progId;
    }
    RegisterLibrariesByFileName();
    for (const auto& c : cases)
        EXPECT_EQ(LibraryOf(c.clsid), c.afterStart) << c.progId;
    // A library named but missing from the folder cannot make an object.
    try {
        CreateObject(QStringLiteral("Test.MissingHere"));
        // Reached only if CreateObject returns; without it, a call that threw nothing would pass.
        ADD_FAILURE() << "made an object of a missing library";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), 429);
    }
}

}  // namespace
