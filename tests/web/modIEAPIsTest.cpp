/*
 * Checks how modIEAPIs reads the typed-address history and the browser's home and search pages
 * from the registry. The history tests store numbered values url0, url1 and so on through the
 * fixture's Set, then compare the whole list that TypedUrlHistory returns. Together they fix where
 * reading starts, where it stops and which value types count.
 */
#include "web/modIEAPIs.h"

#include "platform/sys/RegistryStore.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

using namespace platform::sys;

namespace {

class TypedUrlsTest : public ::testing::Test {
protected:
    // Values of the history by name; a value of another type where asked.
    void Set(const QString& name, const QString& text, quint32 type = reg::RegSz)
    {
        RegHandle key = 0;
        quint32 disposition = 0;
        // Every call creates the key anew, which must keep the values already there, as the tests
        // build the history up one by one.
        ASSERT_EQ(store.CreateKey(reg::HKEY_CURRENT_USER, QString::fromLatin1(modIEAPIs::kTypedUrlsKey), 0x3F, &key,
                                  &disposition),
                  reg::Success);
        // The data is encoded as text whatever the type, so a value of another type differs by its
        // type alone.
        ASSERT_EQ(store.SetValue(key, name, type, RegistryStore::StringData(text)), reg::Success);
        store.CloseKey(key);
    }
    // Declared before store, so it is set up first and taken down last.
    testsupport::TempRegistry registry;
    RegistryStore store;
};

}  // namespace

TEST_F(TypedUrlsTest, AMissingFirstValueIsSkippedALaterGapEndsTheHistory)
{
    EXPECT_TRUE(modIEAPIs::TypedUrlHistory().isEmpty());
    Set("url1", "http://one/");
    Set("url2", "http://two/");
    Set("url3", "http://three/");
    EXPECT_EQ(modIEAPIs::TypedUrlHistory(), (QStringList{"http://one/", "http://two/", "http://three/"}));
    Set("url0", "http://zero/");
    Set("url5", "http://five/");
    // url0 now leads the list, and the missing url4 ends it before url5 is reached.
    EXPECT_EQ(modIEAPIs::TypedUrlHistory(),
              (QStringList{"http://zero/", "http://one/", "http://two/", "http://three/"}));
}

TEST_F(TypedUrlsTest, AGapAtOneEndsTheHistoryAfterZero)
{
    Set("url0", "http://zero/");
    Set("url2", "http://two/");
    // Only a missing url0 is passed over; without url1, url2 is not reached.
    EXPECT_EQ(modIEAPIs::TypedUrlHistory(), (QStringList{"http://zero/"}));
}

TEST_F(TypedUrlsTest, AValueOfAnotherTypeCountsAsMissing)
{
    Set("url0", "%HOME%", reg::RegExpandSz);
    Set("url1", "http://one/");
    Set("url2", "http://two/", reg::RegBinary);
    Set("url3", "http://three/");
    // The expandable url0 is skipped like a missing one, and the binary url2 makes a gap that
    // hides url3.
    EXPECT_EQ(modIEAPIs::TypedUrlHistory(), (QStringList{"http://one/"}));
    EXPECT_FALSE(
        modIEAPIs::GetRegistryString(reg::HKEY_CURRENT_USER, QString::fromLatin1(modIEAPIs::kTypedUrlsKey), "url2")
            .isValid());
}

TEST_F(TypedUrlsTest, TheBrowserPagesHaveDefaultsUntilSet)
{
    EXPECT_EQ(modIEAPIs::HomePage(), "about:blank");
    EXPECT_FALSE(modIEAPIs::SearchPage().isEmpty());
    ASSERT_TRUE(modIEAPIs::SetBrowserPages("http://home.example/", "http://search.example/"));
    EXPECT_EQ(modIEAPIs::HomePage(), "http://home.example/");
    EXPECT_EQ(modIEAPIs::SearchPage(), "http://search.example/");
}
