#pragma once

#include "platform/sys/RegistryStore.h"

#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One registry key (a root and a key path below it) with its string values
// and the names of its sub-keys, read when the key is set or refreshed.
//
// Compiled into each deliverable that uses it, in its variant:
//   RAILKEEP_REGISTRY_CUSTOM_DATE   offers CustomDateFormat (the utilities library)
//   RAILKEEP_REGISTRY_DEFAULT_ROOT  the root a new object starts at (HKEY_LOCAL_MACHINE
//                                   unless the deliverable says otherwise)
//   RAILKEEP_REGISTRY_BOX_TITLE     the title of the class's own message boxes
//
// A position given as a 16-bit integer (qint16 in the variant) selects an entry
// of the cached values table; any other argument is taken as a value name.
class CRegistry : public QObject {
    Q_OBJECT
public:
    enum RootValues : quint32 {
        HkeyClassRoot = 0x80000000u,
        HkeyCurrentUser = 0x80000001u,
        HkeyLocalMachine = 0x80000002u,
        HkeyUsers = 0x80000003u,
        HkeyCurrentConfig = 0x80000005u,
        HkeyDynData = 0x80000006u,
    };
    enum RegErrors : quint32 {
        REG_ERROR_OPEN_FAIL = 0x80040201u,
        REG_ERROR_CLOSE_FAIL = 0x80040202u,
        REG_ERROR_CREATE_FAIL = 0x80040203u,
        REG_ERROR_READ_FAIL = 0x80040204u,
        REG_ERROR_NOKEY = 0x80040205u,
        REG_ERROR_NOSUBKEY = 0x80040206u,
        REG_ERROR_NOLETPROPERTY = 0x80040207u,
        REG_ERROR_BINARY_DATA = 0x80040208u,
        REG_ERROR_UNKNOWN = 0x80040209u,
    };
    enum RegTypes {
        RegNonee = 0,
        RegSz = 1,
        RegExpandSz = 2,
        RegBinary = 3,
        RegDword = 4,
        RegDwordLittleEndian = 4,
        RegDwordBigEndian = 5,
        RegLink = 6,
        RegMultiSz = 7,
        RegResourceList = 8,
        RegFulResourceDesc = 9,
    };

    explicit CRegistry(QObject* parent = nullptr);
    ~CRegistry() override;

    bool DeleteValue(const QString& sValue);
    QString GetName(qint16 iRequest) const;
    QString GetSubKey(qint16 iIndex) const;
    QString GetValue(const QVariant& vRequest);
    bool DeleteKey(const QString& KeyName);
    // -1 when the key was created or opened, 0 otherwise.
    qint16 Create(const QString& KeyName, const QVariant& sKeyName = QVariant(),
                  const std::optional<QString>& sValue = std::nullopt);
    void Refresh();
    bool SetValue(const QVariant& sKeyName, const QString& sValue);

    void SetDefault(const QString&) { }
    QString Default() const { return QString(); }
    // Writing the value count always fails with 0x80040207.
    void SetValueCount(qint16 value);
    qint16 ValueCount() const { return m_valueCount; }
    void SetAutoCreate(bool value) { m_autoCreate = value; }
    bool AutoCreate() const { return m_autoCreate; }
    void SetKey(const QString& path);
    QString Key() const { return m_key; }
    void SetRoot(quint32 root);
    quint32 Root() const { return m_root; }
    qint16 SubKeyCount() const { return m_subKeyCount; }
    void SetSubKeyCount(qint16 value) { m_subKeyCount = value; }

#ifdef RAILKEEP_REGISTRY_CUSTOM_DATE
    // The user's short date format, upper case, widened to a four-digit year.
    QString CustomDateFormat();
#endif

    // The title of the class's own message boxes.
    static QString BoxTitle();

private:
    bool OpenKey(quint32 access);
    quint32 CreateEx();
    void CloseKey();
    void GetKeyInfo();
    long DeleteTree(const QString& name);
    void ResetTables();

    quint32 m_root;
    QString m_key;
    bool m_autoCreate = true;
    quint32 m_access = 31;
    platform::sys::RegHandle m_handle = 0;
    QList<QPair<QString, QString>> m_values;  // ends with one empty entry
    QStringList m_subKeys;  // starts with one empty entry
    qint16 m_valueCount = 0;
    qint16 m_subKeyCount = 0;
};
