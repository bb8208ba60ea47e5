/*
 * Drives CRegistry against a store kept in a temporary folder, so that keys made by one test are
 * not seen by the next. The fixture points the store there through an environment variable; the
 * tests then write through CRegistry or straight into the store and read the result back. A
 * CRegistry object caches the values of its key, so a write shows only after Refresh. Failures are
 * looked for as a raised ComError, a false return or a message the scripted prompter expects. For
 * refused writes and deletions, a store that denies access takes the place of the usual one.
 */
#include "common/CRegistry.h"

#include "platform/core/ComError.h"
#include "platform/sys/RegistryStore.h"
#include "support/ScriptedPrompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::sys;

namespace {

qint16 At(int position) { return static_cast<qint16>(position); }
// GetValue and SetValue tell a position from a name by the type of the argument, so a position has
// to travel as a qint16; a plain int would be taken for a name.
QVariant Position(int position) { return QVariant::fromValue<qint16>(At(position)); }

class CRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv(kRegistryFolderVariable, dir.path().toLocal8Bit()); }
    void TearDown() override
    {
        // A RefusingStore lives in the body of its test and is gone by now, so the pointer to it
        // must be dropped before the next test reaches for the store.
        SetRegistryStore(nullptr);
        qunsetenv(kRegistryFolderVariable);
    }
    // Writes a value straight into the store.
    void Put(quint32 root, const QString& path, const QString& name, quint32 type, const QByteArray& data)
    {
        RegHandle h = 0;
        // CreateKey also opens a key that is already there, which lets several calls fill one key.
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(CurrentRegistryStore().CreateKey(root, path, 0x3F, &h, nullptr), 0);
        ASSERT_EQ(CurrentRegistryStore().SetValue(h, name, type, data), 0);
        CurrentRegistryStore().CloseKey(h);
    }
    QTemporaryDir dir;
};

TEST_F(CRegistryTest, CreatesReadsListsWritesAndDeletes)
{
    CRegistry reg;
    EXPECT_EQ(reg.Root(), CRegistry::HkeyLocalMachine);
    reg.SetKey(QStringLiteral("SOFTWARE\\QBRN\\R_K_Q"));  // made, as AutoCreate is on
    EXPECT_EQ(reg.ValueCount(), 0);
    EXPECT_TRUE(reg.SetValue(QStringLiteral("AppPath"), QStringLiteral("/opt/railkeep")));
    EXPECT_EQ(reg.GetValue(QStringLiteral("AppPath")), QString());  // the cache is read again only on Refresh
    reg.Refresh();
    EXPECT_EQ(reg.ValueCount(), 1);
    EXPECT_EQ(reg.GetValue(QStringLiteral("apppath")), QStringLiteral("/opt/railkeep"));
    EXPECT_EQ(reg.GetName(0), QStringLiteral("AppPath"));
    // Positions run from 0 to ValueCount() - 1. The one just past the end, 1 here, quietly gives
    // an empty string; one step further brings up a message, as
    // OutOfRangePositionAndValueCountWrite expects.
    EXPECT_EQ(reg.GetName(reg.ValueCount()), QString());
    EXPECT_EQ(reg.GetValue(Position(reg.ValueCount())), QString());
    EXPECT_EQ(reg.GetValue(Position(0)), QStringLiteral("/opt/railkeep"));
    EXPECT_EQ(reg.GetValue(0), QString());  // a 32-bit number is a name, not a position

    EXPECT_TRUE(reg.SetValue(Position(0), QStringLiteral("/srv/railkeep")));  // the name at position 0
    EXPECT_TRUE(reg.SetValue(Position(9), QStringLiteral("default")));  // outside: the unnamed value
    reg.Refresh();
    EXPECT_EQ(reg.GetValue(QStringLiteral("AppPath")), QStringLiteral("/srv/railkeep"));
    EXPECT_EQ(reg.GetValue(QString()), QStringLiteral("default"));

    CRegistry parent;
    parent.SetKey(QStringLiteral("SOFTWARE\\QBRN"));
    EXPECT_EQ(parent.SubKeyCount(), 1);
    EXPECT_EQ(parent.GetSubKey(0), QStringLiteral("R_K_Q"));
    EXPECT_EQ(parent.GetSubKey(parent.SubKeyCount()), QString());
    // Create returns -1 here and also when the write is refused (see
    // AFailedWriteSaysSoAndReturnsFalse), so the result proves nothing; reading the value back
    // after Refresh does. Create also moves the object on to the new sub-key.
    EXPECT_EQ(parent.Create(QStringLiteral("Extra"), QStringLiteral("Name"), QStringLiteral("Value")), -1);
    EXPECT_EQ(parent.Key(), QStringLiteral("SOFTWARE\\QBRN\\Extra"));
    parent.Refresh();
    EXPECT_EQ(parent.GetValue(QStringLiteral("Name")), QStringLiteral("Value"));

    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("AppPath")));
    // Unlike a write, a deletion shows at once, without Refresh.
    EXPECT_EQ(reg.GetValue(QStringLiteral("AppPath")), QString());
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("AppPath")));

    CRegistry software;
    software.SetKey(QStringLiteral("SOFTWARE"));
    EXPECT_TRUE(software.DeleteKey(QStringLiteral("QBRN")));  // the whole tree
    EXPECT_FALSE(software.DeleteKey(QStringLiteral("QBRN")));
    software.Refresh();
    EXPECT_EQ(software.SubKeyCount(), 0);
}

