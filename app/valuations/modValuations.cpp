#include "valuations/modValuations.h"

#include "platform/core/ComError.h"
#include "platform/core/Dates.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "tools/CVZGenericBox.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QWidget>
#include <cmath>

namespace modValuations {

QString FormColour() { return modGeneral::FormColour(); }

QString Box(const QString& title, const QString& text, bool yes, bool no, bool ok)
{
    return CVZGenericBox::Instance().GenericBox(title, text, FormColour(), yes, no, ok, false);
}

QString Money(platform::Currency amount) { return amount.ToCurrencyText(); }

QString AmountText(const HeldMoney& amount) { return amount.IsAmount() ? Money(amount.Amount()) : amount.Words(); }

void ShowAmountIn(QLineEdit* box, const HeldMoney& amount)
{
    if (amount.IsAmount()) {
        box->setPlaceholderText(QString());
        box->setToolTip(QString());
        box->setText(Money(amount.Amount()));
        return;
    }
    box->clear();
    box->setPlaceholderText(amount.Words());
    box->setToolTip(amount.Explained() +
                    QStringLiteral(" Type an amount to replace it; left empty, the box keeps it."));
}

bool ShowsKeptValue(const QLineEdit* box) { return box->text().isEmpty() && !box->placeholderText().isEmpty(); }

QDate ReadDate(const QString& text) { return platform::ParseShortDate(text.trimmed()); }

QString StoredDateOf(const QString& text)
{
    const QDate date = ReadDate(text);
    return date.isValid() ? platform::ToStoredDate(date) : QString();
}

bool DateKeyFilter::Accepts(const QString& typed)
{
    for (const QChar c : typed)
        if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('/') && c != QChar(8))
            return false;
    return true;
}

bool DateKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Keys that type nothing (arrows, delete, tab) pass; characters must be allowed ones.
        if (!typed.isEmpty() && typed.at(0).isPrint() && !Accepts(typed))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void FilterDateKeys(QWidget* box) { box->installEventFilter(new DateKeyFilter(box)); }

FocusOutWatcher::FocusOutWatcher(QWidget* watched, std::function<void()> left)
    : QObject(watched), m_left(std::move(left))
{
    watched->installEventFilter(this);
}

bool FocusOutWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_left)
        m_left();
    return QObject::eventFilter(watched, event);
}

QTreeWidget* ReportList(QWidget* parent, const QString& name, const QStringList& headings)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setColumnCount(static_cast<int>(headings.size()));
    list->setHeaderLabels(headings);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    list->header()->setSectionsMovable(false);
    return list;
}

namespace {

// A tree view asks for a row's height without saying how wide its cells
// are: a valuation list's cells are measured at their columns' widths, so
// that a row is as high as its wrapped texts.
class ColumnWidthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        if (const auto* view = qobject_cast<const QTreeView*>(option.widget))
            if (const int width = view->header()->sectionSize(index.column()); width > 0)
                cell.rect = QRect(0, 0, width, QWIDGETSIZE_MAX);
        return QStyledItemDelegate::sizeHint(cell, index);
    }
};

// The face a cell is drawn in: its own settings over the list's.
QFont CellFont(const QTreeWidget* list, const QTreeWidgetItem* row, int column)
{
    return row->font(column).resolve(list->font());
}

// What a cell's text needs beside the text itself (the view's margins), on one line.
int CellMargin(const QTreeWidget* list, const QTreeWidgetItem* row, int column)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.widget = list;
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    const QModelIndex index =
        list->model()->index(list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(row)), column);
    return list->itemDelegate()->sizeHint(option, index).width() -
           QFontMetrics(CellFont(list, row, column)).horizontalAdvance(row->text(column));
}

struct ColumnNeeds {
    int whole = 0;  // every value on one line
    int twoLines = 0;  // a range on two lines, broken after its " -"
    int narrow = 0;  // every value broken where it may break: no amount and no word is
};

