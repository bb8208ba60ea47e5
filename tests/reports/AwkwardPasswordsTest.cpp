// A catalogue keyed with a password that a connection text would break
// (";", "=", a double quote, blanks at its ends, letters beyond ASCII), the
// same written into Railkeep.conf: the main program opens it, every report of
// the catalogue runs on it and prints its data, and the look-up list editor
// opens it and stores what the collector adds, on the program's connection
// and on one of its own.
#include "ItemReportQueries.h"
#include "LinkSummaryFixture.h"

#include "reports/CReports.h"
#include "reports/LayoutRegistry.h"
#include "reports/LibrarySettings.h"

#include "data/modDatabase.h"
#include "lister/CList.h"
#include "platform/db/Connection.h"
#include "support/AwkwardPasswords.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace reportoriumtest;
using testsupport::ScriptedModalRunner;

namespace {

// One report as a collector runs it: its catalogue entry, the collection
// type it runs in, its statement and a text of the catalogue it prints.
struct ReportRun {
    const char* entry;
    qint32 mode;
    QString sql;
    QString shows;
};

class AwkwardPasswordsTest : public ::testing::Test {
protected:
    void TearDown() override { RailkeepReportorium::ResetLibrary(); }

    // A little of everything the reports print.
    static QList<ReportRun> FillCatalogue(CollectionFixture& fx)
    {
        const qint64 mallard = fx.AddItem(QStringLiteral("Mallard"), QStringLiteral("19380303"), QStringLiteral("C"),
                                          QStringLiteral("INV-1"));
        fx.AddValuation(mallard, QStringLiteral("20240601"), 250, 0, QStringLiteral("Insurance"), true);
        fx.Db().Execute(QStringLiteral("INSERT INTO CostSchedule (PennetID, CreatedDate, Details, Budget, Actual) "
                                       "VALUES (?, '20230401', 'Repaint', 60, 40)"),
                        {mallard});
        const qint64 layouts = AddCollection(fx, QStringLiteral("Layouts"), 1);
        const qint64 harbour = AddItemTo(fx, layouts, QStringLiteral("Harbour Branch"), QStringLiteral("20200202"));
        PlaceOnLayout(fx, harbour, mallard);
        const qint64 outings = AddCollection(fx, QStringLiteral("Club outings"), 2);
        const qint64 york = AddItemTo(fx, outings, QStringLiteral("York visit"), QStringLiteral("20230312"));
        Spot(fx, york, mallard, QStringLiteral("14:05"), QStringLiteral("on the turntable"));
        fx.Db().Execute(QStringLiteral("INSERT INTO Reminders (ReminderDate, Reminder, Actioned) VALUES "
                                       "('20230312', 'Renew the insurance', 0)"));
        fx.Db().Execute(QStringLiteral("INSERT INTO ContactDetails (GroupID, Name) VALUES (0, 'Alice Adams')"));

        const QString items = SummaryQueryWith(
            QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC").arg(fx.CollectionID()));
        const QString artists = QStringLiteral("SELECT * FROM Artists Where Artists.COLLECTIONID = %1 ORDER BY Name")
                                    .arg(fx.CollectionID());
        const QString mallardText = QStringLiteral("Mallard");
        return {
            {"Summary", 4, items, mallardText},
            {"Summary without pictures", 4, items, mallardText},
            {"Detail", 4, items, mallardText},
            {"List", 4, items, mallardText},
            {"Current Valuation", 4,
             ValuationDetailQueryWith(
                 QStringLiteral(" WHERE ITEMS.COLLECTIONID = %1 ORDER BY Items.Title ASC").arg(fx.CollectionID())),
             mallardText},
            {"Valuation History", 4, items, mallardText},
            {"Costs", 4, items, QStringLiteral("Repaint")},
            {"Layout Summary", 1, SummaryOf(layouts), QStringLiteral("Harbour Branch")},
            {"Layout Summary without pictures", 1, SummaryOf(layouts), QStringLiteral("Harbour Branch")},
            {"Spotting Summary", 2, SummaryOf(outings), QStringLiteral("on the turntable")},
            {"Spotting Summary without pictures", 2, SummaryOf(outings), QStringLiteral("on the turntable")},
            {"Spotted Summary", 3, SummaryOf(fx.CollectionID()), mallardText},
            {"Spotted Summary without pictures", 3, SummaryOf(fx.CollectionID()), mallardText},
            {"Library", 4, artists, QStringLiteral("Hornby")},
            {"Library without pictures", 4, artists, QStringLiteral("Hornby")},
            {"Contacts", 0, QStringLiteral("SELECT * FROM ContactDetails Order By Name"),
             QStringLiteral("Alice Adams")},
            {"Diary", 0, QStringLiteral("SELECT * FROM Reminders Order By ReminderDate"),
             QStringLiteral("Renew the insurance")},
        };
    }

    // The list editor on the connection given, as the look-up editors set it
    // up; the collector adds the value through the window and closes it.
    static void AddThroughTheLister(CollectionFixture& fx, const QString& value,
                                    const std::function<void(RailkeepLister::CList&)>& connect)
    {
        RailkeepLister::CList list;
        list.SetFormColor(QStringLiteral("E7E9D8"));
        list.SetupWindow(QStringLiteral("Category"), QStringLiteral("Category"));
        list.SetCollectionID(static_cast<qint32>(fx.CollectionID()));
        list.SetDBInformation(QStringLiteral("Category"), QStringLiteral("ID"), QStringLiteral("Category"));
        connect(list);
        list.PopulateExistingItems();
        list.SetNewItemCaption(QStringLiteral("Enter a new Category description:"));
        ScriptedModalRunner windows;
        windows.Expect(QStringLiteral("frmMain"), [](QDialog& window) {
            testsupport::Click(window.findChild<QPushButton*>(QStringLiteral("cmdAdd")));
            testsupport::Click(window.findChild<QPushButton*>(QStringLiteral("cmdClose")));
        });
        windows.Expect(QStringLiteral("frmNewItem"), [&value](QDialog& box) {
            testsupport::Focus(box.findChild<QLineEdit*>(QStringLiteral("txtNewItem")));
            testsupport::Type(value);
            testsupport::Click(box.findChild<QPushButton*>(QStringLiteral("cmdOK")));
        });
        list.Show();
        EXPECT_EQ(windows.Shown(), 2);
    }

    // The program, every report and the lister on a catalogue keyed with it.
    void OpenEverythingWith(const QString& password)
    {
        // The program opens it at start-up (OpenPennetsConnection), or the
        // fixture raises.
        CollectionFixture fx(password);
        ASSERT_TRUE(fx.Db().IsOpen());
        EXPECT_EQ(fx.Db().Keyed().key, password);

        RailkeepReportorium::CReports reports;
        for (const ReportRun& run : FillCatalogue(fx)) {
            SCOPED_TRACE(run.entry);
            reports.SetMainAppPath(fx.Folder());
            reports.SetFunctionType(run.mode);
            auto entry = reports.Item(QLatin1String(run.entry));
            ASSERT_NE(entry, nullptr);
            entry->SetSQLConnectionObject(&fx.Db());
            entry->SetCustomDate(QStringLiteral("Short Date"));
            try {
                entry->SetSQL(run.sql);
            } catch (const platform::ComError& e) {
                ADD_FAILURE() << e.Description().toStdString();
                continue;
            }
            EXPECT_TRUE(PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("report.pdf"))).contains(run.shows));
        }

