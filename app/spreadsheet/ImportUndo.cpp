#include "spreadsheet/ImportUndo.h"

#include "platform/db/Connection.h"

#include <QCryptographicHash>

namespace {

void AddRowTo(QCryptographicHash& hash, const platform::db::Connection::RowView& row)
{
    for (int i = 0; i < row.FieldCount(); ++i) {
        const QVariant v = row.Field(i);
        hash.addData(v.isNull() ? QByteArrayView("\x01null") : QByteArrayView(v.toString().toUtf8()));
        hash.addData(QByteArrayView("\x1f"));
    }
    hash.addData(QByteArrayView("\x1e"));
}

}  // namespace

void ImportUndo::NoteTable(platform::db::Connection& db, const QString& table)
{
    if (m_before.contains(table))
        return;
    m_before.insert(table, db.Scalar(QStringLiteral("SELECT MAX(ID) FROM [%1]").arg(table)).toLongLong());
    m_tables.append(table);
}

void ImportUndo::NoteChangedRow(platform::db::Connection& db, const QString& table, qint64 id)
{
    if (id > m_before.value(table, -1) && m_before.contains(table))
        return;  // the import's own row: it goes as a whole
    for (const ChangedRow& row : m_changed)
        if (row.table == table && row.id == id)
            return;
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    ChangedRow changed{table, id, {}};
    db.ForEachRow(QStringLiteral("SELECT * FROM [%1] WHERE ID = ?").arg(table), {id},
                  [&changed](const platform::db::Connection::RowView& row) {
                      for (int i = 0; i < row.FieldCount(); ++i)
                          changed.values.insert(row.FieldName(i), row.Field(i));
                  });
    m_changed.append(changed);
}

QByteArray ImportUndo::Fingerprint(platform::db::Connection& db) const
{
    const platform::db::MoneyPastTheRangeAsNumber pastTheRange;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const platform::db::Connection::RowView& row) { AddRowTo(hash, row); };
    for (const QString& table : m_tables) {
        db.ForEachRow(QStringLiteral("SELECT * FROM [%1] WHERE ID > ? ORDER BY ID").arg(table), {m_before[table]}, add);
        hash.addData(QByteArrayView("\x1d"));
    }
    for (const ChangedRow& row : m_changed)
        db.ForEachRow(QStringLiteral("SELECT * FROM [%1] WHERE ID = ?").arg(row.table), {row.id}, add);
    return hash.result();
}

void ImportUndo::Seal(platform::db::Connection& db)
{
    for (const QString& table : m_tables)
        m_added.insert(
            table,
            db.Scalar(QStringLiteral("SELECT Count(*) FROM [%1] WHERE ID > ?").arg(table), {m_before[table]}).toInt());
    m_sealed = Fingerprint(db);
}

bool ImportUndo::StillApplies(platform::db::Connection& db) const
{
    return !m_sealed.isEmpty() && Fingerprint(db) == m_sealed;
}

void ImportUndo::Apply(platform::db::Connection& db) const
{
    platform::db::Transaction transaction(db);
    for (auto table = m_tables.crbegin(); table != m_tables.crend(); ++table)
        db.Execute(QStringLiteral("DELETE FROM [%1] WHERE ID > ?").arg(*table), {m_before[*table]});
    for (auto row = m_changed.crbegin(); row != m_changed.crend(); ++row) {
        auto writer = db.OpenRow(row->table, row->id);
        for (auto value = row->values.cbegin(); value != row->values.cend(); ++value)
            if (value.key().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                writer.Set(value.key(), value.value());
        writer.Update();
    }
    transaction.Commit();
}
