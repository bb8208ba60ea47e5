// Textual search benchmark: a generated collection of 100,000 items with
// notes and look-ups, searched through the results window (statement, grid
// and colouring) until the window is painted with its results, against sqlcipher's own
// LIKE scan of the same twelve fields on a plain connection to the same
// database (the same statement, the engine's built-in LIKE, the same page
// cache), with the same statement on the program's connection beside it.
//   make bench            (or build/bench/FreeTextBenchmark [item count] [--runs N])
#include "OpenCatalogueBench.h"
#include "data/CFilter.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/SqlCipherApi.h"
#include "search/frmFreeText.h"
#include "session/Session.h"
#include "support/BenchSupport.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLocale>
#include <QTableView>
#include <cstdio>

using benchsupport::Fail;
using benchsupport::Row;
using platform::db::Api;

namespace {

int Collate(void*, int na, const void* a, int nb, const void* b)
{
    return platform::db::CompareText(QString::fromUtf8(static_cast<const char*>(a), na),
                                     QString::fromUtf8(static_cast<const char*>(b), nb));
}

// A connection of the engine alone: keyed, with the program's page cache and
// the collation the statement's ORDER BY names, and no function of the
// program's, so that LIKE is the engine's own.
class PlainConnection {
public:
    PlainConnection(const QString& path, const QString& password)
    {
        const QByteArray file = QFile::encodeName(path);
        const QByteArray key = password.toUtf8();
        if (Api().open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            Api().key(m_db, key.constData(), static_cast<int>(key.size())) != SQLITE_OK ||
            Api().exec(m_db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr) != SQLITE_OK ||
            Api().create_collation_v2(m_db, platform::db::kTextCollation, SQLITE_UTF8, nullptr, Collate, nullptr) !=
                SQLITE_OK)
            Fail(QStringLiteral("the plain connection could not be opened"));
    }
    ~PlainConnection() { Api().close_v2(m_db); }
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;

