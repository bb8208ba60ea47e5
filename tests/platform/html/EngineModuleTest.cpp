// The web engine as the program gets it: this test program links no part of
// the engine, so the engine's module is loaded from the program folder with
// the first view that shows a page, after the application object exists.
#include "platform/html/Engine.h"
#include "platform/html/PageView.h"

#include "support/ElementCentre.h"
#include "support/RealInput.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::html;

namespace {

constexpr int kWait = testsupport::kPatience;

bool EngineInProcess()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QStringList g_messages;

void Collect(QtMsgType, const QMessageLogContext&, const QString& message) { g_messages << message; }

// The program and the backup program start without the engine's libraries:
// neither they nor any library they load names them.
TEST(EngineModuleTest, TheProgramsDoNotLinkTheEngine)
{
    for (const char* program : {"RailkeepApp", "RailkeepBackup"}) {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"),
                  {testsupport::BuiltProgramFolder() + QLatin1Char('/') + QLatin1String(program)});
        ASSERT_TRUE(ldd.waitForFinished(30000));
        const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        EXPECT_TRUE(libraries.contains(QStringLiteral("libQt6Widgets.so"))) << program;
        for (const char* engine : {"WebEngine", "Qt6Quick", "Qt6Qml", "Qt6WebChannel", "Qt6Positioning"})
            EXPECT_FALSE(libraries.contains(QLatin1String(engine))) << program << " needs " << engine;
    }
    // The module lies in the program folder, beside the libraries.
    EXPECT_EQ(QFileInfo(EngineModulePath()).canonicalPath(),
              QFileInfo(testsupport::BuiltProgramFolder()).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(EngineModulePath()).isFile());
}

// The first page loads the engine, which takes the page scheme and draws
// without a complaint about being loaded late; the page reports a click on
// a link to the model as it does when the engine is linked.
TEST(EngineModuleTest, TheFirstShownPageLoadsTheEngineWhichServesAndReports)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><p id=text>served late</p><a id=next href=\"next.htm\">next</a></body></html>");
    }
    Browser browser;
    QStringList hrefs;
    QObject::connect(&browser, &Browser::BeforeNavigate, [&](NavigateRequest& r) {
        hrefs << r.href;
        r.cancel = r.href == QLatin1String("next.htm");
    });
    PageView view(&browser);
    view.resize(640, 480);
    browser.NavigateToFile(page);
    QCoreApplication::processEvents();
    // A view not yet shown has loaded nothing.
    EXPECT_FALSE(EngineInProcess());

    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    view.show();
    const bool exposed = QTest::qWaitForWindowExposed(&view, testsupport::kPatience);
    try {
        view.WaitUntilShown(kWait);
    } catch (const std::exception&) {
        qInstallMessageHandler(previous);
        FAIL() << "the page did not show: " << g_messages.join(QLatin1Char('\n')).toStdString();
    }
    qInstallMessageHandler(previous);
    ASSERT_TRUE(exposed);
    EXPECT_TRUE(EngineInProcess());
    const QString said = g_messages.join(QLatin1Char('\n'));
    EXPECT_FALSE(said.contains(QStringLiteral("Too late"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("initialized from a plugin"))) << said.toStdString();
    EXPECT_EQ(view.Evaluate(QString(), QStringLiteral("document.getElementById('text').textContent")).toString(),
              QStringLiteral("served late"));

    const QPoint centre = testsupport::ElementCentre(view, QString(), QStringLiteral("next"), kWait);
    testsupport::Click(view.focusProxy(), centre);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return hrefs.contains(QStringLiteral("next.htm")); }, kWait));
}

}  // namespace
