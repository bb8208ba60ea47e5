/*
 * Checks the small helpers behind the reports: stored dates turned into short dates, unit texts,
 * captions looked up as field names, the form colour, and signing on and sending mail. The helpers
 * take much of their input from shared state, namely the default locale, the library's settings
 * and the installed mailer, so a test sets these first and the fixture or a scope object restores
 * them. For mail the order counts: LogonToEmail opens a session and ComposeEmail ends it, whether
 * or not the message went out. Failures come back as a false result with a box, or as a ComError.
 */
#include "ItemReportQueries.h"

#include "reports/LibrarySettings.h"
#include "reports/ReportLayout.h"
#include "reports/modGeneral.h"

#include "support/ScriptedPrompter.h"
#include "support/TempProgramFolder.h"

#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "platform/db/Connection.h"
#include "platform/sys/Mail.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace RailkeepReportorium;
using testsupport::ScriptedPrompter;

namespace {

// Each test starts with a known locale and with library settings at their defaults, whatever an
// earlier test left behind.
class ReportHelpersTest : public ::testing::Test {
protected:
    // Dates shown as in Britain, whatever the machine's own locale.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        ResetLibrary();
    }
    void TearDown() override
    {
        ResetLibrary();
        QLocale::setDefault(m_locale);
    }
    // Filled when the fixture is constructed, before SetUp changes the default, so it holds the
    // locale that TearDown puts back.
    QLocale m_locale;
};

// Records what reaches the mail system and fails where told to.
class ScriptedMailer : public platform::sys::Mailer {
public:
    // Installs itself as the program's mailer for as long as it lives, so the mail helpers reach
    // it without being handed it.
    ScriptedMailer() { platform::sys::SetMailer(this); }
    ~ScriptedMailer() override { platform::sys::SetMailer(nullptr); }
    void Logon() override
    {
        // Counted before the error is thrown, so a refused attempt to sign on counts as well.
        ++logons;
        if (logonError)
            throw platform::ComError(logonError, QStringLiteral("MAPI"), QStringLiteral("The mail system refused."));
    }
    void Send(const platform::sys::MailMessage& message, const platform::sys::MailAnswer&) override
    {
        // The message is kept before the error is thrown, so a failed sending also adds to the
        // list and moves the indexes of later messages.
        sent.append(message);
        if (sendError)
            throw platform::ComError(sendError, QStringLiteral("MAPI"), QStringLiteral("failed"));
    }
    void Logoff() override { ++logoffs; }

    // Zero means that the step succeeds; any other value is thrown as the code of a ComError. A
    // test can change it between calls.
    qint32 logonError = 0;
    qint32 sendError = 0;
    int logons = 0;
    int logoffs = 0;
    QList<platform::sys::MailMessage> sent;
};

}  // namespace

TEST_F(ReportHelpersTest, FormatStoredDateReadsStoredDatesAndPassesOtherTextsThrough)
{
    // The expected text comes from the program's own formatter, so the test does not depend on how
    // the locale writes the date.
    const QString march15 = platform::FormatShortDate(QDate(2001, 3, 15));
    const struct {
        const char* stored;
        QString shown;
    } cases[] = {
        {"20010315", march15},
        {"20011503", march15},  // month and day swapped in storage
        {" 20010315 ", march15},
        {"20011303", platform::FormatShortDate(QDate(2001, 3, 13))},
        {" ", QString()},
        {"", QString()},
        {"20012012", QStringLiteral("20012012")},  // month 20, day 12: no date
        {"2001031", QStringLiteral("2001031")},
        {"2001AB15", QStringLiteral("2001AB15")},
        {"unknown", QStringLiteral("unknown")},
    };
    // In 20011503 the fifth and sixth digits, 15, cannot be a month, so the text is read as day 15
    // of month 03. Blanks around a date are ignored, a blank text gives an empty one, and a text
    // with seven digits or with letters comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(modGeneral::FormatStoredDate(QLatin1String(c.stored)), c.shown) << c.stored;
}

