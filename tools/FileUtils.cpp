/*
 * Tests a path held in a variant: input that yields no text is answered false before the file
 * system is asked, and a folder fails too.
 */
#include "tools/FileUtils.h"

#include <QFileInfo>

FileUtils::FileUtils(QObject* parent) : QObject(parent) { }

FileUtils& FileUtils::Instance()
{
    static FileUtils instance;
    return instance;
}

bool FileUtils::FileExists(const QVariant& strPath) const
{
    if (!strPath.isValid() || strPath.isNull() || !strPath.canConvert<QString>())
        return false;
    const QString path = strPath.toString();
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}
