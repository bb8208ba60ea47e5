#include "platform/spreadsheet/ReadLimits.h"
#include "platform/core/ComError.h"
#include "platform/spreadsheet/CsvFile.h"
#include "platform/spreadsheet/OdsFile.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"
#include "platform/spreadsheet/SpreadsheetFile.h"
#include "platform/spreadsheet/XlsxFile.h"
#include "support/HeapInUse.h"
#include "support/HostileSheets.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

using namespace platform::spreadsheet;

namespace {

// What a read may hold beyond what the process held before it: the limit on
// what one read holds, and 64 MiB for the file's package held whole and the
// parsing's buffers.
constexpr qint64 kHeapBound = limits::kHeldBytes + (qint64(64) << 20);

struct Outcome {
    bool refused = false;
    int number = 0;
    QString description;
    qint64 grown = 0;  // the heap's peak above where it began
    int questions = 0;  // asked of the cancel
};

// Opens and reads the file as the import does, sampling the heap at every
// question the reader asks of its cancel.
Outcome Read(const QString& path, const std::function<bool(int)>& cancelAt = {})
{
    Outcome outcome;
    const qint64 before = testsupport::HeapInUse();
    qint64 peak = before;
    try {
        SpreadsheetFile file(path);
        file.SetCancel([&] {
            peak = std::max(peak, testsupport::HeapInUse());
            ++outcome.questions;
            return cancelAt && cancelAt(outcome.questions);
        });
        const Sheet sheet = file.ReadSheet(0);
        peak = std::max(peak, testsupport::HeapInUse());
    } catch (const platform::ComError& e) {
        outcome.refused = true;
        outcome.number = e.Number();
        outcome.description = e.Description();
    }
    outcome.grown = std::max(peak, testsupport::HeapInUse()) - before;
    return outcome;
}

bool HeapIsOurs()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

TEST(ReadLimitsTest, EveryHostileFileIsRefusedWithItsReasonInBoundedMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QElapsedTimer made;
    made.start();
    const QList<testsupport::HostileSheet> corpus = testsupport::HostileSheets(dir.path());
    std::printf("the corpus of %lld files made in %lld ms\n", static_cast<long long>(corpus.size()),
                static_cast<long long>(made.elapsed()));
    for (const testsupport::HostileSheet& hostile : corpus) {
        SCOPED_TRACE(hostile.name.toStdString());
        QElapsedTimer timer;
        timer.start();
        const Outcome outcome = Read(hostile.path);
        std::printf("%-70s refused in %5lld ms, heap grown by %6lld KiB\n", qPrintable(hostile.name),
                    static_cast<long long>(timer.elapsed()), static_cast<long long>(outcome.grown / 1024));
        EXPECT_TRUE(outcome.refused) << "read without a word";
        EXPECT_TRUE(outcome.description.contains(hostile.words)) << outcome.description.toStdString();
        EXPECT_TRUE(outcome.description.contains(QFileInfo(hostile.path).fileName()))
            << outcome.description.toStdString();
        if (HeapIsOurs()) {
            EXPECT_LT(outcome.grown, hostile.heldAtMost > 0 ? hostile.heldAtMost : kHeapBound);
        }
    }
}

// What a sheet holds at its edges is read, not refused: the last row and
// column, the longest text, and a sheet padded to its last row the way
// spreadsheets pad them, where the padding costs nothing.
TEST(ReadLimitsTest, WhatASheetHoldsAtItsEdgesIsRead)
{
    QTemporaryDir dir;
    const QByteArray longest(int(limits::kTextLength), 'w');
    struct Case {
        const char* name;
        QString path;
        qsizetype rows;  // read
        qsizetype lastRowCells;
    };
    QList<Case> cases;
    const auto file = [&dir](const char* name) { return dir.filePath(QString::fromLatin1(name)); };

    testsupport::hostile::Workbook(
        file("edges.xlsx"),
        testsupport::hostile::Content("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + longest +
                                      "</t></is></c></row><row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>"));
    cases.append({"the last row and column of an XLSX", file("edges.xlsx"), limits::kRows, limits::kColumns});

    testsupport::hostile::OpenDocument(
        file("padded.ods"),
        testsupport::hostile::Content(
            "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + longest +
            "</text:p></table:table-cell><table:table-cell table:number-columns-repeated=\"16383\"/>"
            "</table:table-row><table:table-row table:number-rows-repeated=\"1048574\"><table:table-cell "
            "table:number-columns-repeated=\"16384\"/></table:table-row><table:table-row><table:table-cell "
            "table:number-columns-repeated=\"16383\"/><table:table-cell office:value-type=\"float\" "
            "office:value=\"7\"/></table:table-row><table:table-row table:number-rows-repeated=\"1048576\">"
            "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"));
    cases.append({"an ODS padded past its last row", file("padded.ods"), limits::kRows, limits::kColumns});

    testsupport::hostile::Plain(file("edges.csv"), "\"" + longest + "\"" + QByteArray(16383, ',') + "x\r\n", "\r\n",
                                2000000, "");
    cases.append({"a CSV of the longest text, the last column and two million empty lines", file("edges.csv"), 1,
                  limits::kColumns});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpreadsheetFile spreadsheet(c.path);
        const Sheet sheet = spreadsheet.ReadSheet(0);
        ASSERT_EQ(sheet.rows.size(), c.rows);
        EXPECT_EQ(sheet.rows.first().first().text.size(), limits::kTextLength);
        EXPECT_EQ(sheet.rows.last().size(), c.lastRowCells);
        EXPECT_FALSE(sheet.rows.last().last().IsEmpty());
    }
}

