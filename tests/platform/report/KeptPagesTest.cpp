// A long report's pages past what is kept in memory are written to the
// temporary folder and read back as they were: the same PDF, page numbers and
// counts filled in, pictures and fonts whole. So are the rows of a long run,
// which the run then reads forward: every value comes back as the statement
// gave it, and the memory of a run does not grow with its rows. A temporary
// folder that is full stops the run with a message that names it, and leaves
// nothing there.
#include "ReportFixture.h"

#include "support/HeapInUse.h"
#include "support/Photographs.h"
#include "support/SmallDisk.h"

#include "platform/core/ComError.h"
#include "platform/core/Currency.h"
#include "platform/report/Export.h"
#include "platform/report/PictureFile.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

using namespace platform::report;
using namespace reporttest;

namespace {

// Keeps every page after the first `bytes` on disk while it lives.
class MemoryLimit {
public:
    explicit MemoryLimit(qint64 bytes) { PageCollection::SetMemoryLimit(bytes); }
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;
    ~MemoryLimit() { PageCollection::SetMemoryLimit(m_old); }

private:
    qint64 m_old = PageCollection::MemoryLimit();
};

// The temporary folder this process uses, while it lives.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const QString& path) : m_old(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder()
    {
        if (m_old.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_old);
    }

private:
    QByteArray m_old;
};

QStringList AllTexts(const PageCollection& pages)
{
    QStringList texts;
    for (const Page& page : pages)
        texts << page.Texts().join(QLatin1Char('|'));
    return texts;
}

}  // namespace

TEST(KeptPagesTest, PagesKeptOnDiskPrintAsTheyDoFromMemoryWithTheirNumbers)
{
    FixtureDatabase db;
    db.Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 400; ++i)
        db.AddThing(QStringLiteral("Thing %1").arg(i), i % 7, QStringLiteral("Notes on thing %1").arg(i));
    db.Execute(QStringLiteral("COMMIT"));
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    report->Run();
    ASSERT_FALSE(report->Pages().KeptOnDisk());
    const QStringList fromMemory = PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("memory.pdf")));
    const QStringList textsFromMemory = AllTexts(report->Pages());
    ASSERT_GT(fromMemory.size(), 5);

    const QString temporary = db.TempFile(QStringLiteral("temporary"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    const TemporaryFolder folder(temporary);
    const MemoryLimit limit(0);
    report->Run();
    ASSERT_TRUE(report->Pages().KeptOnDisk());
    // The file has no name: nothing is left behind however the program ends.
    EXPECT_TRUE(QDir(temporary).isEmpty());
    EXPECT_EQ(AllTexts(report->Pages()), textsFromMemory);
    const QStringList fromDisk = PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("disk.pdf")));
    EXPECT_EQ(fromDisk, fromMemory);
    const QString last = fromDisk.last();
    EXPECT_TRUE(last.contains(QStringLiteral("%1 of %1").arg(fromDisk.size()))) << last.toStdString();
}

