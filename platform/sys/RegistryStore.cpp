/*
 * Keeps a registry of keys and typed values in one JSON file for each root and serves it through
 * numbered handles. A handle stands for no more than a root, a path and the rights asked for; no
 * tree stays in memory between calls. A call turns its handle into a path, WithRoot reads the
 * file, runs the caller's work on the tree and writes the tree back if the work reports a change.
 * The roots can be used at once, while other keys go through OpenKey or CreateKey first and
 * CloseKey last. The handle table belongs to the process and has no lock.
 */
#include "platform/sys/RegistryStore.h"

#include "platform/core/WholeSaveFile.h"
#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace platform::sys {

namespace {

// The data are raw bytes; a text is held as UTF-8 with a closing NUL, as StringData makes it.
struct Value {
    QString name;
    quint32 type = reg::RegNone;
    QByteArray data;
};

// Children are held by value in a vector, so a pointer to a node is good only until a sibling is
// added or removed. The top node of a tree has no name.
struct Node {
    QString name;
    QList<Value> values;
    std::vector<Node> children;  // kept in name order
};

// The path runs from the root, not from the parent the key was opened through, so closing the
// parent does not harm it.
struct OpenKeyRecord {
    quint32 root = 0;
    QStringList path;
    quint32 access = 0;
};

QHash<RegHandle, OpenKeyRecord>& Handles()
{
    static QHash<RegHandle, OpenKeyRecord> handles;
    return handles;
}

// Numbers count upwards and are not handed back on closing, so a stale handle does not come to
// mean a newer key.
RegHandle NextHandle()
{
    static RegHandle next = 0x1000;
    return next++;
}

bool IsRoot(RegHandle h)
{
    switch (h) {
    case reg::HKEY_CLASSES_ROOT:
    case reg::HKEY_CURRENT_USER:
    case reg::HKEY_LOCAL_MACHINE:
    case reg::HKEY_USERS:
    case reg::HKEY_CURRENT_CONFIG:
    case reg::HKEY_DYN_DATA:
        return true;
    default:
        return false;
    }
}

// The name also serves as the file name. An unknown root gives an empty one, which RootFile passes
// on and WithRoot answers with InvalidHandle.
QString RootName(quint32 root)
{
    switch (root) {
    case reg::HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case reg::HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case reg::HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case reg::HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case reg::HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    case reg::HKEY_DYN_DATA:
        return QStringLiteral("HKEY_DYN_DATA");
    default:
        return QString();
    }
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Splits a key path; an empty part makes the path invalid.
bool SplitPath(const QString& path, QStringList* parts)
{
    parts->clear();
    // An empty path is valid and means the starting key itself, whereas "A\\B" with a doubled
    // backslash, or one ending in a backslash, has an empty part and is refused.
    if (path.isEmpty())
        return true;
    *parts = path.split(QLatin1Char('\\'));
    return std::none_of(parts->begin(), parts->end(), [](const QString& p) { return p.isEmpty(); });
}

Node* Child(Node& node, const QString& name)
{
    for (Node& c : node.children)
        if (SameName(c.name, name))
            return &c;
    return nullptr;
}

Node* Find(Node& root, const QStringList& parts)
{
    // With no parts the answer is the starting node, which is how a root or an open key is reached
    // by itself.
    Node* n = &root;
    for (const QString& p : parts) {
        n = Child(*n, p);
        if (!n)
            return nullptr;
    }
    return n;
}

Value* FindValue(Node& node, const QString& name)
{
    for (Value& v : node.values)
        if (SameName(v.name, name))
            return &v;
    return nullptr;
}

bool IsStringType(quint32 type) { return type == reg::RegSz || type == reg::RegExpandSz || type == reg::RegMultiSz; }

QJsonObject ToJson(const Node& node)
{
    QJsonArray values;
    for (const Value& v : node.values) {
        QJsonObject o{{QStringLiteral("name"), v.name}, {QStringLiteral("type"), static_cast<qint64>(v.type)}};
        // Readable text is written only when the closing NUL is there, since StringData puts one
        // back on reading. String data without it goes out as base64 and so returns with the same
        // bytes.
        if (IsStringType(v.type) && v.data.endsWith('\0'))
            o.insert(QStringLiteral("text"), RegistryStore::StringFromData(v.data));
        else
            o.insert(QStringLiteral("data"), QString::fromLatin1(v.data.toBase64()));
        values.append(o);
    }
    QJsonArray keys;
    for (const Node& c : node.children) {
        QJsonObject o = ToJson(c);
        // A key's name is added by its parent, as ToJson leaves it out; the top node therefore has
        // none in the file.
        o.insert(QStringLiteral("name"), c.name);
        keys.append(o);
    }
    return QJsonObject{{QStringLiteral("values"), values}, {QStringLiteral("keys"), keys}};
}

// Members that are missing read as empty or zero and raise no error. Keys are taken in the order
// of the file without sorting, so the name order rests on what AddChild and ToJson wrote.
void FromJson(const QJsonObject& o, Node* node)
{
    for (const QJsonValue& jv : o.value(QStringLiteral("values")).toArray()) {
        const QJsonObject vo = jv.toObject();
        Value v;
        v.name = vo.value(QStringLiteral("name")).toString();
        v.type = static_cast<quint32>(vo.value(QStringLiteral("type")).toInteger());
        if (vo.contains(QStringLiteral("text")))
            v.data = RegistryStore::StringData(vo.value(QStringLiteral("text")).toString());
        else
            v.data = QByteArray::fromBase64(vo.value(QStringLiteral("data")).toString().toLatin1());
        node->values.append(v);
    }
    for (const QJsonValue& jk : o.value(QStringLiteral("keys")).toArray()) {
        Node c;
        c.name = jk.toObject().value(QStringLiteral("name")).toString();
        FromJson(jk.toObject(), &c);
        node->children.push_back(std::move(c));
    }
}

// Inserts before the first sibling with a greater name: "Beta" goes between "Alpha" and "Gamma".
// It does not look for a key of the same name, so callers try Child first. The reference holds
// until the siblings change.
Node& AddChild(Node& node, const QString& name)
{
    auto at = std::find_if(node.children.begin(), node.children.end(),
                           [&](const Node& c) { return c.name.compare(name, Qt::CaseInsensitive) > 0; });
    Node n;
    n.name = name;
    return *node.children.insert(at, std::move(n));
}

// The current user's root always answers the short date format, as the
// desktop's regional settings give it, until something else is stored there.
void SeedCurrentUser(Node& root)
{
    Node* panel = Child(root, QStringLiteral("Control Panel"));
    if (!panel)
        panel = &AddChild(root, QStringLiteral("Control Panel"));
    Node* intl = Child(*panel, QStringLiteral("International"));
    if (!intl)
        intl = &AddChild(*panel, QStringLiteral("International"));
    // A value that is stored already is left alone. The seeded one lives in the tree just read and
    // reaches the file only when some other change causes a write.
    if (!FindValue(*intl, QStringLiteral("sShortDate")))
        intl->values.append({QStringLiteral("sShortDate"), reg::RegSz,
                             RegistryStore::StringData(QLocale::system().dateFormat(QLocale::ShortFormat))});
}

// Whether the work may change the tree: only a change needs the root's lock.
enum class Access { Read, Write };

// Runs `work` on the root's tree; writes the tree back when the work reports
// a change. A writer holds the root's lock from its read to its write, so
// that no other writer's change is lost. A reader takes no lock: the file is
// only ever replaced whole (written aside and renamed into place), so a read
// sees one writer's tree or the next, never a part of one.
long WithRoot(quint32 root, Access access, const std::function<long(Node&, bool&)>& work)
{
    const QString file = RegistryStore::RootFile(root);
    if (file.isEmpty())
        return reg::InvalidHandle;
    // Left empty for a reader. For a writer it lives to the end of the function, so the lock is
    // let go only after the new file is in place.
    std::optional<QLockFile> lock;
    if (access == Access::Write) {
        // The collector's own settings (~/.config/Railkeep) are the collector's alone.
        const QString folder = QFileInfo(file).absolutePath();
        // The folder must exist before the lock, whose file lies in it. With
        // ~/.config/Railkeep/Registry, both Registry and Railkeep above it are made private; a
        // portable or otherwise placed folder keeps its permissions.
        if (folder == QDir::cleanPath(QDir(MachineSettingsFolder()).absolutePath()) &&
            !IsPortableFolder(ProgramFolder()))
            MakePrivateFolder(folder, QFileInfo(folder).path());
        else
            QDir().mkpath(folder);
        lock.emplace(file + QStringLiteral(".lock"));
        // Both times are in milliseconds. A writer waits up to 10 seconds for its turn, and a lock
        // file older than 10 seconds may be taken for one left behind, so the work done under the
        // lock must stay short.
        lock->setStaleLockTime(10000);
        if (!lock->tryLock(10000))
            return reg::CannotWrite;
    }
    Node tree;
    QFile in(file);
    // A missing file is an empty tree, and the first change creates it. A file that cannot be
    // opened or parsed ends the call before the work runs, so unreadable settings are never
    // replaced by an empty tree.
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return reg::CorruptStore;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return reg::CorruptStore;
        FromJson(doc.object(), &tree);
    }
    if (root == reg::HKEY_CURRENT_USER)
        SeedCurrentUser(tree);
    bool changed = false;
    const long rc = work(tree, changed);
    // The work must set `changed` itself, whatever code it returns. A change made under
    // Access::Read is dropped with the tree, as no lock was held for it.
    if (!changed || access == Access::Read)
        return rc;
    // Written whole or not at all: a full disk keeps the settings as they were.
    platform::WholeSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return reg::CannotWrite;
    out.write(QJsonDocument(ToJson(tree)).toJson(QJsonDocument::Indented));
    if (!out.commit())
        return reg::CannotWrite;
    return rc;
}

// The root and full path of `path` below `parent`, with the parent's rights.
long Resolve(RegHandle parent, const QString& path, OpenKeyRecord* out)
{
    QStringList parts;
    if (!SplitPath(path, &parts))
        return reg::InvalidParameter;
    // Roots are not in the handle table; they carry every right bit, so the tests of rights let
    // them through.
    if (IsRoot(parent)) {
        *out = {static_cast<quint32>(parent), parts, 0xFFFFFFFFu};
        return reg::Success;
    }
    auto it = Handles().constFind(parent);
    if (it == Handles().constEnd())
        return reg::InvalidHandle;
    *out = *it;
    // A handle on "Software" with the path "A\B" gives Software, A, B. The record was copied
    // first, so the table keeps the parent's own path.
    out->path += parts;
    return reg::Success;
}

// Runs `work` on the node of an open key, after checking its rights.
long WithKey(RegHandle key, quint32 needed, Access access, const std::function<long(Node&, bool&)>& work)
{
    OpenKeyRecord rec;
    const long rc = Resolve(key, QString(), &rec);
    if (rc != reg::Success)
        return rc;
    // Every needed bit must be present, not just one of them; a need of 0 lets any open key pass.
    if ((rec.access & needed) != needed)
        return reg::AccessDenied;
    return WithRoot(rec.root, access, [&](Node& tree, bool& changed) -> long {
        Node* n = Find(tree, rec.path);
        // The key was there when it was opened, but another handle or another program may have
        // deleted it since.
        if (!n)
            return reg::KeyDeleted;
        return work(*n, changed);
    });
}

RegistryStore*& Override()
{
    static RegistryStore* store = nullptr;
    return store;
}

}  // namespace

