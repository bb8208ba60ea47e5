#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A private copy of the built program folder's database and configuration in
// a temporary folder, made the program folder while it lives. The folder is
// portable: its catalogue, machine settings and log are kept in it.
class TempProgramFolder {
public:
    // withDatabase false leaves objects.tda out. The configuration and the
    // data files (pages, pictures, help) are always copied; the programs and
    // libraries stay in the build.
    explicit TempProgramFolder(bool withDatabase = true);
    ~TempProgramFolder();

    QString Path() const { return m_dir.path(); }
    QString File(const QString& name) const { return m_dir.filePath(name); }
    QString DatabasePath() const { return File(QStringLiteral("objects.tda")); }
    // The database password of the configuration.
    static QString Password();
    // Re-keys this folder's catalogue with the password (through the stock
    // sqlcipher tool) and writes it, quoted, into this folder's Railkeep.conf,
    // as a collector who changes both together would. Password() still names
    // the build's. Throws when the tool fails.
    void Rekey(const QString& password);

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The laid-out program folder of the build.
QString BuiltProgramFolder();
// The empty catalogue the build makes; never the program folder's own, which
// may hold what someone entered through make run.
QString FreshCatalogue();

}  // namespace testsupport
