/*
 * Fills a catalogue with collections and starts the program itself for timing. StartProgram resets
 * the peak memory mark, runs the start-up and returns the main window once it is exposed;
 * ShowInventories then works that window through its own button.
 */
#include "ProgramBench.h"

#include "platform/db/SqlCipherApi.h"
#include "platform/ui/Conventions.h"
#include "shell/ShellWindowLink.h"
#include "shell/frmMain.h"
#include "shell/modProgramStart.h"
#include "support/BenchSupport.h"

#include <QTest>
#include <QToolButton>
#include <malloc.h>
#include <memory>
#include <optional>

namespace benchsupport {

void InstallProgramConventions()
{
    platform::ui::InstallControlConventions();
    InstallShellWindowLink();
}

qint64 AddInventory(platform::db::Connection& cn, const QString& name, int pageSize, bool thumbnails)
{
    auto collection = cn.NewRow(QStringLiteral("Collections"));
    collection.Set(QStringLiteral("CollectionName"), name);
    collection.Set(QStringLiteral("DateAdded"), QStringLiteral("20260101"));
    collection.Set(QStringLiteral("CollectionType"), 4);
    const qint64 id = collection.Update();
    // The collection's row is written before this, as its ID is needed below; the transaction
    // makes the settings and captions land together.
    platform::db::Transaction t(cn);
    // Page size and thumbnails come from the caller, the colours and scheme from the row of
    // collection 0; without that row the SELECT yields nothing and no settings are added.
    cn.Execute(
        QStringLiteral(
            "INSERT INTO [System] (CollectionID, NoItems, DefaultWidth, ShowThumbnails, ThumbnailX, ThumbnailY, "
            "FormColor, Scheme, PageColor, SectionColor, SectionApplyColor, ScrollerColor) SELECT ?, ?, 0, ?, 0, 0, "
            "FormColor, Scheme, PageColor, SectionColor, SectionApplyColor, ScrollerColor FROM [System] WHERE "
            "CollectionID = 0"),
        {id, pageSize, thumbnails ? 1 : 0});
    cn.Execute(QStringLiteral(
                   "INSERT INTO Captions (FieldName, Caption, CollectionID) SELECT FieldName, Caption, ? FROM Captions "
                   "WHERE CollectionID = 4"),
               {id});
    t.Commit();
    return id;
}

void RunStatements(platform::db::Connection& cn, const QString& sql)
{
    char* error = nullptr;
    // exec can run several statements from one string but binds no values, so callers put them
    // into the text, quoted.
    if (platform::db::Api().exec(cn.Handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        Fail(QStringLiteral("the collection could not be made: %1").arg(QString::fromUtf8(error)));
}

frmMain& StartProgram()
{
    // The catalogue was made before the program starts: the memory its
    // making freed goes back to the system, so that the figures count only
    // what the program holds.
    malloc_trim(0);
    ResetPeakMemory();
    int exitCode = 0;
    // Empty until the callback reports, then whether the start succeeded; shared, so the callback
    // can hold it beyond this call.
    auto ended = std::make_shared<std::optional<bool>>();
    // The order matters: a start refused at once is not waited for, and the result is read only
    // after the wait, of up to 60 seconds, finds it set.
    if (!modGeneral::Start(&exitCode, [ended](bool started) { *ended = started; }) ||
        !QTest::qWaitFor([ended] { return ended->has_value(); }, 60000) || !**ended || !frmMain::Instance())
        Fail(QStringLiteral("the program did not start (exit code %1)").arg(exitCode));
    frmMain& main = *frmMain::Instance();
    if (!QTest::qWaitForWindowExposed(&main))
        Fail(QStringLiteral("the main window was never shown"));
    return main;
}

void ShowInventories(frmMain& main)
{
    main.findChild<QToolButton*>(QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
}

}  // namespace benchsupport
