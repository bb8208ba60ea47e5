#pragma once

// A small keyed database of "Things" and helpers that read report output
// back with the tools that nobody here wrote (pdftotext, unrtf).

#include "platform/report/Report.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

#include "platform/db/Connection.h"

namespace reporttest {

class FixtureDatabase {
public:
    FixtureDatabase();
    ~FixtureDatabase();
    QString Path() const { return m_dir.filePath(QStringLiteral("fixture.tda")); }
    // The file and its key, as a report's data control takes them.
    platform::db::KeyedFile Database() const;
    void Execute(const QString& sql, const QVariantList& params = {});
    QVariant Scalar(const QString& sql);
    // Adds a row to Things; gives its ID.
    int AddThing(const QString& name, int groupKey, const QVariant& notes = QString(), bool done = false);
    QString TempFile(const QString& name) const { return m_dir.filePath(name); }

private:
    platform::db::Connection& Db();

    QTemporaryDir m_dir;
    std::unique_ptr<platform::db::Connection> m_connection;
};

// Runs a tool and gives its standard output; fails the test when it fails.
QString RunTool(const QString& program, const QStringList& arguments);
// The text of each page of a PDF file (pdftotext -raw).
QStringList PdfPages(const QString& pdfPath);
QString PdfText(const QString& pdfPath);
// The text of an RTF file (unrtf --text, without its banner).
QString RtfText(const QString& rtfPath);
// Exports the pages and reads them back.
QStringList PdfPagesOf(const platform::report::PageCollection& pages, const QString& path);
QStringList Words(const QString& text);

// A list report over Things: page header title, a detail with ID, Name and
// Notes, and "N of M" in the page footer.
std::shared_ptr<platform::report::Report> MakeThingsReport(const FixtureDatabase& db, const QString& sql);

}  // namespace reporttest
