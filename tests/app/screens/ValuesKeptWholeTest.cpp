// What is stored goes through the program's dialogs whole. Each limited box
// of a dialog, given the largest value its column holds (the money range's
// largest amounts, a text of the column's full width), shows it whole under
// the locales a collector writes money in; the collector's click into the box
// and Tab change nothing, and saving without a change stores every value as
// it was, read back by the database's own tool. What the collector types is
// still held to each box's limit, and a contact group's name to its column.
#include "ProgramFixture.h"
#include "ProgramWindows.h"

#include "collections/frmCollection.h"
#include "data/CClip.h"
#include "data/CCollection.h"
#include "data/CContactDetail.h"
#include "data/CCostSchedule.h"
#include "data/CDocument.h"
#include "data/CFilter.h"
#include "data/CGroup.h"
#include "data/CItem.h"
#include "data/CPhotograph.h"
#include "data/CSpottingItem.h"
#include "data/CValuation.h"
#include "diary/uscContacts.h"
#include "layouts/frmSpot.h"
#include "platform/core/Currency.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/TypingLimit.h"
#include "session/Session.h"
#include "session/modGeneralSettings.h"
#include "shell/frmMain.h"
#include "shell/modWindows.h"
#include "support/RealInput.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace screens {
namespace {

using platform::ui::TypingLimit;

// The locales differ in how they write the same sum. 1234567890.12 is $1,234,567,890.12 in en_US,
// while de_DE exchanges comma and point and puts the euro sign last. A dialog that wrote an amount
// by one rule and read it by another would change the stored value on saving.
const char* const kKeptLocales[] = {"C", "en_US", "de_DE"};

// The largest amounts of the money range a catalogue holds exactly (whole
// amounts of fifteen digits, either sign), and the two the collector found cut.
const double kKeptAmounts[] = {922337203685477.0, -922337203685477.0, 99999999999999.0, 1234567890.12};

// A text of `width` characters, with the spaces of a real one.
QString Full(const QString& start, int width)
{
    // `width` must be at least 1, since the last character is addressed directly.
    QString text = start + QStringLiteral(" of the Great Western Railway, Swindon Works");
    while (text.size() < width)
        text += QStringLiteral(" and Old Oak Common");
    // The cut can fall on a blank, which the last step makes good. Full("Title", 50) starts with 5
    // + 44 = 49 characters, one short, so another 19 are added and the 68 are cut to 50. The
    // fiftieth is then the blank before "and", and it becomes W.
    text = text.left(width);
    // The dialogs store their texts trimmed: a stored text ends in no blank.
    text[width - 1] = QLatin1Char('W');
    return text;
}
// The same broken into lines as a record stores them: carriage return and
// line feed between the lines.
QString FullLines(const QString& start, int width)
{
    QString text = Full(start, width);
    // Two characters give way to two, so the text keeps its width. With 255 the breaks fall at 20,
    // 60, 100, 140, 180 and 220, which makes seven lines. The bound keeps a break off the last
    // character, so the text still ends in the W that Full put there.
    for (int at = 20; at + 2 < width; at += 40)
        text.replace(at, 2, QStringLiteral("\r\n"));
    return text;
}
// QPlainTextEdit gives its lines back with a line feed alone, so the stored pairs are reduced
// before comparing. A FullLines text of 255 characters has six breaks and is shown as 249. A text
// without breaks comes back unchanged.
QString StoredAsShown(QString stored) { return stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Formats by the default locale at the moment of the call. An expected text has to be made after
// the locale under test is set, which is why the cases hold functions that make their boxes and
// not the boxes themselves.
QString Money(double amount) { return QLocale().toCurrencyString(amount); }

// Lists are compared as one string, so that a failure prints both in full, order included, as in
// "frmValuationHistory | frmValuation".
std::string Joined(const QStringList& texts) { return texts.join(QStringLiteral(" | ")).toStdString(); }

// A box of a dialog: what it must show, and its limit (0: a box with none).
struct Box {
    // The object name by which the box is found in its dialog. The text expected in it may be
    // longer than the limit: a collection's name of 255 characters is shown whole in a box that
    // takes 50, because the limit holds what is typed and not what the program fills in.
    QString name;
    QString shown;
    int limit;
};

QString KeptTextOf(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    if (const auto* lines = qobject_cast<const QPlainTextEdit*>(box))
        return lines->toPlainText();
    // An answer that matches no expected value, so a widget of another kind fails the comparison
    // with a message that says why.
    return QStringLiteral("<not a text box>");
}

// A click into the box and Tab out of it, as a collector passing through.
void PassThrough(QWidget* box)
{
    // A QPlainTextEdit is a scroll area whose mouse events go to its viewport, so the click is
    // aimed there. Tab would add a character to such a box if the dialog had not set it to move
    // the focus on, and the comparison that follows in Check would show it.
    auto* lines = qobject_cast<QPlainTextEdit*>(box);
    testsupport::Click(lines ? lines->viewport() : box, QPoint(4, 8));
    testsupport::Key(Qt::Key_Tab);
}

// One dialog of the table: how the program opens it with the stored values,
// its boxes, the button that saves, and what the values are stored as.
struct DialogCase {
    // `what` names the case in a failure's trace. `window` must be the dialog's object name,
    // because Check leaves its step for the probe under it, and `save` is the object name of the
    // button that ends the step.
    std::string what;
    QString window;
    std::function<std::vector<Box>()> boxes;  // under the locale set
    QString save;
    // Opens the window as the program does; may add steps for the windows on the way.
    std::function<void(frmMain&, WindowProbe&)> open;
    // The windows shown, in order: no message and no error window among them.
    QStringList seen;
    // Before the boxes are looked at: what the collector does to bring the record up.
    std::function<void(QDialog&)> prepare;
    // The stored values, as read back.
    std::function<QStringList()> stored;
    // Puts the values in place where the program keeps them only while it runs.
    std::function<void()> setUp = nullptr;
};

// Stores records through the program's own classes, has them opened and saved through its dialogs,
// and reads them back through a separate process. The expected values so come from a reading that
// shares no code with the dialogs. Most of the work is in Check, which runs one DialogCase under
// each locale; the static helpers make the records and find the way to the dialogs that are
// reached through a list.
class ValuesKeptWholeTest : public ProgramFixture {
protected:
    void TearDown() override
    {
        // The base class comes first: it closes the program while the test's locale is still in
        // force. The default locale belongs to the whole process, and without the second step
        // later tests would format their amounts by the last one set here.
        ProgramFixture::TearDown();
        QLocale::setDefault(m_locale);
    }

    // Stored values as the stock sqlcipher tool reads them: quote() of each
    // column, which gives a number as stored and a text exactly.
    QStringList Tool(const QString& table, const QStringList& columns, qint64 id)
    {
        // The password goes into the script as an SQL string, where an apostrophe is written
        // twice.
        QString key = testsupport::TempProgramFolder::Password();
        key.replace(QLatin1Char('\''), QStringLiteral("''"));
        QStringList quoted;
        // The hex form keeps a value's own line breaks and bars from being taken for the ends of
        // lines and columns. quote() tells types apart: the number 99999999999999 comes back bare,
        // a text comes back between apostrophes, and a null comes back as NULL.
        for (const QString& column : columns)
            quoted << QStringLiteral("hex(quote([%1]))").arg(column);
        const QString script = QStringLiteral("PRAGMA key = '%1';\n.headers off\nSELECT 'v:' || %2 FROM [%3] WHERE "
                                              "ID = %4;\n")
                                   .arg(key, quoted.join(QStringLiteral(" || '|' || ")), table)
                                   .arg(id);
        QProcess tool;
        // The tool opens the database file from outside while the program is still running, so it
        // sees what has been committed and nothing that exists only in the program's memory.
        tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), folder.DatabasePath()});
        if (!tool.waitForStarted()) {
            ADD_FAILURE() << "sqlcipher did not start: " << tool.errorString().toStdString();
            return {};
        }
        tool.write(script.toUtf8());
        // The end of its input is what makes the tool finish; with the channel left open the wait
        // below would run to its limit.
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(testsupport::kPatience));
        const QString error = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("v:")))
                continue;
            QStringList values;
            // Splitting is unambiguous, as hex digits contain no bar. The values come in the order
            // of the columns asked for, each still in its quote() form.
            for (const QString& hex : line.mid(2).trimmed().split(QLatin1Char('|')))
                values << QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
            return values;
        }
        // Reached when no marked line came, whether the row is absent or the statement failed. The
        // empty list is also what Check refuses before it starts, so a missing record cannot pass
        // as an unchanged one.
        ADD_FAILURE() << "no row " << id << " in " << table.toStdString();
        return {};
    }

    // An item of the open collection, as the program adds one.
    static qint32 NewItem(const QString& title)
    {
        // Goes into the collection the session has open, so one must be open already. The cases
        // that need a valuation or a cost each make an item of their own here, which keeps the
        // lists in the history and schedule dialogs down to the one entry meant.
        CItem item;
        item.BeginEdit();
        item.SetCollectionID(static_cast<qint32>(Session::Current().CurrentCollectionID));
        item.SetTitle(title);
        item.ApplyEdit();
        return item.ID();
    }
    static qint32 Valuation(qint32 item, double lower, std::optional<double> upper = std::nullopt)
    {
        CValuation v;
        v.BeginEdit();
        v.SetPennetID(item);
        v.SetValuationDate(QStringLiteral("20240611"));
        // Whether an upper amount was given decides if this is a range. Valuation(item,
        // 1234567890.12) stores a fixed figure with an upper amount of 0; with a second amount,
        // both are stored as given and the range mark is set.
        v.SetIsRange(upper.has_value());
        v.SetAmount(platform::Currency::FromDouble(lower));
        v.SetAmountUpper(platform::Currency::FromDouble(upper.value_or(0)));
        v.ApplyEdit();
        return v.ID();
    }
    static qint32 Cost(qint32 item, double budget, double actual)
    {
        CCostSchedule c;
        c.BeginEdit();
        c.SetPennetID(item);
        c.SetCreatedDate(QStringLiteral("20240611"));
        c.SetDetails(QStringLiteral("Overhaul at Tyseley"));
        // Both amounts are set, so a caller interested in one passes 0 for the other.
        c.SetBudget(platform::Currency::FromDouble(budget));
        c.SetActual(platform::Currency::FromDouble(actual));
        c.ApplyEdit();
        return c.ID();
    }

    // Opens the valuation of the item with Edit in its valuation history.
    static void OpenValuation(qint32 item, qint32 id, WindowProbe& probe)
    {
        // The step is left before the history opens, because ValuationHistory does not return
        // until the dialog is closed. The caller must have left its own step for frmValuation by
        // then, as Edit opens that dialog from inside this one.
        probe.Inside(QStringLiteral("frmValuationHistory"), [id](QDialog& d) {
            auto* list = Child<QTreeWidget>(d, "lstHistory");
            // The first column shows the ID with zeros in front, to five digits: 42 is looked for
            // as 00042. Exactly one row must match, or the step ends here and the editing dialog
            // does not come up.
            const QString ref = QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0'));
            const QList<QTreeWidgetItem*> rows = list->findItems(ref, Qt::MatchExactly, 0);
            ASSERT_EQ(rows.size(), 1) << ref.toStdString();
            testsupport::ClickRow(list, rows.first());
            testsupport::Click(Child<QPushButton>(d, "cmdEdit"));
            testsupport::Click(Child<QPushButton>(d, "cmdClose"));
        });
        // Loaded from the database at each opening, so a later pass works on what the pass before
        // it saved.
        auto pennet = std::make_shared<CItem>();
        pennet->Load(item, true, true);
        modWindows::ValuationHistory(pennet);
    }
    // Opens the item's cost entry with Edit in its schedule of costs.
    static void OpenCost(qint32 item, WindowProbe& probe)
    {
        // Takes the first row without looking for an ID, so the item must have exactly one cost
        // entry. The assertion holds callers to that. As with the valuation, the step for
        // frmCostSchedule has to be left beforehand.
        probe.Inside(QStringLiteral("frmPennetCostSchedule"), [](QDialog& d) {
            auto* list = Child<QTreeWidget>(d, "lstCosts");
            ASSERT_EQ(list->topLevelItemCount(), 1);
            testsupport::ClickRow(list, list->topLevelItem(0));
            testsupport::Click(Child<QPushButton>(d, "cmdEdit"));
            testsupport::Click(Child<QPushButton>(d, "cmdOK"));
        });
        modWindows::CostSchedule(item, QStringLiteral("Evening Star"));
    }

    // Runs one dialog of the table under each locale: opened, looked at,
    // passed through and saved; the stored values are then as before.
    void Check(frmMain& main, const DialogCase& c)
    {
        SCOPED_TRACE(c.what);
        if (c.setUp)
            c.setUp();
        // Read once, after setUp and before any locale is tried. Each pass is compared with this
        // first reading, and each starts from what the last one saved, so a small change under one
        // locale cannot become the measure for the next.
        const QStringList before = c.stored();
        ASSERT_FALSE(before.isEmpty());
        for (const char* locale : kKeptLocales) {
            SCOPED_TRACE(locale);
            // Set before c.boxes() is called, since Money reads the default locale, and before the
            // dialog opens, since it formats its amounts as it loads.
            QLocale::setDefault(QLocale(QLatin1String(locale)));
            const std::vector<Box> boxes = c.boxes();
            // The comparisons inside the step run only if the dialog comes up. Without this flag,
            // a window that failed to open would leave them out in silence.
            bool looked = false;
            WindowProbe probe([](const QWidget&) {});
            // The probe holds one step for a name, so c.open must not leave one under the same
            // window. The steps it does leave are for the list dialogs on the way.
            probe.Inside(c.window, [&](QDialog& d) {
                looked = true;
                if (c.prepare)
                    c.prepare(d);
                // Every limited box on show is one of the table's.
                QStringList limited, listed;
                // Compared in both directions: a limited box missing from the table fails, and so
                // does a listed box that has lost its limit. Hidden boxes are left out, so the
                // media manager's cases each list only the tab on show. Both lists are sorted,
                // because widgets come in the order of creation and the table has its own.
                for (QWidget* w : d.findChildren<QWidget*>())
                    if (TypingLimit::Of(w) && w->isVisible())
                        limited << w->objectName();
                for (const Box& box : boxes)
                    if (box.limit > 0)
                        listed << box.name;
                limited.sort();
                listed.sort();
                EXPECT_EQ(Joined(limited), Joined(listed));
                for (const Box& box : boxes) {
                    auto* w = Child<QWidget>(d, box.name);
                    EXPECT_EQ(KeptTextOf(w).toStdString(), box.shown.toStdString()) << box.name.toStdString();
                    // A missing limit has been reported by the comparison of the lists, so here it
                    // is passed over instead of being dereferenced.
                    if (box.limit > 0 && TypingLimit::Of(w)) {
                        EXPECT_EQ(TypingLimit::Of(w)->MaxLength(), box.limit) << box.name.toStdString();
                    }
                }
                // A disabled box takes neither click nor focus, so a collector could not pass
                // through it. Its text is compared all the same, before and after.
                for (const Box& box : boxes)
                    if (auto* w = Child<QWidget>(d, box.name); w->isEnabled())
                        PassThrough(w);
                // Read in a second round, after the last box has been left. A box that altered one
                // of the others on losing the focus is caught too.
                for (const Box& box : boxes)
                    EXPECT_EQ(KeptTextOf(Child<QWidget>(d, box.name)).toStdString(), box.shown.toStdString())
                        << box.name.toStdString() << " after the collector passed through";
                testsupport::Click(Child<QPushButton>(d, c.save));
            });
            c.open(main, probe);
            // Checked after c.open returns, by which time the dialogs are closed and the save has
            // been carried out. The list of windows seen has the outer dialog first, and a message
            // or error window would add a name to it.
            EXPECT_TRUE(looked) << c.window.toStdString() << " never came up";
            EXPECT_EQ(Joined(probe.Seen()), Joined(c.seen));
            EXPECT_EQ(Joined(c.stored()), Joined(before));
        }
    }

    QLocale m_locale;  // the default locale before the test, given back after it
};

