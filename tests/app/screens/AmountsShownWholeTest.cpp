// Money where the program shows it, at each screen class and under the
// locales a collector may write money in: every amount whole on one line,
// a range broken only between its two amounts.
#include "Clipping.h"
#include "ProgramFixture.h"
#include "ProgramWindows.h"

#include "data/CItem.h"
#include "data/CValuation.h"
#include "itemform/uscItemForm.h"
#include "platform/html/PageView.h"
#include "shell/modWindows.h"
#include "support/Waits.h"

#include <QDir>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

namespace screens {
namespace {

// The amounts of a valuation: a fixed figure when upper is 0.
struct Amounts {
    double lower;
    double upper;
};

// A range of two four-digit and of two seven-digit amounts, and the longest
// amounts the money boxes take: fourteen digits typed.
const Amounts kAmounts[] = {
    {1234.50, 2500.70}, {1234567.89, 1500000.00}, {99999999999999.0, 99999999999999.0}, {99999999999999.0, 0}};
const char* const kLocales[] = {"C", "en_US", "de_DE"};

class AmountsShownWholeTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        previous = QLocale();
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        QLocale::setDefault(previous);
    }
    // A valuation of the item, the current one when asked.
    static void Value(qint32 item, const Amounts& amounts, bool present)
    {
        CValuation v;
        v.BeginEdit();
        v.SetPennetID(item);
        v.SetValuationDate(QStringLiteral("20260915"));
        v.SetIsRange(amounts.upper != 0);
        v.SetAmount(platform::Currency::FromDouble(amounts.lower));
        v.SetAmountUpper(platform::Currency::FromDouble(amounts.upper));
        v.SetValuationPresent(present);
        v.ApplyEdit();
    }
    QLocale previous;
};

// The Information panel's present valuation as it stands on the screen: its
// lines, "|" between them, and a note where a character reaches past the box.
const char* const kValuationLines = R"JS((function () {
  var cell = document.getElementById('i_valuation');
  if (!cell) return 'no i_valuation';
  var box = cell.closest('table');
  box.scrollIntoView(true);
  var edges = box.getBoundingClientRect(), lines = [], tops = [], past = '';
  var walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT), node;
  while ((node = walker.nextNode())) {
    for (var i = 0; i < node.length; ++i) {
      var range = document.createRange();
      range.setStart(node, i);
      range.setEnd(node, i + 1);
      var r = range.getBoundingClientRect();
      if (!r.width) continue;
      var top = Math.round(r.top), at = tops.indexOf(top);
      if (at < 0) { tops.push(top); lines.push(''); at = lines.length - 1; }
      lines[at] += node.data.charAt(i);
      if (r.right > edges.right + 0.5 || r.left < edges.left - 0.5) past = ' (past the box)';
    }
  }
  return lines.join('|') + past;
})())JS";

void Keep(const QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("RAILKEEP_SCREEN_SHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        const_cast<QWidget&>(window).grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST_F(AmountsShownWholeTest, TheValuationHistoryShowsEveryAmountWhole)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        const QString size = QStringLiteral("%1x%2").arg(screen.width).arg(screen.height);
        SCOPED_TRACE(size.toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        OpenFullCollection(*main, 4);
        const qint32 item = main->CurrentItem()->ID();
        for (const Amounts& amounts : kAmounts)
            Value(item, amounts, amounts.upper == 0);
        for (const char* locale : kLocales) {
            SCOPED_TRACE(locale);
            QLocale::setDefault(QLocale(QLatin1String(locale)));
            QStringList faults;
            WindowProbe probe([&](const QWidget& w) {
                faults << ClippedTexts(w) << AmountsOutOfView(w);
                Keep(w, size + QLatin1Char('-') + QLatin1String(locale) + QLatin1Char('-') + w.objectName());
            });
            modWindows::ValuationHistory(main->CurrentItem());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        Stop();
    }
}

// The present valuation of the item form's Information panel: an amount
// whole on one line, a range on one line or broken after its "-".
TEST_F(AmountsShownWholeTest, TheInformationPanelShowsEveryAmountWhole)
{
    for (const ScreenSize& screen : ScreenClasses()) {
        const QString size = QStringLiteral("%1x%2").arg(screen.width).arg(screen.height);
        SCOPED_TRACE(size.toStdString());
        frmMain* main = Start(screen);
        ASSERT_TRUE(main);
        OpenFullCollection(*main, 4);
        auto item = main->CurrentItem();
        uscItemForm& form = *Child<uscItemForm>(*main, "uscItemForm1");
        for (const char* locale : kLocales) {
            QLocale::setDefault(QLocale(QLatin1String(locale)));
            for (const Amounts& amounts : kAmounts) {
                const QString lower = QLocale().toCurrencyString(amounts.lower);
                const QString upper = QLocale().toCurrencyString(amounts.upper);
                SCOPED_TRACE(
                    (QLatin1String(locale) + QLatin1Char(' ') + lower + QLatin1Char(' ') + upper).toStdString());
                Db().Execute(QStringLiteral("DELETE FROM ValuationHistory"));
                Value(item->ID(), amounts, true);
                form.Use(item);
                const QStringList whole = amounts.upper == 0 ? QStringList{lower}
                                                             : QStringList{lower + QLatin1Char('-') + upper,
                                                                           lower + QStringLiteral("-|") + upper};
                QString shown;
                EXPECT_TRUE(testsupport::WaitUntil(
                    [&] {
                        form.ItemView()->WaitUntilShown(kWait);
                        shown = form.ItemView()
                                    ->Evaluate(QStringLiteral("1.1"), QLatin1String(kValuationLines), kWait)
                                    .toString();
                        return whole.contains(shown);
                    },
                    kWait))
                    << shown.toStdString();
                Keep(*main, QStringLiteral("%1-%2-panel-%3").arg(size, QLatin1String(locale)).arg(&amounts - kAmounts));
            }
        }
        Stop();
    }
}

}  // namespace
}  // namespace screens
