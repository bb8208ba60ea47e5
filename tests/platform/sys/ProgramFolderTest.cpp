// Reading a setting of the program folder's configuration file whole.
#include "platform/sys/ProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::sys::ReadSettingWhole;

TEST(ProgramFolderTest, ASettingIsReadWholeFromItsOwnSection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Railkeep.conf"));
    QFile conf(file);
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The Password line is split at its first equals sign, giving "a,b;c=d": later separators stay
    // and the outer blanks go. Quotes keep the blanks inside them, and their backslash escapes are
    // undone. The backup section has padded brackets and CRLF endings, neither of which may reach
    // the name or value.
    conf.write("Loose=before any section\n"
               "[Database]\n"
               "; Password=commented out\n"
               "# Password=commented out\n"
               "Password = a,b;c=d \n"
               "Password=the second is never read\n"
               "Quoted=\" in \\\"quotes\\\" and \\\\ \"\n"
               "Empty=\n"
               "NoValue\n"
               "[ backup ]\r\n"
               "VolumeSize=1440\r\n"
               "[General]\n"
               "Late=in General\n");
    // Closing flushes the text to disk before the reader opens the file by name.
    conf.close();

    // "Empty=" is found with an empty value, while "NoValue", lacking an equals sign, is not
    // found.
    struct Case {
        const char* key;
        const char* value;
        bool found;
    } cases[] = {
        {"Database/Password", "a,b;c=d", true},
        {"DATABASE/password", "a,b;c=d", true},
        {"Database/Quoted", " in \"quotes\" and \\ ", true},
        {"Database/Empty", "", true},
        {"Database/NoValue", "", false},
        {"Database/Loose", "", false},
        {"Backup/VolumeSize", "1440", true},
        {"Loose", "before any section", true},
        {"General/Late", "in General", true},
        {"Database/Missing", "", false},
        {"Missing/Password", "", false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected result, so a call that left it untouched would
        // fail.
        bool found = !c.found;
        EXPECT_EQ(ReadSettingWhole(file, QLatin1String(c.key), &found), QString::fromUtf8(c.value)) << c.key;
        EXPECT_EQ(found, c.found) << c.key;
    }
    bool found = true;
    EXPECT_EQ(ReadSettingWhole(dir.filePath(QStringLiteral("none.conf")), QStringLiteral("Database/Password"), &found),
              QString());
    EXPECT_FALSE(found);
}
