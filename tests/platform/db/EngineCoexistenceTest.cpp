// The encrypted engine and the plain SQLite library that the web engine loads
// live side by side in one process without binding to each other's symbols.
#include "platform/db/Connection.h"
#include "platform/db/DatabaseFile.h"

#include "platform/html/PageView.h"
#include "support/Waits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace platform::db;

TEST(EngineCoexistenceTest, CipherAnswersWithWebEngineAndPlainSqliteLoaded)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine as the program loads it: from its module, with the
    // first page shown.
    QTemporaryDir pages;
    const QString page = pages.filePath(QStringLiteral("hello.htm"));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p>hello</p></body></html>");
    }
    platform::html::Browser browser;
    platform::html::PageView view(&browser);
    view.resize(320, 240);
    browser.NavigateToFile(page);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, testsupport::kPatience));
    EXPECT_NO_THROW(view.WaitUntilShown(testsupport::kPatience));
    EXPECT_NE(platform::html::TheEngine(), nullptr);

    // The plain library, loaded globally as a plug-in of the web engine would.
    void* plain = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(plain, nullptr) << dlerror();
    auto plainVersion = reinterpret_cast<const char* (*)()>(dlsym(plain, "sqlite3_libversion"));
    ASSERT_NE(plainVersion, nullptr);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.tda"));
    CreateDatabaseFile(path, QStringLiteral("pw123456"), QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY);"));
    for (int i = 0; i < 3; ++i) {
        auto cn = OpenDatabaseFile(path, QStringLiteral("pw123456"));
        EXPECT_FALSE(cn->CipherVersion().isEmpty());
        const QString engineVersion = cn->Scalar(QStringLiteral("SELECT sqlite_version()")).toString();
        EXPECT_NE(engineVersion, QString::fromLatin1(plainVersion()));
        cn->Execute(QStringLiteral("INSERT INTO T DEFAULT VALUES"));
        EXPECT_EQ(cn->Scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), i + 1);
    }
}
