#pragma once

// Private: a file in the temporary folder that has no name, made on the first
// write. It goes when it is closed, or when the program ends however it ends:
// nothing is left behind. What a report keeps out of memory (its pages past
// the first few, the rows of a long run) is written there.
//
//   UnnamedFile file(QStringLiteral("pages"));     // the word its messages use
//   file.Write(0, bytes);                         // raises ComError 61 on a full disk
//   const QByteArray back = file.Read(0, bytes.size());

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform::report::detail {

class UnnamedFile {
public:
    explicit UnnamedFile(QString what) : m_what(std::move(what)) { }
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Writes the bytes at `offset`, making the file first. A folder that
    // cannot take them raises ComError (61 when it is full, 75 otherwise)
    // naming the folder and the system's reason; a part written is left for
    // the next write at the same offset to cover.
    void Write(qint64 offset, QByteArrayView bytes);
    // The `size` bytes at `offset`; raises ComError 75 when they cannot be read.
    QByteArray Read(qint64 offset, qint64 size) const;

private:
    void Open();

    QString m_what;
    int m_fd = -1;
};

}  // namespace platform::report::detail
