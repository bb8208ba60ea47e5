#pragma once

// A program folder of its own, the shared connection open on it, the
// registry in a temporary folder, the shell's session at its start and the
// shell's link installed, as the program's main installs it.
#include "data/CFilter.h"
#include "data/modDatabase.h"
#include "platform/sys/Launcher.h"
#include "session/Session.h"
#include "shell/ShellWindowLink.h"
#include "support/RecordingLauncher.h"
#include "support/TempProgramFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("RAILKEEP_REGISTRY_DIR", registry.path().toUtf8());
        Session::Current() = Session{};
        // The shipped settings switch the item scroller on; start-up makes the filter.
        Session::Current().ItemScrollerSwitch = true;
        Session::Current().ItemFilter = std::make_shared<CFilter>();
        modDatabase::SetADOProvider();
        ASSERT_TRUE(modDatabase::OpenPennetsConnection());
        InstallShellWindowLink();
    }
    void TearDown() override
    {
        modDatabase::ReleaseSharedConnection();
        Session::Current() = Session{};
        qunsetenv("RAILKEEP_REGISTRY_DIR");
    }
    platform::db::Connection& Db() { return *modDatabase::SharedConnection(); }
    // A collection of a type with its settings row (page size as given) and
    // the type's default captions; an item of a collection.
    qint64 AddCollection(const QString& name, int type, int pageSize = 25)
    {
        auto row = Db().NewRow(QStringLiteral("Collections"));
        row.Set(QStringLiteral("CollectionName"), name);
        row.Set(QStringLiteral("DateAdded"), QStringLiteral("20260101"));
        row.Set(QStringLiteral("CollectionType"), type);
        const qint64 id = row.Update();
        Db().Execute(
            QStringLiteral("INSERT INTO [System] (CollectionID, NoItems, FormColor, Scheme, PageColor, SectionColor, "
                           "SectionApplyColor, ScrollerColor, DefaultWidth) "
                           "VALUES (?, ?, 'E7E9D8', 'FFFFFF', 'FFFFFF', 'FFFFFF', 'FFFFFF', 'FFFFFF', 0)"),
            {id, pageSize});
        Db().Execute(
            QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) SELECT FieldName, Caption, ? "
                           "FROM Captions WHERE CollectionID = 4"),
            {id});
        return id;
    }
    qint64 AddItem(qint64 collection, const QString& title, const QList<QPair<QString, QVariant>>& more = {})
    {
        auto row = Db().NewRow(QStringLiteral("Items"));
        row.Set(QStringLiteral("CollectionID"), collection);
        row.Set(QStringLiteral("Title"), title);
        for (const auto& m : more)
            row.Set(m.first, m.second);
        return row.Update();
    }

    TempProgramFolder folder;
    QTemporaryDir registry;
};

}  // namespace testsupport
