#pragma once

#include "data/HeldMoney.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the valuation, cost and library windows share: their coloured boxes,
// money and date texts as the user's locale writes them, the date boxes'
// key filter and the report-style lists.
namespace modValuations {

// The scheme's form colour as the coloured boxes take it (BBGGRR).
QString FormColour();
// The coloured box with the given buttons; the caption of the one pressed.
QString Box(const QString& title, const QString& text, bool yes, bool no, bool ok);

// Money in the user's currency format.
QString Money(platform::Currency amount);
// An amount a record holds as a list or a label shows it: money, or the
// words that say it is no amount (past the money range, or a text).
QString AmountText(const HeldMoney& amount);
// Puts an amount a record holds into an amount box: money as text; what is
// no amount (past the money range, a text) an empty box that says so (its
// placeholder and tip), which the collector types a new amount into, or
// leaves empty to keep the stored value.
void ShowAmountIn(QLineEdit* box, const HeldMoney& amount);
// The box holds the stored value that is no amount that ShowAmountIn put
// there, untouched: empty, with the words showing.
bool ShowsKeptValue(const QLineEdit* box);

// The date the text names in the user's short form (or any form the program
// shows); an invalid date for any other text.
QDate ReadDate(const QString& text);
// "YYYYMMDD" of a readable date text; the empty text otherwise.
QString StoredDateOf(const QString& text);

// Date boxes take only digits, backspace, "-", "." and "/": every other
// character is dropped.
class DateKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static bool Accepts(const QString& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
// Installs one DateKeyFilter owned by the box.
void FilterDateKeys(QWidget* box);

// Calls `left` whenever the watched widget loses the keyboard focus.
class FocusOutWatcher : public QObject {
    Q_OBJECT
public:
    FocusOutWatcher(QWidget* watched, std::function<void()> left);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_left;
};

// A report-style list with the given column headings; one row selected at a time.
QTreeWidget* ReportList(QWidget* parent, const QString& name, const QStringList& headings);
// Fits the columns of a valuation list inside the list's width, so that
// every amount shows whole without scrolling sideways: each column but the
// type's as wide as its heading and its values; where the row has no room
// for a range on one line, the amount column as wide as its widest single
// amount, a range then standing on two lines broken at its " - "; the type
// takes what room is left, its names broken between words.
void FitValuationColumns(QTreeWidget* list, int typeColumn, int amountColumn);
// Adds a row with its key (kept in the first column's user data).
QTreeWidgetItem* AddRow(QTreeWidget* list, const QString& key, const QStringList& texts);
QString KeyOf(const QTreeWidgetItem* row);
// The row under the key, or nullptr.
QTreeWidgetItem* RowByKey(const QTreeWidget* list, const QString& key);
// The selected row's key, or the empty text.
QString SelectedKey(const QTreeWidget* list);
// The number after a key's first character ("V12" gives 12).
qint32 IdOfKey(const QString& key);

// The description of a failure as the error window shows it.
QString Describe(const std::exception& e);

}  // namespace modValuations