TEST_F(CRegistryTest, WithoutAutoCreateAMissingKeyRaisesAndRefreshForgetsWhatIsGone)
{
    CRegistry reg;
    reg.SetAutoCreate(false);
    try {
        reg.SetKey(QStringLiteral("SOFTWARE\\Missing"));
        ADD_FAILURE() << "no error";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(static_cast<quint32>(e.Number()), 0x80040201u);
        EXPECT_EQ(e.Source(), QStringLiteral("GetKeyInfo"));
        EXPECT_EQ(e.Description(), QStringLiteral("Unable to open Key"));
    }
    // The key's name is kept although opening it failed.
    EXPECT_EQ(reg.Key(), QStringLiteral("SOFTWARE\\Missing"));

    Put(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\K"), QStringLiteral("a"), reg::RegSz,
        RegistryStore::StringData(QStringLiteral("1")));
    Put(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\K"), QStringLiteral("n"), reg::RegDword,
        QByteArray(4, '\0'));
    Put(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\K"), QStringLiteral("b"), reg::RegSz,
        RegistryStore::StringData(QStringLiteral("2")));
    reg.SetKey(QStringLiteral("SOFTWARE\\K"));
    // The values are read in the order they were written: a, n, b. Reading ends at n, so only a
    // counts; sorted by name, b would come before n and the count would be 2.
    EXPECT_EQ(reg.ValueCount(), 1);  // the reading stops at the number
    EXPECT_EQ(reg.GetValue(QStringLiteral("b")), QString());
    CRegistry other;
    other.SetKey(QStringLiteral("SOFTWARE\\K"));
    EXPECT_TRUE(other.DeleteValue(QStringLiteral("a")));
    // The other object's deletion is unknown to this one until Refresh. Reading then meets n first
    // and ends at once, so the count is 0 although b is still stored.
    reg.Refresh();
    EXPECT_EQ(reg.ValueCount(), 0);
}

TEST_F(CRegistryTest, OutOfRangePositionAndValueCountWrite)
{
    CRegistry reg;
    reg.SetKey(QStringLiteral("SOFTWARE\\Railkeep"));
    {
        testsupport::ScriptedPrompter prompter;
        prompter.Expect(QStringLiteral("RailkeepTools"), QStringLiteral("Subscript out of range"));
        // The new key holds no values, so this asks for position 1, one beyond the position that
        // is still answered quietly.
        EXPECT_EQ(reg.GetValue(Position(reg.ValueCount() + 1)), QString());
    }
    try {
        reg.SetValueCount(3);
        ADD_FAILURE() << "no error";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(static_cast<quint32>(e.Number()), 0x80040207u);
        EXPECT_EQ(e.Source(), QStringLiteral("CRegistry.Let ValueCount"));
    }
}

