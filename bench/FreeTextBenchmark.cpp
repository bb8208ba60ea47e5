// Textual search benchmark: a generated collection of 100,000 items with
// notes and look-ups, searched through the results window (statement, grid
// and colouring), against the bare LIKE scan of the same twelve fields run
// in the same process on the same database.
//   make bench            (or build/bench/FreeTextBenchmark [item count])
#include "data/CFilter.h"
#include "data/modDatabase.h"
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"
#include "search/frmFreeText.h"
#include "session/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 100000;

    QTemporaryDir dir;
    QFile::copy(QStringLiteral(RAILKEEP_FRESH_CATALOGUE), dir.filePath(QStringLiteral("objects.tda")));
    QFile::copy(QStringLiteral(RAILKEEP_PROGRAM_DIR "/Railkeep.conf"), dir.filePath(QStringLiteral("Railkeep.conf")));
    QFile(dir.filePath(QStringLiteral("objects.tda"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    platform::sys::SetProgramFolder(dir.path());
    qputenv("RAILKEEP_REGISTRY_DIR", dir.path().toUtf8());
    modDatabase::SetADOProvider();
    if (!modDatabase::OpenPennetsConnection())
        return 1;
    auto& cn = *modDatabase::SharedConnection();

    // Items with notes and the five look-ups; one item in a hundred mentions
    // a "Zürich" depot somewhere in its texts, names or look-ups.
    const double generate = Seconds([&] {
        cn.Execute(QStringLiteral("INSERT INTO Collections (ID, CollectionName, DateAdded, CollectionType) VALUES "
                                  "(100, 'Big', '20260101', 4)"));
        cn.Execute(QStringLiteral(
            "INSERT INTO [System] (CollectionID, NoItems, DefaultWidth, FormColor, Scheme, PageColor, SectionColor, "
            "SectionApplyColor, ScrollerColor) SELECT 100, 25, 0, FormColor, Scheme, PageColor, SectionColor, "
            "SectionApplyColor, ScrollerColor FROM [System] WHERE CollectionID = 0"));
        cn.Execute(QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) SELECT FieldName, Caption, "
                                  "100 FROM Captions WHERE CollectionID = 4"));
        platform::db::Transaction t(cn);
        for (const char* table : {"Category", "SubCategory", "Medium", "Location"})
            for (int i = 0; i < 20; ++i)
                cn.Execute(
                    QStringLiteral("INSERT INTO [%1] ([%1], CollectionID) VALUES (?, 100)").arg(QLatin1String(table)),
                    {QStringLiteral("%1 %2%3")
                         .arg(QLatin1String(table))
                         .arg(i)
                         .arg(i == 7 ? QStringLiteral(" Zürich") : QString())});
        for (int i = 0; i < 50; ++i)
            cn.Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID) VALUES (?, 100)"),
                       {QStringLiteral("Works %1").arg(i)});
        const qint64 firstLookup =
            cn.Scalar(QStringLiteral("SELECT MIN(ID) FROM Category WHERE CollectionID = 100")).toLongLong();
        for (int i = 0; i < count; ++i) {
            const bool mentioned = i % 100 == 0;
            cn.Execute(
                QStringLiteral(
                    "INSERT INTO Items (CollectionID, Title, InventoryNumber, GeneralNotes, HistoryNotes, "
                    "SaleDetails, DimensionsDetails, Category, Artist) VALUES (100, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("Engine %1").arg((i * 7919) % count, 6, 10, QLatin1Char('0')), QString::number(i),
                 mentioned ? QStringLiteral("Shedded at the ZÜRICH depot for years")
                           : QStringLiteral("A long note on item %1 and its livery").arg(i),
                 QStringLiteral("Built in %1 at the works").arg(1900 + i % 100), QStringLiteral("Bought at auction"),
                 QStringLiteral("OO gauge, %1 mm").arg(100 + i % 200), firstLookup + i % 20, i % 50 + 1});
        }
        t.Commit();
    });

    Session::Current().ItemFilter = std::make_shared<CFilter>();
    Session::Current().CurrentCollectionType = 4;
    Session::Current().CurrentCollectionID = 100;
    const QString pattern = QStringLiteral("%ZÜRICH%");
    QVariantList params;
    for (int i = 0; i < frmFreeText::kTestedFields; ++i)
        params << pattern;
    const QString bareSql = frmFreeText::SearchStatement(100);

    frmFreeText& window = frmFreeText::Instance();
    int found = 0;
    int bareFound = 0;
    QList<double> searches;
    QList<double> bares;
    for (int run = 0; run < 5; ++run) {
        bares << Seconds([&] {
            bareFound = 0;
            for (platform::db::Recordset rs = cn.Query(bareSql, params); !rs.Eof(); rs.MoveNext())
                ++bareFound;
        });
        searches << Seconds([&] {
            window.CutBackGrid();
            window.SetSearchText(QStringLiteral("zürich"));
            window.Search();
            found = window.findChild<QTableWidget*>(QStringLiteral("Grid1"))->rowCount();
        });
    }
    const double search = Median(searches);
    const double bare = Median(bares);
    std::printf("items: %d (generated in %.2f s), found: %d (bare scan %d)\n", count, generate, found, bareFound);
    std::printf("textual search: %.3f s, bare LIKE scan %.3f s, ratio %.2f (medians of 5)\n", search, bare,
                search / bare);
    frmFreeText::Unload();
    modDatabase::ReleaseSharedConnection();
    return found == bareFound && found > 0 ? 0 : 2;
}
