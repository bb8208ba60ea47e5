// Long report work shows its progress, and its Cancel, pressed as the window
// system delivers a click, stops it: a cancelled run shows nothing, not even
// the pages of the run before; a cancelled export leaves the file that was
// there as it was and no other; cancelled printing stops at the next page.
#include "ReportFixture.h"

#include "support/RealInput.h"
#include "support/Waits.h"

#include "platform/core/ComError.h"
#include "platform/report/Export.h"
#include "platform/report/ExportChoice.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/RunProgress.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform::report;
using namespace reporttest;

namespace {

QDialog* ShownProgress()
{
    auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return window && window->objectName() == QLatin1String("dlgReportProgress") && window->isVisible() ? window
                                                                                                       : nullptr;
}

// Presses the progress window's Cancel once it shows how far the work is,
// from the event loop as the collector's click comes; writes down the words
// it showed.
class CancelOnceShown {
public:
    CancelOnceShown()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QDialog* window = ShownProgress();
            if (!window || m_pressed)
                return;
            // Once it says how far the work is.
            const QString text = window->findChild<QLabel*>(QStringLiteral("lblText"))->text();
            if (!text.contains(QStringLiteral(" of ")))
                return;
            m_pressed = true;
            m_timer.stop();
            m_text = text;
            testsupport::Click(window->findChild<QPushButton*>());
        });
        m_timer.start(5);
    }
    bool Pressed() const { return m_pressed; }
    QString Text() const { return m_text; }

private:
    QTimer m_timer;
    bool m_pressed = false;
    QString m_text;
};

// Pages enough that writing them takes longer than the window waits to show.
PageCollection ManyPages(int count)
{
    PageCollection pages;
    for (int p = 0; p < count; ++p) {
        Page page(QSize(11906, 16838));
        for (int row = 0; row < 40; ++row) {
            PageItem item;
            item.kind = PageItem::Kind::Text;
            item.rect = QRect(1000, 1000 + row * 300, 8000, 280);
            item.lines = {{QStringLiteral("Page %1, row %2: a locomotive of the collection").arg(p).arg(row), 0, 280}};
            page.Add(item);
        }
        pages.Add(page);
    }
    return pages;
}

}  // namespace

TEST(ReportProgressTest, CancelStopsTheRunAndLeavesNothingShown)
{
    FixtureDatabase db;
    db.Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 6000; ++i)
        db.AddThing(QStringLiteral("Thing %1").arg(i), i);
    db.Execute(QStringLiteral("COMMIT"));
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));

    // The viewer shows the pages of a finished run.
    ASSERT_TRUE(RunWithProgress(*report));
    ReportViewer viewer;
    viewer.SetReport(report);
    viewer.show();
    ASSERT_GT(viewer.PageCount(), 1);

    int laidOut = 0;
    int total = 0;
    const auto watch = QObject::connect(report.get(), &Report::Progress, [&](int done, int all) {
        laidOut = done;
        total = all;
    });
    // A timer set going before the run fires while it is made: the program
    // answers between its rows.
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = report->IsRunning(); });
    CancelOnceShown cancel;
    EXPECT_FALSE(RunWithProgress(*report, 0));
    QObject::disconnect(watch);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(cancel.Pressed());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Preparing the report: item [0-9,]+ of 6,?000$"))
                    .match(cancel.Text())
                    .hasMatch())
        << cancel.Text().toStdString();
    EXPECT_TRUE(report->WasCancelled());
    EXPECT_LT(laidOut, total);
    EXPECT_TRUE(report->Pages().IsEmpty());
    EXPECT_EQ(viewer.PageCount(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The next run, not cancelled, makes every page again.
    EXPECT_TRUE(RunWithProgress(*report, 0));
    EXPECT_FALSE(report->WasCancelled());
    EXPECT_GT(viewer.PageCount(), 1);
}

// A handler that raises deep in a run with its window up: the error reaches
// the caller, the window goes, no pages stay, and the next run is whole.
TEST(ReportProgressTest, WhatARunRaisesReachesTheCallerAndTheNextRunIsWhole)
{
    FixtureDatabase db;
    db.Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 3000; ++i)
        db.AddThing(QStringLiteral("Thing %1").arg(i), i);
    db.Execute(QStringLiteral("COMMIT"));
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));
    ASSERT_TRUE(RunWithProgress(*report, 0));
    ASSERT_GT(report->Pages().Count(), 1);

    int formatted = 0;
    const auto fail = QObject::connect(&report->GetSection(QStringLiteral("Detail")), &Section::Format, [&] {
        if (++formatted == 2500)
            report->FieldValue(QStringLiteral("NoSuchColumn"));
    });
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || ShownProgress() != nullptr; });
    watch.start(5);
    EXPECT_THROW(RunWithProgress(*report, 0), platform::ComError);
    watch.stop();
    QObject::disconnect(fail);
    EXPECT_TRUE(shown);
    EXPECT_EQ(formatted, 2500);
    EXPECT_TRUE(report->Pages().IsEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    EXPECT_TRUE(RunWithProgress(*report, 0));
    EXPECT_GT(report->Pages().Count(), 1);
}

// A cancelled export, in either format, writes nothing: the file the
// collector chose to replace is as it was, and no part of the new one stays
// beside it.
TEST(ReportProgressTest, ACancelledExportLeavesTheEarlierFileAsItWasAndNoOther)
{
    const PageCollection pages = ManyPages(6000);
    for (const int filter : {kPdfFilterIndex, kRtfFilterIndex}) {
        SCOPED_TRACE(filter);
        QTemporaryDir folder;
        const QString path =
            folder.filePath(filter == kPdfFilterIndex ? QStringLiteral("report.pdf") : QStringLiteral("report.rtf"));
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the report of last week");
        earlier.close();

        CancelOnceShown cancel;
        EXPECT_FALSE(ExportPages(pages, path, filter));
        EXPECT_TRUE(cancel.Pressed());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Writing the report: page [0-9,]+ of 6,?000$"))
                        .match(cancel.Text())
                        .hasMatch())
            << cancel.Text().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("the report of last week"));
        earlier.close();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    }
}

// The export not cancelled writes every page, off the user-interface thread.
TEST(ReportProgressTest, AnExportNotCancelledIsWhole)
{
    const PageCollection pages = ManyPages(30);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(ExportPages(pages, path, kPdfFilterIndex));
    const QStringList read = PdfPages(path);
    ASSERT_EQ(read.size(), 30);
    EXPECT_TRUE(read.last().contains(QStringLiteral("Page 29, row 39"))) << read.last().toStdString();
}

// Printing stops at the page it is at.
TEST(ReportProgressTest, CancelledPrintingStopsBeforeTheLastPage)
{
    const PageCollection pages = ManyPages(6000);
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("printed.pdf")));
    int printed = 0;
    CancelOnceShown cancel;
    EXPECT_FALSE(WorkWithProgress(QStringLiteral("Printing the report"), [&](const PageProgress& progress) {
        return PrintPages(pages, printer, 1, 0, [&](int done, int total) {
            printed = done;
            return progress(done, total);
        });
    }));
    EXPECT_TRUE(cancel.Pressed());
    EXPECT_TRUE(cancel.Text().startsWith(QStringLiteral("Printing the report"))) << cancel.Text().toStdString();
    EXPECT_LT(printed, pages.Count());
}
