// The diary report dialog: both boxes start on the diary's day, the button
// follows whether both boxes hold dates, the statement takes the stored dates
// of the range (both ends included) and the title the texts as typed, and a
// failure of the report reaches the error window with the dialog left as it
// was.
#include "../data/RecordTestSupport.h"

#include "diary/frmDiaryReport.h"
#include "diary/uscDiary.h"
#include "platform/core/Dates.h"
#include "printing/ReportLaunch.h"
#include "session/frmError.h"
#include "support/Child.h"
#include "support/RealInput.h"
#include "support/ScriptedPrompter.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using testsupport::Child;

namespace {

using testsupport::ScriptedModalRunner;

// Switches the default locale for one scope. m_previous is built before the constructor's body
// runs, and a default-built QLocale copies the default of that moment, so it holds the earlier
// locale when SetDefault replaces it; the destructor puts that one back.
class LocaleScope {
public:
    explicit LocaleScope(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

class frmDiaryReportTest : public recordtest::DatabaseTest {
protected:
    // Dates are stored as year, month and day digits, such as 20230318, so comparing them as text
    // gives the order of the days.
    void AddRow(const QString& date, const QString& text)
    {
        Cn().Execute(QStringLiteral("INSERT INTO Reminders (ReminderDate, Reminder, Actioned) VALUES (?, ?, 0)"),
                     {date, text});
    }
    // What the statement finds, in its order.
    QStringList Found(const QString& statement)
    {
        // Runs the dialog's statement on the test database, so the range and the order are checked
        // by their result as well as by their wording.
        QStringList texts;
        platform::db::Recordset rows = Cn().Query(statement);
        for (; !rows.Eof(); rows.MoveNext())
            texts << rows.Field(QStringLiteral("Reminder")).toString();
        return texts;
    }
    // The exact text the dialog must produce, letter case included, with both dates already in
    // their stored form.
    static QString Statement(const char* from, const char* to)
    {
        return QStringLiteral("SELECT * FROM Reminders Where ReminderDate BETWEEN '%1' And '%2' Order By ReminderDate")
            .arg(QLatin1String(from), QLatin1String(to));
    }
};

TEST_F(frmDiaryReportTest, OpensOnTheDiarysDayAndTakesTheRangeWithBothEndsInEveryLocale)
{
    // The rows go in out of date order, so the result also proves the sorting. The 11th and the
    // 19th lie one day outside the range on either side.
    AddRow(QStringLiteral("20230318"), QStringLiteral("last day"));
    AddRow(QStringLiteral("20230311"), QStringLiteral("day before"));
    AddRow(QStringLiteral("20230312"), QStringLiteral("first day"));
    AddRow(QStringLiteral("20230319"), QStringLiteral("day after"));
    // en_US writes short dates with two-digit years.
    for (const char* name : {"en_US", "en_GB", "de_DE"}) {
        // Must be set before the dialog is built, because the dialog writes its dates in the
        // default locale as it opens.
        LocaleScope locale(name);
        frmDiaryReport dialog(QDate(2023, 3, 15));
        dialog.show();
        // Both boxes show the diary's day, readable back, with the whole year.
        for (QLineEdit* box : {Child<QLineEdit>(dialog, "txtDateFrom"), Child<QLineEdit>(dialog, "txtDateTo")}) {
            EXPECT_EQ(platform::ParseShortDate(box->text()), QDate(2023, 3, 15)) << name;
            EXPECT_TRUE(box->text().contains(QLatin1String("2023"))) << name;
        }
        EXPECT_TRUE(Child<QPushButton>(dialog, "cmdPrint")->isEnabled()) << name;
        EXPECT_EQ(dialog.ReportStatement(), Statement("20230315", "20230315")) << name;

        // The first day typed in the locale's own short form, two-digit year and all.
        const QString from = QLocale().toString(QDate(2023, 3, 12), QLocale::ShortFormat);
        const QString to = platform::FormatShortDate(QDate(2023, 3, 18));
        testsupport::Focus(Child<QLineEdit>(dialog, "txtDateFrom"));
        testsupport::Key(Qt::Key_A, Qt::ControlModifier);
        testsupport::Type(from);
        Child<QLineEdit>(dialog, "txtDateTo")->setText(to);
        EXPECT_TRUE(Child<QPushButton>(dialog, "cmdPrint")->isEnabled()) << name << " " << from.toStdString();
        EXPECT_EQ(dialog.ReportStatement(), Statement("20230312", "20230318")) << name << " " << from.toStdString();
        // The title repeats the first date as typed, short year included, while the statement
        // above holds it as 20230312.
        EXPECT_EQ(dialog.ReportTitle(), QStringLiteral("Railkeep - Diary (") + from + QStringLiteral(" - ") + to + ")");
        EXPECT_EQ(Found(dialog.ReportStatement()), (QStringList{"first day", "last day"})) << name;
    }
}

TEST_F(frmDiaryReportTest, TheButtonIsEnabledExactlyWhenBothBoxesHoldDates)
{
    // The dates below are written day first, so the locale is fixed for them.
    LocaleScope locale("en_GB");
    frmDiaryReport dialog(QDate(2023, 3, 15));
    const QString good = Child<QLineEdit>(dialog, "txtDateTo")->text();
    // 31/02/2023 has the shape of a date but names no day, and the text after it starts with a
    // good date but goes on. The last three are ways to write 20 March 2023.
    const struct {
        const char* text;
        bool date;
    } cases[] = {{"", false},          {"not a date", false}, {"31/02/2023", false},  {"15/03/2023' OR '1'='1", false},
                 {"2023-03-20", true}, {"20/3/23", true},     {"  20/03/2023 ", true}};
    for (const auto& c : cases) {
        // Tries one box at a time while the other keeps a good date, so the button's state depends
        // on the box under test alone.
        for (QLineEdit* box : {Child<QLineEdit>(dialog, "txtDateFrom"), Child<QLineEdit>(dialog, "txtDateTo")}) {
            box->setText(QLatin1String(c.text));
            EXPECT_EQ(Child<QPushButton>(dialog, "cmdPrint")->isEnabled(), c.date) << c.text;
            if (c.date) {
                EXPECT_TRUE(dialog.ReportStatement().contains(QLatin1String("'20230320'"))) << c.text;
            }
            // Restored before the next box is tried, which also shows that the button comes back.
            box->setText(good);
            EXPECT_TRUE(Child<QPushButton>(dialog, "cmdPrint")->isEnabled());
        }
    }
    // A first day after the last is taken as typed, in the order typed.
    Child<QLineEdit>(dialog, "txtDateFrom")->setText(QStringLiteral("18/03/2023"));
    Child<QLineEdit>(dialog, "txtDateTo")->setText(QStringLiteral("12/03/2023"));
    EXPECT_TRUE(Child<QPushButton>(dialog, "cmdPrint")->isEnabled());
    // The ends are not swapped. BETWEEN with the higher value first matches no row, so such a
    // report would have no entries.
    EXPECT_EQ(dialog.ReportStatement(), Statement("20230318", "20230312"));
}

TEST_F(frmDiaryReportTest, AFailingReportReachesTheErrorWindowAndTheDialogKeepsItsDates)
{
    // The test's program folder has no report studio registered.
    int shown = 0;
    // ShowReport is shared by the whole program, so it is kept here and put back on the last line.
    // The replacement refers to the local counter and must not outlive this test.
    auto savedViewer = ReportLaunch::ShowReport;
    ReportLaunch::ShowReport = [&shown](std::shared_ptr<platform::report::Report>) { ++shown; };
    // "1/3/2023" is a date in a locale that writes days before months.
    LocaleScope locale("en_GB");
    frmDiaryReport dialog(QDate(2023, 3, 15));
    Child<QLineEdit>(dialog, "txtDateFrom")->setText(QStringLiteral("1/3/2023"));
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmError"), [](QDialog& d) {
        EXPECT_EQ(Child<QLineEdit>(d, "txtModule")->text(), QStringLiteral("DIARY"));
        EXPECT_EQ(Child<QLineEdit>(d, "txtProcedure")->text(), QStringLiteral("Report Display"));
        d.hide();
    });
    Child<QPushButton>(dialog, "cmdPrint")->click();
    EXPECT_EQ(runner.Shown(), 1);
    // The failure comes before the viewer is reached, so the counter stays at zero.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtDateFrom")->text(), QStringLiteral("1/3/2023"));
    EXPECT_EQ(platform::ParseShortDate(Child<QLineEdit>(dialog, "txtDateTo")->text()), QDate(2023, 3, 15));
    EXPECT_TRUE(Child<QPushButton>(dialog, "cmdPrint")->isEnabled());
    ReportLaunch::ShowReport = savedViewer;
}

TEST_F(frmDiaryReportTest, TheDiarysReportToolOpensItOnTheSelectedDay)
{
    uscDiary panel;
    // A fixed day in the past, so a dialog that opened on today's date would fail the checks
    // below.
    panel.SetCurrentDate(QDate(2023, 3, 17));
    ScriptedModalRunner runner;
    runner.Expect(QStringLiteral("frmDiaryReport"), [](QDialog& d) {
        auto& dialog = static_cast<frmDiaryReport&>(d);
        EXPECT_EQ(platform::ParseShortDate(Child<QLineEdit>(dialog, "txtDateFrom")->text()), QDate(2023, 3, 17));
        EXPECT_EQ(platform::ParseShortDate(Child<QLineEdit>(dialog, "txtDateTo")->text()), QDate(2023, 3, 17));
        Child<QPushButton>(dialog, "cmdClose")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    panel.findChild<QAction*>(QStringLiteral("btnReports"))->trigger();
    EXPECT_EQ(runner.Shown(), 1);
}

}  // namespace
