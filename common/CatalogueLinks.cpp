/*
 * Finds the file paths that catalogue records hold, tells which records use them, rewrites them
 * when files have moved, and keeps a record of file sizes. Listing, owner lookup and relinking all
 * walk the same table of columns through one helper, so a column added there reaches all three.
 * Paths are compared without their surrounding blanks but handed on as held, because relinking
 * needs the original width. The sizes live apart from the database, in a JSON file in the data
 * folder.
 */
#include "common/CatalogueLinks.h"

#include "platform/db/Connection.h"

#include "platform/core/PassedOver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

namespace CatalogueLinks {

namespace {

// A column holding linked paths, and how the collector names what owns it.
struct LinkColumn {
    QString table;
    // ForEachLink reads the fields by position, so each statement must select them in this order.
    QString column;
    // A statement giving each row's ID, path and the owner's name.
    QString rows;
    QString owner;  // "Item '%1'"
};

// Built once and unchanged afterwards, which lets Relink keep pointers to its entries. The left
// joins keep rows whose item is missing, so their paths are still found.
const QList<LinkColumn>& Columns()
{
    static const QList<LinkColumn> columns{
        {QStringLiteral("Photographs"), QStringLiteral("Path"),
         QStringLiteral("SELECT p.ID, p.Path, i.Title FROM Photographs AS p LEFT JOIN Items AS i ON i.ID = p.PennetID "
                        "ORDER BY p.ID"),
         QStringLiteral("Item '%1'")},
        {QStringLiteral("Clips"), QStringLiteral("Path"),
         QStringLiteral("SELECT c.ID, c.Path, i.Title FROM Clips AS c LEFT JOIN Items AS i ON i.ID = c.PennetID "
                        "ORDER BY c.ID"),
         QStringLiteral("Item '%1'")},
        {QStringLiteral("Documents"), QStringLiteral("Path"),
         QStringLiteral("SELECT d.ID, d.Path, i.Title FROM Documents AS d LEFT JOIN Items AS i ON i.ID = d.PennetID "
                        "ORDER BY d.ID"),
         QStringLiteral("Item '%1'")},
        {QStringLiteral("Collections"), QStringLiteral("ThumbPath"),
         QStringLiteral("SELECT ID, ThumbPath, CollectionName FROM Collections ORDER BY ID"),
         QStringLiteral("Collection '%1'")},
        {QStringLiteral("Artists"), QStringLiteral("Image"),
         QStringLiteral("SELECT ID, Image, Name FROM Artists ORDER BY ID"), QStringLiteral("Artist '%1'")},
    };
    return columns;
}

const QString kSizesFile = QStringLiteral("linked-file-sizes.json");

bool Blank(const QString& path) { return path.trimmed().isEmpty(); }

// Each row of each column that holds a path: its ID, the path as held (the
// records keep some columns filled with blanks to their width) and its
// owner's words.
template <typename Each>
void ForEachLink(platform::db::Connection& db, Each each)
{
    for (const LinkColumn& c : Columns())
        db.ForEachRow(c.rows, {}, [&](const platform::db::Connection::RowView& row) {
            const QString held = row.Field(1).toString();
            if (!Blank(held))
                each(c, row.Field(0).toLongLong(), held, c.owner.arg(row.Field(2).toString().trimmed()));
        });
}

// The path as the collector means it: without the blanks around it.
QString PathOf(const QString& held) { return held.trimmed(); }

}  // namespace

// The list keeps the order of first appearance, by column and then by ID; the set serves only to
// spot repeats. Paths that differ in case count as different.
QStringList Paths(platform::db::Connection& db)
{
    QStringList paths;
    QSet<QString> seen;
    ForEachLink(db, [&](const LinkColumn&, qint64, const QString& held, const QString&) {
        const QString path = PathOf(held);
        if (!seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    });
    return paths;
}

QHash<QString, QStringList> Users(platform::db::Connection& db)
{
    QHash<QString, QStringList> users;
    ForEachLink(db, [&](const LinkColumn&, qint64, const QString& held, const QString& owner) {
        QStringList& list = users[PathOf(held)];
        // An item that links the same file as both photograph and document is named once. So are
        // two items with the same title, since owners are told apart by their words.
        if (!list.contains(owner))
            list.append(owner);
    });
    return users;
}

// The keys of the moves must be paths without surrounding blanks. Gives the number of rows
// changed, which can exceed the number of moves when several records share a file.
qint64 Relink(platform::db::Connection& db, const QHash<QString, QString>& moves)
{
    if (moves.isEmpty())
        return 0;
    struct Change {
        const LinkColumn* column;
        qint64 id;
        QString path;
    };
    // All rows are looked up before any is written, so each follows one move at most: with A to B
    // and B to C, a row at A ends at B, and two paths can be swapped.
    QList<Change> changes;
    ForEachLink(db, [&](const LinkColumn& c, qint64 id, const QString& held, const QString&) {
        const auto to = moves.constFind(PathOf(held));
        if (to == moves.constEnd() || *to == PathOf(held))
            return;
        // Held as the records hold it: filled with blanks as the old one was.
        const QString padded = held.size() > PathOf(held).size() && to->size() < held.size()
                                   ? to->leftJustified(held.size(), QLatin1Char(' '))
                                   : *to;
        changes.append({&c, id, padded});
    });
    // The updates share one transaction, committed after the last of them.
    platform::db::Transaction t(db);
    // Table and column names go into the text because placeholders can stand only for values; path
    // and ID are bound.
    for (const Change& change : changes)
        db.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(change.column->table, change.column->column),
                   {change.path, change.id});
    t.Commit();
    return changes.size();
}

// A file that is absent or is not valid JSON gives an empty result, not an error. Entries that are
// negative or not numbers are left out.
QHash<QString, qint64> RecordedSizes(const QString& dataFolder)
{
    QFile file(QDir(dataFolder).filePath(kSizesFile));
    QHash<QString, qint64> sizes;
    if (!file.open(QIODevice::ReadOnly))
        return sizes;
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = record.begin(); it != record.end(); ++it)
        if (it.value().isDouble() && it.value().toDouble() >= 0)
            sizes.insert(it.key(), qint64(it.value().toDouble()));
    return sizes;
}

void RecordSizes(const QString& dataFolder, const QHash<QString, qint64>& sizes)
{
    if (sizes.isEmpty())
        return;
    // New sizes are laid over the recorded ones: a=10, b=20 with a new b=25 gives a=10, b=25.
    // Paths not mentioned keep their entry.
    QHash<QString, qint64> all = RecordedSizes(dataFolder);
    all.insert(sizes);
    QJsonObject record;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        record.insert(it.key(), double(it.value()));
    // QSaveFile replaces the old file at commit, so a failed write leaves the earlier record in
    // place. The failure is reported as passed over and the caller goes on.
    QSaveFile file(QDir(dataFolder).filePath(kSizesFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(record).toJson(QJsonDocument::Compact)) < 0 ||
        !file.commit())
        platform::PassedOver("CatalogueLinks::RecordSizes",
                             QStringLiteral("%1 could not be written: %2").arg(file.fileName(), file.errorString()));
}

}  // namespace CatalogueLinks
