#include "layouts/LinkLists.h"

#include "data/CCaptionSet.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "session/MainWindowLink.h"
#include "session/Session.h"
#include "session/modGeneral.h"
#include "tools/TextList.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace LinkLists {

namespace {

// The fields of ItemColumns() in their order; look-ups come as their texts.
const QStringList& ColumnFields()
{
    static const QStringList fields = {
        QStringLiteral("Title"),        QStringLiteral("GeneralNotes"),      QStringLiteral("InventoryNumber"),
        QStringLiteral("OriginalDate"), QStringLiteral("HistoryNotes"),      QStringLiteral("AlarmCode"),
        QStringLiteral("SaleDetails"),  QStringLiteral("DimensionsDetails"), QStringLiteral("Signage"),
        QStringLiteral("Category"),     QStringLiteral("SubCategory"),       QStringLiteral("Artist"),
        QStringLiteral("Medium"),       QStringLiteral("Location")};
    return fields;
}

const QString kKeyPrefix = QStringLiteral("C");

// The longest text the lists show whole: a name, title or number of the 50
// characters its column holds, behind a spot's time ("14:35 - "). A longer
// text, or one of several lines (notes), is cut at the list's width and read
// whole in its tip.
constexpr qsizetype kShortText = 60;

bool IsLongText(const QString& text) { return text.size() > kShortText || text.contains(QLatin1Char('\n')); }

// The first column (the title, or a spot's time and title) wraps between
// words within the list's width; the other columns keep to one line. A tree
// view asks for a row's height without saying how wide its cells are: the
// first column's lines are measured at its width.
class LinkListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        if (index.column() == 0)
            if (const auto* view = qobject_cast<const QTreeView*>(option.widget))
                if (const int width = view->header()->sectionSize(0); width > 0)
                    cell.rect = QRect(0, 0, width, QWIDGETSIZE_MAX);  // lines wrap only within a valid box
        return QStyledItemDelegate::sizeHint(cell, index);
    }

    // What a first-column cell needs on one line, and its longest word.
    QSize OneLine(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem cell = option;
        cell.features &= ~QStyleOptionViewItem::WrapText;
        return QStyledItemDelegate::sizeHint(cell, index);
    }
    int LongestWord(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem cell = option;
        cell.features |= QStyleOptionViewItem::WrapText;
        cell.rect = QRect(0, 0, 1, QWIDGETSIZE_MAX);
        return QStyledItemDelegate::sizeHint(cell, index).width();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != 0)
            option->features &= ~QStyleOptionViewItem::WrapText;
    }
};

// Each column as wide as its heading and its values need, a long text as far
// as the list's width; the first column no wider than the list (its lines
// wrap) unless one of its words is; a column with neither heading nor value
// takes no room.
void FitColumns(QTreeWidget* list)
{
    auto* delegate = dynamic_cast<LinkListDelegate*>(list->itemDelegate());
    if (!delegate)
        return;
    QHeaderView* header = list->header();
    // The room inside the frame, a vertical scroll bar's width kept free.
    const int room = list->width() - 2 * list->frameWidth() -
                     list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.widget = list;
    option.font = list->font();
    option.fontMetrics = QFontMetrics(list->font());
    option.textElideMode = list->textElideMode();
    const int rows = std::min(list->topLevelItemCount(), 1000);
    for (int column = 0; column < list->columnCount(); ++column) {
        const bool heading = !list->isHeaderHidden() && !list->headerItem()->text(column).isEmpty();
        int width = heading ? header->sectionSizeHint(column) : 0;
        for (int row = 0; row < rows; ++row) {
            const QString text = list->topLevelItem(row)->text(column);
            if (text.isEmpty())
                continue;
            const QModelIndex index = list->model()->index(row, column);
            const int line = delegate->OneLine(option, index).width();
            if (column == 0)
                width = std::max({width, std::min(line, room), delegate->LongestWord(option, index)});
            else
                width = std::max(width, IsLongText(text) ? std::min(line, room) : line);
        }
        list->setColumnWidth(column, width);
    }
    // The rows take the height of their wrapped first column.
    list->doItemsLayout();
}

// Fits the columns once the changes in hand are made.
void FitColumnsLater(QTreeWidget* list)
{
    static const char* const pending = "rkColumnsToFit";
    if (list->property(pending).toBool())
        return;
    list->setProperty(pending, true);
    QMetaObject::invokeMethod(
        list,
        [list] {
            list->setProperty(pending, false);
            FitColumns(list);
        },
        Qt::QueuedConnection);
}

}  // namespace

