// Every window the program can open, at each screen class it supports, with
// the fonts it draws with: no text wider (or taller) than its box.
#include "Clipping.h"
#include "ProgramFixture.h"
#include "ProgramWindows.h"

#include "platform/ui/Fonts.h"
#include "shell/frmMain.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

namespace screens {
namespace {

class NothingClippedTest : public ProgramFixture { };

TEST_F(NothingClippedTest, TheFacesThePartsNameAreTheInstalledOnes)
{
    // Tahoma and MS Sans Serif are the program's own faces, not a fallback.
    for (const char* family : {"Tahoma", "MS Sans Serif"}) {
        QFont font(QLatin1String(family), 8);
        EXPECT_EQ(QFontInfo(font).family(), QLatin1String(family)) << family;
        EXPECT_EQ(platform::ui::SubstituteFontFamily(QLatin1String(family)), QLatin1String(family));
    }
    const std::pair<const char*, const char*> twins[] = {{"Arial", "Liberation Sans"},
                                                         {"Times New Roman", "Liberation Serif"},
                                                         {"Courier New", "Liberation Mono"},
                                                         {"Verdana", "DejaVu Sans"},
                                                         {"trebuchet ms", "Liberation Sans"}};
    for (const auto& [asked, face] : twins) {
        EXPECT_EQ(platform::ui::SubstituteFontFamily(QLatin1String(asked)), QLatin1String(face)) << asked;
        EXPECT_EQ(QFontInfo(QFont(QLatin1String(asked), 9)).family(), QLatin1String(face)) << asked;
    }
    EXPECT_EQ(platform::ui::SubstituteFontFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
}

TEST_F(NothingClippedTest, NothingClippedInAnyWindowAtAnyScreenClass)
{
    for (const ScreenSize& screen : kScreenClasses) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        OpenFullCollection(*main, 4);
        for (const ProgramWindow& window : ProgramWindows()) {
            SCOPED_TRACE(window.name);
            QStringList faults;
            WindowProbe probe([&](const QWidget& w) { faults << ClippedTexts(w) << CrowdedButtons(w); });
            window.open(*main, probe);
            EXPECT_FALSE(probe.Seen().isEmpty()) << "no window came up";
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        Stop();
    }
}

// The check itself: a label too narrow or too low for its text is caught,
// one that fits is not.
TEST_F(NothingClippedTest, TheCheckCatchesCutLabels)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    auto* fits = new QLabel(QStringLiteral("Railway company:"), &window);
    fits->setGeometry(0, 0, 400, 40);
    auto* narrow = new QLabel(QStringLiteral("Railway company:"), &window);
    narrow->setObjectName(QStringLiteral("narrow"));
    narrow->setGeometry(0, 50, 30, 40);
    auto* low = new QLabel(QStringLiteral("Descenders: gjpqy"), &window);
    low->setObjectName(QStringLiteral("low"));
    low->setGeometry(0, 100, 400, 6);
    window.show();
    const QStringList faults = ClippedTexts(window);
    ASSERT_EQ(faults.size(), 2) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("window/narrow")) ||
                faults[1].startsWith(QStringLiteral("window/narrow")));
    EXPECT_TRUE(faults.join(QString()).contains(QStringLiteral("window/low")));
}

}  // namespace
}  // namespace screens
