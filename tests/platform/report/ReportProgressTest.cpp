// A report the collector waits for shows its progress, and its Cancel, pressed
// as the window system delivers a click, stops the run: nothing of it is
// shown, not even the pages of the run before.
#include "ReportFixture.h"

#include "support/RealInput.h"

#include "platform/report/ReportViewer.h"
#include "platform/report/RunProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace platform::report;
using namespace reporttest;

TEST(ReportProgressTest, CancelStopsTheRunAndLeavesNothingShown)
{
    FixtureDatabase db;
    db.Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 300; ++i)
        db.AddThing(QStringLiteral("Thing %1").arg(i), i);
    db.Execute(QStringLiteral("COMMIT"));
    auto report = MakeThingsReport(db, QStringLiteral("SELECT * FROM Things ORDER BY ID"));

    // The viewer shows the pages of a finished run.
    ASSERT_TRUE(RunWithProgress(*report, [&] { report->Run(); }));
    ReportViewer viewer;
    viewer.SetReport(report);
    viewer.show();
    ASSERT_GT(viewer.PageCount(), 1);

    int laidOut = 0;
    int total = 0;
    bool pressed = false;
    QString shownText;
    const auto watch = QObject::connect(report.get(), &Report::Progress, [&](int done, int all) {
        laidOut = done;
        total = all;
        auto* window = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (pressed || !window || !window->isVisible())
            return;
        shownText = window->labelText();
        pressed = true;
        testsupport::Click(window->findChild<QPushButton*>());
    });
    EXPECT_FALSE(RunWithProgress(
        *report, [&] { report->Run(); }, 0));
    QObject::disconnect(watch);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("Preparing the report"))) << shownText.toStdString();
    EXPECT_TRUE(report->WasCancelled());
    EXPECT_LT(laidOut, total);
    EXPECT_TRUE(report->Pages().IsEmpty());
    EXPECT_EQ(viewer.PageCount(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The next run, not cancelled, makes every page again.
    EXPECT_TRUE(RunWithProgress(
        *report, [&] { report->Run(); }, 0));
    EXPECT_FALSE(report->WasCancelled());
    EXPECT_GT(viewer.PageCount(), 1);
}
