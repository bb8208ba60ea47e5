// Photographs benchmark: a collection whose items carry one to three camera
// photographs of 4000 x 3000 (made here, a set of distinct ones reused),
// opened in the started program. It times what the collector waits for until
// the pictures show: a page move of the item list on the first visit to the
// page (its thumbnails made then) and once they are made, an item with three
// photographs shown in the item form, and the full-window viewer; against
// the same collection whose photographs are small copies of 200 x 150, the
// size of a thumbnail, and for the viewer against the toolkit's own reduced
// decode of the photograph.
//   build/bench/PhotoListBenchmark [item count] [--photos N] [--runs N]   (5,000 items, 200 photographs)
#include "ProgramBench.h"
#include "collections/uscCollections.h"
#include "collections/uscHTMLScroller.h"
#include "data/modDatabase.h"
#include "itemform/uscItemForm.h"
#include "media/frmShowPennet.h"
#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/html/PageView.h"
#include "platform/photo/ThumbnailCache.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/ToolBands.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "session/modStartup.h"
#include "shell/ShellWindowLink.h"
#include "shell/frmMain.h"
#include "shell/modProgramStart.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>

using benchsupport::Fail;
using benchsupport::Row;
using benchsupport::Seconds;
using platform::db::Connection;

namespace {

constexpr int kWait = 120000;
constexpr int kPageSize = 25;
// How many times the pages visited before are visited again, in turn.
constexpr int kWarmRounds = 3;
const QSize kPhotoSize(4000, 3000);
const QSize kCopySize(200, 150);

// A photograph as a camera takes one: a scene of shaded shapes with grain,
// which compresses as a real photograph does (about 2 MB at this size).
QImage Scene(int index)
{
    QImage image(kPhotoSize, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(index) * 7919U + 1U);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, kPhotoSize.height());
    sky.setColorAt(0, QColor::fromHsv(static_cast<int>(random.bounded(360)), 80, 230));
    sky.setColorAt(1, QColor::fromHsv(static_cast<int>(random.bounded(360)), 120, 90));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(
            QColor::fromHsv(static_cast<int>(random.bounded(360)), 150, 60 + static_cast<int>(random.bounded(180))));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(random.bounded(kPhotoSize.width()), random.bounded(kPhotoSize.height())),
                      40 + random.bounded(600), 40 + random.bounded(400));
    }
    // The grain: a tile of noise laid over the whole scene, from a place of
    // its own for each photograph.
    static const QImage grain = [] {
        QImage tile(509, 509, QImage::Format_ARGB32_Premultiplied);
        QRandomGenerator noise(47);
        for (int y = 0; y < tile.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
            for (int x = 0; x < tile.width(); ++x) {
                const int v = static_cast<int>(noise.bounded(256));
                line[x] = qRgba(v * 40 / 255, v * 40 / 255, v * 40 / 255, 40);
            }
        }
        return tile;
    }();
    p.drawTiledPixmap(image.rect(), QPixmap::fromImage(grain),
                      QPoint(static_cast<int>(random.bounded(509)), static_cast<int>(random.bounded(509))));
    p.end();
    return image;
}

