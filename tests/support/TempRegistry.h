#pragma once

#include "platform/sys/RegistryStore.h"

#include <QTemporaryDir>

namespace testsupport {

// Points the registry at a temporary folder while it lives.
class TempRegistry {
public:
    TempRegistry() { qputenv(platform::sys::kRegistryFolderVariable, m_dir.path().toLocal8Bit()); }
    ~TempRegistry() { qunsetenv(platform::sys::kRegistryFolderVariable); }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

}  // namespace testsupport