// What one cell's text needs (the view's margins left out): a range breaks
// only at its " - ", any other text between words (an amount is one word).
ColumnNeeds CellNeeds(const QTreeWidget* list, const QTreeWidgetItem* row, int column, bool amounts)
{
    const QFontMetrics fm(CellFont(list, row, column));
    const QString text = row->text(column);
    ColumnNeeds needs;
    needs.whole = fm.horizontalAdvance(text);
    static const QString join = QStringLiteral(" - ");
    const qsizetype at = amounts ? text.indexOf(join) : -1;
    if (amounts && at < 0) {
        needs.twoLines = needs.narrow = needs.whole;
    } else if (amounts) {
        const int upper = fm.horizontalAdvance(text.mid(at + join.size()));
        needs.twoLines = std::max(fm.horizontalAdvance(text.left(at) + QStringLiteral(" -")), upper);
        needs.narrow = std::max(fm.horizontalAdvance(text.left(at)), upper);
    } else {
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            needs.narrow = std::max(needs.narrow, fm.horizontalAdvance(word));
        needs.twoLines = needs.narrow;
    }
    return needs;
}

ColumnNeeds NeedsOf(const QTreeWidget* list, int column, bool amounts)
{
    ColumnNeeds needs;
    needs.whole = needs.twoLines = needs.narrow = list->header()->sectionSizeHint(column);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->text(column).isEmpty())
            continue;
        const int margin = CellMargin(list, row, column);
        const ColumnNeeds cell = CellNeeds(list, row, column, amounts);
        needs.whole = std::max(needs.whole, margin + cell.whole);
        needs.twoLines = std::max(needs.twoLines, margin + cell.twoLines);
        needs.narrow = std::max(needs.narrow, margin + cell.narrow);
    }
    return needs;
}

}  // namespace

void FitValuationColumns(QTreeWidget* list, int typeColumn, int amountColumn)
{
    if (!dynamic_cast<ColumnWidthDelegate*>(list->itemDelegate())) {
        list->setItemDelegate(new ColumnWidthDelegate(list));
        list->setWordWrap(true);
        list->setUniformRowHeights(false);
    }
    // The room inside the frame, a vertical scroll bar's width kept free.
    const int room = list->width() - 2 * list->frameWidth() -
                     list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    int fixed = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        if (c == typeColumn || c == amountColumn)
            continue;
        const int width = NeedsOf(list, c, false).whole;
        list->setColumnWidth(c, width);
        fixed += width;
    }
    const ColumnNeeds type = NeedsOf(list, typeColumn, false);
    const ColumnNeeds amount = NeedsOf(list, amountColumn, true);
    const int left = room - fixed;
    // The amounts on as few lines as the room allows, the type's names
    // broken between words before a range is.
    int amountWidth = amount.narrow;
    for (const int width : {amount.whole, amount.twoLines})
        if (type.narrow + width <= left) {
            amountWidth = width;
            break;
        }
    const int typeWidth = std::max(type.narrow, std::min(type.whole, left - amountWidth));
    list->setColumnWidth(typeColumn, typeWidth);
    list->setColumnWidth(amountColumn, std::max(amountWidth, left - typeWidth));
    // The rows take the height of their wrapped texts.
    list->doItemsLayout();
}

QTreeWidgetItem* AddRow(QTreeWidget* list, const QString& key, const QStringList& texts)
{
    auto* row = new QTreeWidgetItem(list, texts);
    row->setData(0, Qt::UserRole, key);
    return row;
}

QString KeyOf(const QTreeWidgetItem* row) { return row ? row->data(0, Qt::UserRole).toString() : QString(); }

QTreeWidgetItem* RowByKey(const QTreeWidget* list, const QString& key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (KeyOf(list->topLevelItem(i)) == key)
            return list->topLevelItem(i);
    return nullptr;
}

QString SelectedKey(const QTreeWidget* list)
{
    QTreeWidgetItem* row = list->currentItem();
    return row && row->isSelected() ? KeyOf(row) : QString();
}

qint32 IdOfKey(const QString& key) { return key.mid(1).toInt(); }

QString Describe(const std::exception& e)
{
    if (const auto* com = dynamic_cast<const platform::ComError*>(&e))
        return com->Description();
    return QString::fromLocal8Bit(e.what());
}

}  // namespace modValuations
