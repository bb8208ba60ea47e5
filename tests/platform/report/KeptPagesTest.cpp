// A long report's pages past what is kept in memory are written to the
// temporary folder and read back as they were: the same PDF, page numbers and
// counts filled in, pictures and fonts whole. A temporary folder that is full
// stops the run with a message that names it, and leaves nothing there.
#include "ReportFixture.h"

#include "support/Photographs.h"
#include "support/SmallDisk.h"

#include "platform/core/ComError.h"
#include "platform/report/Export.h"
#include "platform/report/PictureFile.h"

#include <QDir>
#include <QImage>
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
    testsupport::SmallDisk disk(64);
    if (!disk.Problem().isEmpty())
        GTEST_SKIP() << disk.Problem().toStdString();
    FixtureDatabase db;
    db.Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 600; ++i)
        db.AddThing(QStringLiteral("Thing %1").arg(i), i % 7, QStringLiteral("Notes on thing %1").arg(i));
    db.Execute(QStringLiteral("COMMIT"));
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    const TemporaryFolder folder(disk.Path());
    const MemoryLimit limit(0);
    try {
        report->Run();
        ADD_FAILURE() << "the run went on over a full disk";
    } catch (const platform::ComError& e) {
        EXPECT_EQ(e.Number(), 61);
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
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Thing 599"))) << pages.last().toStdString();
}
