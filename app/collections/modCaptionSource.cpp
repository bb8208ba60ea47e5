#include "collections/modCaptionSource.h"

#include "data/CaptionQueries.h"
#include "data/CollectionType.h"
#include "data/modDatabase.h"
#include "platform/core/Values.h"
#include "session/modGeneral.h"

#include <QHeaderView>
#include <QTreeWidget>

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
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each column as wide as its longest entry in the installed font; when
    // the four together are wider than the list, it scrolls sideways rather
    // than cutting them short.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void FillCaptionList(QTreeWidget* list, const QList<CaptionRow>& rows)
{
    list->clear();
    for (const CaptionRow& row : rows) {
        auto* item = new QTreeWidgetItem(
            list, {row.FieldName, DefaultCaption(row.FieldName), FieldKind(row.FieldName), row.Caption});
        item->setData(0, Qt::UserRole, QStringLiteral("C%1").arg(row.ID));
    }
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
