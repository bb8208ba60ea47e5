/*
 * Builds a small catalogue in a private folder, runs reports over it and turns their pages into
 * plain text that a test can search. The constructor opens the shared connection and inserts a
 * collection with its lookup rows; items point at those rows, and valuations and photographs hang
 * on the ID that adding an item returns. A report is launched on the same connection, and its
 * pages then go through a PDF. The default locale, library state and shared connection live
 * outside the fixture, so the destructor resets or releases them.
 */
#include "ReportoriumFixture.h"

#include "reports/LibrarySettings.h"

#include "data/CPhotograph.h"
#include "data/modDatabase.h"
#include "platform/report/Export.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace reportoriumtest {

CollectionFixture::CollectionFixture(const QString& password)
{
    // m_locale was built before this body ran, so it already holds the earlier default when this
    // line replaces it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RailkeepReportorium::ResetLibrary();
    if (!password.isEmpty())
        m_folder.Rekey(password);
    // The program's own shared connection, on which its records store what
    // the collector adds.
    modDatabase::SetADOProvider();
    if (!modDatabase::OpenPennetsConnection())
        throw platform::ComError(3704, QStringLiteral("test"), QStringLiteral("the catalogue does not open"));
    Db().Execute(
        QStringLiteral("INSERT INTO Collections (CollectionName, CollectionType) VALUES ('Test Inventory', 4)"));
    // Reads back the ID of the row just inserted, which relies on new IDs being the highest in the
    // table.
    m_collectionID = Db().Scalar(QStringLiteral("SELECT MAX(ID) FROM Collections")).toLongLong();
    const QVariantList id{m_collectionID};
    Db().Execute(QStringLiteral("INSERT INTO Category (Category, CollectionID) VALUES ('Steam', ?)"), id);
    m_category = Db().Scalar(QStringLiteral("SELECT MAX(ID) FROM Category")).toLongLong();
    Db().Execute(QStringLiteral("INSERT INTO SubCategory (SubCategory, CollectionID) VALUES ('Tender', ?)"), id);
    Db().Execute(QStringLiteral("INSERT INTO Location (Location, CollectionID) VALUES ('Shelf A', ?)"), id);
    Db().Execute(QStringLiteral("INSERT INTO Medium (Medium, CollectionID) VALUES ('Brass', ?)"), id);
    Db().Execute(QStringLiteral("INSERT INTO Artists (Name, CollectionID) VALUES ('Hornby', ?)"), id);
}

CollectionFixture::~CollectionFixture()
{
    // Members are destroyed after this body, so the connection is released while the folder still
    // exists.
    RailkeepReportorium::ResetLibrary();
    modDatabase::ReleaseSharedConnection();
    QLocale::setDefault(m_locale);
}

platform::db::Connection& CollectionFixture::Db() { return *modDatabase::SharedConnection(); }

// The four lookup subqueries take the newest row of their tables, so a row added there later
// changes what new items point to; the category stays the constructor's. Texts are made from the
// title ("Notes of Mallard"), so printed text shows which item it came from.
qint64 CollectionFixture::AddItem(const QString& title, const QString& originalDate, const QString& units,
                                  const QString& inventoryNumber)
{
    const QVariantList id{m_collectionID};
    Db().Execute(
        QStringLiteral(
            "INSERT INTO Items (CollectionID, Title, OriginalDate, DimensionsUnits, InventoryNumber, Category, "
            "SubCategory, Location, Medium, Artist, AlarmCode, DimensionsHeight, DimensionsWidth, DimensionsDepth, "
            "GeneralNotes, HistoryNotes, DimensionsDetails, SaleDetails) VALUES (?, ?, ?, ?, ?, ?, "
            "(SELECT MAX(ID) FROM SubCategory), (SELECT MAX(ID) FROM Location), (SELECT MAX(ID) FROM Medium), "
            "(SELECT MAX(ID) FROM Artists), 'AC-7', 12.5, 30, 4, ?, ?, ?, ?)"),
        {m_collectionID, title, originalDate, units, inventoryNumber, m_category, QStringLiteral("Notes of ") + title,
         QStringLiteral("History of ") + title, QStringLiteral("Dimensions of ") + title,
         QStringLiteral("Sale of ") + title});
    return Db().Scalar(QStringLiteral("SELECT MAX(ID) FROM Items")).toLongLong();
}

