#pragma once

// A private program folder with a small collection for the library's layout
// tests, the launch protocol as the main program takes it, and the PDF read
// back with pdftotext.

#include "reports/Reportorium.h"

#include "support/TempProgramFolder.h"

#include "platform/db/Connection.h"

#include <QLocale>
#include <QStringList>
#include <memory>

namespace reportoriumtest {

class CollectionFixture {
public:
    // With a password, the folder's catalogue is re-keyed to it (and its
    // configuration says so) before the program opens it.
    explicit CollectionFixture(const QString& password = QString());
    ~CollectionFixture();

    QString Folder() const { return m_folder.Path(); }
    // The program's shared connection, open while the fixture lives.
    platform::db::Connection& Db();
    qint64 CollectionID() const { return m_collectionID; }
    QString TempFile(const QString& name) const { return m_folder.File(name); }

    qint64 AddItem(const QString& title, const QString& originalDate, const QString& units,
                   const QString& inventoryNumber = QString());
    void AddValuation(qint64 item, const QString& date, const QVariant& amount, const QVariant& upper,
                      const QString& typeName, bool present = false);
    // Stores a photograph of the item through the program's own record, as
    // the media window does; the item's first one is its default photograph.
    void AddPhotograph(qint64 item, const QString& path, const QString& title);
    // A small PNG file in the folder.
    QString MakePicture(const QString& name);

    // The launch protocol's steps 2 to 9 for a catalogue entry; gives the entry.
    std::shared_ptr<Reportorium::ICReport> Launch(Reportorium::ICReports& reports, const QString& entry,
                                                  const QString& title, const QString& sql);

private:
    // Amounts and dates print as in Britain (pence, days before months)
    // whatever the machine's own locale; the locale before is given back.
    QLocale m_locale;
    testsupport::TempProgramFolder m_folder;
    qint64 m_collectionID = 0;
    qint64 m_category = 0;
};

// The text of the report's pages through a PDF and pdftotext (-raw).
QString PdfTextOf(const platform::report::Report& report, const QString& pdfPath);
// How often `needle` stands in `text`.
int Occurrences(const QString& text, const QString& needle);
// Whether the words of `phrases` stand in `text` in this order.
bool InOrder(const QString& text, const QStringList& phrases);

}  // namespace reportoriumtest
