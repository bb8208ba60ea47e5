/*
 * Keeps a copy of one registry key's string values and sub-key names in two tables, and edits that
 * key through the current registry store. Setting the key or refreshing opens it, fills both
 * tables and closes it again; the getters then answer from the tables without touching the
 * registry. Root, path and handle are shared state: each opening goes through them, and the
 * recursive deletion moves the path while it descends. With auto-create on, as it is at the start,
 * even reading a key that does not exist creates it.
 */
#include "common/CRegistry.h"

#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "platform/ui/Prompt.h"

using platform::ComError;
using namespace platform::sys;

#ifndef RAILKEEP_REGISTRY_DEFAULT_ROOT
#define RAILKEEP_REGISTRY_DEFAULT_ROOT 0x80000002u
#endif
#ifndef RAILKEEP_REGISTRY_BOX_TITLE
#define RAILKEEP_REGISTRY_BOX_TITLE "Railkeep"
#endif

namespace {

// The codes have their top bit set, so as signed numbers they are negative: 0x80040201 becomes
// -2147220991.
constexpr qint32 Err(quint32 n) { return static_cast<qint32>(n); }

void Notice(const QString& title, const QString& text)
{
    platform::ui::ShowSystemBox(platform::ui::PromptIcon::None, title, text);
}

// A plain int does not count as a position: asked for int 2, GetValue looks for a value named "2".
bool IsPosition(const QVariant& v) { return v.typeId() == QMetaType::Short; }

}  // namespace

CRegistry::CRegistry(QObject* parent) : QObject(parent), m_root(RAILKEEP_REGISTRY_DEFAULT_ROOT) { ResetTables(); }

CRegistry::~CRegistry() { CloseKey(); }

QString CRegistry::BoxTitle() { return QStringLiteral(RAILKEEP_REGISTRY_BOX_TITLE); }

void CRegistry::ResetTables()
{
    m_values = {{QString(), QString()}};
    m_subKeys = {QString()};
}

// Zeroing the handle lets error paths and the destructor call this again without closing the same
// handle twice.
void CRegistry::CloseKey()
{
    if (m_handle) {
        CurrentRegistryStore().CloseKey(m_handle);
        m_handle = 0;
    }
}

// Opens the key if it exists and creates it otherwise; the disposition tells which. Failure is
// thrown, whereas the plain opening in OpenKey returns false, so callers of OpenKey must expect
// both.
quint32 CRegistry::CreateEx()
{
    RegHandle h = 0;
    quint32 disposition = 0;
    const long rc = CurrentRegistryStore().CreateKey(m_root, m_key, 0x3F, &h, &disposition);
    if (rc == reg::BadKey)
        throw ComError(Err(REG_ERROR_OPEN_FAIL), QStringLiteral("CreateEx"), QStringLiteral("Cannot Open Parent Key"));
    if (rc != reg::Success)
        throw ComError(Err(REG_ERROR_UNKNOWN), QStringLiteral("CreateEx"),
                       QStringLiteral("Unknown Error: ") + QString::number(rc));
    m_handle = h;
    return disposition;
}

bool CRegistry::OpenKey(quint32 access)
{
    if (m_key.isEmpty() || m_root == 0)
        return false;
    // Drops a handle left by an earlier opening, which would otherwise be overwritten and lost.
    CloseKey();
    // The requested access plays no part on this branch, because CreateEx asks for its own fixed
    // rights.
    if (m_autoCreate) {
        const quint32 disposition = CreateEx();
        return disposition == reg::CreatedNewKey || disposition == reg::OpenedExistingKey;
    }
    RegHandle h = 0;
    if (CurrentRegistryStore().OpenKey(m_root, m_key, access, &h) != reg::Success)
        return false;
    m_handle = h;
    return true;
}