RegistryStore::~RegistryStore() = default;

QString RegistryStore::RootFile(quint32 root)
{
    const QString name = RootName(root);
    if (name.isEmpty())
        return QString();
    const QString fileName = name + QStringLiteral(".json");
    // When the variable is set, it moves the files of all roots together and comes before the
    // choices below.
    const QString folder = qEnvironmentVariable(kRegistryFolderVariable);
    if (!folder.isEmpty())
        return QDir(folder).filePath(fileName);
    if (root == reg::HKEY_CURRENT_USER) {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return QDir(config).filePath(QStringLiteral("Railkeep/Registry/") + fileName);
    }
    // The class registrations are the build's, read where the programs are;
    // what the programs write for the whole machine goes where they may write.
    if (root == reg::HKEY_CLASSES_ROOT)
        return ProgramFile(QStringLiteral("Registry/") + fileName);
    return QDir(MachineSettingsFolder()).filePath(fileName);
}

QByteArray RegistryStore::StringData(const QString& text) { return text.toUtf8() + '\0'; }

QString RegistryStore::StringFromData(const QByteArray& data)
{
    QByteArray d = data;
    // Takes off one NUL at most. A list of texts stored as a, NUL, b, NUL, NUL keeps its inner
    // ones, and StringData then restores the same bytes.
    if (d.endsWith('\0'))
        d.chop(1);
    return QString::fromUtf8(d);
}

