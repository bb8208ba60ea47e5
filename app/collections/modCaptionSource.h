#pragma once

#include <QList>
#include <QString>

class QTreeWidget;

// The caption field table shown by the collection and captions dialogs, and
// the setup that gives a new collection its settings row, captions and
// copied look-up lists.
namespace modCaptionSource {

// One Captions row as the caption lists show it.
struct CaptionRow {
    qint32 ID = 0;
    QString FieldName;
    QString Caption;
};

// The "Default" and "Type" texts of a field name (compared exactly); empty
// for a field name the table does not hold.
QString DefaultCaption(const QString& fieldName);
QString FieldKind(const QString& fieldName);
// Whether a field is left out of the caption lists for a collection type:
// OriginalDateApprox for layout collections (1); AlarmCode, Location and the
// four dimension fields but DimensionsDetails for spotting groups (2).
bool IsHiddenFor(int collectionType, const QString& fieldName);

// The Captions rows stored under a collection ID (or under a type number for
// the default sets), in FieldName order, without those hidden for hideForType.
QList<CaptionRow> ReadCaptions(qint32 collectionId, int hideForType);
// Fills a caption list: columns "Original", "Default", "Type", "Caption", each
// row keyed "C" followed by its Captions row's ID (Qt::UserRole of column 0).
void FillCaptionList(QTreeWidget* list, const QList<CaptionRow>& rows);
// Sets up the four headings of a caption list.
void PrepareCaptionList(QTreeWidget* list);
// The Captions row ID of a list row's key ("C12" gives 12); 0 when none.
qint32 RowKeyID(const QString& key);

// The setup of a new collection; every step runs on the shared connection and
// raises what the database raises. The caller holds the transaction.
// Adds a System row copied from the row of collection 0 (nothing when there is none).
void CopySettingsRow(qint32 newCollectionId);
// Copies the Captions rows stored under sourceId (a collection or type number).
void CopyCaptions(qint32 sourceId, qint32 newCollectionId);
// Copies the Artists, Category, Location, Medium and SubCategory rows of a collection.
void CopyReferenceLists(qint32 sourceCollectionId, qint32 newCollectionId);

}  // namespace modCaptionSource
