#pragma once

#include "tools/RailkeepToolsExport.h"

#include <QObject>
#include <QVariant>

// File helpers. An application object: one shared instance per process.
class RAILKEEPTOOLS_EXPORT FileUtils : public QObject {
    Q_OBJECT
public:
    explicit FileUtils(QObject* parent = nullptr);
    static FileUtils& Instance();

    // True when the file at strPath exists and holds at least one byte; never raises.
    bool FileExists(const QVariant& strPath) const;
};