TEST_F(ReportHelpersTest, FormatStoredDateGivesTheShortDateInEveryLanguageWithoutMonthNames)
{
    // East Asian and Vietnamese short dates cannot read back a date built
    // from month abbreviations; the others could, and give the same text.
    for (const QLocale& locale :
         {QLocale(QLocale::Japanese, QLocale::Japan), QLocale(QLocale::Chinese, QLocale::China),
          QLocale(QLocale::Korean, QLocale::SouthKorea), QLocale(QLocale::Vietnamese, QLocale::Vietnam),
          QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // The scope lasts for one pass, so each language starts without the one before it.
        reportoriumtest::LocaleScope scope(locale);
        // Both the day and the month are 12 or less, so a mix-up would still give a valid date: 12
        // March would read back as 3 December. Only the comparison with the original day shows it.
        const QDate day(2023, 3, 12);
        const QString shown = modGeneral::FormatStoredDate(QStringLiteral("20230312"));
        EXPECT_EQ(shown, platform::FormatShortDate(day));
        // The text must also read back under the same locale, since a short date that cannot be
        // parsed would be of no use to code that takes dates from text.
        EXPECT_EQ(platform::ParseShortDate(shown), day);
        // Stored with the day and month swapped.
        EXPECT_EQ(modGeneral::FormatStoredDate(QStringLiteral("20231503")),
                  platform::FormatShortDate(QDate(2023, 3, 15)));
        // Checks both lengths of the month's name in the current language, so neither an
        // abbreviation nor a full name may slip into the date.
        for (auto form : {QLocale::ShortFormat, QLocale::LongFormat})
            EXPECT_FALSE(shown.contains(QLocale().monthName(3, form))) << shown.toStdString();
    }
}

TEST_F(ReportHelpersTest, UnitsTextsIgnoreCaseAndFallBackToCentimetres)
{
    // The letters are easy to misread: M stands for millimetres and E for metres. The last rows
    // cover an unknown letter, a blank, a null string and a variant with no value, as a database
    // field may give, and all of them end as centimetres.
    const struct {
        QVariant units;
        const char* text;
    } cases[] = {{QStringLiteral("M"), "(mm)"}, {QStringLiteral("m"), "(mm)"}, {QStringLiteral("C"), "(cm)"},
                 {QStringLiteral("i"), "(in)"}, {QStringLiteral("E"), "(m)"},  {QStringLiteral("e"), "(m)"},
                 {QStringLiteral("x"), "(cm)"}, {QStringLiteral(" "), "(cm)"}, {QString(), "(cm)"},
                 {QVariant(), "(cm)"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReportLayout::UnitsText(c.units), QLatin1String(c.text)) << c.units.toString().toStdString();
}

TEST_F(ReportHelpersTest, FieldNameFromCaptionReadsTheCollectionsCaptions)
{
    // SetUp has just reset the library, so there is no connection to look captions up through, and
    // the helper throws rather than returning a default.
    EXPECT_THROW(modGeneral::FieldNameFromCaption(QStringLiteral("Route")), platform::ComError);

    testsupport::TempProgramFolder folder;
    auto connection = platform::db::OpenDatabaseFile(folder.DatabasePath(), testsupport::TempProgramFolder::Password());
    // Gives collection 2 a caption for a field that the lookup finds but has no report field for;
    // the box further down depends on this row.
    connection->Execute(
        QStringLiteral("INSERT INTO Captions (FieldName, Caption, CollectionID) VALUES ('Signage', 'Plate', 2)"));
    // The library is given a plain pointer and the local variable stays the owner, so the
    // connection must live as long as lookups are made.
    Library().connection = connection.get();
    Library().collectionID = 2;

    // Route is this collection's caption for the Category field, and the next line shows that the
    // case of the letters does not matter.
    EXPECT_EQ(modGeneral::FieldNameFromCaption(QStringLiteral("Route")), QStringLiteral("Category"));
    EXPECT_EQ(modGeneral::FieldNameFromCaption(QStringLiteral("route")), QStringLiteral("Category"));
    EXPECT_EQ(modGeneral::FieldNameFromCaption(QStringLiteral("Date is approximate")),
              QStringLiteral("OriginalDateAnnual"));
    // A caption that the collection does not have falls back to Title, so a caller still gets a
    // field it can use.
    EXPECT_EQ(modGeneral::FieldNameFromCaption(QStringLiteral("Nobody uses this")), QStringLiteral("Title"));
    // Typed text stays a value of the statement.
    EXPECT_EQ(modGeneral::FieldNameFromCaption(QStringLiteral("x' OR '1'='1")), QStringLiteral("Title"));
    {
        ScriptedPrompter prompter;
        // A caption that is found but leads to no known field is told in a box with the stored
        // field name, and the result is empty instead of Title.
        prompter.Expect(QStringLiteral("RailkeepReportorium"), QStringLiteral("Signage"));
        EXPECT_EQ(modGeneral::FieldNameFromCaption(QStringLiteral("Plate")), QString());
    }
    // Captions belong to a collection: the same word that gave Category for collection 2 is
    // unknown in collection 3 and falls back to Title.
    Library().collectionID = 3;
    EXPECT_EQ(modGeneral::FieldNameFromCaption(QStringLiteral("Route")), QStringLiteral("Title"));
}

TEST_F(ReportHelpersTest, ApplyFormColourPaintsTheWindowAndItsCaptionsAndPlacesTheLogo)
{
    Library().formColor = QStringLiteral("3366CC");  // BBGGRR
    QWidget form;
    form.resize(600, 400);
    auto* label = new QLabel(QStringLiteral("Caption"), &form);
    auto* check = new QCheckBox(QStringLiteral("Tick"), &form);
    auto* button = new QPushButton(QStringLiteral("OK"), &form);
    auto* logo = new QLabel(&form);
    logo->setObjectName(QStringLiteral("pctLogo"));
    auto* close = new QLabel(&form);
    close->setObjectName(QStringLiteral("pctCloseForm"));

    modGeneral::ApplyFormColour(&form);

    // The colour's hex digits run blue, green, red, so 3366CC is blue 33, green 66 and red CC, the
    // reverse of the order QColor takes.
    const QColor expected(0xCC, 0x66, 0x33);
    EXPECT_EQ(form.palette().color(QPalette::Window), expected);
    EXPECT_EQ(label->palette().color(QPalette::Window), expected);
    EXPECT_EQ(check->palette().color(QPalette::Window), expected);
    // A child widget can show its parent's colour merely by inheriting it. This attribute tells
    // that a palette was set on the widget itself, which is so for the label and not for the
    // button.
    EXPECT_TRUE(label->testAttribute(Qt::WA_SetPalette));
    EXPECT_FALSE(button->testAttribute(Qt::WA_SetPalette));
    // The position is worked out in fifteenths of a pixel, measured back from the right edge. The
    // logo: 600 * 15 = 9000, less 3315 is 5685, and divided by 15 gives 379. The close picture:
    // 9000 less 345 is 8655, which gives 577.
    EXPECT_EQ(logo->x(), (600 * 15 - 3315) / 15);
    EXPECT_EQ(close->x(), (600 * 15 - 345) / 15);

    Library().formColor = QStringLiteral("not hex");
    EXPECT_THROW(modGeneral::ApplyFormColour(&form), platform::ComError);
}

TEST_F(ReportHelpersTest, MailHelpersSignOnOnceComposeAndReportTheirFailures)
{
    Library().formColor = QStringLiteral("E0E0E0");
    ScriptedMailer mailer;

    // A message without text of its own gets two spaces; the session ends after it.
    ASSERT_TRUE(modGeneral::LogonToEmail());
    ASSERT_TRUE(modGeneral::LogonToEmail());
    // The second call finds the session open and returns true without signing on again.
    EXPECT_EQ(mailer.logons, 1);
    EXPECT_TRUE(modGeneral::ComposeEmail(QString(), QString(), QString(), QString(), QStringLiteral("Report.rtf"),
                                         QStringLiteral("/tmp/x/Report.rtf")));
    ASSERT_EQ(mailer.sent.size(), 1);
    EXPECT_EQ(mailer.sent[0].noteText, QStringLiteral("  "));
    EXPECT_EQ(mailer.sent[0].attachmentName, QStringLiteral("Report.rtf"));
    EXPECT_EQ(mailer.sent[0].attachmentPath, QStringLiteral("/tmp/x/Report.rtf"));
    EXPECT_FALSE(modGeneral::MailSessionOpen());
    EXPECT_EQ(mailer.logoffs, 1);

    // Recipient, subject and text go together.
    ASSERT_TRUE(modGeneral::LogonToEmail());
    EXPECT_TRUE(modGeneral::ComposeEmail(QStringLiteral("a@b.example"), QStringLiteral("ignored"),
                                         QStringLiteral("Subject"), QStringLiteral("Body"), QString(), QString()));
    EXPECT_EQ(mailer.sent[1].recipientAddress, QStringLiteral("a@b.example"));
    EXPECT_EQ(mailer.sent[1].subject, QStringLiteral("Subject"));
    EXPECT_EQ(mailer.sent[1].noteText, QStringLiteral("Body"));
    // With no attachment given, the path stays empty in the message.
    EXPECT_TRUE(mailer.sent[1].attachmentPath.isEmpty());

    // The user cancelling shows nothing and still signs off.
    mailer.sendError = platform::sys::mailerrors::UserAbort;
    ASSERT_TRUE(modGeneral::LogonToEmail());
    {
        ScriptedPrompter none;
        EXPECT_FALSE(modGeneral::ComposeEmail(QString(), QString(), QString(), QString(), QStringLiteral("Report.rtf"),
                                              QStringLiteral("/tmp/x/Report.rtf")));
    }
    EXPECT_FALSE(modGeneral::MailSessionOpen());
    // Three sessions have ended by now: the two sent messages and the cancelled one. Cancelling
    // must not leave a session open.
    EXPECT_EQ(mailer.logoffs, 3);

    const QString check = QStringLiteral("\r\nCheck your e-mail settings and try again.");
    {
        ScriptedPrompter prompter;
        prompter.ExpectColoured(QStringLiteral("Compose Mail Error"),
                                QStringLiteral("Cannot find attachment file - /tmp/gone.rtf") + check,
                                QStringLiteral("E0E0E0"));
        prompter.ExpectColoured(QStringLiteral("Compose Mail Error"),
                                QStringLiteral("Error composing e-mail. Check your e-mail settings and try again."),
                                QStringLiteral("E0E0E0"));
        // The code of the error picks the text: a missing attachment is named by its full path,
        // while the general failure below gets a fixed sentence. The boxes are scripted in the
        // order of the two calls.
        mailer.sendError = platform::sys::mailerrors::AttachmentNotFound;
        EXPECT_FALSE(modGeneral::ComposeEmail(QString(), QString(), QString(), QString(), QStringLiteral("gone.rtf"),
                                              QStringLiteral("/tmp/gone.rtf")));
        mailer.sendError = platform::sys::mailerrors::Failure;
        EXPECT_FALSE(modGeneral::ComposeEmail(QString(), QString(), QString(), QString(), QString(), QString()));
    }
    {
        ScriptedPrompter prompter;
        prompter.ExpectColoured(QStringLiteral("Mail Logon Error"),
                                QStringLiteral("Failed to logon to your e-mail system.") + check,
                                QStringLiteral("E0E0E0"));
        prompter.ExpectColoured(QStringLiteral("Mail Logon Error"), QStringLiteral("The mail system refused.") + check,
                                QStringLiteral("E0E0E0"));
        // A refused login shows a fixed sentence. Any other code, such as the one below, shows the
        // description carried by the error itself, here "The mail system refused.", with the same
        // advice after it.
        mailer.logonError = platform::sys::mailerrors::LoginFailure;
        EXPECT_FALSE(modGeneral::LogonToEmail());
        mailer.logonError = platform::sys::mailerrors::Failure;
        EXPECT_FALSE(modGeneral::LogonToEmail());
    }
    // A failed attempt must not count as an open session, or the next call would skip signing on.
    EXPECT_FALSE(modGeneral::MailSessionOpen());
}
