/*
 * Takes back one import by remembering where each table ended before it and how the changed rows
 * looked, and by hashing what the import left behind. NoteTable and NoteChangedRow are called
 * before the changes; Seal afterwards stores one SHA-256 hash for each watch that Watches builds.
 * WhatChanged builds the watches again and compares their hashes by position, so nothing more may
 * be noted after Seal. Apply makes that comparison inside its own transaction, deletes the added
 * rows, restores the changed ones, and commits if no reference to a removed item is left.
 */
#include "spreadsheet/ImportUndo.h"

#include "platform/core/ComError.h"
#include "platform/db/Connection.h"
#include "platform/spreadsheet/SpreadsheetErrors.h"

#include <QMap>

namespace {

using platform::db::Connection;

// Feeds one row into the hash with a mark after each field and another after the row, so that
// neighbouring values cannot run together: the fields "ab" and "c" give other bytes than "a" and
// "bc". A null goes in as a marked word, which keeps it apart from an empty text.
void AddRowTo(QCryptographicHash& hash, const Connection::RowView& row)
{
    for (int i = 0; i < row.FieldCount(); ++i) {
        const QVariant v = row.Field(i);
        hash.addData(v.isNull() ? QByteArrayView("\x01null") : QByteArrayView(v.toString().toUtf8()));
        hash.addData(QByteArrayView("\x1f"));
    }
    hash.addData(QByteArrayView("\x1e"));
}

// Every row a statement reads, into the hash.
void HashRows(Connection& db, QCryptographicHash& hash, const QString& sql, const QVariantList& params)
{
    // The rows are hashed in the order they arrive, so a statement passed here has to sort by ID:
    // the same rows in another order would give another hash. The closing mark is added even when
    // no row is read.
    db.ForEachRow(sql, params, [&hash](const Connection::RowView& row) { AddRowTo(hash, row); });
    hash.addData(QByteArrayView("\x1d"));
}

// How a table's rows are named when they change.
QString RowsOf(const QString& table)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("Items"), QStringLiteral("an item")},
        {QStringLiteral("ValuationHistory"), QStringLiteral("a valuation")},
        {QStringLiteral("CostSchedule"), QStringLiteral("a cost entry")},
        {QStringLiteral("Photographs"), QStringLiteral("a photograph")},
        {QStringLiteral("Artists"), QStringLiteral("a manufacturer")},
        {QStringLiteral("ValuationTypes"), QStringLiteral("a valuation type")},
    };
    return names.value(table, QStringLiteral("a name of the list \"%1\"").arg(table));
}

// The column of Items (or of the valuations) that takes a name of a look-up list.
std::pair<QString, QString> UserOf(const QString& list)
{
    if (list == QLatin1String("ValuationTypes"))
        return {QStringLiteral("ValuationHistory"), QStringLiteral("ValuationType")};
    if (list == QLatin1String("Artists"))
        return {QStringLiteral("Items"), QStringLiteral("Artist")};
    // A list without a case of its own shares its name with the column of Items that takes it:
    // Category gives Items.Category, while Artists gives Items.Artist.
    return {QStringLiteral("Items"), list};
}

// Watches asks this before UserOf, which would otherwise take a noted table such as Photographs
// for a column of Items.
bool IsList(const QString& table)
{
    static const QStringList lists = {QStringLiteral("Category"), QStringLiteral("SubCategory"),
                                      QStringLiteral("Medium"),   QStringLiteral("Location"),
                                      QStringLiteral("Artists"),  QStringLiteral("ValuationTypes")};
    return lists.contains(table);
}