QString ItemColumns()
{
    return QStringLiteral(
        "Items.Title, Items.GeneralNotes, Items.InventoryNumber, Items.OriginalDate, Items.HistoryNotes, "
        "Items.AlarmCode, "
        "Items.SaleDetails, Items.DimensionsDetails, Items.Signage, Category.Category, SubCategory.SubCategory, "
        "Artists.Name, Medium.Medium, Location.Location");
}

QString WithLookups(const QString& base)
{
    auto join = [](const QString& table, const QString& itemColumn) {
        return QStringLiteral(" LEFT JOIN %1 ON (Items.CollectionID = %1.CollectionID AND Items.%2 = %1.ID))")
            .arg(table, itemColumn);
    };
    return QStringLiteral("(((((") + base + join(QStringLiteral("Category"), QStringLiteral("Category")) +
           join(QStringLiteral("SubCategory"), QStringLiteral("SubCategory")) +
           join(QStringLiteral("Artists"), QStringLiteral("Artist")) +
           join(QStringLiteral("Medium"), QStringLiteral("Medium")) +
           join(QStringLiteral("Location"), QStringLiteral("Location"));
}

QString FieldText(const platform::db::Recordset& rs, int first, const QString& fieldName, bool titleAsStored)
{
    const int index = ColumnFields().indexOf(fieldName);
    if (index < 0)
        return QString();
    const QString value = modGeneral::NullToEmpty(rs.Field(first + index)).toString();
    if (fieldName == QLatin1String("Title") && titleAsStored)
        return value;
    if (fieldName == QLatin1String("OriginalDate"))
        return modGeneral::FormatStoredDate(value).trimmed();
    return value.trimmed();
}

QTreeWidget* MakeList(QWidget* parent, const QString& objectName, bool headings, int columns)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setColumnCount(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(false);
    list->setWordWrap(true);
    list->setItemDelegate(new LinkListDelegate(list));
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderHidden(!headings);
    list->header()->setStretchLastSection(false);
    list->header()->setDefaultSectionSize(110);
    // The columns follow what the list holds: every value the collector
    // entered in one line shows whole (the list scrolls sideways to it).
    QAbstractItemModel* model = list->model();
    const auto fit = [list] { FitColumnsLater(list); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, fit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, list, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, list, fit);
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, list, fit);
    return list;
}

void SetHeadings(QTreeWidget* list, const QStringList& fields, qint32 collectionId)
{
    CCaptionSet captions;
    captions.LoadForCollection(collectionId);
    QStringList headings;
    for (const QString& field : fields)
        headings << captions.Caption(field);
    list->setHeaderLabels(headings);
}

void AddRow(QTreeWidget* list, qint32 id, const QStringList& texts)
{
    auto* row = new QTreeWidgetItem(list, texts);
    row->setData(0, Qt::UserRole, kKeyPrefix + QString::number(id));
    for (int column = 0; column < texts.size(); ++column)
        if (IsLongText(texts.at(column)))
            row->setToolTip(column, texts.at(column));
}

QStringList Keys(const QTreeWidget* list)
{
    QStringList keys;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        keys << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return keys;
}

bool SelectedID(const QTreeWidget* list, qint32& id)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return false;
    bool ok = false;
    id = selected.first()->data(0, Qt::UserRole).toString().mid(1).toInt(&ok);
    return ok;
}

int FillCollectionBox(QComboBox* box, TextList& names, int collectionType)
{
    // The box stays quiet while it fills; the choice at the end is heard.
    const bool blocked = box->blockSignals(true);
    box->clear();
    names.Clear();
    int remembered = 0;
    try {
        auto rs = modDatabase::SharedConnection()->Query(
            QStringLiteral("SELECT * FROM Collections Where CollectionType = ? ORDER BY CollectionName"),
            {collectionType});
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString name = modGeneral::NullToEmpty(rs.Field(QStringLiteral("CollectionName"))).toString();
            const qint64 id = rs.Field(QStringLiteral("ID")).toLongLong();
            box->addItem(name);
            names.AddItem(QString::number(id), name);
            if (id == Session::Current().CurrentCollectionID)
                remembered = box->count() - 1;
        }
    } catch (const std::exception&) {
        box->setCurrentIndex(-1);
        box->blockSignals(blocked);
        throw;
    }
    box->setCurrentIndex(-1);
    box->blockSignals(blocked);
    if (names.Count() == 0)
        return 0;
    box->setCurrentIndex(remembered);
    return names.Count();
}

qint32 CurrentItemID()
{
    const auto item = MainWindowLink::Current().CurrentItem();
    return item ? item->ID() : 0;
}

}  // namespace LinkLists