// Two amounts whose expected texts are written out here and not made by Money, so the way an
// amount looks is itself checked. The stored numbers are compared with literals for the same
// reason. The larger table below leaves both to functions.
TEST_F(ValuesKeptWholeTest, AValuationAndACostOpenedWithEditAreSavedWhole)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        OpenFullCollection(*main, 4);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const qint32 item = NewItem(QStringLiteral("Evening Star"));
        const qint32 valuation = Valuation(item, 99999999999999.00);
        const qint32 cost = Cost(item, 1234567890.12, 0);
        {
            // The block ends the first probe before the second is built. The end of a probe clears
            // the modal runner, so one that outlived the start of the next would take the runner
            // away from it.
            WindowProbe probe([](const QWidget&) {});
            probe.Inside(QStringLiteral("frmValuation"), [](QDialog& d) {
                // The text has 22 characters: the currency sign, fourteen digits, four commas and
                // three for the cents. The box takes 14 typed ones, so a limit applied to the
                // program's own text as well would cut the amount.
                EXPECT_EQ(Child<QLineEdit>(d, "txtAmount")->text(), QStringLiteral("$99,999,999,999,999.00"));
                testsupport::Click(Child<QLineEdit>(d, "txtAmount"));
                testsupport::Key(Qt::Key_Tab);
                testsupport::Click(Child<QPushButton>(d, "cmdApply"));
            });
            OpenValuation(item, valuation, probe);
            EXPECT_EQ(Joined(probe.Seen()), "frmValuationHistory | frmValuation");
        }
        // No apostrophes and no cents: the column holds a number, and quote() gives a whole one
        // back without a fraction.
        EXPECT_EQ(Joined(Tool(QStringLiteral("ValuationHistory"), {QStringLiteral("Amount")}, valuation)),
                  "99999999999999");
        {
            WindowProbe probe([](const QWidget&) {});
            probe.Inside(QStringLiteral("frmCostSchedule"), [](QDialog& d) {
                EXPECT_EQ(Child<QLineEdit>(d, "txtBudget")->text(), QStringLiteral("$1,234,567,890.12"));
                testsupport::Click(Child<QLineEdit>(d, "txtBudget"));
                testsupport::Key(Qt::Key_Tab);
                testsupport::Click(Child<QPushButton>(d, "cmdApply"));
            });
            OpenCost(item, probe);
            EXPECT_EQ(Joined(probe.Seen()), "frmPennetCostSchedule | frmCostSchedule");
        }
        EXPECT_EQ(Joined(Tool(QStringLiteral("CostSchedule"), {QStringLiteral("Budget")}, cost)), "1234567890.12");
        // The program is ended before the next screen class starts one of its own. TearDown's Stop
        // then finds no main window and does nothing.
        Stop();
    }
}

