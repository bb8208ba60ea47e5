// Item list benchmark: a generated collection of 100,000 items, opened and
// paged through the shell, against the bare statements of the same ordering
// run in the same process on the same database.
//   make bench            (or build/bench/ItemListBenchmark [item count])
#include "data/CFilter.h"
#include "data/CItemDesc.h"
#include "data/modDatabase.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/ToolBands.h"
#include "shell/frmMain.h"
#include "shell/modCollections.h"
#include "shell/modGlobals.h"
#include "shell/modItemList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    QFile::copy(QStringLiteral(RAILKEEP_PROGRAM_DIR "/objects.tda"), dir.filePath(QStringLiteral("objects.tda")));
    QFile::copy(QStringLiteral(RAILKEEP_PROGRAM_DIR "/Railkeep.conf"), dir.filePath(QStringLiteral("Railkeep.conf")));
    QFile(dir.filePath(QStringLiteral("objects.tda"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    platform::sys::SetProgramFolder(dir.path());
    qputenv("RAILKEEP_REGISTRY_DIR", dir.path().toUtf8());
    modDatabase::SetADOProvider();
    if (!modDatabase::OpenPennetsConnection())
        return 1;
    auto& cn = *modDatabase::SharedConnection();

    // The collection: titles in no particular order, a few categories.
    const double generate = Seconds([&] {
        cn.Execute(QStringLiteral("INSERT INTO Collections (ID, CollectionName, DateAdded, CollectionType) VALUES (100, 'Big', '20260101', 4)"));
        cn.Execute(QStringLiteral("INSERT INTO [System] (CollectionID, NoItems, DefaultWidth, FormColor, Scheme, PageColor, SectionColor, "
                                  "SectionApplyColor, ScrollerColor) SELECT 100, 25, 0, FormColor, Scheme, PageColor, SectionColor, "
                                  "SectionApplyColor, ScrollerColor FROM [System] WHERE CollectionID = 0"));
        cn.Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) SELECT FieldName, Caption, 100 FROM Captions WHERE CollectionID = 4"));
        platform::db::Transaction t(cn);
        for (int i = 0; i < count; ++i)
            cn.Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title, InventoryNumber) VALUES (100, ?, ?)"),
                       {QStringLiteral("Item %1").arg((i * 7919) % count, 6, 10, QLatin1Char('0')), QString::number(i)});
        t.Commit();
    });

    modGlobals::ItemFilter = std::make_shared<CFilter>();
    modGlobals::ItemScrollerSwitch = true;
    modGlobals::CurrentCollectionType = 4;
    modGlobals::ScreenClass = 1024;
    frmMain main;
    main.show();
    modGeneral::GetCollections();

    const QString orderSql = modGeneral::ItemListQuery(14, QStringLiteral("ASC"), QString(), 100);
    const double bareOpen = Seconds([&] {
        // The bare ordering, read once, and the first page's rows.
        platform::db::Recordset rs = cn.Query(orderSql);
        QList<int> ids;
        for (; !rs.Eof(); rs.MoveNext())
            ids << rs.Field(0).toInt();
        for (int i = 0; i < 25 && i < ids.size(); ++i)
            cn.Query(QStringLiteral("SELECT * FROM ItemLibrary WHERE Items.ID = %1;").arg(ids[i]));
    });
    const double open = Seconds([&] { main.OpenCollection(100); });
    const QStringList pages = main.ActiveBar1->BandToolNames(QStringLiteral("Pages"));
    const double bareLast = Seconds([&] {
        const int first = pages.last().mid(1, 6).toInt();
        const int last = pages.last().right(6).toInt();
        for (int p = first; p <= last; ++p)
            cn.Query(QStringLiteral("SELECT * FROM ItemLibrary WHERE Items.ID = %1;").arg(modGeneral::ItemPositions()[p]->ItemID()));
    });
    const double last = Seconds([&] { modGeneral::ChangePage(pages.last(), true); });

    std::printf("items: %d (generated in %.2f s), pages: %lld\n", count, generate, static_cast<long long>(pages.size()));
    std::printf("open collection and show its first page: %.3f s, bare statements %.3f s, ratio %.1f\n", open, bareOpen, open / bareOpen);
    std::printf("move to the last page: %.3f s, bare statements %.3f s, ratio %.1f\n", last, bareLast, last / bareLast);
    modDatabase::ReleaseSharedConnection();
    return 0;
}
