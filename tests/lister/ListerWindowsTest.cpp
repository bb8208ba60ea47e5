/*
 * Drives the lister library from outside, through its real dialogs and its exported server
 * functions. The window tests script what each dialog should do, then call a CList member that
 * loads the window, and check the colour or the error number that results. Because the library
 * keeps its list window for the whole process, these tests close it through UnloadLibraryWindows
 * so that no state carries over. The server tests inspect the built library's symbols and follow a
 * class from registration through creation and release to unregistration.
 */
#include "ListerTestSupport.h"
#include "support/TempRegistry.h"

#include "lister/RailkeepLister.h"

#include "platform/core/ComError.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/RegistryStore.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QProcess>
#include <QTemporaryDir>

using listertest::Click;
using testsupport::ScriptedModalRunner;

namespace {

QColor Background(QWidget* w) { return w->palette().color(QPalette::Window); }

TEST(ListerWindowsTest, WindowsTakeTheFormColourInBlueGreenRedOrder)
{
    // Whatever an earlier test left loaded goes first.
    listertest::UnloadLibraryWindows();
    // (colour text, expected colour): the text reads as the number 0x00BBGGRR.
    const QList<QPair<QString, QColor>> cases{
        {QStringLiteral("0000FF"), QColor(255, 0, 0)},
        {QStringLiteral("e7e9d8"), QColor(0xD8, 0xE9, 0xE7)},
        {QString(), QColor(0, 0, 0)},
    };
    // For example, e7e9d8 has its lowest byte D8 as red, E9 as green and E7 as blue, hence
    // QColor(0xD8, 0xE9, 0xE7).
    for (const auto& [text, colour] : cases) {
        SCOPED_TRACE(text.toStdString());
        RailkeepLister::CList l;
        l.SetFormColor(text);
        l.SetNewItemCaption(QStringLiteral("prompt"));
        ScriptedModalRunner windows;
        // Both steps are queued before Show. The cmdAdd click opens frmNewItem, whose step must
        // dismiss it before this one can go on to cmdClose.
        windows.Expect(QStringLiteral("frmMain"), [&](QDialog& w) {
            EXPECT_EQ(Background(&w), colour);
            EXPECT_EQ(Background(w.findChild<QLabel*>(QStringLiteral("Label2"))), colour);
            // Buttons keep their own look.
            EXPECT_NE(w.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->palette().color(QPalette::Button), colour);
            Click(w, "cmdAdd");
            Click(w, "cmdClose");
        });
        windows.Expect(QStringLiteral("frmNewItem"), [&](QDialog& box) {
            EXPECT_EQ(Background(&box), colour);
            EXPECT_EQ(Background(box.findChild<QGroupBox*>(QStringLiteral("Frame1"))), colour);
            EXPECT_EQ(Background(box.findChild<QLabel*>(QStringLiteral("lblNewItem"))), colour);
            Click(box, "cmdCancel");
        });
        l.Show();
    }
}

TEST(ListerWindowsTest, ColourTextThatIsNoNumberFailsTheMemberThatLoadsTheWindow)
{
    // GGHHII has no hexadecimal digits, so it is a type mismatch (13); 1FFFFFFFF is a number but
    // needs 33 bits, so it overflows (6).
    for (const auto& [text, number] :
         QList<QPair<QString, qint32>>{{QStringLiteral("GGHHII"), 13}, {QStringLiteral("1FFFFFFFF"), 6}}) {
        RailkeepLister::CList l;
        // Stays outside the try: storing bad text must not raise, as it is converted only when
        // SetupWindow loads the window.
        l.SetFormColor(text);
        try {
            l.SetupWindow(QStringLiteral("Category"));
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const platform::ComError& e) {
            EXPECT_EQ(e.Number(), number);
        }
    }
    // Nothing stays loaded for the next test.
    listertest::UnloadLibraryWindows();
}

using testsupport::TempRegistry;

TEST(ListerServerTest, LibraryExportsTheFourFunctionsAndKeepsItsWindowsPrivate)
{
    QProcess nm;
    // -D lists the dynamic symbols, --defined-only drops imported ones, and -C demangles C++ names
    // so they can be matched as written.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral("-C"),
                                    QStringLiteral(RAILKEEP_PROGRAM_DIR "/libRailkeepLister.so")});
    ASSERT_TRUE(nm.waitForFinished(30000));
    const QString symbols = QString::fromLocal8Bit(nm.readAllStandardOutput());
    for (const char* name : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
        EXPECT_TRUE(symbols.contains(QStringLiteral(" T ") + QLatin1String(name))) << name;
    EXPECT_TRUE(symbols.contains(QLatin1String("RailkeepLister::CList::Show()")));
    EXPECT_FALSE(symbols.contains(QLatin1String("uscTitleBar")));
    EXPECT_FALSE(symbols.contains(QLatin1String("frmNewItem")));
}

TEST(ListerServerTest, RegisteredClassIsCreatedByProgrammaticIdentifier)
{
    TempRegistry registry;
    EXPECT_THROW(platform::sys::CreateObject(RailkeepLister::CListProgId()), platform::ComError);
    ASSERT_EQ(DllRegisterServer(), 0);
    {
        // The inner scope matters: the live object keeps DllCanUnloadNow at 1, and releasing it at
        // the brace brings the answer to 0.
        const std::shared_ptr<QObject> object = platform::sys::CreateObject(QStringLiteral("RailkeepLister.CList"));
        ASSERT_NE(qobject_cast<RailkeepLister::CList*>(object.get()), nullptr);
        EXPECT_EQ(DllCanUnloadNow(), 1);
    }
    EXPECT_EQ(DllCanUnloadNow(), 0);
    ASSERT_EQ(DllUnregisterServer(), 0);
    EXPECT_THROW(platform::sys::CreateObject(RailkeepLister::CListProgId()), platform::ComError);
}

}  // namespace
