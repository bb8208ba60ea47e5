// The desktop's association of a file with a program, as the launcher asks
// the desktop for it (xdg-mime) in a desktop configuration of the test's own.
#include "platform/sys/Launcher.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(LauncherTest, AFileHasAProgramOnlyWhenTheDesktopAssociatesOneWithItsType)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("media/Horn.WAV"));
    Write(sound, QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
    const QString blob = dir.filePath(QStringLiteral("media/blob.xyz"));
    Write(blob, QByteArray("\x00\x01\x02\x03\xfe\xff", 6));
    const QString soundType = QMimeDatabase().mimeTypeForFile(sound).name();
    ASSERT_FALSE(soundType.isEmpty());

    Write(dir.filePath(QStringLiteral("config/mimeapps.list")),
          QStringLiteral("[Default Applications]\n%1=railkeep-player.desktop\n").arg(soundType).toUtf8());
    Write(dir.filePath(QStringLiteral("data/applications/railkeep-player.desktop")),
          QStringLiteral("[Desktop Entry]\nType=Application\nName=Player\nExec=true %f\nMimeType=%1;\n")
              .arg(soundType)
              .toUtf8());
    ScopedEnv config("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    ScopedEnv configDirs("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());
    ScopedEnv data("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    ScopedEnv dataDirs("XDG_DATA_DIRS",
                       (dir.filePath(QStringLiteral("data")) + QStringLiteral(":/usr/share")).toUtf8());

    EXPECT_EQ(platform::sys::DesktopDefaultFor(soundType), QStringLiteral("railkeep-player.desktop"));
    EXPECT_EQ(platform::sys::CurrentLauncher().AssociatedProgram(sound), QStringLiteral("railkeep-player.desktop"));
    EXPECT_EQ(platform::sys::CurrentLauncher().AssociatedProgram(blob), QString());
    EXPECT_EQ(platform::sys::DesktopDefaultFor(QStringLiteral("application/x-railkeep-nothing")), QString());
}

// Opening a document: taken only when the desktop's opener takes it.
class OpenDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { path = qgetenv("PATH"); }
    void TearDown() override { qputenv("PATH", path); }
    // An opener on its own PATH that ends with the given status.
    void Opener(int status)
    {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1\"\nexit %2\n")
                         .arg(bin.filePath(QStringLiteral("asked")))
                         .arg(status)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.path().toUtf8());
    }
    QString Asked()
    {
        QFile asked(bin.filePath(QStringLiteral("asked")));
        return asked.open(QIODevice::ReadOnly) ? QString::fromUtf8(asked.readAll()).trimmed() : QString();
    }

    QByteArray path;
    QTemporaryDir bin;
};

TEST_F(OpenDocumentTest, ADocumentIsTakenOnlyWhenTheOpenerTakesIt)
{
    auto& launcher = platform::sys::CurrentLauncher();
    const QString page = QStringLiteral("file:///opt/railkeep/Help/Rail keeper's.html");

    Opener(0);
    EXPECT_TRUE(launcher.OpenDocument(page));
    EXPECT_EQ(Asked(), page);  // one argument, as given

    // xdg-open's answer when no program takes the document.
    Opener(3);
    EXPECT_FALSE(launcher.OpenDocument(page));

    // No opener at all.
    QFile::remove(bin.filePath(QStringLiteral("xdg-open")));
    EXPECT_FALSE(launcher.OpenDocument(page));
}

}  // namespace