TEST_F(ValuesKeptWholeTest, EveryLimitedBoxShowsAndKeepsTheLargestValueOfItsColumn)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        const qint64 collection = OpenFullCollection(*main, 4);
        // The cases are built first and run together at the end of the loop body. Their functions
        // are called after the blocks that made them have ended, so they hold their IDs, paths and
        // amounts by copy; a captured reference to a block's variable would dangle.
        std::vector<DialogCase> cases;

        // The valuation dialog: a fixed figure of each amount, and a range
        // from the lowest to the highest.
        const QStringList amountColumns{QStringLiteral("Amount"), QStringLiteral("AmountUpper"),
                                        QStringLiteral("IsRange")};
        for (const double amount : kKeptAmounts) {
            // An item for each amount, named after it, so that its history holds this valuation
            // alone.
            const qint32 item = NewItem(QStringLiteral("Fixed %1").arg(amount, 0, 'f', 2));
            const qint32 id = Valuation(item, amount);
            cases.push_back(
                {"a valuation of " + QString::number(amount, 'f', 2).toStdString(),
                 QStringLiteral("frmValuation"),
                 [amount] {
                     // In a fixed valuation the two range boxes are empty, although the record
                     // holds an upper amount of 0. Reading back AmountUpper and IsRange along with
                     // Amount shows that saving with empty range boxes leaves both as they were.
                     return std::vector<Box>{{QStringLiteral("txtAmount"), Money(amount), 14},
                                             {QStringLiteral("txtLower"), QString(), 14},
                                             {QStringLiteral("txtUpper"), QString(), 14}};
                 },
                 QStringLiteral("cmdApply"),
                 [item, id](frmMain&, WindowProbe& probe) { OpenValuation(item, id, probe); },
                 {QStringLiteral("frmValuationHistory"), QStringLiteral("frmValuation")},
                 nullptr,
                 [this, id, amountColumns] { return Tool(QStringLiteral("ValuationHistory"), amountColumns, id); }});
        }
        {
            // Taken by position: the first of the kept amounts is the highest and the second its
            // negative. A new order in kKeptAmounts would have to be followed here, or the range
            // would no longer run from lowest to highest.
            const double lowest = kKeptAmounts[1], highest = kKeptAmounts[0];
            const qint32 item = NewItem(QStringLiteral("Range"));
            const qint32 id = Valuation(item, lowest, highest);
            cases.push_back(
                {"a valuation of the widest range",
                 QStringLiteral("frmValuation"),
                 [=] {
                     // The reverse of the fixed case: the amount box is empty and the two bounds
                     // are shown, each far longer than the 14 characters its box takes.
                     return std::vector<Box>{{QStringLiteral("txtAmount"), QString(), 14},
                                             {QStringLiteral("txtLower"), Money(lowest), 14},
                                             {QStringLiteral("txtUpper"), Money(highest), 14}};
                 },
                 QStringLiteral("cmdApply"),
                 [item, id](frmMain&, WindowProbe& probe) { OpenValuation(item, id, probe); },
                 {QStringLiteral("frmValuationHistory"), QStringLiteral("frmValuation")},
                 nullptr,
                 [this, id, amountColumns] { return Tool(QStringLiteral("ValuationHistory"), amountColumns, id); }});
        }

        // The cost entry: each amount budgeted and spent.
        for (const double amount : kKeptAmounts) {
            const qint32 item = NewItem(QStringLiteral("Cost %1").arg(amount, 0, 'f', 2));
            // The same amount goes into both columns, so both boxes of the dialog are tried with
            // one record.
            const qint32 id = Cost(item, amount, amount);
            cases.push_back({"a cost of " + QString::number(amount, 'f', 2).toStdString(),
                             QStringLiteral("frmCostSchedule"),
                             [amount] {
                                 return std::vector<Box>{{QStringLiteral("txtBudget"), Money(amount), 14},
                                                         {QStringLiteral("txtActual"), Money(amount), 14}};
                             },
                             QStringLiteral("cmdApply"),
                             [item](frmMain&, WindowProbe& probe) { OpenCost(item, probe); },
                             {QStringLiteral("frmPennetCostSchedule"), QStringLiteral("frmCostSchedule")},
                             nullptr,
                             [this, id] {
                                 return Tool(QStringLiteral("CostSchedule"),
                                             {QStringLiteral("Budget"), QStringLiteral("Actual")}, id);
                             }});
        }

        // The contact dialog: every detail at the 255 characters its column holds.
        {
            // Applied before the contact is made, since the contact stores the group's ID.
            CGroup group;
            group.BeginEdit();
            group.SetName(Full(QStringLiteral("Group"), 100));
            group.SetFixed(false);
            group.ApplyEdit();
            const std::vector<std::pair<QString, QString>> details = {
                {QStringLiteral("Name"), Full(QStringLiteral("Name"), 255)},
                {QStringLiteral("Address"), FullLines(QStringLiteral("Address"), 255)},
                {QStringLiteral("TelHome"), Full(QStringLiteral("01793"), 255)},
                {QStringLiteral("Mobile"), Full(QStringLiteral("07700"), 255)},
                {QStringLiteral("Email"), Full(QStringLiteral("secretary@"), 255)},
                {QStringLiteral("WebSite"), Full(QStringLiteral("https://"), 255)},
                {QStringLiteral("Notes"), FullLines(QStringLiteral("Notes"), 255)}};
            CContactDetail contact;
            // The setters take the details by position, and so do the box names in the case below;
            // the first of each pair is the column read back. A new detail has to be added at the
            // same place in each, or a box would be compared with another one's text.
            contact.BeginEdit();
            contact.SetGroupID(group.ID());
            contact.SetName(details[0].second);
            contact.SetAddress(details[1].second);
            contact.SetTelHome(details[2].second);
            contact.SetMobile(details[3].second);
            contact.SetEmail(details[4].second);
            contact.SetWebSite(details[5].second);
            contact.SetNotes(details[6].second);
            contact.ApplyEdit();
            const qint32 id = contact.ID();
            const QString name = details[0].second;
            QStringList columns;
            for (const auto& d : details)
                columns << d.first;
            cases.push_back(
                {"a contact",
                 QStringLiteral("frmContactDetails"),
                 [details] {
                     const char* const boxes[] = {"txtName",  "txtAddress", "txtTelHome", "txtMobile",
                                                  "txtEmail", "txtWebSite", "txtNotes"};
                     std::vector<Box> shown;
                     // The conversion is applied to the single-line texts too, which it leaves as
                     // they are, so the seven boxes need no telling apart.
                     for (size_t i = 0; i < details.size(); ++i)
                         shown.push_back({QLatin1String(boxes[i]), StoredAsShown(details[i].second), 255});
                     return shown;
                 },
                 QStringLiteral("cmdSave"),
                 [name](frmMain& main, WindowProbe&) {
                     // The dialog is reached through the contacts panel: the row is found by its
                     // full name, clicked to select it, and opened with the edit action. The last
                     // click returns to the inventory, the mode the other cases start from.
                     Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Contacts))->click();
                     auto& contacts = *Child<uscContacts>(main, "uscContacts1");
                     auto* grid = Child<QTableWidget>(contacts, "grdAddress");
                     const QList<QTableWidgetItem*> cells = grid->findItems(name, Qt::MatchExactly);
                     ASSERT_EQ(cells.size(), 1);
                     grid->scrollToItem(cells.first());
                     const QRect cell = grid->visualItemRect(cells.first());
                     // Aimed just inside the cell's left edge. A name of 255 characters may make
                     // the cell wider than the visible part of the grid, and its centre could then
                     // lie out of view.
                     testsupport::Click(grid->viewport(), QPoint(cell.left() + 4, cell.center().y()));
                     Child<QAction>(contacts, "btnEdit")->trigger();
                     Child<QToolButton>(main, QStringLiteral("cmdButton%1").arg(frmMain::Inventory))->click();
                 },
                 {QStringLiteral("frmContactDetails")},
                 nullptr,
                 [this, id, columns] { return Tool(QStringLiteral("ContactDetails"), columns, id); }});
        }

        // The spot dialog: notes far past the box's limit (their column is a
        // memo), and the latest time of a day.
        {
            const qint32 occasion = NewItem(QStringLiteral("Swindon open day"));
            CSpottingItem spot;
            spot.BeginEdit();
            spot.SetSpottingID(occasion);
            spot.SetItemID(main->CurrentItem()->ID());
            spot.SetSpotTime(QStringLiteral("23:59"));
            // The box takes 255 typed characters and is filled here with 65535. Showing and saving
            // have to leave the remaining 65280 alone.
            spot.SetNotes(Full(QStringLiteral("Notes"), 65535));
            spot.ApplyEdit();
            const qint32 id = spot.ID();
            cases.push_back({"a spot",
                             QStringLiteral("frmSpot"),
                             [] {
                                 // The time box has a limit of 0 in the table, so it stays out of
                                 // the comparison of limited boxes but is still read, passed
                                 // through and read again.
                                 return std::vector<Box>{
                                     {QStringLiteral("txtNotes"), Full(QStringLiteral("Notes"), 65535), 255},
                                     {QStringLiteral("txtTime"), QStringLiteral("23:59"), 0}};
                             },
                             QStringLiteral("cmdApply"),
                             [id](frmMain& main, WindowProbe&) {
                                 frmSpot dialog(&main);
                                 // The ID is enough for a stored spot: its occasion and item come
                                 // from the record, where the entry for a new spot has to set
                                 // them.
                                 dialog.SetID(id);
                                 platform::ui::RunModal(dialog);
                             },
                             {QStringLiteral("frmSpot")},
                             nullptr,
                             [this, id] {
                                 return Tool(QStringLiteral("SpottingItems"),
                                             {QStringLiteral("SpotTime"), QStringLiteral("Notes")}, id);
                             }});
        }

        // The media manager, each tab with its record's texts at full width
        // and a file whose path is the 255 characters a path column holds.
        QTemporaryDir files(QDir::tempPath() + QStringLiteral("/rk-XXXXXX"));
        // The folder is declared in the loop body and not in a block, because it is removed with
        // its files when this object ends, and the cases open those files further down.
        ASSERT_TRUE(files.isValid());
        // Makes a path of exactly 255 characters whatever the length of the folder. With
        // /tmp/rk-AbCdEf/ the folder takes 15 and ".png" 4, so Full is asked for 236. The blanks
        // become hyphens, one for one, which leaves the length as it is. The file's own name comes
        // to 240 characters, within the 255 that common file systems allow.
        const auto longPath = [&](const QString& start, const QString& suffix) {
            const QString folder = files.path() + QLatin1Char('/');
            return folder +
                   Full(start, 255 - int(folder.size()) - int(suffix.size()))
                       .replace(QLatin1Char(' '), QLatin1Char('-')) +
                   suffix;
        };
        {
            const qint32 item = NewItem(QStringLiteral("Photographed"));
            const QString path = longPath(QStringLiteral("photograph"), QStringLiteral(".png"));
            ASSERT_EQ(path.size(), 255);
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(QColor(0x3C, 0x5A, 0x50));
            // A real picture is written at the path, so a photograph of that name can be loaded
            // when its row is chosen.
            ASSERT_TRUE(picture.save(path));
            CPhotograph photo;
            photo.BeginEdit();
            photo.SetPennetID(item);
            photo.SetTitle(Full(QStringLiteral("Photograph"), 50));
            photo.SetPhotoDescription(Full(QStringLiteral("Description"), 255));
            photo.SetPath(path);
            photo.ApplyEdit();
            const qint32 id = photo.ID();
            cases.push_back(
                {"a photograph",
                 QStringLiteral("frmMedia"),
                 [path] {
                     return std::vector<Box>{
                         {QStringLiteral("txtDescription"), Full(QStringLiteral("Description"), 255), 255},
                         {QStringLiteral("txtPath"), path, 255}};
                 },
                 QStringLiteral("cmdOK"),
                 [item](frmMain&, WindowProbe&) {
                     auto pennet = std::make_shared<CItem>();
                     pennet->Load(item, true, true);
                     modWindows::Media(0, pennet);
                 },
                 {QStringLiteral("frmMedia")},
                 [](QDialog& d) {
                     // The photograph's boxes are read after its row has been clicked, which
                     // brings the record up. The cases for clips and documents need no such step
                     // and have none.
                     auto* list = Child<QTreeWidget>(d, "lstPhotos");
                     ASSERT_EQ(list->topLevelItemCount(), 1);
                     testsupport::ClickRow(list, list->topLevelItem(0), 1);
                 },
                 [this, id] {
                     return Tool(QStringLiteral("Photographs"),
                                 {QStringLiteral("Title"), QStringLiteral("PhotoDescription"), QStringLiteral("Path")},
                                 id);
                 }});
        }
        // The number is passed on to Media as the tab to open: 1 for clips and 2 for documents,
        // where the photographs above use 0. The two kinds share this block because their records
        // and boxes differ by little more than the document's type.
        for (const int tab : {1, 2}) {
            const bool document = tab == 2;
            const qint32 item = NewItem(document ? QStringLiteral("Documented") : QStringLiteral("Recorded"));
            const QString path = longPath(document ? QStringLiteral("works-plan") : QStringLiteral("whistle"),
                                          document ? QStringLiteral(".pdf") : QStringLiteral(".wav"));
            // No file is written at these paths, unlike the photograph's. What is tested is the
            // text of the path, shown and stored.
            const QString description = Full(QStringLiteral("Description"), 255);
            const QString type = Full(QStringLiteral("Type"), 125);
            qint32 id = 0;
            if (document) {
                CDocument d;
                d.BeginEdit();
                d.SetPennetID(item);
                d.SetTitle(Full(QStringLiteral("Document"), 50));
                d.SetDescription(description);
                d.SetDocumentType(type);
                d.SetPath(path);
                d.ApplyEdit();
                id = d.ID();
            } else {
                CClip c;
                c.BeginEdit();
                // The clip's type is left unset and has no box in the table, but the Type column
                // is read back for both kinds. Saving must therefore leave it as it is here too.
                c.SetPennetID(item);
                c.SetTitle(Full(QStringLiteral("Clip"), 50));
                c.SetDescription(description);
                c.SetPath(path);
                c.ApplyEdit();
                id = c.ID();
            }
            const QString table = document ? QStringLiteral("Documents") : QStringLiteral("Clips");
            cases.push_back({document ? "a document" : "a clip",
                             QStringLiteral("frmMedia"),
                             [=] {
                                 if (document)
                                     return std::vector<Box>{{QStringLiteral("txtDocDesc"), description, 255},
                                                             {QStringLiteral("txtDocType"), type, 125},
                                                             {QStringLiteral("txtDocPath"), path, 255}};
                                 return std::vector<Box>{{QStringLiteral("txtClipDesc"), description, 255},
                                                         {QStringLiteral("txtClipPath"), path, 255}};
                             },
                             QStringLiteral("cmdOK"),
                             [item, tab](frmMain&, WindowProbe&) {
                                 auto pennet = std::make_shared<CItem>();
                                 pennet->Load(item, true, true);
                                 modWindows::Media(static_cast<qint16>(tab), pennet);
                             },
                             {QStringLiteral("frmMedia")},
                             nullptr,
                             [this, id, table] {
                                 return Tool(table,
                                             {QStringLiteral("Title"), QStringLiteral("Description"),
                                              QStringLiteral("Type"), QStringLiteral("Path")},
                                             id);
                             }});
        }

        // The collection dialog: a name of the 255 characters its column
        // holds, past the box's 50, and a picture at a path of 255.
        {
            const QString name = Full(QStringLiteral("Collection"), 255);
            const QString picture = longPath(QStringLiteral("collection"), QStringLiteral(".png"));
            QImage image(80, 60, QImage::Format_RGB32);
            image.fill(QColor(0x80, 0x20, 0x20));
            ASSERT_TRUE(image.save(picture));
            // The rows are made under a short name first, with the settings and captions that go
            // with a collection. The long name and the picture's path are then put in through the
            // record class.
            const qint64 id = testsupport::AddCollectionRows(Db(), QStringLiteral("Long named"), 4, 4);
            auto record = std::make_shared<CCollection>();
            record->Load(static_cast<qint32>(id));
            record->BeginEdit();
            record->SetCollectionName(name);
            record->SetThumbPath(picture);
            record->ApplyEdit();
            cases.push_back({"a collection",
                             QStringLiteral("frmCollection"),
                             [=] {
                                 return std::vector<Box>{{QStringLiteral("txtCollectionName"), name, 50},
                                                         {QStringLiteral("txtPath"), picture, 255}};
                             },
                             QStringLiteral("cmdApply"),
                             [id](frmMain& main, WindowProbe&) {
                                 // Loaded anew at each opening, so the dialog under one locale
                                 // shows what was saved under the one before.
                                 auto edited = std::make_shared<CCollection>();
                                 edited->Load(static_cast<qint32>(id));
                                 frmCollection dialog(&main);
                                 dialog.SetCollection(edited);
                                 platform::ui::RunModal(dialog);
                             },
                             {QStringLiteral("frmCollection")},
                             nullptr,
                             [this, id] {
                                 return Tool(QStringLiteral("Collections"),
                                             {QStringLiteral("CollectionName"), QStringLiteral("ThumbPath")}, id);
                             }});
        }

        // The item scroller settings: thumbnail bounds at the largest its
        // column holds, past the boxes' three characters.
        {
            // Written while the collection is open, as the settings belong to it. 32767 has five
            // digits and the boxes take three, so the two bounds can be shown but could not be
            // typed.
            modGeneral::SystemValue(true, QStringLiteral("ThumbnailX"), 32767);
            modGeneral::SystemValue(true, QStringLiteral("ThumbnailY"), 32767);
            modGeneral::SystemValue(true, QStringLiteral("DefaultWidth"), 0);
            // Tool finds a row by its ID, so the ID of the collection's settings row is looked up
            // first. With no such row the value would be 0, and Tool would report that it found
            // none.
            const qint64 row =
                Db().Scalar(QStringLiteral("SELECT ID FROM System WHERE CollectionID = ?"), {collection}).toLongLong();
            cases.push_back(
                {"the item scroller settings",
                 QStringLiteral("frmConfigScroller"),
                 [] {
                     return std::vector<Box>{{QStringLiteral("txtThumbnailX"), QStringLiteral("32767"), 3},
                                             {QStringLiteral("txtThumbnailY"), QStringLiteral("32767"), 3},
                                             {QStringLiteral("txtDefaultWidth"), QStringLiteral("0"), 3}};
                 },
                 QStringLiteral("cmdApply"),
                 [](frmMain& main, WindowProbe&) { main.ActiveBar1_Click(QStringLiteral("mnuPrefItemScroller")); },
                 {QStringLiteral("frmConfigScroller")},
                 nullptr,
                 [this, row] {
                     return Tool(
                         QStringLiteral("System"),
                         {QStringLiteral("ThumbnailX"), QStringLiteral("ThumbnailY"), QStringLiteral("DefaultWidth")},
                         row);
                 }});
        }

        // The filter dialog: the item filter's title and number at the 50
        // characters the item's columns hold.
        {
            cases.push_back({"the item filter",
                             QStringLiteral("frmFilter"),
                             [] {
                                 return std::vector<Box>{
                                     {QStringLiteral("txtTitle"), Full(QStringLiteral("Title"), 50), 50},
                                     {QStringLiteral("txtInventNo"), Full(QStringLiteral("Number"), 50), 50}};
                             },
                             QStringLiteral("cmdOK"),
                             [](frmMain&, WindowProbe&) { modWindows::Filter(); },
                             {QStringLiteral("frmFilter")},
                             nullptr,
                             [] {
                                 // The filter is kept in the session and not in a table, so it is
                                 // read from there and not through Tool. The texts come back
                                 // without the apostrophes that quote() adds, which does no harm,
                                 // as they are compared only with an earlier reading of the same
                                 // kind.
                                 const CFilter& f = *Session::Current().ItemFilter;
                                 return QStringList{f.Title(), f.InventoryNumber()};
                             },
                             [] {
                                 // Called by Check at the start of this case and not while the
                                 // table is being built, so the cases before it run without this
                                 // filter set.
                                 CFilter& filter = *Session::Current().ItemFilter;
                                 filter.SetTitle(Full(QStringLiteral("Title"), 50));
                                 filter.SetInventoryNumber(Full(QStringLiteral("Number"), 50));
                             }});
        }

        // A fatal assertion inside Check returns from Check alone, so the remaining cases still
        // run, each under its own trace.
        for (const DialogCase& c : cases)
            Check(*main, c);
        Stop();
    }
}

