// The file choosers through the real dialog: each kind of file opens first in
// the collector's own folder for it, then where a file of that kind was last
// chosen; picture choosers list PNG and JPEG files.
#include "platform/ui/Choosers.h"
#include "platform/core/PassedOver.h"
#include "platform/sys/RegistryStore.h"
#include "support/FileDialogDriver.h"

#include <QDir>
#include <QFile>

#include <QImageReader>
#include <gtest/gtest.h>

namespace {

using platform::ui::FileChoice;
using platform::ui::FileKind;
using testsupport::CollectorHome;
using testsupport::FileDialogDriver;

// The contents do not matter to these tests: the one byte only fills a file that has to exist. The
// path comes back so a call can name and make a file in one go.
QString Touch(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    return path;
}

// One kind of file and how its chooser is asked for it; ownFolder is where the first dialog must
// open, fileName what is then picked elsewhere.
struct ChooserCase {
    const char* name;
    FileKind kind;
    FileChoice::Mode mode;
    bool ignoreCase;
    bool withFilter;  // asked through ChooseFileAndFilter, as the export asks
    const char* ownFolder;  // below home; "" for home itself
    const char* fileName;
};

// Each row has a kind of its own, which the test below relies on when it checks that the other
// kinds' folders stay as they were.
const ChooserCase kCases[] = {
    {"pictures", FileKind::Pictures, FileChoice::Mode::Open, true, false, "Pictures", "cab.png"},
    {"clips", FileKind::Clips, FileChoice::Mode::Open, true, false, "", "run.wav"},
    {"documents", FileKind::Documents, FileChoice::Mode::Open, false, false, "Documents", "bill.pdf"},
    {"reports", FileKind::Reports, FileChoice::Mode::Save, false, true, "Documents", "stock.rtf"},
    {"backups", FileKind::Backups, FileChoice::Mode::Save, false, false, "", "week.rkb"},
};

FileChoice ChoiceOf(const ChooserCase& c)
{
    FileChoice choice;
    choice.mode = c.mode;
    choice.kind = c.kind;
    choice.ignoreCase = c.ignoreCase;
    choice.title = QString::fromLatin1(c.name);
    choice.filter = QStringLiteral("Files (*)");
    // No question about overwriting, which would put a second dialog after the file dialog.
    choice.confirmOverwrite = false;
    return choice;
}

QString Choose(const ChooserCase& c)
{
    const FileChoice choice = ChoiceOf(c);
    if (c.withFilter)
        return platform::ui::CurrentChooser().ChooseFileAndFilter(choice).path;
    return platform::ui::CurrentChooser().ChooseFile(choice);
}

TEST(ChoosersTest, EachKindOpensInItsOwnFolderThenWhereItsLastFileWasChosen)
{
    for (const ChooserCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CollectorHome home;
        // The tests run in the build; a dialog left to itself opens there.
        const QString own = QDir(home.Path()).filePath(QString::fromLatin1(c.ownFolder));
        // A third place, neither the own folder nor the directory the tests run in, so the checks
        // below can tell which rule chose the folder.
        const QString there = home.Folder(QStringLiteral("Trains/") + QString::fromLatin1(c.name));
        const QString chosen = QDir(there).filePath(QString::fromLatin1(c.fileName));
        // Opening needs a file that exists; saving may name a new one, so for those rows none is
        // made.
        if (c.mode == FileChoice::Mode::Open)
            Touch(chosen);

        {
            // Set up before the call, because the chooser does not return until its dialog has
            // been answered.
            FileDialogDriver driver(chosen);
            EXPECT_EQ(Choose(c), chosen);
            ASSERT_TRUE(driver.Answered());
            EXPECT_EQ(driver.Folder(), QDir::cleanPath(own));
            EXPECT_NE(driver.Folder(), QDir::currentPath());
        }
        // Cancelled: the next one still opens where the file was chosen.
        for (int pass = 0; pass < 2; ++pass) {
            // Braces, because driver(QString()) would declare a function. With no path to pick,
            // the driver cancels; the second pass shows that the first cancel did not change the
            // kept folder.
            FileDialogDriver driver{QString()};
            EXPECT_TRUE(Choose(c).isEmpty());
            ASSERT_TRUE(driver.Answered());
            EXPECT_EQ(driver.Folder(), there);
        }
        // The other kinds keep their own folders.
        for (const ChooserCase& other : kCases) {
            if (other.kind != c.kind) {
                EXPECT_NE(platform::ui::StartFolder(other.kind), there) << other.name;
            }
        }
    }
}

TEST(ChoosersTest, AFolderThatIsGoneGivesWayToTheOwnFolderAndThenToHome)
{
    CollectorHome home;
    const QString there = home.Folder(QStringLiteral("Shed"));
    // Takes the path of a chosen file and keeps its folder; cab.png is never made, so only the
    // folder has to exist.
    platform::ui::RememberFolder(FileKind::Pictures, QDir(there).filePath(QStringLiteral("cab.png")));
    EXPECT_EQ(platform::ui::StartFolder(FileKind::Pictures), there);
    ASSERT_TRUE(QDir(there).removeRecursively());
    EXPECT_EQ(platform::ui::StartFolder(FileKind::Pictures), home.Pictures());
    ASSERT_TRUE(QDir(home.Pictures()).removeRecursively());
    // Both own folders go, so that Pictures, whose kept folder is gone, and Reports, for which
    // none was kept here, are both down to the last resort.
    ASSERT_TRUE(QDir(home.Documents()).removeRecursively());
    EXPECT_EQ(platform::ui::StartFolder(FileKind::Pictures), QDir::homePath());
    EXPECT_EQ(platform::ui::StartFolder(FileKind::Reports), QDir::homePath());
    // Makes sure the home meant above is the temporary one, not that of whoever runs the tests.
    EXPECT_EQ(QDir::homePath(), QDir(home.Path()).absolutePath());
}

TEST(ChoosersTest, PictureAndClipChoosersListTodaysTypesAfterTheirOwnPatterns)
{
    CollectorHome home;
    for (const char* name : {"cab.png", "tender.jpeg", "Engine.JPG", "old.bmp", "signal.gif", "notes.txt", "shed.webp"})
        Touch(QDir(home.Pictures()).filePath(QString::fromLatin1(name)));
    // The given patterns keep their order and spelling, and only missing ones follow:
    // *.bmp;*.gif;*.jpg gains png and jpeg, while *.PNG;*.jpg gains jpeg alone, since PNG in
    // capitals already counts.
    const struct {
        const char* given;
        const char* listed;
    } patterns[] = {
        {"*.bmp;*.gif;*.jpg", "*.bmp;*.gif;*.jpg;*.png;*.jpeg"},
        {"*.gif;*.jpg;*.bmp", "*.gif;*.jpg;*.bmp;*.png;*.jpeg"},
        {"*.PNG;*.jpg", "*.PNG;*.jpg;*.jpeg"},
    };
    for (const auto& p : patterns) {
        const QString listed = platform::ui::WithPicturePatterns(QLatin1String(p.given));
        EXPECT_TRUE(listed.startsWith(QLatin1String(p.listed) + QLatin1Char(';')))
            << p.given << " " << listed.toStdString();
        // Every picture format the program reads, once.
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            EXPECT_TRUE(listed.contains(QStringLiteral("*.") + QString::fromLatin1(format), Qt::CaseInsensitive) ||
                        format == "svgz" || format == "pdf")
                << format.constData();
        // Catches a second entry that differs only in case, as *.PNG and *.png would.
        EXPECT_EQ(listed.count(QStringLiteral("*.png"), Qt::CaseInsensitive), 1);
    }
    EXPECT_TRUE(platform::ui::WithPicturePatterns(QStringLiteral("*.jpg")).contains(QStringLiteral("*.webp")))
        << "the image formats plugins are installed (scripts/install-deps)";
    for (const char* phone : {"*.heic", "*.heif", "*.avif"})
        EXPECT_TRUE(platform::ui::WithPicturePatterns(QStringLiteral("*.jpg")).contains(QLatin1String(phone))) << phone;
    EXPECT_TRUE(platform::ui::WithClipPatterns(QStringLiteral("*.avi;*.mov;*.wav"))
                    .startsWith(QStringLiteral("*.avi;*.mov;*.wav;*.mp4;")));
    for (const char* clip : {"*.mkv", "*.webm", "*.ogg", "*.mp3", "*.flac", "*.m4a"})
        EXPECT_TRUE(platform::ui::WithClipPatterns(QStringLiteral("*.avi;*.mov;*.wav")).contains(QLatin1String(clip)))
            << clip;

    FileChoice choice;
    choice.kind = FileKind::Pictures;
    choice.ignoreCase = true;
    choice.initialPath = platform::ui::WithPicturePatterns(QStringLiteral("*.bmp;*.gif;*.jpg"));
    // replace changes the string it is called on, so it works on a copy and initialPath keeps its
    // semicolons. The dialog's filter wants spaces between patterns.
    choice.filter =
        QStringLiteral("Image Files (%1)").arg(QString(choice.initialPath).replace(QLatin1Char(';'), QLatin1Char(' ')));
    const QStringList pictures = {QStringLiteral("cab.png"),    QStringLiteral("tender.jpeg"),
                                  QStringLiteral("Engine.JPG"), QStringLiteral("old.bmp"),
                                  QStringLiteral("signal.gif"), QStringLiteral("shed.webp")};
    FileDialogDriver driver(QString(), pictures);
    EXPECT_TRUE(platform::ui::CurrentChooser().ChooseFile(choice).isEmpty());
    ASSERT_TRUE(driver.Answered());
    for (const QString& name : pictures)
        EXPECT_TRUE(driver.Listed().contains(name)) << name.toStdString();
    EXPECT_FALSE(driver.Listed().contains(QStringLiteral("notes.txt")));
    // The patterns are the filter's: the name box is left for a name.
    EXPECT_EQ(driver.NameBox(), QString());
}

// A store that takes nothing: the settings folder cannot be written.
class RefusingStore : public platform::sys::RegistryStore {
public:
    // Fails without touching either output, so a caller must go by the result. The other calls are
    // the ordinary store's.
    long CreateKey(platform::sys::RegHandle, const QString&, quint32, platform::sys::RegHandle*, quint32*) override
    {
        return platform::sys::reg::CannotWrite;
    }
};

// Global because the sink is a plain function, which cannot carry a list of its own; the test
// clears it before use.
QStringList g_passedOver;
void KeepPassedOver(const QString& where, const QString& what) { g_passedOver << where + QStringLiteral(": ") + what; }

TEST(ChoosersTest, AFolderThatCannotBeKeptStillGivesTheFileAndLeavesATrace)
{
    CollectorHome home;
    const QString chosen = Touch(QDir(home.Folder(QStringLiteral("Shed"))).filePath(QStringLiteral("cab.png")));
    RefusingStore store;
    // From here to the resets below the checks are EXPECT: an ASSERT that left early would leave
    // the program pointing at a local store and at this test's sink.
    platform::sys::SetRegistryStore(&store);
    g_passedOver.clear();
    platform::SetPassedOverSink(&KeepPassedOver);
    FileChoice choice;
    choice.kind = FileKind::Pictures;
    {
        FileDialogDriver driver(chosen);
        EXPECT_EQ(platform::ui::CurrentChooser().ChooseFile(choice), chosen);
        EXPECT_TRUE(driver.Answered());
    }
    platform::SetPassedOverSink(nullptr);
    platform::sys::SetRegistryStore(nullptr);
    // One failure, one message; the size is asserted because the next line reads the first entry.
    ASSERT_EQ(g_passedOver.size(), 1);
    EXPECT_TRUE(g_passedOver[0].contains(QDir(home.Path()).filePath(QStringLiteral("Shed"))))
        << g_passedOver[0].toStdString();
    // With the refusing store taken out again, the start is still the own folder: Shed was not
    // kept.
    EXPECT_EQ(platform::ui::StartFolder(FileKind::Pictures), home.Pictures());
}

}  // namespace
