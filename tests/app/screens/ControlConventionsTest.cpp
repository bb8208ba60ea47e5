// Every window the program can open keeps the desktop's conventions under the
// collector's own keys and clicks: Enter presses only a named default button,
// Tab leaves every text box, a move by key in a list does what a click does.
#include "ControlConventions.h"
#include "ProgramFixture.h"
#include "ProgramWindows.h"

#include "data/CClip.h"
#include "data/CContactDetail.h"
#include "data/CDocument.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/CReminder.h"
#include "platform/core/Dates.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Conventions.h"
#include "shell/modWindows.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace screens {
namespace {

class ControlConventionsTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // The web control's favourites, kept in the test's own data folder.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        QDir(data.path()).mkpath(QStringLiteral("Railkeep/Favorites"));
        const QString page =
            QUrl::fromLocalFile(
                QDir(testsupport::BuiltProgramFolder()).filePath(QStringLiteral("Help/Railkeeper.html")))
                .toString();
        for (const char* name : {"Railway Museum", "Swindon Works"}) {
            QFile file(
                QDir(data.path()).filePath(QStringLiteral("Railkeep/Favorites/%1.url").arg(QLatin1String(name))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[InternetShortcut]\r\nURL=" + page.toUtf8() + "\r\n");
        }
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        qunsetenv("XDG_DATA_HOME");
    }

    // Two rows, made as the program makes them, in every list that acts on a
    // click: the item's media, the diary's day, the address book, and a
    // second item for the searches.
    void TwoOfEverything(frmMain& main)
    {
        const qint32 item = main.CurrentItem()->ID();
        AddFullItem(Session::Current().CurrentCollectionID);
        const QString picture = QDir(platform::sys::ProgramFolder()).filePath(QStringLiteral("engine.png"));
        QImage(64, 48, QImage::Format_RGB32).save(picture);
        for (const char* title : {"Front", "Side"}) {
            CPhotograph photo;
            photo.BeginEdit();
            photo.SetPennetID(item);
            photo.SetTitle(QLatin1String(title));
            photo.SetPath(picture);
            photo.ApplyEdit();
            CClip clip;
            clip.BeginEdit();
            clip.SetPennetID(item);
            clip.SetTitle(QLatin1String(title));
            clip.SetPath(QStringLiteral("/tmp/whistle.wav"));
            clip.ApplyEdit();
            CDocument document;
            document.BeginEdit();
            document.SetPennetID(item);
            document.SetTitle(QLatin1String(title));
            document.SetPath(QStringLiteral("/tmp/manual.pdf"));
            document.ApplyEdit();
        }
        for (const char* text : {"Grease points", "Clean wheels"}) {
            CReminder reminder;
            reminder.BeginEdit();
            reminder.SetReminderDate(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
            reminder.SetReminder(QLatin1String(text));
            reminder.ApplyEdit();
        }
        for (const char* name : {"Ann Archer", "Bob Baker"}) {
            CContactDetail contact;
            contact.BeginEdit();
            contact.SetGroupID(5);
            contact.SetName(QLatin1String(name));
            contact.SetEmail(QStringLiteral("someone@example.org"));
            contact.ApplyEdit();
        }
    }

    QTemporaryDir data;
};

TEST_F(ControlConventionsTest, EveryWindowKeepsTheDesktopsConventions)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        OpenFullCollection(*main, 4);
        TwoOfEverything(*main);
        QSet<QString> shown;
        for (const ProgramWindow& window : ProgramWindows()) {
            SCOPED_TRACE(window.name);
            QStringList faults;
            WindowProbe probe([&](const QWidget& w) { faults << ControlConventions(const_cast<QWidget&>(w)); });
            window.open(*main, probe);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            shown += probe.Shown();
        }
        QStringList unseen;
        for (const QString& name : modWindows::RegisteredWindows())
            if (!shown.contains(name))
                unseen << name;
        EXPECT_TRUE(unseen.isEmpty()) << "registered windows the check does not reach: "
                                      << unseen.join(QLatin1Char(' ')).toStdString();
        Stop();
    }
}

// The check itself: a window that breaks each convention as Qt's own
// controls do by default is named, with the control, once for each fault.
TEST_F(ControlConventionsTest, TheCheckNamesEachBrokenConvention)
{
    QDialog window;
    window.setObjectName(QStringLiteral("frmBroken"));
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    box->setObjectName(QStringLiteral("txtModel"));
    auto* notes = new QPlainTextEdit(&window);
    notes->setObjectName(QStringLiteral("txtNotes"));
    auto* types = new QTreeWidget(&window);
    types->setObjectName(QStringLiteral("lstTypes"));
    for (const char* text : {"(not specified)", "Insurance", "Market value"})
        new QTreeWidgetItem(types, {QLatin1String(text)});
    auto* clear = new QPushButton(QStringLiteral("Clear All"), &window);
    clear->setObjectName(QStringLiteral("cmdClear"));
    auto* save = new QPushButton(QStringLiteral("Save"), &window);
    save->setObjectName(QStringLiteral("cmdApply"));
    save->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{box, notes, types, clear, save})
        layout->addWidget(w);
    QObject::connect(types, &QTreeWidget::itemClicked, save, [save] { save->setEnabled(true); });
    QObject::connect(clear, &QPushButton::clicked, box, &QLineEdit::clear);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Qt's defaults, put back after the program's conventions were applied.
    clear->setAutoDefault(true);
    clear->setDefault(true);
    notes->setTabChangesFocus(false);

    const QStringList faults = ControlConventions(window);
    const auto names = [&](const QString& start) {
        return std::count_if(faults.begin(), faults.end(), [&](const QString& f) { return f.startsWith(start); });
    };
    EXPECT_EQ(names(QStringLiteral("frmBroken/txtModel: Enter pressed cmdClear")), 1)
        << faults.join('\n').toStdString();
    EXPECT_EQ(names(QStringLiteral("frmBroken/txtNotes: Tab")), 2) << faults.join('\n').toStdString();
    EXPECT_EQ(names(QStringLiteral("frmBroken/lstTypes: acts on a mouse click alone")), 1)
        << faults.join('\n').toStdString();
    EXPECT_EQ(faults.size(), 4) << faults.join('\n').toStdString();

    // The same window kept as the program keeps its windows passes.
    QDialog kept;
    kept.setObjectName(QStringLiteral("frmKept"));
    auto* keptLayout = new QVBoxLayout(&kept);
    auto* keptTypes = new QTreeWidget(&kept);
    keptTypes->setObjectName(QStringLiteral("lstTypes"));
    for (const char* text : {"(not specified)", "Insurance", "Market value"})
        new QTreeWidgetItem(keptTypes, {QLatin1String(text)});
    auto* keptSave = new QPushButton(QStringLiteral("Save"), &kept);
    keptSave->setObjectName(QStringLiteral("cmdApply"));
    keptSave->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{new QLineEdit(&kept), new QPlainTextEdit(&kept), keptTypes,
                                                      new QPushButton(QStringLiteral("Clear All"), &kept), keptSave})
        keptLayout->addWidget(w);
    platform::ui::OnClick(keptTypes, keptSave, [keptSave](QTreeWidgetItem*) { keptSave->setEnabled(true); });
    kept.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kept));
    EXPECT_EQ(ControlConventions(kept), QStringList());
}

}  // namespace
}  // namespace screens