void CRegistry::GetKeyInfo()
{
    ResetTables();
    m_valueCount = 0;
    m_subKeyCount = 0;
    // Built once so that a refused opening, a thrown creation error and a failed enumeration all
    // reach the caller as the same error.
    const ComError failure(Err(REG_ERROR_OPEN_FAIL), QStringLiteral("GetKeyInfo"),
                           QStringLiteral("Unable to open Key"));
    try {
        if (!OpenKey(m_access))
            throw failure;
    } catch (const ComError&) {
        throw failure;
    }
    RegistryStore& store = CurrentRegistryStore();
    RegKeyInfo info;
    if (store.QueryInfoKey(m_handle, &info) != reg::Success) {
        CloseKey();
        throw failure;
    }
    // String values, up to the first value of another type.
    for (int i = 0;; ++i) {
        QString name;
        quint32 type = 0;
        QByteArray data;
        const long rc = store.EnumValue(m_handle, i, &name, &type, &data);
        // Values listed after the first one of another type stay out of the table, even if they
        // are strings.
        if (rc == reg::NoMoreItems || (rc == reg::Success && type != reg::RegSz))
            break;
        if (rc != reg::Success) {
            CloseKey();
            throw failure;
        }
        // Inserting before the last entry keeps the empty one at the end: after values A and B the
        // table holds A, B and the empty entry, at positions 0, 1 and 2.
        m_values.insert(m_values.size() - 1, {name, RegistryStore::StringFromData(data)});
        ++m_valueCount;
    }
    for (int i = 0;; ++i) {
        QString name;
        const long rc = store.EnumKey(m_handle, i, &name);
        if (rc == reg::NoMoreItems)
            break;
        if (rc != reg::Success) {
            CloseKey();
            throw failure;
        }
        m_subKeys.append(name);
        ++m_subKeyCount;
    }
    CloseKey();
}

bool CRegistry::DeleteValue(const QString& sValue)
{
    try {
        if (!OpenKey(m_access))
            return false;
        const long rc = CurrentRegistryStore().DeleteValue(m_handle, sValue);
        CloseKey();
        // Rereads the tables whether or not the deletion worked. The result code was taken
        // beforehand, so it still decides the answer.
        GetKeyInfo();
        return rc == reg::Success;
    } catch (const ComError& e) {
        platform::PassedOver("CRegistry::DeleteValue", e);
        CloseKey();
        return false;
    }
}

QString CRegistry::GetName(qint16 iRequest) const
{
    if (iRequest < 0 || iRequest >= m_values.size())
        return QString();
    return m_values.at(iRequest).first;
}

QString CRegistry::GetSubKey(qint16 iIndex) const
{
    // The count can be changed from outside through SetSubKeyCount, so the table's real size is
    // checked as well. Index 0 means the second entry, since the first is the empty one.
    if (iIndex < 0 || iIndex > m_subKeyCount - 1 || iIndex + 1 >= m_subKeys.size())
        return QString();
    return m_subKeys.at(iIndex + 1);
}

QString CRegistry::GetValue(const QVariant& vRequest)
{
    if (IsPosition(vRequest)) {
        const int position = vRequest.value<qint16>();
        if (position < 0 || position >= m_values.size()) {
            Notice(BoxTitle(), QStringLiteral("Subscript out of range"));
            return QString();
        }
        return m_values.at(position).second;
    }
    // Names are compared without regard to case. An unknown name gives an empty string and no
    // message box, unlike a bad position.
    const QString name = vRequest.toString().toUpper();
    for (const auto& v : m_values)
        if (v.first.toUpper() == name)
            return v.second;
    return QString();
}

// Deletes a key below the current path, children first. With path A, name B and child C, the path
// becomes A\B while C is deleted, then returns to A before B itself goes. Gives the store's result
// code, or -1 when a key cannot be opened.
long CRegistry::DeleteTree(const QString& name)
{
    RegistryStore& store = CurrentRegistryStore();
    RegHandle key = 0;
    if (store.OpenKey(m_root, m_key + QLatin1Char('\\') + name, 0x3F, &key) != reg::Success)
        return -1;
    long result = -1;
    for (;;) {
        QString child;
        // Index 0 is asked for each time because every deleted child moves the next one up to it.
        if (store.EnumKey(key, 0, &child) == reg::Success) {
            const QString path = m_key;
            m_key = m_key + QLatin1Char('\\') + name;
            const long rc = DeleteTree(child);
            m_key = path;
            // A child that stays would be found again at index 0: give up on it.
            if (rc != reg::Success) {
                result = rc;
                break;
            }
            continue;
        }
        // The key's own handle is closed before the key is deleted through its parent; zeroing it
        // keeps the close after the loop from repeating this one.
        store.CloseKey(key);
        key = 0;
        RegHandle parent = 0;
        if (store.OpenKey(m_root, m_key, 0x3F, &parent) != reg::Success)
            return -1;
        result = store.DeleteKey(parent, name);
        store.CloseKey(parent);
        break;
    }
    if (key)
        store.CloseKey(key);
    return result;
}