long RegistryStore::OpenKey(RegHandle parent, const QString& path, quint32 access, RegHandle* key)
{
    OpenKeyRecord rec;
    long rc = Resolve(parent, path, &rec);
    if (rc != reg::Success)
        return rc;
    // The key is looked up before a handle is given out, so a failed opening leaves `*key` and the
    // table untouched.
    rc = WithRoot(rec.root, Access::Read,
                  [&](Node& tree, bool&) -> long { return Find(tree, rec.path) ? reg::Success : reg::FileNotFound; });
    if (rc != reg::Success)
        return rc;
    // Resolve filled in the parent's rights; from here on the handle carries those the caller
    // asked for.
    rec.access = access;
    *key = NextHandle();
    Handles().insert(*key, rec);
    return reg::Success;
}

long RegistryStore::CreateKey(RegHandle parent, const QString& path, quint32 access, RegHandle* key,
                              quint32* disposition)
{
    OpenKeyRecord rec;
    long rc = Resolve(parent, path, &rec);
    // A bad parent handle is reported as BadKey here, while OpenKey passes InvalidHandle on.
    if (rc != reg::Success)
        return rc == reg::InvalidHandle ? reg::BadKey : rc;
    // Tested before it is known whether the key exists, so even opening an existing key through
    // this call needs the parent's right to create subkeys. Roots are exempt.
    if (!IsRoot(parent) && !rec.path.isEmpty() && (Handles().value(parent).access & reg::KeyCreateSubKey) == 0)
        return reg::AccessDenied;
    quint32 disp = reg::OpenedExistingKey;
    // Opening a key that is there already writes nothing, and needs no lock.
    const bool exists = WithRoot(rec.root, Access::Read, [&](Node& tree, bool&) -> long {
                            return Find(tree, rec.path) ? reg::Success : reg::FileNotFound;
                        }) == reg::Success;
    // Looks up each part again, now under the lock, because another writer may have made the key
    // since the first look; then nothing is written and the disposition stays OpenedExistingKey.
    // For "A\B" with A present, only B is added.
    rc = exists ? reg::Success : WithRoot(rec.root, Access::Write, [&](Node& tree, bool& changed) -> long {
        Node* n = &tree;
        for (const QString& p : rec.path) {
            Node* c = Child(*n, p);
            if (!c) {
                c = &AddChild(*n, p);
                disp = reg::CreatedNewKey;
                changed = true;
            }
            n = c;
        }
        return reg::Success;
    });
    if (rc != reg::Success)
        return rc;
    rec.access = access;
    *key = NextHandle();
    Handles().insert(*key, rec);
    if (disposition)
        *disposition = disp;
    return reg::Success;
}

