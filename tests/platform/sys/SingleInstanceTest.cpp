#include "platform/sys/SingleInstance.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::sys::SingleInstance;

TEST(SingleInstanceTest, OneHolderAtATimeAndALockLeftByADeadProcessIsTakenOver)
{
    QTemporaryDir folder;
    {
        SingleInstance first(QStringLiteral("RailkeepProbe"), folder.path());
        ASSERT_TRUE(first.IsFirst());
        SingleInstance second(QStringLiteral("RailkeepProbe"), folder.path());
        EXPECT_FALSE(second.IsFirst());
    }
    // Released with its holder.
    EXPECT_TRUE(SingleInstance(QStringLiteral("RailkeepProbe"), folder.path()).IsFirst());

    // A process killed between making its lock file and writing its name
    // into it leaves an empty file; it must not keep the program out for good.
    const QString path = SingleInstance::LockPath(QStringLiteral("RailkeepProbe"), folder.path());
    {
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    SingleInstance after(QStringLiteral("RailkeepProbe"), folder.path());
    EXPECT_TRUE(after.IsFirst());
    EXPECT_FALSE(SingleInstance(QStringLiteral("RailkeepProbe"), folder.path()).IsFirst());
}
