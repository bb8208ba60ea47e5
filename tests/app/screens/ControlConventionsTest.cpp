// Every window the program can open keeps the desktop's conventions under the
// collector's own keys and clicks: Tab moves on from where a window opens,
// Enter presses only a named default button, Tab leaves every text box, a move
// by key in a list does what a click does, a window shown again opens where it
// first did, and Escape closes a window that has a Cancel or a Close.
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
#include "support/RealInput.h"
#include "web/WebBrowser.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace screens {
namespace {

class ControlConventionsTest : public ProgramFixture {
protected:
    const QByteArray outerDataHome = qgetenv("XDG_DATA_HOME");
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
        // Back to the test program's own folder, never the collector's real one.
        qputenv("XDG_DATA_HOME", outerDataHome);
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
            // The main window and its panels have long been open when they are looked at.
            WindowProbe probe([&](const QWidget& w) {
                const WindowOpening opening = w.window() == main ? WindowOpening::LongOpen : WindowOpening::JustOpened;
                faults << ControlConventions(const_cast<QWidget&>(w), opening);
            });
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

// Keeps the keys a dialog owns from reaching it, as a drop-down whose every
// key is swallowed does.
class SwallowsKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    }
};

// Gives a window shown again the focus where it was last left, as Qt's own
// windows do when nothing keeps them from it.
class KeepsLastFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide)
            m_last = window->focusWidget();
        else if (event->type() == QEvent::Show && m_last)
            m_last->setFocus();
        return false;
    }

private:
    QPointer<QWidget> m_last;
};

// The check itself on the opening of a window: a window that opens on a
// control keeping Tab and Escape from it, and a window shown again on the
// control last used, are named with the control, once for each fault.
TEST_F(ControlConventionsTest, TheCheckNamesAWindowThatOpensWrong)
{
    QDialog swallows;
    swallows.setObjectName(QStringLiteral("frmSwallows"));
    auto* layout = new QVBoxLayout(&swallows);
    auto* field = new QComboBox(&swallows);
    field->setObjectName(QStringLiteral("cmbField"));
    field->addItems({QStringLiteral("Category"), QStringLiteral("Medium")});
    field->installEventFilter(new SwallowsKeys(field));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &swallows);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    QObject::connect(cancel, &QPushButton::clicked, &swallows, &QDialog::reject);
    layout->addWidget(field);
    layout->addWidget(new QLineEdit(&swallows));
    layout->addWidget(cancel);
    swallows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&swallows));
    EXPECT_EQ(ControlConventions(swallows),
              QStringList({QStringLiteral("frmSwallows/cmbField: Tab from the control the window opens on stays there"),
                           QStringLiteral("frmSwallows/cmbField: Escape does not close the window")}));
    swallows.hide();

    QDialog keeps;
    keeps.setObjectName(QStringLiteral("frmNewItem"));
    auto* keepsLayout = new QVBoxLayout(&keeps);
    auto* text = new QLineEdit(&keeps);
    text->setObjectName(QStringLiteral("txtNewItem"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &keeps);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* keepsCancel = new QPushButton(QStringLiteral("&Cancel"), &keeps);
    keepsCancel->setObjectName(QStringLiteral("cmdCancel"));
    QObject::connect(keepsCancel, &QPushButton::clicked, &keeps, &QDialog::reject);
    for (QWidget* w : std::initializer_list<QWidget*>{text, ok, keepsCancel})
        keepsLayout->addWidget(w);
    keeps.installEventFilter(new KeepsLastFocus(&keeps));
    keeps.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&keeps));
    EXPECT_EQ(ControlConventions(keeps),
              QStringList(QStringLiteral("frmNewItem/txtNewItem: shown a second time, the window opens on cmdOK")));
}

// The check looks at a window once what a key set going has ended: a page
// whose load a list's pick starts half a second later is waited for through
// its end, and the window compared as that load left it.
TEST_F(ControlConventionsTest, TheCheckWaitsForAPageLoadThatBeginsLate)
{
    QTemporaryDir pages;
    for (const char* title : {"Locomotives", "Signals"}) {
        QFile page(pages.filePath(QLatin1String(title) + QStringLiteral(".html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(QByteArray("<html><head><title>") + title + "</title></head><body>" + title + "</body></html>");
    }
    QDialog window;
    window.setObjectName(QStringLiteral("frmFavourites"));
    window.resize(640, 480);
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QTreeWidget(&window);
    list->setObjectName(QStringLiteral("lstPages"));
    for (const char* title : {"Locomotives", "Signals"})
        new QTreeWidgetItem(list, {QLatin1String(title)});
    auto* shown = new QLabel(&window);
    shown->setObjectName(QStringLiteral("lblTitle"));
    auto* browser = new WebBrowser(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{list, shown, browser})
        layout->addWidget(w);
    auto* later = new QTimer(&window);
    later->setSingleShot(true);
    later->setInterval(500);
    QString chosen;
    QObject::connect(later, &QTimer::timeout, browser,
                     [&] { browser->Navigate(pages.filePath(chosen + QStringLiteral(".html"))); });
    platform::ui::OnClick(list, &window, [&](QTreeWidgetItem* row) {
        chosen = row->text(0);
        later->start();
    });
    QObject::connect(browser, &WebBrowser::LoadFinished, shown, [&] { shown->setText(browser->title()); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ClickRow(list, list->topLevelItem(0));
    StateAfter(window, [] {});
    ASSERT_EQ(shown->text(), QStringLiteral("Locomotives"));

    const QMap<QString, QString> state = StateAfter(window, [] { testsupport::Key(Qt::Key_Down); });
    EXPECT_EQ(state.value(QStringLiteral("lblTitle")).toStdString(), "Signals");
    EXPECT_EQ(shown->text(), QStringLiteral("Signals"));
}

}  // namespace
}  // namespace screens