// A store that refuses some writes, as a key without write access would.
class RefusingStore : public RegistryStore {
public:
    // Refuses every value, whatever the key; creating keys is not overridden and still works.
    long SetValue(RegHandle, const QString&, quint32, const QByteArray&) override { return reg::AccessDenied; }
    // Refuses only the sub-key Locked. A caller that keeps retrying the first sub-key it finds
    // would never end, so after 100 calls, refused or not, the test is marked failed and the key
    // is really deleted.
    long DeleteKey(RegHandle key, const QString& subKey) override
    {
        ++deleteCalls;
        if (subKey == QLatin1String("Locked")) {
            if (deleteCalls > 100) {
                ADD_FAILURE() << "the same sub-key is deleted again and again";
                return RegistryStore::DeleteKey(key, subKey);  // ends the loop
            }
            return reg::AccessDenied;
        }
        return RegistryStore::DeleteKey(key, subKey);
    }
    int deleteCalls = 0;
};

TEST_F(CRegistryTest, AFailedWriteSaysSoAndReturnsFalse)
{
    CRegistry reg;
    reg.SetKey(QStringLiteral("SOFTWARE\\Railkeep"));
    RefusingStore store;
    SetRegistryStore(&store);
    testsupport::ScriptedPrompter prompter;
    prompter.Expect(QStringLiteral("RailkeepTools"), QStringLiteral("Darn!!  Couldn't write new value."));
    EXPECT_FALSE(reg.SetValue(QStringLiteral("AppPath"), QStringLiteral("/x")));
    // One refused write inside Create brings two messages, SetValue's own and then Create's, and
    // they are expected in that order.
    prompter.Expect(QStringLiteral("RailkeepTools"), QStringLiteral("Darn!!  Couldn't write new value."))
        .Expect(QStringLiteral("RailkeepTools"), QStringLiteral("Could not set value"));
    EXPECT_EQ(reg.Create(QStringLiteral("Sub"), QStringLiteral("n"), QStringLiteral("v")), -1);
}

TEST_F(CRegistryTest, DeleteKeyGivesUpOnASubKeyThatStays)
{
    CRegistry tree;
    tree.SetKey(QStringLiteral("SOFTWARE\\Tree\\Locked\\Leaf"));
    tree.SetKey(QStringLiteral("SOFTWARE\\Tree\\Open"));
    RefusingStore store;
    SetRegistryStore(&store);
    CRegistry software;
    software.SetKey(QStringLiteral("SOFTWARE"));
    EXPECT_FALSE(software.DeleteKey(QStringLiteral("Tree")));
    // The tree has four keys (Tree, Locked, Leaf, Open), so one attempt at each stays well below
    // 10, while a loop of retries does not.
    EXPECT_LT(store.deleteCalls, 10);
    // After giving up half-way the object must still stand on its own key, or later calls would
    // work on another one.
    EXPECT_EQ(software.Key(), QStringLiteral("SOFTWARE"));
    // The check below goes through the usual store again. Had the deletion gone on past Locked,
    // Open would be missing and the count would be 1.
    SetRegistryStore(nullptr);
    tree.SetKey(QStringLiteral("SOFTWARE\\Tree"));
    EXPECT_EQ(tree.SubKeyCount(), 2);  // nothing after the refusal was touched
}

TEST_F(CRegistryTest, CustomDateFormatWidensTheYear)
{
    // A run of y of any length, one to four here, becomes YYYY and the other letters turn to
    // capitals; a format without a year gains none.
    const struct {
        const char* stored;
        const char* widened;
    } cases[] = {{"dd/MM/yy", "DD/MM/YYYY"},
                 {"yyyy-MM-dd", "YYYY-MM-DD"},
                 {"d/M/yyy", "D/M/YYYY"},
                 {"d.M.y", "D.M.YYYY"},
                 {"d/M", "D/M"}};
    for (const auto& c : cases) {
        Put(reg::HKEY_CURRENT_USER, QStringLiteral("Control Panel\\International"), QStringLiteral("sShortDate"),
            reg::RegSz, RegistryStore::StringData(QLatin1String(c.stored)));
        // No key or root is set, and the root starts as HkeyLocalMachine, so CustomDateFormat has
        // to find the current user's setting by itself. A new object each turn keeps the previous
        // case's cache out.
        CRegistry reg;
        EXPECT_EQ(reg.CustomDateFormat().toStdString(), c.widened) << c.stored;
    }
}

}  // namespace