    // Runs the statement with every parameter `value`, reading each row's
    // columns as text; the number of rows.
    int Scan(const QString& sql, const QString& value) const
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (Api().prepare_v2(m_db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            Fail(QStringLiteral("the plain scan failed: %1").arg(QString::fromUtf8(Api().errmsg(m_db))));
        const QByteArray bound = value.toUtf8();
        for (int i = 1; i <= Api().bind_parameter_count(stmt); ++i)
            Api().bind_text(stmt, i, bound.constData(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
        int rows = 0;
        const int columns = Api().column_count(stmt);
        while (Api().step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                Api().column_text(stmt, c);
            ++rows;
        }
        Api().finalize(stmt);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    OpenCatalogueBench bench(argc, argv, 100000);
    const benchsupport::Arguments& args = bench.Args();
    const int count = bench.Count();
    try {
        auto& cn = bench.Catalogue();

        // Items with notes and the five look-ups; one item in a hundred mentions
        // a "Zürich" depot somewhere in its texts, names or look-ups.
        const double generate = benchsupport::Seconds([&] {
            cn.Execute(QStringLiteral("INSERT INTO Collections (ID, CollectionName, DateAdded, CollectionType) VALUES "
                                      "(100, 'Big', '20260101', 4)"));
            cn.Execute(QStringLiteral(
                "INSERT INTO [System] (CollectionID, NoItems, DefaultWidth, FormColor, Scheme, PageColor, "
                "SectionColor, "
                "SectionApplyColor, ScrollerColor) SELECT 100, 25, 0, FormColor, Scheme, PageColor, SectionColor, "
                "SectionApplyColor, ScrollerColor FROM [System] WHERE CollectionID = 0"));
            cn.Execute(
                QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) SELECT FieldName, Caption, "
                               "100 FROM Captions WHERE CollectionID = 4"));
            platform::db::Transaction t(cn);
            for (const char* table : {"Category", "SubCategory", "Medium", "Location"})
                for (int i = 0; i < 20; ++i)
                    cn.Execute(QStringLiteral("INSERT INTO [%1] ([%1], CollectionID) VALUES (?, 100)")
                                   .arg(QLatin1String(table)),
                               {QStringLiteral("%1 %2%3")
                                    .arg(QLatin1String(table))
                                    .arg(i)
                                    .arg(i == 7 ? QStringLiteral(" Zürich") : QString())});
            for (int i = 0; i < 50; ++i)
                cn.Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID) VALUES (?, 100)"),
                           {QStringLiteral("Works %1").arg(i)});
            const qint64 firstLookup =
                cn.Scalar(QStringLiteral("SELECT MIN(ID) FROM Category WHERE CollectionID = 100")).toLongLong();
            // One statement makes the items: a statement per row took over a minute.
            const QString n = QString::number(count);
            const QString items =
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                QString::number(count - 1) +
                QStringLiteral(") INSERT INTO Items (CollectionID, Title, InventoryNumber, GeneralNotes, HistoryNotes, "
                               "SaleDetails, DimensionsDetails, Category, Artist) SELECT 100, printf('Engine %06d', (i "
                               "* 7919) % ") +
                n +
                QStringLiteral("), CAST(i AS TEXT), CASE WHEN i % 100 = 0 THEN 'Shedded at the ZÜRICH depot for years' "
                               "ELSE printf('A long note on item %d and its livery', i) END, "
                               "printf('Built in %d at the works', 1900 + i % 100), 'Bought at auction', "
                               "printf('OO gauge, %d mm', 100 + i % 200), ") +
                QString::number(firstLookup) + QStringLiteral(" + i % 20, i % 50 + 1 FROM n");
            char* error = nullptr;
            if (Api().exec(cn.Handle(), items.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
                Fail(QStringLiteral("the items could not be made: %1").arg(QString::fromUtf8(error)));
            t.Commit();
        });

        Session::Current().ItemFilter = std::make_shared<CFilter>();
        Session::Current().CurrentCollectionType = 4;
        Session::Current().CurrentCollectionID = 100;
        const QString pattern = QStringLiteral("%ZÜRICH%");
        QVariantList params;
        for (int i = 0; i < frmFreeText::kTestedFields; ++i)
            params << pattern;
        const QString sql = frmFreeText::SearchStatement(100);
        const PlainConnection plain(bench.Folder().DatabasePath(), bench.Folder().Password());

        frmFreeText& window = frmFreeText::Instance();
        int found = 0;
        int ownFound = 0;
        int builtInFound = 0;
        Row builtIn{QStringLiteral("search \"zürich\" against the engine's built-in LIKE scan"), {}, {}};
        Row own{QStringLiteral("search \"zürich\" against the same scan with the program's LIKE"), {}, {}};
        // Until the collector sees the results: the grid fills its cells as it
        // paints them, so the window is painted too.
        auto search = [&] {
            window.CutBackGrid();
            window.SetSearchText(QStringLiteral("zürich"));
            window.Search();
            window.grab();
            found = window.findChild<QTableView*>(QStringLiteral("Grid1"))->model()->rowCount();
        };
        for (int run = 0; run < args.runs; ++run) {
            builtIn.bare << benchsupport::Seconds([&] { builtInFound = plain.Scan(sql, pattern); });
            builtIn.program << benchsupport::Seconds(search);
            own.bare << benchsupport::Seconds([&] {
                ownFound = 0;
                for (platform::db::Recordset rs = cn.Query(sql, params); !rs.Eof(); rs.MoveNext())
                    ++ownFound;
            });
            own.program << builtIn.program.last();
        }
        std::printf("items: %d (generated in %.2f s); found: %d, the same statement on the program's connection %d, "
                    "with the engine's LIKE (ASCII letters only case-blind) %d\n",
                    count, generate, found, ownFound, builtInFound);
        benchsupport::PrintTable(QStringLiteral("Textual search, %1 items (%2 cores; %3 alternating runs of each side)")
                                     .arg(QLocale(QLocale::English).toString(count))
                                     .arg(benchsupport::CoreCount())
                                     .arg(args.runs),
                                 {builtIn, own});
        benchsupport::PrintPeakMemory(QStringLiteral("the textual search's process"));
        frmFreeText::Unload();
        if (found != ownFound || found == 0)
            Fail(QStringLiteral("the window found %1 items, its statement %2").arg(found).arg(ownFound));
    } catch (const platform::ComError& e) {
        Fail(e.Description());
    }
    return 0;
}