// The cancel is asked between rows and between blocks of a part: the read
// stops at the first true answer, however large the file.
TEST(ReadLimitsTest, ACancelStopsTheReadAtOnceInEveryFormat)
{
    QTemporaryDir dir;
    const SheetRow row = {SheetCell::OfText(QStringLiteral("Flying Scotsman")),
                          SheetCell::Number(QStringLiteral("425.45"), SheetCell::Money),
                          SheetCell::OfDate(QDate(1923, 2, 24))};
    const int rows = 20000;
    const QString xlsx = dir.filePath(QStringLiteral("many.xlsx"));
    const QString ods = dir.filePath(QStringLiteral("many.ods"));
    const QString csv = dir.filePath(QStringLiteral("many.csv"));
    {
        XlsxWriter x(xlsx, QStringLiteral("Items"));
        OdsWriter o(ods, QStringLiteral("Items"));
        CsvWriter c(csv, QLocale::c(), true);
        for (int i = 0; i < rows; ++i) {
            x.AddRow(row);
            o.AddRow(row);
            c.AddRow(row);
        }
        x.Finish();
        o.Finish();
        c.Finish();
    }
    for (const QString& path : {xlsx, ods, csv}) {
        SCOPED_TRACE(path.toStdString());
        const Outcome whole = Read(path);
        ASSERT_FALSE(whole.refused) << whole.description.toStdString();
        ASSERT_GT(whole.questions, rows);
        for (const int at : {1, 2, whole.questions / 2, whole.questions}) {
            const Outcome stopped = Read(path, [at](int question) { return question >= at; });
            EXPECT_TRUE(stopped.refused);
            EXPECT_EQ(stopped.number, errors::kCancelled) << stopped.description.toStdString();
            EXPECT_EQ(stopped.questions, at) << "asked again after the read was cancelled";
        }
    }
}

// The first reading of a workbook, its list of sheets, asks the cancel as
// the rows do: a collector who cancels while a workbook's tables are
// listed is heard at once, and asking again does not read on.
TEST(ReadLimitsTest, ACancelStopsTheListOfSheets)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("listed.xlsx"));
    const QString ods = dir.filePath(QStringLiteral("listed.ods"));
    {
        XlsxWriter x(xlsx, QStringLiteral("Items"));
        OdsWriter o(ods, QStringLiteral("Items"));
        for (int i = 0; i < 20000; ++i) {
            x.AddRow({SheetCell::OfText(QStringLiteral("Flying Scotsman"))});
            o.AddRow({SheetCell::OfText(QStringLiteral("Flying Scotsman"))});
        }
        x.Finish();
        o.Finish();
    }
    for (const QString& path : {xlsx, ods}) {
        SCOPED_TRACE(path.toStdString());
        SpreadsheetFile file(path);
        int asked = 0;
        file.SetCancel([&asked] {
            ++asked;
            return true;
        });
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                const QStringList names = file.SheetNames();
                ADD_FAILURE() << "listed " << names.join(QLatin1Char(',')).toStdString() << " without a word";
            } catch (const platform::ComError& e) {
                EXPECT_EQ(e.Number(), errors::kCancelled) << e.Description().toStdString();
            }
            EXPECT_THROW(file.ReadSheet(0), platform::ComError);
        }
        EXPECT_EQ(asked, 1) << "asked again after the read was cancelled";
    }
}

}  // namespace
