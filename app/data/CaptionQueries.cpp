/*
 * Lists, looks up, counts and renames captions through fixed parameterised statements on the
 * caller's connection, handing recordsets and scalars back unconverted. CopyRows alone builds its
 * SQL at run time: it asks the connection for the table's columns, so a column added to the table
 * is copied without a change here.
 */
#include "data/CaptionQueries.h"

#include <QStringList>

namespace CaptionQueries {

namespace {

// The columns of a table but its first (the table's own ID), bracketed.
QStringList ColumnsButFirst(platform::db::Connection& cn, const QString& table)
{
    QStringList columns;
    const auto all = cn.TableColumns(table);
    // Starts at 1 to leave out the first column, the ID: copying it would repeat the source row's
    // ID.
    for (int i = 1; i < all.size(); ++i)
        columns << QLatin1Char('[') + all[i].name + QLatin1Char(']');
    return columns;
}

}  // namespace

platform::db::Recordset RowsByField(platform::db::Connection& cn, qint32 collectionId)
{
    return cn.Query(
        QStringLiteral("SELECT ID, FieldName, Caption FROM Captions WHERE CollectionID = ? ORDER BY FieldName"),
        {collectionId});
}

platform::db::Recordset FieldsByCaption(platform::db::Connection& cn, qint32 collectionId)
{
    return cn.Query(QStringLiteral("SELECT FieldName, Caption FROM Captions WHERE CollectionID = ? ORDER BY Caption"),
                    {collectionId});
}

platform::db::Recordset FieldOfCaption(platform::db::Connection& cn, const QString& caption, qint32 collectionId)
{
    return cn.Query(QStringLiteral("SELECT FieldName FROM Captions WHERE Caption = ? AND CollectionID = ?"),
                    {caption, collectionId});
}

QVariant CaptionTakenCount(platform::db::Connection& cn, qint32 collectionId, const QString& caption)
{
    // Trim applies to the stored caption alone; the parameter is compared as passed.
    return cn.Scalar(
        QStringLiteral("SELECT Count(*) FROM Captions WHERE CollectionID = ? AND Trim(Caption) = ? COLLATE JETTEXT"),
        {collectionId, caption});
}

void Rename(platform::db::Connection& cn, qint32 rowId, const QString& caption)
{
    cn.Execute(QStringLiteral("UPDATE Captions SET Caption = ? WHERE ID = ?"), {caption, rowId});
}

QVariant FirstSharedSettingsRow(platform::db::Connection& cn)
{
    return cn.Scalar(QStringLiteral("SELECT Min(ID) FROM [System] WHERE CollectionID = 0"));
}

void CopyRows(platform::db::Connection& cn, const QString& table, const QString& where, const QVariantList& whereParams,
              qint32 newId)
{
    const QStringList columns = ColumnsButFirst(cn, table);
    // Keeps step with columns, with ? in place of CollectionID: for Captions the insert list
    // [CollectionID],[FieldName],[Caption] is fed by ?,[FieldName],[Caption].
    QStringList selected;
    for (const QString& c : columns)
        selected << (c.compare(QLatin1String("[CollectionID]"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?") : c);
    // newId comes first because its ? stands in the select list, ahead of those in where.
    QVariantList params{newId};
    params += whereParams;
    // where goes in as SQL text, so its values belong in whereParams.
    cn.Execute(QStringLiteral("INSERT INTO [%1] (%2) SELECT %3 FROM [%1] WHERE %4 ORDER BY [ID]")
                   .arg(table, columns.join(QLatin1Char(',')), selected.join(QLatin1Char(',')), where),
               params);
}

}  // namespace CaptionQueries