// Typing into each limited box of every window, as the program opens them:
// one more character than the box takes is refused, and the box says so.
TEST_F(ValuesKeptWholeTest, TypingPastItsLimitIsRefusedInEveryBox)
{
    // Names of entries in ProgramWindows, matched by their exact text. The list is of entries
    // whose windows have limited boxes; a new window with such a box has to be added here to be
    // typed into.
    const char* const entries[] = {"new item",
                                   "item scroller settings",
                                   "add collection, its type chosen and captions copied",
                                   "list editor, its new-item box and its warning",
                                   "media manager and its add dialogs",
                                   "filter dialog",
                                   "custom report designer and its report",
                                   "valuation history and a new valuation",
                                   "cost schedule and a new cost entry",
                                   "report chooser",
                                   "contact dialog",
                                   "spot dialog"};
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        OpenFullCollection(*main, 4);
        // Each box once, by its window's and its own name: a box of a window
        // gone may have left its address to another.
        QStringList typed;
        // The looker does the typing. It is called at each look, whether by Run or by an entry's
        // own step, and therefore meets some windows more than once.
        WindowProbe probe([&](const QWidget& window) {
            for (QWidget* box : window.findChildren<QWidget*>()) {
                TypingLimit* limit = TypingLimit::Of(box);
                const auto* line = qobject_cast<QLineEdit*>(box);
                const auto* lines = qobject_cast<QPlainTextEdit*>(box);
                const QString name = window.objectName() + QLatin1Char('.') + box->objectName();
                // A box passed over because it is hidden or disabled is not noted as typed, so it
                // gets another chance when its window is looked at again in a later state. A
                // read-only box is left out since no key could change it.
                if (!limit || typed.contains(name) || !box->isVisible() || !box->isEnabled() ||
                    (line && line->isReadOnly()) || (lines && lines->isReadOnly()))
                    continue;
                SCOPED_TRACE(name.toStdString());
                ASSERT_TRUE(testsupport::Focus(box));
                // Selects what the box holds, so the first key replaces it. Otherwise a text
                // already there would use up part of the limit and more than one key would be
                // refused.
                testsupport::Key(Qt::Key_A, Qt::ControlModifier);
                // For a limit of 3 this types 9999, and the length must stay at 3. Nines are
                // accepted by boxes for text and for numbers alike, so a refused key can be put
                // down to the limit.
                testsupport::Type(QString(limit->MaxLength() + 1, QLatin1Char('9')));
                EXPECT_EQ(limit->Length(), limit->MaxLength());
                const auto* notice = box->findChild<QLabel*>(QStringLiteral("TypingLimitNotice"));
                EXPECT_TRUE(notice && notice->isVisible()) << "the box did not say it refused the last key";
                typed << name;
            }
        });
        for (const char* entry : entries) {
            SCOPED_TRACE(entry);
            const auto& windows = ProgramWindows();
            // One side is made a std::string so that the characters are compared; two const char
            // pointers would be compared by address.
            const auto found = std::find_if(windows.begin(), windows.end(),
                                            [&](const ProgramWindow& w) { return w.name == std::string(entry); });
            ASSERT_NE(found, windows.end());
            found->open(*main, probe);
        }
        // The looker passes over boxes without a word, so this list is what proves that typing
        // took place. It holds the boxes that must have been reached; others may be typed into as
        // well. Two different windows go by frmNewItem, the new item window with txtTitle and the
        // list editor's box with txtNewItem.
        const char* const expected[] = {"frmNewItem.txtTitle",
                                        "frmConfigScroller.txtThumbnailX",
                                        "frmConfigScroller.txtThumbnailY",
                                        "frmConfigScroller.txtDefaultWidth",
                                        "frmCollection.txtCollectionName",
                                        "frmNewItem.txtNewItem",
                                        "frmAddPhoto.txtPhotoName",
                                        "frmAddPhoto.txtDescription",
                                        "frmAddClip.txtName",
                                        "frmAddClip.txtDescription",
                                        "frmAddDoc.txtName",
                                        "frmAddDoc.txtDescription",
                                        "frmAddDoc.txtType",
                                        "frmFilter.txtTitle",
                                        "frmFilter.txtInventNo",
                                        "frmCustomInventory.txtReportTitle",
                                        "frmValuation.txtAmount",
                                        "frmCostSchedule.txtBudget",
                                        "frmCostSchedule.txtActual",
                                        "frmReports.txtReportTitle",
                                        "frmContactDetails.txtName",
                                        "frmContactDetails.txtAddress",
                                        "frmContactDetails.txtTelHome",
                                        "frmContactDetails.txtMobile",
                                        "frmContactDetails.txtEmail",
                                        "frmContactDetails.txtWebSite",
                                        "frmContactDetails.txtNotes",
                                        "frmSpot.txtNotes"};
        for (const char* name : expected)
            EXPECT_TRUE(typed.contains(QLatin1String(name))) << name << " was not typed into";
        Stop();
    }
}

