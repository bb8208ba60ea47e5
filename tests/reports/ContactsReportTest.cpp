/*
 * Prints contact lists through the Contacts entry and checks the text of the resulting PDF.
 * Contacts are inserted into the fixture's database, then Print sets the folder, date format and
 * title and hands over the statement, which runs the report. Which contacts appear, and in what
 * order, is decided by that statement alone; the title is plain text that the caller must keep in
 * step with it.
 */
#include "ReportoriumFixture.h"

#include "reports/CReports.h"

#include <gtest/gtest.h>

using namespace reportoriumtest;

namespace {

// The contacts panel's road: no connection, no function type, the title and
// the statement only.
class ContactsReportTest : public ::testing::Test {
protected:
    // Looks the groups up by name so that the tests don't depend on the ID values; the names must
    // exist in the fixture's new database.
    void SetUp() override
    {
        friends = fx.Db().Scalar(QStringLiteral("SELECT ID FROM ContactGroups WHERE Name = 'Friends'")).toLongLong();
        dealers = fx.Db().Scalar(QStringLiteral("SELECT ID FROM ContactGroups WHERE Name = 'Dealers'")).toLongLong();
    }
    void AddContact(qint64 group, const QString& name, const QString& tel = QString(),
                    const QString& address = QString(), const QString& email = QString(),
                    const QString& web = QString(), const QString& notes = QString())
    {
        fx.Db().Execute(
            QStringLiteral("INSERT INTO ContactDetails (GroupID, Name, TelHome, Address, Email, WebSite, Notes) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {group, name, tel, address, email, web, notes});
    }
    // The order matters: SetSQL runs the report, so the folder, date format and title must be in
    // place before it. The report object is shared between catalogues and keeps its title, so each
    // call sets it anew.
    QString Print(const QString& title, const QString& sql)
    {
        reports.SetMainAppPath(fx.Folder());
        auto entry = reports.Item(QStringLiteral("Contacts"));
        EXPECT_NE(entry, nullptr);
        // EXPECT_NE records the failure but carries on, so this return prevents a null
        // dereference; the caller then compares against an empty text.
        if (!entry)
            return QString();
        entry->SetCustomDate(QStringLiteral("Short Date"));
        entry->Report()->Get<platform::report::TextControl>(QStringLiteral("lblreporttitle")).SetText(title);
        entry->SetSQL(sql);
        return PdfTextOf(*entry->Report(), fx.TempFile(QStringLiteral("contacts.pdf")));
    }

    // Declared before the catalogue and so destroyed after it: the database and temporary folder
    // outlast the reports that use them.
    CollectionFixture fx;
    RailkeepReportorium::CReports reports;
    qint64 friends = 0;
    qint64 dealers = 0;
};

TEST_F(ContactsReportTest, AGroupsContactsInNameOrderWithEveryCaption)
{
    // Added before Alice, so the expected order can't come from the order of insertion. The
    // address holds a line break, and its two lines are looked for separately below.
    AddContact(friends, QStringLiteral("bob Brown"), QStringLiteral("01872 555"), QStringLiteral("1 High St\r\nTruro"),
               QStringLiteral("bob@example.org"), QStringLiteral("www.bob.example"), QStringLiteral("Collects GWR"));
    AddContact(friends, QStringLiteral("Alice Adams"));
    AddContact(dealers, QStringLiteral("Dealer Dan"));
    const QString text =
        Print(QStringLiteral("Railkeep - Contacts (Friends)"),
              QStringLiteral("SELECT * FROM ContactDetails Where GroupID = %1 Order By Name").arg(friends));
    EXPECT_TRUE(InOrder(text, {QStringLiteral("Railkeep - Contacts (Friends)"), QStringLiteral("Alice Adams"),
                               QStringLiteral("bob Brown")}))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Dealer Dan")));
    // A contact without details still prints every caption.
    for (const char* caption : {"Telephone:", "Mobile:", "Address:", "E-mail:", "Web Site:", "Notes:"})
        EXPECT_EQ(Occurrences(text, QLatin1String(caption)), 2) << caption;
    for (const char* value : {"01872 555", "1 High St", "Truro", "bob@example.org", "www.bob.example", "Collects GWR"})
        EXPECT_TRUE(text.contains(QLatin1String(value))) << value;
    // Two contacts, one with all details filled in, still fit on a single page.
    EXPECT_TRUE(text.contains(QStringLiteral("1 of 1")));
}

TEST_F(ContactsReportTest, AllListsEveryoneAndAnEmptyGroupPrintsNoBlock)
{
    // Bob and alice differ in case on purpose: comparing character codes would put Bob first, so
    // alice first shows that the sort ignores case.
    AddContact(friends, QStringLiteral("Bob"));
    AddContact(dealers, QStringLiteral("alice"));
    // Group 0 matches neither of the groups looked up in SetUp, so this contact is reached only by
    // a statement without a group condition.
    AddContact(0, QStringLiteral("Unfiled Ursula"));
    const QString all = Print(QStringLiteral("Railkeep - Contacts (All)"),
                              QStringLiteral("SELECT * FROM ContactDetails Order By Name"));
    EXPECT_TRUE(InOrder(all, {QStringLiteral("alice"), QStringLiteral("Bob"), QStringLiteral("Unfiled Ursula")}))
        << all.toStdString();

    const QString none = Print(QStringLiteral("Railkeep - Contacts (Auction houses)"),
                               QStringLiteral("SELECT * FROM ContactDetails Where GroupID = 4 Order By Name"));
    // With no records the report still prints its title, but not a single contact caption.
    EXPECT_TRUE(none.contains(QStringLiteral("Railkeep - Contacts (Auction houses)"))) << none.toStdString();
    EXPECT_FALSE(none.contains(QStringLiteral("Telephone:")));
}

}  // namespace