        // The custom inventory report opens the caller's catalogue.
        {
            auto entry = reports.Item(QStringLiteral("Custom Inventory"));
            reports.SetFunctionType(4);
            entry->SetSQLConnectionObject(&fx.Db());
            entry->SetCollectionID(static_cast<qint32>(fx.CollectionID()));
            entry->SetAscDesc(QStringLiteral("ASC"));
            entry->SetInventorySQL(
                QLatin1String(kItemColumns) +
                QStringLiteral("Items.OriginalDateAnnual, IIf(IsNull([amount]),'(none)',[amount]) AS "
                               "TrueAmount, Report_Present_Valuations.AmountUpper, Medium.Medium ") +
                ItemsFrom(QStringLiteral("LEFT JOIN Report_Present_Valuations ON Items.ID = "
                                         "Report_Present_Valuations.PennetID")));
            const ChosenFields designer({"Title"}, {"Title"}, QStringLiteral("Insurance list"));
            auto report = RailkeepReportorium::CreateLayout(QStringLiteral("rptCustomInventory"));
            report->Run();
            EXPECT_TRUE(
                PdfTextOf(*report, fx.TempFile(QStringLiteral("custom.pdf"))).contains(QStringLiteral("Mallard")));
        }

        // The lister, on the program's connection and on one it opens itself
        // from a connection text that names the file alone.
        AddThroughTheLister(fx, QStringLiteral("GWR"),
                            [&](RailkeepLister::CList& list) { list.SetUseSQLConnection(&fx.Db()); });
        AddThroughTheLister(fx, QStringLiteral("LMS"), [&](RailkeepLister::CList& list) {
            list.SetUseConnection(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"") +
                                  fx.TempFile(QStringLiteral("objects.tda")) + QLatin1Char('"'));
        });
        EXPECT_EQ(fx.Db()
                      .Scalar(QStringLiteral("SELECT COUNT(*) FROM Category WHERE Category IN ('GWR', 'LMS') AND "
                                             "CollectionID = ?"),
                              {fx.CollectionID()})
                      .toInt(),
                  2);
    }
};

TEST_F(AwkwardPasswordsTest, TheProgramEveryReportAndTheListerOpenTheCatalogue)
{
    for (const testsupport::AwkwardPassword& password : testsupport::AwkwardPasswords()) {
        SCOPED_TRACE(password.what);
        OpenEverythingWith(password.text);
    }
}

}  // namespace