// The photographs and their small copies, written once into the folder.
void MakePhotographs(const QString& folder, int count)
{
    QDir().mkpath(folder + QStringLiteral("/camera"));
    QDir().mkpath(folder + QStringLiteral("/copies"));
    for (int i = 0; i < count; ++i) {
        const QImage scene = Scene(i);
        const QString name = QStringLiteral("/p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        if (!scene.save(folder + QStringLiteral("/camera") + name, "JPEG", 90) ||
            !scene.scaled(kCopySize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .save(folder + QStringLiteral("/copies") + name, "JPEG", 90))
            Fail(QStringLiteral("the photograph %1 could not be written").arg(name));
    }
}

// An inventory of `count` items, each with one to three photographs of the
// folder (the first the default), pages of 25 items with thumbnails shown.
qint64 AddCollection(Connection& cn, const QString& name, int count, const QString& photoFolder, int photos)
{
    const qint64 id = benchsupport::AddInventory(cn, name, kPageSize, true);
    platform::db::Transaction t(cn);
    const QString c = QString::number(id);
    benchsupport::RunStatements(
        cn, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
                QString::number(count - 1) +
                QStringLiteral(") INSERT INTO Items (CollectionID, Title, InventoryNumber) SELECT ") + c +
                QStringLiteral(", printf('Locomotive %06d', i), CAST(i AS TEXT) FROM n"));
    const QString folder = QString(photoFolder).replace(QLatin1Char('\''), QStringLiteral("''"));
    benchsupport::RunStatements(
        cn, QStringLiteral("INSERT INTO Photographs (PennetID, Title, PhotoDescription, Notes, Path, DefaultPhoto) "
                           "SELECT Items.ID, printf('View %d', k.k), '(none)', '(none)', printf('") +
                folder + QStringLiteral("/p%03d.jpg', (Items.ID * 7 + k.k * 13) % ") + QString::number(photos) +
                QStringLiteral("), k.k = 1 FROM Items, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) AS k "
                               "WHERE Items.CollectionID = ") +
                c + QStringLiteral(" AND k.k <= 1 + Items.ID % 3"));
    t.Commit();
    return id;
}

class PhotoRun {
public:
    explicit PhotoRun(frmMain& main) : m_main(main) { }

    void Open(qint64 collection)
    {
        benchsupport::ShowInventories(m_main);
        auto* browser = m_main.findChild<uscCollections*>(QStringLiteral("uscCollections1"));
        browser->ChooseCollection(collection);
        WaitPictures();
    }
    // A page of the item list, until its pictures show.
    double Move(const QString& key)
    {
        return Seconds([&] {
            m_main.Tools().Click(key);
            WaitPictures();
        });
    }
    // An item chosen in the list, until the item form shows its photographs.
    double ShowItem(long id)
    {
        return Seconds([&] {
            m_main.ItemList().ForceChooseItem(id, true);
            WaitPictures();
        });
    }
    QStringList Pages() const { return m_main.PageKeys(); }

private:
    // Until the collector sees the page and the pictures on it: the list's
    // and the form's views shown, and every picture in them loaded.
    void WaitPictures()
    {
        static const QString loaded = QStringLiteral(
            "Array.prototype.every.call(document.images, function (i) { return i.complete && i.naturalWidth > 0; })");
        for (auto [view, frame] : {std::pair{m_main.ItemList().View(), QString()},
                                   std::pair{m_main.ItemForm().ItemView(), QStringLiteral("1.1")}}) {
            if (!view)
                Fail(QStringLiteral("a web view of the main window was never made"));
            view->WaitUntilShown(kWait);
            platform::html::WaitFor([&] { return view->Evaluate(frame, loaded, kWait).toBool(); }, kWait,
                                    QStringLiteral("the pictures of the page"));
        }
    }
    frmMain& m_main;
};

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    int photos = 200;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--photos")); at > 0 && at + 1 < arguments.size()) {
        photos = arguments[at + 1].toInt();
        arguments.remove(at, 2);
        if (photos < 3)
            Fail(QStringLiteral("--photos takes a whole number of at least 3"));
    }
    QApplication app(argc, argv);
    benchsupport::InstallProgramConventions();
    const benchsupport::Arguments args = benchsupport::ReadArguments(arguments, 5000);
    const int count = args.sizes.first();
    benchsupport::BenchProgramFolder folder;
    // The thumbnails in a cache of the benchmark's own, empty at the start.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QLocale english(QLocale::English);
    const QString heading = QStringLiteral("Photographs, %1 items with 1 to 3 photographs of 4000 x 3000 each")
                                .arg(english.toString(count));

    try {
        const double made = Seconds([&] { MakePhotographs(folder.Path(), photos); });
        std::printf("made %d photographs and their copies in %.1f s\n", photos, made);
        qint64 real = 0;
        qint64 small = 0;
        {
            auto cn = platform::db::OpenDatabaseFile(folder.DatabasePath(), folder.Password());
            real = AddCollection(*cn, QStringLiteral("Camera photographs"), count,
                                 folder.Path() + QStringLiteral("/camera"), photos);
            small = AddCollection(*cn, QStringLiteral("Small copies"), count, folder.Path() + QStringLiteral("/copies"),
                                  photos);
        }
        frmMain& main = benchsupport::StartProgram();
        PhotoRun run(main);

        // The pages visited: spread over the list, the same in both collections.
        const int pageCount = (count + kPageSize - 1) / kPageSize;
        QList<int> visits;
        for (int r = 0; r < args.runs; ++r)
            visits << (1 + r * 37) % pageCount;

        Row cold{
            QStringLiteral("move to a page not visited before, until its pictures show (thumbnails made)"), {}, {}};
        Row warm{QStringLiteral("move to a page visited before, until its pictures show"), {}, {}};
        Row item{QStringLiteral("show an item with three photographs in the item form, until they show"), {}, {}};
        Row viewer{QStringLiteral("show a photograph in the full-window viewer"), {}, {}};

        // The pages of both collections visited once: the small copies'
        // thumbnails made, and the camera photographs' (timed). Then the
        // same pages again, a pass through each collection in turn, a few
        // times over: a busy machine's changes fall on both sides alike.
        run.Open(small);
        const QStringList smallPages = run.Pages();
        for (int v : visits)
            run.Move(smallPages[v]);
        run.Open(real);
        const QStringList realPages = run.Pages();
        for (int v : visits)
            cold.program << run.Move(realPages[v]);
        for (int round = 0; round < kWarmRounds; ++round) {
            run.Open(small);
            for (int v : visits)
                warm.bare << run.Move(smallPages[v]);
            run.Open(real);
            for (int v : visits)
                warm.program << run.Move(realPages[v]);
        }
        cold.bare = warm.bare;
        // Items with three photographs: IDs with ID % 3 == 2.
        const auto threePhotographs = [&](qint64 collection, int n) {
            QList<long> ids;
            auto rs = modDatabase::SharedConnection()->Query(
                QStringLiteral("SELECT ID FROM Items WHERE CollectionID = ? AND ID % 3 = 2 ORDER BY ID"), {collection});
            for (; !rs.Eof() && ids.size() < n; rs.MoveNext())
                ids << rs.Field(0).toInt();
            return ids;
        };
        run.Open(small);
        run.Move(smallPages[0]);
        for (long id : threePhotographs(small, args.runs))
            item.bare << run.ShowItem(id);
        run.Open(real);
        run.Move(realPages[0]);
        for (long id : threePhotographs(real, args.runs))
            item.program << run.ShowItem(id);

        // The viewer at the screen's size, against the toolkit's own decode
        // of the photograph reduced to the size the viewer shows it.
        for (int r = 0; r < args.runs; ++r) {
            const QString path =
                folder.Path() + QStringLiteral("/camera/p%1.jpg").arg(r % photos, 3, 10, QLatin1Char('0'));
            QSize shown;
            viewer.program << Seconds([&] {
                frmShowPennet window;
                window.DisplayPicture(path);
                if (!window.PhotoValid())
                    Fail(QStringLiteral("the viewer could not show %1").arg(path));
                shown = window.ShownPicture().size();
            });
            viewer.bare << Seconds([&] {
                QImageReader reader(path);
                reader.setScaledSize(shown);
                if (reader.read().isNull())
                    Fail(QStringLiteral("the toolkit could not read %1").arg(path));
            });
        }
        benchsupport::PrintTable(
            heading + QStringLiteral(" (%1 cores; %2 runs of each side; against small copies of 200 x 150)")
                          .arg(benchsupport::CoreCount())
                          .arg(args.runs),
            {cold, warm, item, viewer});
        benchsupport::PrintFigure(QStringLiteral("Photographs"),
                                  QStringLiteral("thumbnails made for %1 items' pages").arg(english.toString(count)),
                                  QString::number(platform::photo::ThumbnailCache::Instance().MadeCount()));
        benchsupport::PrintPeakMemory(QStringLiteral("while %1 items with photographs were opened and moved through")
                                          .arg(english.toString(count)));
        delete &main;
    } catch (const platform::ComError& e) {
        Fail(e.Description());
    }
    modDatabase::ReleaseSharedConnection();
    return 0;
}
