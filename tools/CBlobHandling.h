#pragma once

#include "tools/RailkeepToolsExport.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace platform::db {
class Connection;
class RowWriter;
}  // namespace platform::db

// A long field as the data access layer presents it: a type number, its whole
// value, and reading and writing in pieces.
class RAILKEEPTOOLS_EXPORT LongField {
public:
    static constexpr int kLongText = 201;  // long text
    static constexpr int kLongWideText = 203;  // long wide text
    static constexpr int kLongBinary = 205;  // long binary

    virtual ~LongField();
    virtual int Type() const = 0;
    // The next piece of at most `size` characters (text) or bytes (binary)
    // after the last piece read; Null when nothing is left.
    virtual QVariant GetChunk(qint64 size) = 0;
    // The first piece replaces the value, each later piece is appended.
    virtual void AppendChunk(const QVariant& piece) = 0;
    virtual QVariant Value() const = 0;
    virtual void SetValue(const QVariant& value) = 0;
};

// One column of a row being written: memo columns are long wide text, binary
// columns long binary, any other column of another type. Saving the row stays
// the caller's business (RowWriter::Update).
class RAILKEEPTOOLS_EXPORT RowField : public LongField {
public:
    RowField(platform::db::Connection& connection, platform::db::RowWriter& row, const QString& column);

    int Type() const override { return m_type; }
    QVariant GetChunk(qint64 size) override;
    void AppendChunk(const QVariant& piece) override;
    QVariant Value() const override;
    void SetValue(const QVariant& value) override;

private:
    platform::db::RowWriter& m_row;
    QString m_column;
    int m_type = 0;
    qint64 m_readAt = 0;
    bool m_appending = false;
};

// Copies a long field into a file and a file into a long field, in pieces of
// 16384 characters or bytes when the size is above the threshold. An
// application object: one shared instance per process.
class RAILKEEPTOOLS_EXPORT CBlobHandling : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 kPiece = 16384;
    static constexpr qint32 kDefaultThreshold = 26214400;

    explicit CBlobHandling(QObject* parent = nullptr);
    static CBlobHandling& Instance();

    // Writes the field's content into the file (made when missing, emptied
    // first). FieldSize is the content's size when known, -1 when not.
    void BlobToFile(LongField& fld, const QString& strFilename, qint32 FieldSize = -1,
                    qint32 Threshold = kDefaultThreshold);
    // Puts the file's whole content into the field. A missing file raises
    // error 53 and leaves the field as it was.
    void FileToBlob(const QString& strFilename, LongField& fld, qint32 Threshold = kDefaultThreshold);
};