// A group added from the contact dialog with a name typed past what its
// column holds: the input box takes what fits, says so, and that is stored.
TEST_F(ValuesKeptWholeTest, AGroupNameTypedPastItsColumnIsHeldToIt)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        OpenFullCollection(*main, 4);
        // Twenty characters more than the 100 the group's name may have, all of them sent as keys.
        const QString typed = Full(QStringLiteral("Tyseley volunteers"), 120);
        QString shown;
        WindowProbe probe([](const QWidget&) {});
        // The add button opens the input box from inside this step, so the second step runs while
        // the contact dialog is still open. The contact itself is not saved: Run rejects the
        // dialog once the step is done.
        probe.Inside(QStringLiteral("frmContactDetails"),
                     [](QDialog& d) { testsupport::Click(Child<QToolButton>(d, "cmdAdd")); });
        probe.Inside(QStringLiteral("frmGenericBox"), [&](QDialog& d) {
            auto* box = Child<QLineEdit>(d, "txtInput");
            ASSERT_TRUE(testsupport::Focus(box));
            testsupport::Type(typed);
            // Read before OK is pressed, while the box still exists, and compared with the stored
            // name afterwards.
            shown = box->text();
            const auto* notice = box->findChild<QLabel*>(QStringLiteral("TypingLimitNotice"));
            EXPECT_TRUE(notice && notice->isVisible()) << "the box did not say it refused the rest";
            testsupport::Click(Child<QPushButton>(d, "cmdOK"));
        });
        Child<QToolButton>(*main, QStringLiteral("cmdButton%1").arg(frmMain::Contacts))->click();
        Child<QAction>(*Child<uscContacts>(*main, "uscContacts1"), "btnNew")->trigger();
        // An error raised on storing the name would show a third window, which this comparison of
        // the whole list would catch.
        EXPECT_EQ(Joined(probe.Seen()), "frmContactDetails | frmGenericBox") << "an error window came up";
        EXPECT_EQ(shown.toStdString(), typed.left(100).toStdString());
        // The group is looked up by the beginning of its name and not by the whole, so that a name
        // cut at another length is still found and fails the comparison below with its text. An ID
        // of 0 means no row.
        const qint64 group =
            Db().Scalar(QStringLiteral("SELECT ID FROM ContactGroups WHERE Name LIKE 'Tyseley%'")).toLongLong();
        ASSERT_NE(group, 0) << "no group was stored";
        // quote() puts the text between apostrophes. It contains none itself, so adding one at
        // each end gives the form expected.
        EXPECT_EQ(Joined(Tool(QStringLiteral("ContactGroups"), {QStringLiteral("Name")}, group)),
                  (QLatin1Char('\'') + shown + QLatin1Char('\'')).toStdString());
        Stop();
    }
}

