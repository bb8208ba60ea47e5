#pragma once

#include <QSaveFile>
#include <QString>

namespace platform {

// A file written in full or not at all. Like QSaveFile it is written under a
// temporary name and takes its own name only at commit(); unlike QSaveFile
// alone, a write that the system cuts short (a full disk, the file-size
// limit) is taken up where it stopped, and when the rest cannot be written
// either, commit() fails with the system's reason and the half-written file
// goes; so does a file whose last buffered bytes the disk refuses at
// commit(). QSaveFile by itself can commit such a file, and the next read
// then finds it damaged.
//
//   WholeSaveFile file(path);
//   if (!file.open(QIODevice::WriteOnly)) ...file.errorString()...
//   file.write(bytes);
//   if (!file.commit()) ...file.Failure() or file.errorString()...
class WholeSaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;
    // The system's reason for the first write that failed ("No space left on
    // device", "File too large"); empty while none has.
    QString Failure() const { return m_failure; }
    // Gives the file its name when every byte was written; otherwise drops it.
    bool commit();
    // Why the file could not be written: the failed write's reason, else the
    // file's own error text.
    QString Reason() const { return m_failure.isEmpty() ? errorString() : m_failure; }

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    QString m_failure;
};

}  // namespace platform
