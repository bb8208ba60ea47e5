#include "collections/modCaptionSource.h"

#include "data/CaptionQueries.h"
#include "data/CollectionType.h"
#include "data/modDatabase.h"
#include "platform/core/Values.h"
#include "session/modGeneral.h"

#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>

namespace modCaptionSource {

namespace {

struct FieldEntry {
    const char* fieldName;
    const char* defaultCaption;
    const char* kind;
};

const FieldEntry kFields[] = {
    {"Title", "Title", "Text (50 chars)"},
    {"Category", "Category", "Drop down list"},
    {"SubCategory", "Sub Category", "Drop down list"},
    {"Artist", "Artist", "Drop down list"},
    {"GeneralNotes", "General Notes", "Text (unlimited)"},
    {"HistoryNotes", "History Notes", "Text (unlimited)"},
    {"Medium", "Medium", "Drop down list"},
    {"OriginalDate", "Original Date", "Date"},
    {"OriginalDateApprox", "Original Date Approx", "True/False"},
    {"InventoryNumber", "Inventory No", "Text (35 chars)"},
    {"Location", "Location", "Drop down list"},
    {"AlarmCode", "Alarm Code", "Text (10 chars)"},
    {"DimensionsHeight", "Height", "Number"},
    {"DimensionsWidth", "Width", "Number"},
    {"DimensionsDepth", "Depth", "Number"},
    {"DimensionsUnits", "Units", "cm,m,mm,in"},
    {"DimensionsDetails", "Dimension Details", "Text (unlimited)"},
    {"SaleDetails", "Sale Details", "Text (unlimited)"},
    {"Archived", "Archived", "Yes/No"},
};

const FieldEntry* Find(const QString& fieldName)
{
    for (const FieldEntry& f : kFields)
        if (fieldName == QLatin1String(f.fieldName))
            return &f;
    return nullptr;
}

platform::db::Connection& Db() { return *modDatabase::SharedConnection(); }

// A field name as the list shows it: free to break between the words it is
// made of ("Original​Date​Approx"), as a caption breaks at its spaces.
QString BreakableName(const QString& name)
{
    QString shown;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (i > 0 && name.at(i).isUpper() && name.at(i - 1).isLower())
            shown += QChar(0x200B);
        shown += name.at(i);
    }
    return shown;
}

// Shows the "Original" column's field names as BreakableName gives them,
// and measures a cell's wrapped lines at its column's width (a tree view
// asks for a row's height without saying how wide its cells are).
class CaptionListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        if (const auto* view = qobject_cast<const QTreeView*>(option.widget))
            if (const int width = view->header()->sectionSize(index.column()); width > 0)
                cell.rect = QRect(0, 0, width, QWIDGETSIZE_MAX);  // lines wrap only within a valid box
        return QStyledItemDelegate::sizeHint(cell, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0)
            option->text = BreakableName(option->text);
    }
};

// The four columns within the list's width where they can be: each column as
// wide as its longest line where all fit, else as wide as its longest word
// and a share of the rest by how much more its lines need; the texts wrap
// between words. Only where even the longest words do not fit does the list
// scroll sideways.
void FitCaptionColumns(QTreeWidget* list)
{
    const int columns = list->columnCount();
    if (columns == 0)
        return;
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    // The margins the style keeps on either side of a cell's text.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    std::vector<int> least(static_cast<size_t>(columns));
    std::vector<int> most(static_cast<size_t>(columns));
    static const QRegularExpression breaks(QStringLiteral("[\\s\u200B]+"));
    for (int column = 0; column < columns; ++column) {
        int shortest = header->sectionSizeHint(column);
        int longest = shortest;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QString text = list->topLevelItem(row)->text(column);
            if (text.isEmpty())
                continue;
            longest = std::max(longest, metrics.horizontalAdvance(text) + margins);
            const QString shown = column == 0 ? BreakableName(text) : text;
            for (const QString& word : shown.split(breaks, Qt::SkipEmptyParts))
                shortest = std::max(shortest, metrics.horizontalAdvance(word) + margins);
        }
        least[static_cast<size_t>(column)] = shortest;
        most[static_cast<size_t>(column)] = std::max(shortest, longest);
    }
    // The room inside the frame, a vertical scroll bar's width kept free.
    const int room = list->width() - 2 * list->frameWidth() -
                     list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    const int leastSum = std::accumulate(least.begin(), least.end(), 0);
    const int mostSum = std::accumulate(most.begin(), most.end(), 0);
    std::vector<int> widths = most;
    if (mostSum > room) {
        widths = least;
        if (leastSum < room)
            for (int column = 0; column < columns; ++column)
                widths[static_cast<size_t>(column)] +=
                    (room - leastSum) * (most[static_cast<size_t>(column)] - least[static_cast<size_t>(column)]) /
                    (mostSum - leastSum);
    }
    // What room is left goes to the last column.
    const int used = std::accumulate(widths.begin(), widths.end(), 0);
    if (used < room)
        widths.back() += room - used;
    for (int column = 0; column < columns; ++column)
        list->setColumnWidth(column, widths[static_cast<size_t>(column)]);
    // The rows take the height of their wrapped texts.
    list->doItemsLayout();
}