// The cached sub-key names are not reread, so a deleted key stays listed until Refresh or SetKey.
bool CRegistry::DeleteKey(const QString& KeyName)
{
    try {
        return DeleteTree(KeyName) == reg::Success;
    } catch (const ComError& e) {
        platform::PassedOver("CRegistry::DeleteKey", e);
        return false;
    }
}

qint16 CRegistry::Create(const QString& KeyName, const QVariant& sKeyName, const std::optional<QString>& sValue)
{
    // The new key becomes the current one: with path A, creating B leaves the path at A\B. Naming
    // the current path itself opens it without adding to it.
    if (KeyName != m_key)
        m_key = m_key + QLatin1Char('\\') + KeyName;
    try {
        CloseKey();
        CreateEx();
    } catch (const ComError& e) {
        platform::PassedOver("CRegistry::Create", e);
        return 0;
    }
    // A value that cannot be written brings up a message but does not change the result, which
    // concerns the key alone.
    if (sKeyName.isValid() && sValue) {
        if (!SetValue(sKeyName, *sValue))
            Notice(BoxTitle(), QStringLiteral("Could not set value"));
    }
    CloseKey();
    return -1;
}

void CRegistry::Refresh() { GetKeyInfo(); }

// Writes to the registry but not to the tables, so GetValue gives the old text until the next
// Refresh. A position outside the table yields an empty name.
bool CRegistry::SetValue(const QVariant& sKeyName, const QString& sValue)
{
    QString name;
    if (IsPosition(sKeyName))
        name = GetName(sKeyName.value<qint16>());
    else
        name = sKeyName.toString();
    if (!OpenKey(6))
        return false;
    const long rc = CurrentRegistryStore().SetValue(m_handle, name, reg::RegSz, RegistryStore::StringData(sValue));
    CloseKey();
    if (rc != reg::Success) {
        Notice(BoxTitle(), QStringLiteral("Darn!!  Couldn't write new value."));
        return false;
    }
    return true;
}

void CRegistry::SetValueCount(qint16)
{
    throw ComError(Err(REG_ERROR_NOLETPROPERTY), QStringLiteral("CRegistry.Let ValueCount"),
                   QStringLiteral("The Let Property is not available"));
}

// The path is stored before the key is read, so it stays set even when the reading throws.
void CRegistry::SetKey(const QString& path)
{
    m_key = path;
    GetKeyInfo();
}

// Does not reread the tables. A key opened here stays open until the next opening, Create or the
// destructor closes it; with no path set yet, nothing is opened.
void CRegistry::SetRoot(quint32 root)
{
    m_root = root;
    try {
        OpenKey(m_access);
    } catch (const ComError& e) {
        platform::PassedOver("CRegistry::SetRoot", e);
    }
}

#ifdef RAILKEEP_REGISTRY_CUSTOM_DATE
QString CRegistry::CustomDateFormat()
{
    CRegistry international;
    international.SetRoot(HkeyCurrentUser);
    international.SetKey(QStringLiteral("Control Panel\\International"));
    QString format = international.GetValue(QStringLiteral("sShortDate")).toUpper();
    // The longest run of Y is tested first, because a shorter one would also match inside it.
    // DD/MM/YY fails the first two tests, then gains two letters at index 6 and becomes
    // DD/MM/YYYY. A format without a Y comes back unchanged.
    if (format.contains(QLatin1String("YYYY")))
        return format;
    int at = format.indexOf(QLatin1String("YYY"));
    if (at >= 0)
        return format.insert(at, QLatin1Char('Y'));
    at = format.indexOf(QLatin1String("YY"));
    if (at >= 0)
        return format.insert(at, QLatin1String("YY"));
    at = format.indexOf(QLatin1Char('Y'));
    if (at >= 0)
        return format.insert(at, QLatin1String("YYY"));
    return format;
}
#endif
