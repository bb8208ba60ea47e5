#pragma once

// The program started on a program folder of its own, on a screen of one of
// the screen classes it supports and sized to it, with collections whose item
// and look-up names are as long as their columns hold.
#include "collections/uscCollections.h"
#include "data/modDatabase.h"
#include "platform/db/Connection.h"
#include "platform/html/Browser.h"
#include "platform/html/PageView.h"
#include "platform/sys/Screen.h"
#include "session/Session.h"
#include "session/modStartup.h"
#include "shell/frmMain.h"
#include "shell/modProgramStart.h"
#include "support/Child.h"
#include "support/CollectionRows.h"
#include "support/ProgramStart.h"
#include "support/TempProgramFolder.h"
#include "support/Waits.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using testsupport::Child;

namespace screens {

constexpr int kWait = 20000;

struct ScreenSize {
    int width;
    int height;
};
// The screen classes the program supports.
inline const ScreenSize kScreenClasses[] = {{800, 600}, {1024, 768}, {1280, 1024}};

// The screen classes this run looks at: the one of the X server the suite
// runs on (RAILKEEP_SCREEN, such as "800x600"), or all of them.
inline std::vector<ScreenSize> ScreenClasses()
{
    const QString asked = qEnvironmentVariable("RAILKEEP_SCREEN");
    std::vector<ScreenSize> screens;
    for (const ScreenSize& screen : kScreenClasses)
        if (asked.isEmpty() || asked == QStringLiteral("%1x%2").arg(screen.width).arg(screen.height))
            screens.push_back(screen);
    EXPECT_FALSE(screens.empty()) << "no screen class " << asked.toStdString();
    return screens;
}

// A name of the full 50 characters a look-up or title column holds, with
// the spaces of a real name.
inline QString FullName(const QString& start)
{
    QString name = start + QStringLiteral(" Great Western Railway Swindon Works Collection");
    while (name.size() < 50)
        name += QLatin1Char('W');
    return name.left(50);
}

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        // A window of an earlier test in this process may have left the standby session changed.
        Session::Current() = Session{};
    }
    void TearDown() override
    {
        Stop();
        platform::sys::SetScreenWidthForTesting(nullptr);
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }

    // Starts the program as on a screen of that size: the main window takes the screen.
    frmMain* Start(const ScreenSize& screen)
    {
        const int width = screen.width;
        platform::sys::SetScreenWidthForTesting([width] { return width; });
        int exitCode = 0;
        EXPECT_TRUE(testsupport::StartTheProgram(&exitCode));
        frmMain* main = frmMain::Instance();
        if (!main)
            return nullptr;
        // The program shows its main window maximized. Once the window
        // manager has made it so and restored it again, the window takes the
        // screen as a normal window: the manager answers in the order asked.
        const QSize full(screen.width, screen.height);
        const auto size = [main] { return main->windowHandle()->geometry().size(); };
        const QSize maximized = main->screen()->availableGeometry().size();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return size() == maximized; }, kWait))
            << "the main window was never maximized";
        main->showNormal();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return size() != maximized; }, kWait))
            << "the main window was never restored";
        main->setGeometry(0, 0, screen.width, screen.height);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return size() == full; }, kWait))
            << "the main window is " << size().width() << "x" << size().height();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main, kWait));
        QApplication::processEvents();
        return main;
    }
    void Stop()
    {
        if (frmMain* main = frmMain::Instance()) {
            main->close();
            delete main;
        }
    }

    platform::db::Connection& Db() { return *modDatabase::SharedConnection(); }

    // A collection of the type with its settings and captions.
    qint64 AddCollection(int type, const QString& name)
    {
        return testsupport::AddCollectionRows(Db(), name, type, type);
    }
    // An item of the collection whose title and look-ups are 50 characters long.
    qint64 AddFullItem(qint64 collection)
    {
        auto item = Db().NewRow(QStringLiteral("Items"));
        item.Set(QStringLiteral("CollectionID"), collection);
        item.Set(QStringLiteral("Title"), FullName(QStringLiteral("Title")));
        item.Set(QStringLiteral("InventoryNumber"), FullName(QStringLiteral("Number")));
        item.Set(QStringLiteral("GeneralNotes"), FullName(QStringLiteral("Notes")));
        item.Set(QStringLiteral("OriginalDate"), QStringLiteral("19610315"));
        for (const char* table : {"Category", "SubCategory", "Medium", "Location"}) {
            const QString column = QLatin1String(table);
            auto lookup = Db().NewRow(column);
            lookup.Set(column, FullName(column));
            lookup.Set(QStringLiteral("CollectionID"), collection);
            item.Set(column, lookup.Update());
        }
        auto artist = Db().NewRow(QStringLiteral("Artists"));
        artist.Set(QStringLiteral("Name"), FullName(QStringLiteral("Artist")));
        artist.Set(QStringLiteral("CollectionID"), collection);
        item.Set(QStringLiteral("Artist"), artist.Update());
        return item.Update();
    }
    // A click on the collection's card in the collections browser.
    void ChooseCard(frmMain& main, qint64 id)
    {
        const QString href = QStringLiteral("C%1").arg(id, 6, 10, QLatin1Char('0'));
        platform::html::Browser* browser =
            Child<platform::html::PageView>(*Child<uscCollections>(main, "uscCollections1"), "WebBrowser1")->Model();
        platform::html::ElementPtr card;
        for (const QString& frame : {QString(), QStringLiteral("2")})
            if (auto doc = browser->DocumentAt(frame))
                for (const auto& a : doc->ElementsByTagName(QStringLiteral("a")))
                    if (a->Attribute(QStringLiteral("href")).trimmed() == href)
                        card = a;
        ASSERT_TRUE(card) << href.toStdString();
        platform::html::user::Click(card);
    }
    // Opens a collection of the type holding one full item, as the collector
    // does: the mode button, then the collection's card (the layouts open
    // their one collection at once). Returns the collection's ID.
    qint64 OpenFullCollection(frmMain& main, int type)
    {
        const qint64 layouts = 14;
        const qint64 id =
            type == 1 ? layouts : AddCollection(type, FullName(QStringLiteral("Collection %1").arg(type)));
        AddFullItem(id);
        const int mode = type == 1 ? frmMain::Layouts : type == 2 ? frmMain::Spotting : frmMain::Inventory;
        main.PressModeButton(mode);
        if (type != 1)
            ChooseCard(main, id);
        QApplication::processEvents();
        EXPECT_EQ(Session::Current().CurrentCollectionID, id);
        return id;
    }

    testsupport::TempProgramFolder folder;
    QTemporaryDir registry;
};

}  // namespace screens