// Fits a caption list's columns again whenever it is resized.
class CaptionListFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto* list = qobject_cast<QTreeWidget*>(watched))
                FitCaptionColumns(list);
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QString DefaultCaption(const QString& fieldName)
{
    const FieldEntry* f = Find(fieldName);
    return f ? QString::fromLatin1(f->defaultCaption) : QString();
}

QString FieldKind(const QString& fieldName)
{
    const FieldEntry* f = Find(fieldName);
    return f ? QString::fromLatin1(f->kind) : QString();
}

bool IsHiddenFor(int collectionType, const QString& fieldName)
{
    if (collectionType == CollectionType::Layouts)
        return fieldName == QLatin1String("OriginalDateApprox");
    if (collectionType == CollectionType::SpottingGroup)
        for (const char* hidden :
             {"AlarmCode", "Location", "DimensionsHeight", "DimensionsDepth", "DimensionsWidth", "DimensionsUnits"})
            if (fieldName == QLatin1String(hidden))
                return true;
    return false;
}

QList<CaptionRow> ReadCaptions(qint32 collectionId, int hideForType)
{
    QList<CaptionRow> rows;
    auto rs = CaptionQueries::RowsByField(Db(), collectionId);
    for (; !rs.Eof(); rs.MoveNext()) {
        CaptionRow row;
        row.ID = rs.Field(QStringLiteral("ID")).toInt();
        row.FieldName = modGeneral::NullToEmpty(rs.Field(QStringLiteral("FieldName"))).toString();
        row.Caption = modGeneral::NullToEmpty(rs.Field(QStringLiteral("Caption"))).toString();
        if (!IsHiddenFor(hideForType, row.FieldName))
            rows << row;
    }
    return rows;
}

void PrepareCaptionList(QTreeWidget* list)
{
    list->setColumnCount(4);
    list->setHeaderLabels(
        {QStringLiteral("Original"), QStringLiteral("Default"), QStringLiteral("Type"), QStringLiteral("Caption")});
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns share the list's width, their texts wrapped between words
    // where one line would not fit (FitCaptionColumns).
    list->setUniformRowHeights(false);
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setItemDelegate(new CaptionListDelegate(list));
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Fixed);
    list->installEventFilter(new CaptionListFitter(list));
    FitCaptionColumns(list);
}

void FillCaptionList(QTreeWidget* list, const QList<CaptionRow>& rows)
{
    list->clear();
    for (const CaptionRow& row : rows) {
        auto* item = new QTreeWidgetItem(
            list, {row.FieldName, DefaultCaption(row.FieldName), FieldKind(row.FieldName), row.Caption});
        item->setData(0, Qt::UserRole, QStringLiteral("C%1").arg(row.ID));
    }
    FitCaptionColumns(list);
}

qint32 RowKeyID(const QString& key)
{
    if (!key.startsWith(QLatin1Char('C')))
        return 0;
    return key.mid(1).toInt();
}

void CopySettingsRow(qint32 newCollectionId)
{
    const QVariant first = CaptionQueries::FirstSharedSettingsRow(Db());
    if (platform::IsNull(first))
        return;
    CaptionQueries::CopyRows(Db(), QStringLiteral("System"), QStringLiteral("[ID] = ?"), {first}, newCollectionId);
}

void CopyCaptions(qint32 sourceId, qint32 newCollectionId)
{
    CaptionQueries::CopyRows(Db(), QStringLiteral("Captions"), QStringLiteral("[CollectionID] = ?"), {sourceId},
                             newCollectionId);
}

void CopyReferenceLists(qint32 sourceCollectionId, qint32 newCollectionId)
{
    for (const char* table : {"Artists", "Category", "Location", "Medium", "SubCategory"})
        CaptionQueries::CopyRows(Db(), QString::fromLatin1(table), QStringLiteral("[CollectionID] = ?"),
                                 {sourceCollectionId}, newCollectionId);
}

}  // namespace modCaptionSource
