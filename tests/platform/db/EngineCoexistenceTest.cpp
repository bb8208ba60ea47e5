// The encrypted engine and the plain SQLite library that the web engine loads
// live side by side in one process without binding to each other's symbols.
#include "platform/db/Connection.h"
#include "platform/db/DatabaseFile.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace platform::db;

TEST(EngineCoexistenceTest, CipherAnswersWithWebEngineAndPlainSqliteLoaded)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QWebEngineView view;
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) {
        loaded = ok;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    view.setHtml(QStringLiteral("<p>hello</p>"));
    loop.exec();
    EXPECT_TRUE(loaded);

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