// Nothing needs saving here, since each change was written when it was made. Closing a root does
// nothing and succeeds; closing another key twice gives InvalidHandle the second time.
long RegistryStore::CloseKey(RegHandle key)
{
    if (IsRoot(key))
        return reg::Success;
    return Handles().remove(key) ? reg::Success : reg::InvalidHandle;
}

long RegistryStore::QueryInfoKey(RegHandle key, RegKeyInfo* info)
{
    return WithKey(key, reg::KeyQueryValue, Access::Read, [&](Node& n, bool&) -> long {
        *info = RegKeyInfo();
        info->subKeys = static_cast<int>(n.children.size());
        info->values = static_cast<int>(n.values.size());
        // Name lengths count UTF-16 units and value lengths count bytes with the closing NUL: a
        // value "ab" holding the text "hello" gives 2 and 6.
        for (const Node& c : n.children)
            info->maxSubKeyLength = std::max(info->maxSubKeyLength, static_cast<int>(c.name.size()));
        for (const Value& v : n.values) {
            info->maxValueNameLength = std::max(info->maxValueNameLength, static_cast<int>(v.name.size()));
            info->maxValueLength = std::max(info->maxValueLength, static_cast<int>(v.data.size()));
        }
        return reg::Success;
    });
}

// Values come in stored order; a caller counts up from 0 until NoMoreItems. Each call reads the
// file afresh, so a value deleted between two calls moves the later ones down by one. Outputs
// passed as null are skipped.
long RegistryStore::EnumValue(RegHandle key, int index, QString* name, quint32* type, QByteArray* data)
{
    return WithKey(key, reg::KeyQueryValue, Access::Read, [&](Node& n, bool&) -> long {
        if (index < 0 || index >= n.values.size())
            return reg::NoMoreItems;
        const Value& v = n.values.at(index);
        if (name)
            *name = v.name;
        if (type)
            *type = v.type;
        if (data)
            *data = v.data;
        return reg::Success;
    });
}

