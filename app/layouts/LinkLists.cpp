#include "layouts/LinkLists.h"

#include "data/CCaptionSet.h"
#include "data/CItem.h"
#include "data/modDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "session/Session.h"
#include "session/MainWindowLink.h"
#include "session/modGeneral.h"
#include "tools/TextList.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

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
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderHidden(!headings);
    list->header()->setStretchLastSection(false);
    list->header()->setDefaultSectionSize(110);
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
    } catch (...) {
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

bool DropBoxKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Tab && key != Qt::Key_Backtab;
}

qint32 CurrentItemID()
{
    const auto item = MainWindowLink::Current().CurrentItem();
    return item ? item->ID() : 0;
}

}  // namespace LinkLists