// An unknown type name is stored as type 0, because MAX over no rows is null. An upper amount of
// null or 0 gives IsRange 0, one of 150 gives -1.
void CollectionFixture::AddValuation(qint64 item, const QString& date, const QVariant& amount, const QVariant& upper,
                                     const QString& typeName, bool present)
{
    Db().Execute(QStringLiteral(
                     "INSERT INTO ValuationHistory (PennetID, ValuationDate, ValuationType, ValuationPresent, Amount, "
                     "AmountUpper, IsRange) VALUES (?, ?, (SELECT IIf(IsNull(MAX(ID)), 0, MAX(ID)) FROM ValuationTypes "
                     "WHERE Name = ?), ?, ?, ?, ?)"),
                 {item, date, typeName, present ? -1 : 0, amount, upper,
                  // A range is a valuation with an upper amount, as the valuation window stores it.
                  !upper.isNull() && upper.toDouble() != 0 ? -1 : 0});
}

void CollectionFixture::AddPhotograph(qint64 item, const QString& path, const QString& title)
{
    // As the media window adds one: the first photograph of an item is its
    // default, blank notes and description are "(none)".
    const bool first =
        Db().Scalar(QStringLiteral("SELECT Count(ID) FROM Photographs WHERE PennetID = ?"), {item}).toLongLong() == 0;
    // The count above has to come before this record is stored, or the new photograph would count
    // itself and none would be the default.
    CPhotograph photo;
    photo.BeginEdit();
    if (first)
        photo.SetDefaultPhoto(true);
    photo.SetPennetID(static_cast<qint32>(item));
    photo.SetTitle(title);
    photo.SetNotes(QStringLiteral("(none)"));
    photo.SetPhotoDescription(QStringLiteral("(none)"));
    photo.SetPath(path);
    photo.ApplyEdit();
}

// QImage picks the file format from the suffix, so the name needs one, as in "crewe.png".
QString CollectionFixture::MakePicture(const QString& name)
{
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    const QString path = m_folder.File(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// The SQL goes in last: callers read the pages as soon as this returns, so connection, date format
// and title must be set before it.
std::shared_ptr<Reportorium::ICReport> CollectionFixture::Launch(Reportorium::ICReports& reports,
                                                                 const QString& entryName, const QString& title,
                                                                 const QString& sql)
{
    reports.SetMainAppPath(Folder());
    reports.SetFunctionType(4);
    auto entry = reports.Item(entryName);
    if (!entry)
        throw platform::ComError(91, QStringLiteral("test"), QStringLiteral("no entry ") + entryName);
    entry->SetSQLConnectionObject(&Db());
    entry->SetCustomDate(QStringLiteral("Short Date"));
    entry->Report()->Get<platform::report::TextControl>(QStringLiteral("lblReportTitle")).SetText(title);
    entry->SetSQL(sql);
    return entry;
}

// On failure this records a test failure and returns an empty text, on which a check that
// something is absent would still pass.
QString PdfTextOf(const platform::report::Report& report, const QString& pdfPath)
{
    platform::report::PdfExport pdf;
    pdf.SetFileName(pdfPath);
    pdf.Export(report.Pages());
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    // Ligatures ("fi") come back as one character.
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Overlapping matches count too: "aa" stands twice in "aaa".
int Occurrences(const QString& text, const QString& needle) { return text.count(needle); }

// Each search starts where the last match ended, so a phrase listed twice must stand in the text
// twice. An empty list gives true.
bool InOrder(const QString& text, const QStringList& phrases)
{
    qsizetype from = 0;
    for (const QString& phrase : phrases) {
        const qsizetype at = text.indexOf(phrase, from);
        if (at < 0)
            return false;
        from = at + phrase.size();
    }
    return true;
}

}  // namespace reportoriumtest