// What a page holds comes back as it went: fonts, colours, lines, a picture
// file with its printed size, and an image set by code.
TEST(KeptPagesTest, EveryKindOfItemComesBackAsItWent)
{
    FixtureDatabase db;
    const QString photo = db.TempFile(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(testsupport::SaveAsCamera(testsupport::QuarterPattern(QSize(1200, 900)), 6, photo));
    const MemoryLimit limit(0);

    Page page(QSize(16838, 11906));
    PageItem text;
    text.kind = PageItem::Kind::Text;
    text.rect = QRect(100, 200, 3000, 400);
    text.lines = {{QStringLiteral("Mallard, LNER A4 — 1938"), 0, 280}, {QString(), 280, 280}};
    text.font = Font(QStringLiteral("Verdana"), 14.5, true, true);
    text.font.SetUnderline(true);
    text.alignment = Alignment::Center;
    text.foreColor = QColor(10, 20, 30);
    text.fillColor = QColor(200, 210, 220);
    page.Add(text);
    PageItem line;
    line.kind = PageItem::Kind::Line;
    line.line = QLine(0, 10, 500, 900);
    line.lineColor = Qt::red;
    line.lineWeight = 45;
    page.Add(line);
    PageItem picture;
    picture.kind = PageItem::Kind::Image;
    picture.rect = QRect(0, 1000, 2160, 2880);
    picture.pictureFile = PictureFile::Inspect(photo);
    picture.pixels = QSize(600, 450);
    page.Add(picture);
    PageItem image;
    image.kind = PageItem::Kind::Image;
    image.image = testsupport::QuarterPattern(QSize(64, 48)).convertToFormat(QImage::Format_ARGB32);
    page.Add(image);
    PageItem number;
    number.kind = PageItem::Kind::Text;
    number.lines = {{QStringLiteral("0"), 0, 200}};
    number.pageSummary = 2;
    page.Add(number);

    PageCollection pages;
    pages.Add(page);
    pages.Add(Page(QSize(11906, 16838)));
    ASSERT_TRUE(pages.KeptOnDisk());
    const Page back = pages.Item(0);
    EXPECT_EQ(back.PaperTwips(), page.PaperTwips());
    ASSERT_EQ(back.Items().size(), page.Items().size());
    const PageItem& t = back.Items().at(0);
    EXPECT_EQ(t.rect, text.rect);
    ASSERT_EQ(t.lines.size(), 2);
    EXPECT_EQ(t.lines.at(0).text, text.lines.at(0).text);
    EXPECT_EQ(t.lines.at(1).top, 280);
    EXPECT_EQ(t.font, text.font);
    EXPECT_EQ(t.alignment, Alignment::Center);
    EXPECT_EQ(t.foreColor, text.foreColor);
    EXPECT_EQ(t.fillColor, text.fillColor);
    const PageItem& l = back.Items().at(1);
    EXPECT_EQ(l.line, line.line);
    EXPECT_EQ(l.lineColor, line.lineColor);
    EXPECT_EQ(l.lineWeight, 45);
    const PageItem& p = back.Items().at(2);
    ASSERT_TRUE(p.pictureFile);
    EXPECT_EQ(p.pictureFile->Path(), picture.pictureFile->Path());
    EXPECT_EQ(p.pictureFile->Size(), QSize(1200, 900));
    EXPECT_EQ(p.Picture().size(), QSize(600, 450));
    EXPECT_EQ(back.Items().at(3).image, image.image);
    EXPECT_EQ(back.Items().at(4).lines.at(0).text, QStringLiteral("2"));
    EXPECT_EQ(pages.Item(1).PaperTwips(), QSize(11906, 16838));
}

TEST(KeptPagesTest, AFullTemporaryFolderStopsTheRunAndSaysWhereAndWhy)
{
    // Many short rows fill the disk with pages; a few long ones with rows,
    // before a page is made.
    const struct {
        const char* kept;
        int things;
        int notesLength;
    } cases[] = {{"pages", 600, 0}, {"rows", 60, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        testsupport::SmallDisk disk(64);
        if (!disk.Problem().isEmpty())
            GTEST_SKIP() << disk.Problem().toStdString();
        FixtureDatabase db;
        db.Execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < c.things; ++i)
            db.AddThing(QStringLiteral("Thing %1").arg(i), i % 7,
                        QStringLiteral("Notes on thing %1 ").arg(i) + QString(c.notesLength, QLatin1Char('n')));
        db.Execute(QStringLiteral("COMMIT"));
        auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
        const TemporaryFolder folder(disk.Path());
        const MemoryLimit limit(0);
        try {
            report->Run();
            ADD_FAILURE() << "the run went on over a full disk";
        } catch (const platform::ComError& e) {
            EXPECT_EQ(e.Number(), 61);
            EXPECT_TRUE(e.Description().startsWith(QStringLiteral("The report's %1 cannot be kept").arg(c.kept)))
                << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(disk.Path())) << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(QStringLiteral("No space left on device")))
                << e.Description().toStdString();
        }
        EXPECT_TRUE(report->Pages().IsEmpty());
        EXPECT_TRUE(QDir(disk.Path()).isEmpty());

        // With room again the same run is whole.
        ASSERT_TRUE(disk.Resize(16384));
        report->Run();
        EXPECT_TRUE(report->Pages().KeptOnDisk());
        const QStringList pages = PdfPagesOf(report->Pages(), db.TempFile(QStringLiteral("whole.pdf")));
        ASSERT_FALSE(pages.isEmpty());
        const QString last = QStringLiteral("Thing %1").arg(c.things - 1);
        EXPECT_TRUE(pages.last().contains(last)) << pages.last().toStdString();
    }
}

