// Every window the program can open, at each screen class it supports, with
// the fonts it draws with: no text wider (or taller) than its box.
#include "Clipping.h"
#include "ProgramFixture.h"
#include "ProgramWindows.h"

#include "platform/ui/Fonts.h"
#include "shell/frmMain.h"
#include "shell/modWindows.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QTreeWidget>

namespace screens {
namespace {

class NothingClippedTest : public ProgramFixture { };

// With RAILKEEP_SCREEN_SHOTS naming a folder, each window looked at is kept
// there as a picture ("1024x768-07-frmSpot.png"), to be looked at by eye.
void Keep(const QWidget& window, const ScreenSize& screen)
{
    static int taken = 0;
    const QString folder = qEnvironmentVariable("RAILKEEP_SCREEN_SHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString name = QStringLiteral("%1x%2-%3-%4.png")
                             .arg(screen.width)
                             .arg(screen.height)
                             .arg(++taken, 2, 10, QLatin1Char('0'))
                             .arg(window.objectName());
    const_cast<QWidget&>(window).grab().save(QDir(folder).filePath(name));
}

// The registered windows that none of the windows looked at showed.
QStringList NotLookedAt(const QStringList& registered, const QSet<QString>& shown)
{
    QStringList missing;
    for (const QString& name : registered)
        if (!shown.contains(name))
            missing << name;
    return missing;
}

// The window and panel classes the program's sources declare (frm... and
// usc..., as the program names them), with the library's namespace where the
// class has one: the main program and the libraries it shows windows of. The
// backup program is a program of its own, with its own checks.
QStringList DeclaredWindowClasses()
{
    static const QRegularExpression declared(
        QStringLiteral(R"(^\s*class\s+((?:frm|usc)\w+)\s*(?:final\s*)?:\s*public\s+\w)"),
        QRegularExpression::MultilineOption);
    static const QRegularExpression space(QStringLiteral(R"(^namespace\s+([\w:]+)\s*\{)"),
                                          QRegularExpression::MultilineOption);
    QStringList classes;
    const QDir root(QStringLiteral(RAILKEEP_SOURCE_DIR));
    for (const char* folder : {"app", "common", "tools", "lister", "reports", "web", "platform"}) {
        QDirIterator files(root.filePath(QLatin1String(folder)), {QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = declared.globalMatch(text); match.hasNext();) {
                const auto m = match.next();
                // The namespace the declaration stands in, if any.
                QString scope;
                const QString before = text.left(m.capturedStart());
                for (auto ns = space.globalMatch(before); ns.hasNext();) {
                    const auto opened = ns.next();
                    // A namespace whose braces close again before the class does not hold it.
                    int depth = 1;
                    for (qsizetype i = opened.capturedEnd(); i < before.size() && depth > 0; ++i)
                        depth += before.at(i) == QLatin1Char('{') ? 1 : before.at(i) == QLatin1Char('}') ? -1 : 0;
                    scope = depth > 0 ? opened.captured(1) : QString();
                }
                classes << (scope.isEmpty() ? m.captured(1) : scope + QStringLiteral("::") + m.captured(1));
            }
        }
    }
    classes.removeDuplicates();
    classes.sort();
    return classes;
}

// A window class the sources declare but the program does not register
// would be one the screen checks never look at.
TEST_F(NothingClippedTest, EveryWindowClassIsRegistered)
{
    const QStringList declared = DeclaredWindowClasses();
    ASSERT_GT(declared.size(), 40) << declared.join(QLatin1Char(' ')).toStdString();
    QStringList missing;
    for (const QString& name : declared)
        if (!modWindows::RegisteredWindows().contains(name))
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
}

// The check on the table: a registered window that no entry shows is named.
TEST_F(NothingClippedTest, AWindowMissingFromTheTableIsNamed)
{
    const QStringList registered = {QStringLiteral("frmSpot"), QStringLiteral("uscOpening")};
    EXPECT_EQ(NotLookedAt(registered, {QStringLiteral("frmSpot"), QStringLiteral("Label1")}),
              QStringList{QStringLiteral("uscOpening")});
    EXPECT_EQ(NotLookedAt(registered, {QStringLiteral("frmSpot"), QStringLiteral("uscOpening")}), QStringList());
}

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
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        OpenFullCollection(*main, 4);
        QSet<QString> shown;
        for (const ProgramWindow& window : ProgramWindows()) {
            SCOPED_TRACE(window.name);
            QStringList faults;
            WindowProbe probe([&](const QWidget& w) {
                faults << ClippedTexts(w) << CrowdedButtons(w) << AmountsOutOfView(w);
                Keep(w, screen);
            });
            window.open(*main, probe);
            EXPECT_FALSE(probe.Seen().isEmpty()) << "no window came up";
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            shown += probe.Shown();
        }
        // Every window the program registers was among those looked at.
        const QStringList unseen = NotLookedAt(modWindows::RegisteredWindows(), shown);
        EXPECT_TRUE(unseen.isEmpty()) << "registered windows the table does not reach: "
                                      << unseen.join(QLatin1Char(' ')).toStdString();
        Stop();
    }
}

// The diary's calendar ends inside the panel: no row of months is cut.
TEST_F(NothingClippedTest, TheDiaryShowsItsMonthsWhole)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        main->PressModeButton(frmMain::Diary);
        QApplication::processEvents();
        QWidget* diary = Child<QWidget>(*main, "uscDiary1");
        QWidget* calendar = Child<QWidget>(*diary, "cal1");
        EXPECT_TRUE(diary->rect().contains(calendar->geometry()))
            << "calendar " << calendar->geometry().bottom() << " in a panel of " << diary->height();
        Stop();
    }
}

