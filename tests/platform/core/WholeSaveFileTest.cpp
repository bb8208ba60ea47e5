#include "platform/core/WholeSaveFile.h"

#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Written past the file-size limit in every way a writer writes (one large
// write, a large one and then small ones that the file keeps in its buffer,
// only small ones), a file is never given its name: the earlier file stays
// as it was, the system's reason is told, and nothing is left beside it.
// Written up to the limit and no further, it is.
TEST(WholeSaveFileTest, AFileCutShortAnywhereKeepsTheEarlierOneAndSaysWhy)
{
    constexpr qint64 kLimit = 64 * 1024;
    struct Case {
        const char* name;
        QList<qint64> writes;
        bool fits;
    };
    const Case cases[] = {
        {"one write past the limit", {kLimit + 1}, false},
        {"a large write cut short, the rest buffered", {kLimit + 7000, 300, 22}, false},
        {"a large write that fits, small ones past the limit", {kLimit - 100, 80, 80}, false},
        {"only small writes, past the limit at commit", QList<qint64>(70, 1000), false},
        {"exactly the limit", {kLimit - 1000, 1000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("kept.bin"));
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();

        bool committed = false;
        QString reason;
        {
            const FileSizeLimit limit(kLimit);
            platform::WholeSaveFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            for (const qint64 size : c.writes)
                file.write(QByteArray(size, 'r'));
            committed = file.commit();
            reason = file.Reason();
        }
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        const QByteArray now = earlier.readAll();
        earlier.close();
        if (c.fits) {
            EXPECT_TRUE(committed);
            EXPECT_EQ(now.size(), kLimit);
        } else {
            EXPECT_FALSE(committed);
            EXPECT_EQ(reason, QStringLiteral("File too large"));
            EXPECT_EQ(now, QByteArray("earlier"));
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.bin")});
    }
}

}  // namespace