namespace {

// Two values alike in kind and content: a count is not a number of the same
// worth, nor money a text.
bool Same(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (a.metaType() == QMetaType::fromType<platform::Currency>())
        return a.value<platform::Currency>().Raw() == b.value<platform::Currency>().Raw();
    return a == b && a.isNull() == b.isNull();
}

QString Shown(const QVariant& v)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(v.metaType().name()), v.toString().left(40));
}

}  // namespace

// Rows kept in the temporary folder reach the handlers and the fields as the
// statement gave them, in order, every kind of value the catalogue holds; the
// groups end where they do with the rows in memory.
TEST(KeptPagesTest, RowsKeptOnDiskComeBackAsTheStatementGaveThem)
{
    FixtureDatabase db;
    db.Execute(QStringLiteral("CREATE TABLE [Kinds] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [GroupKey] LONG, "
                              "[Name] TEXT(255), [Notes] MEMO, [Done] BOOLEAN, [Price] CURRENCY, [Weight] DOUBLE, "
                              "[Serial] LONG, [Scan] BLOB)"));
    const QVariant none;
    const QList<QVariantList> kinds = {
        {1, QStringLiteral("Mallard — LNER A4 🚂"), QStringLiteral("Blue, valanced"), true,
         QVariant::fromValue(platform::Currency::FromRaw(12366855150)), 0.1, 1LL << 40, QByteArray("\0scan\0", 6)},
        {1, QString(), none, false, QVariant::fromValue(platform::Currency::FromRaw(-9000000000000000000LL)), -2.5e300,
         -7, QByteArray()},
        {2, none, QString(3000, QLatin1Char('h')), none, none, none, none, none},
        {2, QStringLiteral("Priced in words"), QStringLiteral("Line one\r\nline two"), true,
         QStringLiteral("about forty pounds"), 3, 2147483647, QByteArray(70000, 'x')},
        {3, QStringLiteral("Last"), QStringLiteral(" "), false, QVariant::fromValue(platform::Currency::FromRaw(1)),
         0.0, 0, QByteArray("z")},
    };
    db.Execute(QStringLiteral("BEGIN"));
    // The kinds again and again, so that the rows span many reads of the
    // file; now and then a text longer than one read.
    for (int round = 0; round < 40; ++round)
        for (const QVariantList& k : kinds) {
            const QVariant notes = k.at(2).toString().size() == 3000 && round % 20 == 0
                                       ? QVariant(QString(300000, QLatin1Char('h')))
                                       : k.at(2);
            db.Execute(QStringLiteral("INSERT INTO Kinds (GroupKey, Name, Notes, Done, Price, Weight, Serial, Scan) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       QVariantList{round * 10 + k.at(0).toInt(), k.at(1), notes, k.at(3), k.at(4), k.at(5), k.at(6),
                                    k.at(7)});
        }
    db.Execute(QStringLiteral("COMMIT"));
    const QString sql = QStringLiteral("SELECT * FROM Kinds ORDER BY ID");
    const auto connection = platform::db::OpenDatabaseFile(db.Database());
    platform::db::Recordset expected = connection->Query(sql);
    ASSERT_EQ(expected.RecordCount(), 200);

    struct Run {
        QList<QVariantList> rows;
        QStringList groupEnds;
        QStringList pages;
    };
    const auto run = [&](const QString& name) {
        Run seen;
        auto report = MakeThingsReport(db, sql);
        // The notes are read, not printed: a long text would take pages.
        report->GetSection(QStringLiteral("Detail")).Controls().Item(QStringLiteral("txtNotes")).SetVisible(false);
        auto& header = report->InsertSection(1, SectionType::GroupHeader, QStringLiteral("KeyHeader"), 300);
        header.SetDataField(QStringLiteral("GroupKey"));
        header.Controls().AddField(QStringLiteral("txtKey"), 0, 0, 3000, 283).SetDataField(QStringLiteral("GroupKey"));
        auto& footer = report->InsertSection(3, SectionType::GroupFooter, QStringLiteral("KeyFooter"), 300);
        QObject::connect(&footer, &Section::Format, [&] {
            seen.groupEnds << report->FieldValue(QStringLiteral("GroupKey")).toString() + QLatin1Char('@') +
                                  report->FieldValue(QStringLiteral("ID")).toString();
        });
        QObject::connect(&report->GetSection(QStringLiteral("Detail")), &Section::Format, [&] {
            QVariantList row;
            for (int i = 0; i < expected.FieldCount(); ++i)
                row << report->FieldValue(expected.FieldName(i));
            seen.rows << row;
        });
        report->Run();
        seen.pages = AllTexts(report->Pages());
        EXPECT_FALSE(report->Pages().IsEmpty()) << name.toStdString();
        return seen;
    };
    const Run inMemory = run(QStringLiteral("in memory"));
    const QString temporary = db.TempFile(QStringLiteral("temporary"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    const TemporaryFolder folder(temporary);
    const MemoryLimit limit(0);
    const Run onDisk = run(QStringLiteral("on disk"));
    EXPECT_TRUE(QDir(temporary).isEmpty());

    ASSERT_EQ(onDisk.rows.size(), expected.RecordCount());
    for (int r = 0; !expected.Eof(); ++r, expected.MoveNext())
        for (int i = 0; i < expected.FieldCount(); ++i) {
            const QVariant want = expected.Field(i);
            EXPECT_TRUE(Same(onDisk.rows.at(r).at(i), want))
                << "row " << r << " " << expected.FieldName(i).toStdString() << ": "
                << Shown(onDisk.rows.at(r).at(i)).toStdString() << " for " << Shown(want).toStdString();
        }
    EXPECT_EQ(onDisk.groupEnds.size(), 120);
    EXPECT_EQ(onDisk.groupEnds.value(0), QStringLiteral("1@2"));
    EXPECT_EQ(onDisk.groupEnds.value(119), QStringLiteral("393@200"));
    EXPECT_EQ(onDisk.groupEnds, inMemory.groupEnds);
    EXPECT_EQ(onDisk.pages, inMemory.pages);
}

// A long run reads its rows forward and keeps them out of memory, and keeps
// no more of its laid-out texts and of the catalogue's pages than a few MiB.
// From 2,000 to 20,000 things, each with notes of 500 characters that the
// report prints, the run's peak grows by far less than what it reads: the
// rows held whole, every note laid out kept and the catalogue's pages read
// kept took about 68 MiB more.
TEST(KeptPagesTest, ALongRunHoldsAboutTheSameMemoryWhateverItsRows)
{
    FixtureDatabase db;
    const QString temporary = db.TempFile(QStringLiteral("temporary"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    const TemporaryFolder folder(temporary);
    int made = 0;
    const auto grownWith = [&](int things) {
        db.Execute(QStringLiteral("BEGIN"));
        for (; made < things; ++made)
            db.AddThing(QStringLiteral("Thing %1").arg(made), made / 100,
                        QStringLiteral("%1 ").arg(made) + QString(500, QChar(u'a' + made % 26)));
        db.Execute(QStringLiteral("COMMIT"));
        auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
        const qint64 start = testsupport::HeapInUse();
        qint64 peak = start;
        QObject::connect(report.get(), &Report::Progress, [&](int done, int) {
            if (done % 50 == 0)
                peak = std::max(peak, testsupport::HeapInUse());
        });
        report->Run();
        peak = std::max(peak, testsupport::HeapInUse());
        const Page last = report->Pages().Item(report->Pages().Count() - 1);
        EXPECT_TRUE(last.Texts().join(QLatin1Char(' ')).contains(QStringLiteral("Thing %1").arg(things - 1)));
        report->Cancel();
        return peak - start;
    };
    const qint64 small = grownWith(2000);
    const qint64 large = grownWith(20000);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the heap is the sanitizer's under the address sanitizer";
#endif
    std::printf("grown by %lld KiB at 2,000 things, %lld KiB at 20,000\n", static_cast<long long>(small / 1024),
                static_cast<long long>(large / 1024));
    EXPECT_LT(large - small, 16LL * 1024 * 1024)
        << "grown by " << small / 1024 << " KiB at 2,000 things and " << large / 1024 << " KiB at 20,000";
}