QString Capitalised(QString text)
{
    // An empty text has no first letter to index.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// IDs written into a statement a few hundred at a time: they are the
// catalogue's own whole numbers, never a text from outside.
constexpr qsizetype kIdsAStatement = 500;

QString IdList(const QList<qint64>& ids)
{
    // The IDs 4, 9 and 12 become "4,9,12". An empty list would give "IN ()"; the loops in Watches
    // do not run for one.
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

}  // namespace

const QList<ImportUndo::ItemReference>& ImportUndo::ItemReferences()
{
    // A table with two such columns stands here twice with the same words, and WhatChanged then
    // gives the sentence once. A new column that holds an item's ID has to be added here, since
    // Watches and the last check of Apply both go by this list.
    static const QList<ItemReference> references = {
        {QStringLiteral("Photographs"), QStringLiteral("PennetID"), QStringLiteral("a photograph")},
        {QStringLiteral("Clips"), QStringLiteral("PennetID"), QStringLiteral("a clip")},
        {QStringLiteral("Documents"), QStringLiteral("PennetID"), QStringLiteral("a document")},
        {QStringLiteral("ValuationHistory"), QStringLiteral("PennetID"), QStringLiteral("a valuation")},
        {QStringLiteral("CostSchedule"), QStringLiteral("PennetID"), QStringLiteral("a cost entry")},
        {QStringLiteral("LayoutItems"), QStringLiteral("ItemID"), QStringLiteral("a layout entry")},
        {QStringLiteral("LayoutItems"), QStringLiteral("LayoutID"), QStringLiteral("a layout entry")},
        {QStringLiteral("SpottingItems"), QStringLiteral("ItemID"), QStringLiteral("a spotting")},
        {QStringLiteral("SpottingItems"), QStringLiteral("SpottingID"), QStringLiteral("a spotting")},
    };
    return references;
}

void ImportUndo::NoteTable(Connection& db, const QString& table)
{
    // The first call for a table counts. A later one, made after rows were written, would read a
    // higher ID and leave those rows out of the undo. With a largest ID of 41, rows from 42 up are
    // the import's; an empty table has no maximum, which becomes 0.
    if (m_before.contains(table))
        return;
    m_before.insert(table, db.Scalar(QStringLiteral("SELECT MAX(ID) FROM [%1]").arg(table)).toLongLong());
    m_tables.append(table);
}

void ImportUndo::NoteChangedRow(Connection& db, const QString& table, qint64 id)
{
    // The default of -1 would make each ID of a table that was not noted look new, so the table's
    // presence is asked for as well.
    if (id > m_before.value(table, -1) && m_before.contains(table))
        return;  // the import's own row: it goes as a whole
    // A second copy would hold values the import has already written, so the first one stands.
    for (const ChangedRow& row : m_changed)
        if (row.table == table && row.id == id)
            return;
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    ChangedRow changed{table, id, {}};
    db.ForEachRow(QStringLiteral("SELECT * FROM [%1] WHERE ID = ?").arg(table), {id},
                  [&changed](const Connection::RowView& row) {
                      for (int i = 0; i < row.FieldCount(); ++i)
                          changed.values.insert(row.FieldName(i), row.Field(i));
                  });
    m_changed.append(changed);
}

// Builds the watches from the notes alone and in a fixed order, because the sealed hashes are
// matched by position. That is why the tables come from a list and the changed IDs from a QMap,
// which is sorted by name, rather than from the unordered m_before.
QList<ImportUndo::Watch> ImportUndo::Watches() const
{
    QList<Watch> watches;
    // The rows the import added, and any added since.
    for (const QString& table : m_tables) {
        const qint64 before = m_before.value(table);
        watches.append({QStringLiteral("%1 has been added since the import, or one the import added has been edited "
                                       "or deleted.")
                            .arg(Capitalised(RowsOf(table))),
                        [table, before](Connection& db, QCryptographicHash& hash) {
                            HashRows(db, hash, QStringLiteral("SELECT * FROM [%1] WHERE ID > ? ORDER BY ID").arg(table),
                                     {before});
                        }});
    }
    // The rows the import changed, as it left them.
    QMap<QString, QList<qint64>> changedIds;
    for (const ChangedRow& row : m_changed)
        changedIds[row.table].append(row.id);
    for (auto table = changedIds.cbegin(); table != changedIds.cend(); ++table) {
        const QString name = table.key();
        const QList<qint64> ids = table.value();
        watches.append(
            {QStringLiteral("%1 the import updated has been edited or deleted since.").arg(Capitalised(RowsOf(name))),
             [name, ids](Connection& db, QCryptographicHash& hash) {
                 // 1,200 changed rows are read by three statements, of 500, 500 and 200 IDs, all
                 // into the one hash of this watch.
                 for (qsizetype from = 0; from < ids.size(); from += kIdsAStatement)
                     HashRows(db, hash,
                              QStringLiteral("SELECT * FROM [%1] WHERE ID IN (%2) ORDER BY ID")
                                  .arg(name, IdList(ids.mid(from, kIdsAStatement))),
                              {});
             }});
    }
    // Whatever holds one of the import's items: the ones it added (above the
    // largest item ID before it) and the ones it updated.
    const qint64 itemsBefore = m_before.value(QStringLiteral("Items"), -1);
    const QList<qint64> updatedItems = changedIds.value(QStringLiteral("Items"));
    for (const ItemReference& reference : ItemReferences()) {
        // Without a noted Items table there is no boundary between the import's items and older
        // ones, so these watches are left out.
        if (itemsBefore < 0)
            break;
        watches.append(
            {QStringLiteral("%1 of an item of the import has been added, changed or removed.")
                 .arg(Capitalised(reference.what)),
             [reference, itemsBefore, updatedItems](Connection& db, QCryptographicHash& hash) {
                 const QString select = QStringLiteral("SELECT * FROM [%1] WHERE [%2] %3 ORDER BY ID");
                 HashRows(db, hash, select.arg(reference.table, reference.column, QStringLiteral("> ?")),
                          {itemsBefore});
                 for (qsizetype from = 0; from < updatedItems.size(); from += kIdsAStatement)
                     HashRows(db, hash,
                              select.arg(reference.table, reference.column,
                                         QStringLiteral("IN (%1)").arg(IdList(updatedItems.mid(from, kIdsAStatement)))),
                              {});
             }});
    }
    // The rows that took a name the import added to a look-up list, other
    // than the import's own.
    for (const QString& table : m_tables) {
        if (!IsList(table))
            continue;
        const QString user = UserOf(table).first;
        const QString column = UserOf(table).second;
        if (!m_before.contains(user))
            continue;
        const qint64 before = m_before.value(table);
        const qint64 userBefore = m_before.value(user);
        // Reads the ID and the one column, so another edit to such a row does not count here. Rows
        // above the old largest ID belong to the watch on added rows. An older item that the
        // import itself gave the new name is in the sealed hash too and makes no difference.
        watches.append({QStringLiteral("%1 the import added has been given to %2 it did not write.")
                            .arg(Capitalised(RowsOf(table)), RowsOf(user)),
                        [user, column, before, userBefore](Connection& db, QCryptographicHash& hash) {
                            HashRows(db, hash,
                                     QStringLiteral("SELECT ID, [%1] FROM [%2] WHERE [%1] > ? AND ID <= ? ORDER BY ID")
                                         .arg(column, user),
                                     {before, userBefore});
                        }});
    }
    return watches;
}

QList<QByteArray> ImportUndo::Fingerprints(Connection& db) const
{
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    QList<QByteArray> prints;
    for (const Watch& watch : Watches()) {
        // Each watch has a hash of its own, so that a difference leads to one sentence.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        watch.read(db, hash);
        prints.append(hash.result());
    }
    return prints;
}

void ImportUndo::Seal(Connection& db)
{
    // Counts the added rows for AddedRows. The hashes are taken after the import's last write, as
    // a later write to a watched row counts as a change.
    for (const QString& table : m_tables)
        m_added.insert(
            table,
            db.Scalar(QStringLiteral("SELECT Count(*) FROM [%1] WHERE ID > ?").arg(table), {m_before[table]}).toInt());
    m_sealed = Fingerprints(db);
}

QStringList ImportUndo::WhatChanged(Connection& db) const
{
    // Without sealed hashes a sentence is returned rather than an empty list, so StillApplies is
    // false and Apply throws.
    if (m_sealed.isEmpty())
        return {QStringLiteral("There is no import to undo.")};
    const QList<Watch> watches = Watches();
    const QList<QByteArray> now = Fingerprints(db);
    QStringList changed;
    for (qsizetype i = 0; i < watches.size(); ++i)
        if (i >= m_sealed.size() || now.value(i) != m_sealed[i])
            if (!changed.contains(watches[i].changed))
                changed.append(watches[i].changed);
    return changed;
}

bool ImportUndo::StillApplies(Connection& db) const { return WhatChanged(db).isEmpty(); }

void ImportUndo::Apply(Connection& db) const
{
    platform::db::Transaction transaction(db);
    // Checked in the transaction that undoes: nothing can come between.
    const QStringList changed = WhatChanged(db);
    if (!changed.isEmpty())
        throw platform::ComError(platform::spreadsheet::errors::kUnwritable, platform::spreadsheet::kErrorSource,
                                 changed.join(QLatin1Char(' ')));
    // The table noted last is emptied first, so rows that hold an item's ID go before the item
    // itself.
    for (auto table = m_tables.crbegin(); table != m_tables.crend(); ++table)
        db.Execute(QStringLiteral("DELETE FROM [%1] WHERE ID > ?").arg(*table), {m_before[*table]});
    for (auto row = m_changed.crbegin(); row != m_changed.crend(); ++row) {
        auto writer = db.OpenRow(row->table, row->id);
        // The ID names the row being written and is left as it is; the other columns go back to
        // the values they had when noted.
        for (auto value = row->values.cbegin(); value != row->values.cend(); ++value)
            if (value.key().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                writer.Set(value.key(), value.value());
        writer.Update();
    }
    // A row left holding an item that is no longer there would be lost to
    // the collector: none is, or nothing is undone.
    const qint64 itemsBefore = m_before.value(QStringLiteral("Items"), -1);
    // Runs after the deletions, so an ID above the old boundary that is missing from Items belongs
    // to an item just taken out. References to older missing items do not stop the undo. Throwing
    // here leaves before the commit.
    for (const ItemReference& reference : ItemReferences())
        if (itemsBefore >= 0 &&
            db.Scalar(QStringLiteral("SELECT Count(*) FROM [%1] WHERE [%2] > ? AND [%2] NOT IN (SELECT ID FROM Items)")
                          .arg(reference.table, reference.column),
                      {itemsBefore})
                    .toLongLong() > 0)
            throw platform::ComError(platform::spreadsheet::errors::kUnwritable, platform::spreadsheet::kErrorSource,
                                     QStringLiteral("%1 would be left holding an item the undo takes out.")
                                         .arg(Capitalised(reference.what)));
    transaction.Commit();
}