// The diary's tool row shows every text whole, the prompt of the drop-down
// of the reminders to action among them.
TEST_F(NothingClippedTest, TheDiarysToolRowShowsItsTextsWhole)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        main->PressModeButton(frmMain::Diary);
        QApplication::processEvents();
        auto* diary = Child<QWidget>(*main, "uscDiary1");
        Keep(*diary, screen);
        const QStringList faults = ClippedTexts(*Child<QWidget>(*diary, "ActiveBar1"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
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

// A label's mnemonic marker shows as a character unless the label has a buddy.
TEST_F(NothingClippedTest, TheCheckCatchesAShownAmpersand)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    auto* label = new QLabel(QStringLiteral("&tick box to action"), &window);
    label->setObjectName(QStringLiteral("mnuAction"));
    label->setGeometry(0, 0, 400, 40);
    window.show();
    EXPECT_EQ(ClippedTexts(window),
              QStringList{QStringLiteral("window/mnuAction: \"&tick box to action\" shows its ampersand")});
    label->setBuddy(new QLineEdit(&window));
    EXPECT_EQ(ClippedTexts(window), QStringList());
}

// A list column narrower than its widest value is caught, by that value.
TEST_F(NothingClippedTest, TheCheckCatchesCutCells)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    auto* list = new QTreeWidget(&window);
    list->setObjectName(QStringLiteral("lstCosts"));
    list->setGeometry(0, 0, 400, 200);
    list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Detail")});
    new QTreeWidgetItem(list, {QStringLiteral("1 Jan 2026"), QStringLiteral("Coupling")});
    new QTreeWidgetItem(list, {QStringLiteral("15 Dec 2026"), QStringLiteral("Coupling")});
    window.show();
    list->setColumnWidth(0, 40);
    QStringList faults = ClippedTexts(window);
    ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("window/lstCosts: \"15 Dec 2026\""))) << faults[0].toStdString();
    list->resizeColumnToContents(0);
    faults = ClippedTexts(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    // A title of the 50 characters its column holds is a value to show whole.
    const QString title = FullName(QStringLiteral("Title"));
    new QTreeWidgetItem(list, {QStringLiteral("2 Jan 2026"), title});
    list->setColumnWidth(1, 120);
    faults = ClippedTexts(window);
    ASSERT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults[0].contains(title)) << faults[0].toStdString();

    // In a list that wraps its texts, the lines must fit the row's height.
    list->setWordWrap(true);
    list->setUniformRowHeights(true);
    faults = ClippedTexts(window);
    ASSERT_FALSE(faults.isEmpty());
    EXPECT_TRUE(faults[0].contains(QStringLiteral("px high"))) << faults[0].toStdString();
}

// A label's text that runs under a button beside it is caught.
TEST_F(NothingClippedTest, TheCheckCatchesATextUnderAButton)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    auto* title = new QLabel(FullName(QStringLiteral("Railkeep - Inventories")), &window);
    title->setObjectName(QStringLiteral("lblCaption"));
    title->adjustSize();
    auto* button = new QToolButton(&window);
    button->setObjectName(QStringLiteral("imgClose"));
    button->setGeometry(title->width() / 2, 0, 20, 20);
    window.show();
    EXPECT_EQ(CrowdedButtons(window),
              QStringList{QStringLiteral("window/lblCaption: \"%1\" runs under window/imgClose").arg(title->text())});
    button->move(title->width() + 4, 0);
    EXPECT_EQ(CrowdedButtons(window), QStringList());
}

}  // namespace
}  // namespace screens
