// Shared main() of the test programs: a QApplication on the offscreen platform
// unless the environment chooses another, created only when tests run (ctest
// lists the tests first).
#include "platform/sys/WriteLimit.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// A window's request that reached the standby link while a main window was
// loaded (session/MainWindowLink.h): the test's program never installed the
// shell's link, and the request did nothing. The test that made it fails.
void FailOnUnlinkedRequests(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg && context.category && std::strcmp(context.category, "railkeep.mainwindowlink") == 0)
        ADD_FAILURE() << message.toStdString();
    g_previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    // As every program of the system does first: a write past a file-size
    // limit fails with "File too large" instead of ending the process.
    platform::sys::LetWritesPastTheFileSizeLimitFail();
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows that host web views start the web engine, which refuses its
    // sandbox to the superuser (containers run tests so): as the program does.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The collector's own folders stay untouched: what a test writes there
    // (a catalogue, the settings, the log) goes to a folder of the run's own.
    QTemporaryDir userFolders;
    if (!userFolders.isValid()) {
        std::fprintf(stderr, "no temporary folder for the user's folders\n");
        return 1;
    }
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        if (qEnvironmentVariableIsEmpty(variable))
            qputenv(variable, QFile::encodeName(userFolders.filePath(QString::fromLatin1(variable))));
    g_previousHandler = qInstallMessageHandler(FailOnUnlinkedRequests);
    QApplication app(argc, argv);
    // The controls behave as in the programs, whose mains install the same.
    platform::ui::InstallControlConventions();
    // The faces the programs draw with.
    platform::ui::LoadApplicationFonts();
    return RUN_ALL_TESTS();
}
