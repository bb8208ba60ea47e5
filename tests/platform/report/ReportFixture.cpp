/*
 * Builds a throwaway keyed database and a list report over it, and turns exported PDF and RTF
 * files back into plain text that tests can compare. Rows go in through a single connection held
 * by the fixture, while the report is handed the file path and key instead of that connection.
 * Exported files are read by command-line tools, which must be installed where QProcess can find
 * them. A tool failure is recorded against the running test and yields empty text, so callers
 * carry on with nothing to match.
 */
#include "ReportFixture.h"

#include "platform/db/Connection.h"
#include "platform/db/DatabaseFile.h"
#include "platform/report/Export.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace platform::report;

namespace reporttest {

namespace {
// Creating the file, opening it and the report's own access must all use this same key.
const QString kPassword = QStringLiteral("fixture-secret");
}

FixtureDatabase::FixtureDatabase()
{
    platform::db::CreateDatabaseFile(Path(), kPassword,
                                     QStringLiteral("CREATE TABLE [Things] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                    "[Name] TEXT(255), [GroupKey] LONG, [Notes] MEMO TEXT, "
                                                    "[Done] BOOLEAN NOT NULL DEFAULT 0);"));
}

// Members go in reverse order of declaration, so the connection is destroyed before the temporary
// directory that holds its file.
FixtureDatabase::~FixtureDatabase() = default;

// One connection for the fixture's own writes: keying costs a noticeable
// time per open.
platform::db::Connection& FixtureDatabase::Db()
{
    // The constructor leaves this null; the first statement opens the file and later ones reuse
    // it.
    if (!m_connection)
        m_connection = platform::db::OpenDatabaseFile(Path(), kPassword);
    return *m_connection;
}

platform::db::KeyedFile FixtureDatabase::Database() const { return platform::db::KeyedFile{Path(), kPassword}; }

void FixtureDatabase::Execute(const QString& sql, const QVariantList& params) { Db().Execute(sql, params); }

QVariant FixtureDatabase::Scalar(const QString& sql) { return Db().Scalar(sql); }

int FixtureDatabase::AddThing(const QString& name, int groupKey, const QVariant& notes, bool done)
{
    auto* connection = &Db();
    // A true flag is stored as -1, not 1, so SQL that filters on Done should compare with 0.
    connection->Execute(QStringLiteral("INSERT INTO Things (Name, GroupKey, Notes, Done) VALUES (?, ?, ?, ?)"),
                        {name, groupKey, notes, done ? -1 : 0});
    // AUTOINCREMENT gives each new row an ID above all earlier ones, so the highest ID is the row
    // just inserted.
    return connection->Scalar(QStringLiteral("SELECT MAX(ID) FROM Things")).toInt();
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait, at most 60 seconds, also returns false when the program can't start. The exit code
    // means something only after a normal exit, so it is tested last.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString& pdfPath)
{
    // The final "-" sends the text to standard output, which is what RunTool returns.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                 QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
}

QStringList PdfPages(const QString& pdfPath)
{
    // Two pages arrive as "A\fB\f" and split into "A", "B" and "", of which the last is dropped.
    // Only one entry is removed, so a blank final page still counts. Empty text gives an empty
    // list.
    QStringList pages = PdfText(pdfPath).split(QLatin1Char('\f'));
    // pdftotext ends the last page with a form feed too.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QStringList PdfPagesOf(const PageCollection& pages, const QString& path)
{
    PdfExport pdf;
    pdf.SetFileName(path);
    pdf.Export(pages);
    return PdfPages(path);
}

QString RtfText(const QString& rtfPath)
{
    const QString text = RunTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), rtfPath});
    QStringList kept;
    // Banner lines are known only by how they start, so report text starting the same way is
    // dropped too.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1String("###")) && !line.startsWith(QLatin1String("-----------------")))
            kept << line;
    return kept.join(QLatin1Char('\n'));
}

QStringList Words(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// The sql must return ID, Name and Notes, which the detail fields bind to. The database file is
// deleted with db, so db must outlive every run of the report.
std::shared_ptr<Report> MakeThingsReport(const FixtureDatabase& db, const QString& sql)
{
    auto report = std::make_shared<Report>();
    report->SetName(QStringLiteral("rptThings"));
    // Controls stay within this width: the notes column ends at 5000 + 4500 = 9500 and the page
    // count at 8900 + 567 = 9467.
    report->SetPrintWidth(9600);
    auto& header = report->AddSection(SectionType::PageHeader, QStringLiteral("PageHeader"), 500);
    auto& title = header.Controls().AddField(QStringLiteral("lblReportTitle"), 0, 0, 9600, 400);
    title.SetText(QStringLiteral("Things"));
    title.Font() = Font(QStringLiteral("Verdana"), 14.5, true);
    title.SetAlignment(Alignment::Center);
    auto& detail = report->AddSection(SectionType::Detail, QStringLiteral("Detail"), 300);
    auto& data = detail.Controls().AddDataControl(QStringLiteral("DataControl1"));
    data.SetDatabase(db.Database());
    data.SetSource(sql);
    detail.Controls().AddField(QStringLiteral("txtID"), 0, 0, 800, 283).SetDataField(QStringLiteral("ID"));
    detail.Controls().AddField(QStringLiteral("txtName"), 900, 0, 4000, 283).SetDataField(QStringLiteral("Name"));
    auto& notes = detail.Controls().AddField(QStringLiteral("txtNotes"), 5000, 0, 4500, 283);
    notes.SetDataField(QStringLiteral("Notes"));
    notes.SetCanGrow(true);
    auto& footer = report->AddSection(SectionType::PageFooter, QStringLiteral("PageFooter"), 300);
    footer.Controls().AddField(QStringLiteral("txtPageNumber"), 8000, 0, 567, 283).SetSummary(PageSummary::PageNumber);
    footer.Controls().AddLabel(QStringLiteral("Label2"), 8600, 0, 283, 283).SetCaption(QStringLiteral("of"));
    footer.Controls().AddField(QStringLiteral("txtPageCount"), 8900, 0, 567, 283).SetSummary(PageSummary::PageCount);
    // The cast isn't checked at run time, so list only names of text controls added to this
    // footer.
    for (const char* name : {"txtPageNumber", "Label2", "txtPageCount"})
        static_cast<TextControl&>(footer.Controls().Item(QLatin1String(name))).Font() =
            Font(QStringLiteral("Tahoma"), 8.5);
    return report;
}

}  // namespace reporttest