// The desktop's selected text pasted with the middle button, as on an X
// desktop: what fits the box goes in, and the box says the rest was left out.
TEST_F(ValuesKeptWholeTest, AMiddleButtonPasteIsHeldToTheLimit)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width).arg(screen.height).toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        OpenFullCollection(*main, 4);
        // The selection is a clipboard of its own on X, apart from the one that copy and paste
        // use. On a platform without it the paste below would have nothing to insert, so the test
        // stops here.
        ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection()) << "an X desktop has a selection";
        const QString selected = Full(QStringLiteral("Castle class"), 80);
        WindowProbe probe([](const QWidget&) {});
        probe.Inside(QStringLiteral("frmFilter"), [&](QDialog& d) {
            auto* box = Child<QLineEdit>(d, "txtTitle");
            // Set in Selection mode, the source a middle click pastes from. Of its 80 characters
            // the first 50 must arrive, which also requires the title box to be empty beforehand.
            QGuiApplication::clipboard()->setText(selected, QClipboard::Selection);
            testsupport::Click(box, QPoint(), Qt::MiddleButton);
            EXPECT_EQ(box->text().toStdString(), selected.left(50).toStdString());
            const auto* notice = box->findChild<QLabel*>(QStringLiteral("TypingLimitNotice"));
            EXPECT_TRUE(notice && notice->isVisible()) << "the box did not say it left the rest out";
            testsupport::Click(Child<QPushButton>(d, "cmdClose"));
        });
        modWindows::Filter();
        EXPECT_EQ(Joined(probe.Seen()), "frmFilter");
        Stop();
    }
}

}  // namespace
}  // namespace screens
