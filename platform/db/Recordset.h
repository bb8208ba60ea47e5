#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace platform::db {

// A forward-only, read-only set of rows. Fields are looked up by name without
// regard to letter case; Null (an invalid QVariant) is kept apart from the
// empty text. Booleans read as bool, Currency columns as platform::Currency,
// whole numbers as int (or qlonglong beyond 32 bits), texts as QString.
class Recordset {
public:
    Recordset() = default;

    bool IsOpen() const { return m_data != nullptr; }
    void Close()
    {
        m_data.reset();
        m_row = 0;
    }

    bool Eof() const;
    void MoveNext();
    int RecordCount() const;

    int FieldCount() const;
    QString FieldName(int index) const;
    bool HasField(const QString& name) const;
    // The current row's value; errors 3265 for an unknown field and 3021 past the end.
    QVariant Field(const QString& name) const;
    QVariant Field(int index) const;
    QVariant operator[](const QString& name) const { return Field(name); }

    // Used by the connection to build a result.
    struct Data {
        QStringList names;
        QHash<QString, int> index;  // folded name -> first column with that name
        QList<QList<QVariant>> rows;
    };
    explicit Recordset(std::shared_ptr<Data> data) : m_data(std::move(data)) { }

private:
    const QList<QVariant>& CurrentRow() const;
    std::shared_ptr<Data> m_data;
    int m_row = 0;
};

}  // namespace platform::db