// Needs the right to enumerate subkeys, not the right to query values that EnumValue asks for. A
// caller that deletes subkeys while counting up would pass over the one that moves into the freed
// place.
long RegistryStore::EnumKey(RegHandle key, int index, QString* name)
{
    return WithKey(key, reg::KeyEnumerateSubKeys, Access::Read, [&](Node& n, bool&) -> long {
        if (index < 0 || index >= static_cast<int>(n.children.size()))
            return reg::NoMoreItems;
        *name = n.children[static_cast<size_t>(index)].name;
        return reg::Success;
    });
}

long RegistryStore::QueryValue(RegHandle key, const QString& name, quint32* type, QByteArray* data)
{
    return WithKey(key, reg::KeyQueryValue, Access::Read, [&](Node& n, bool&) -> long {
        // Letter case does not matter in the name. When there is no such value, the outputs are
        // left as they were.
        const Value* v = FindValue(n, name);
        if (!v)
            return reg::FileNotFound;
        if (type)
            *type = v->type;
        if (data)
            *data = v->data;
        return reg::Success;
    });
}

long RegistryStore::SetValue(RegHandle key, const QString& name, quint32 type, const QByteArray& data)
{
    return WithKey(key, reg::KeySetValue, Access::Write, [&](Node& n, bool& changed) -> long {
        // An existing value keeps its place and the spelling of its name: setting "PATH" over
        // "Path" changes only the type and the data.
        if (Value* v = FindValue(n, name)) {
            v->type = type;
            v->data = data;
        } else {
            n.values.append({name, type, data});
        }
        // Set even when the new data equal the old, so each successful call rewrites the file.
        changed = true;
        return reg::Success;
    });
}

long RegistryStore::DeleteValue(RegHandle key, const QString& name)
{
    return WithKey(key, reg::KeySetValue, Access::Write, [&](Node& n, bool& changed) -> long {
        for (int i = 0; i < n.values.size(); ++i) {
            if (SameName(n.values.at(i).name, name)) {
                // Returns straight after the removal, so the shifted list is not walked any
                // further. One removal is enough, as SetValue never adds a second value of the
                // same name.
                n.values.removeAt(i);
                changed = true;
                return reg::Success;
            }
        }
        return reg::FileNotFound;
    });
}

long RegistryStore::DeleteKey(RegHandle key, const QString& subKey)
{
    QStringList parts;
    // An empty path would mean the open key itself, which can be deleted only by name from a key
    // above it.
    if (subKey.isEmpty() || !SplitPath(subKey, &parts))
        return reg::InvalidParameter;
    // The 0 means that no right is asked of the handle; it only has to be open and its key still
    // there.
    return WithKey(key, 0, Access::Write, [&](Node& n, bool& changed) -> long {
        // For "A\B\C" this takes off C, and the remaining A\B leads to the parent whose list must
        // change.
        const QString last = parts.takeLast();
        Node* parent = Find(n, parts);
        Node* target = parent ? Child(*parent, last) : nullptr;
        if (!target)
            return reg::FileNotFound;
        // A key with subkeys is refused, so a branch has to be removed from its ends upwards. The
        // key's own values go with it.
        if (!target->children.empty())
            return reg::AccessDenied;
        // The children lie side by side in the vector, so the distance between the pointers is the
        // index to erase. Handles still open on the key stay in the table and answer KeyDeleted.
        parent->children.erase(parent->children.begin() + (target - parent->children.data()));
        changed = true;
        return reg::Success;
    });
}

RegistryStore& CurrentRegistryStore()
{
    // The real store is kept even while another replaces it, so passing nullptr to
    // SetRegistryStore brings it back. The replacement is held by pointer only and must outlive
    // its use.
    static RegistryStore real;
    return Override() ? *Override() : real;
}

void SetRegistryStore(RegistryStore* store) { Override() = store; }

}  // namespace platform::sys
