#include "platform/core/WholeSaveFile.h"

#include <cerrno>

namespace platform {

bool WholeSaveFile::commit()
{
    // What is still in the write buffer goes to the disk here and not in
    // QSaveFile::commit, which writes it too but gives the file its name
    // whether or not that write went through. A write cut short is tried
    // again, for the rest or for the system's reason; one that writes
    // nothing at all is a failure.
    while (m_failure.isEmpty() && bytesToWrite() > 0) {
        const qint64 waiting = bytesToWrite();
        errno = 0;
        flush();
        if (bytesToWrite() >= waiting)
            m_failure = qt_error_string(errno != 0 ? errno : ENOSPC);
    }
    if (!m_failure.isEmpty()) {
        cancelWriting();
        QSaveFile::commit();  // removes the temporary file and answers false
        return false;
    }
    return QSaveFile::commit();
}

qint64 WholeSaveFile::writeData(const char* data, qint64 size)
{
    if (!m_failure.isEmpty())
        return -1;
    qint64 done = 0;
    while (done < size) {
        errno = 0;
        const qint64 n = QSaveFile::writeData(data + done, size - done);
        if (n <= 0) {
            // A write that writes nothing and gives no reason is a full disk.
            m_failure = qt_error_string(errno != 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    return done;
}

}  // namespace platform
