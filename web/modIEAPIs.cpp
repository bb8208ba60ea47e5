/*
 * Reads string values from the registry and keeps the browser's Home and Search pages there. Reads
 * go through GetRegistryString, which opens and closes the key itself and answers an empty variant
 * on failure; callers turn that into an empty string, so missing and empty look alike to them.
 * SetBrowserPages writes the same two values that HomePage and SearchPage read.
 */
#include "web/modIEAPIs.h"

#include "platform/sys/RegistryStore.h"

using namespace platform::sys;

namespace modIEAPIs {

namespace {

const QString kSettingsKey = QStringLiteral("Software\\Railkeep\\Web");
const QString kHomeValue = QStringLiteral("Start Page");
const QString kSearchValue = QStringLiteral("Search Page");
const QString kDefaultHome = QStringLiteral("about:blank");
const QString kDefaultSearch = QStringLiteral("https://duckduckgo.com/");

// A value of spaces alone counts as never set, but any other text is returned untrimmed.
QString SettingOr(const QString& valueName, const QString& fallback)
{
    const QString text = GetRegistryString(reg::HKEY_CURRENT_USER, kSettingsKey, valueName).toString();
    return text.trimmed().isEmpty() ? fallback : text;
}

}  // namespace

QVariant GetRegistryString(quint32 root, const QString& subKey, const QString& valueName)
{
    RegistryStore& store = CurrentRegistryStore();
    RegHandle key = 0;
    // A key that cannot be opened makes the queries below fail: the result stays empty.
    store.OpenKey(root, subKey, reg::KeyQueryValue, &key);
    QVariant result;
    quint32 type = reg::RegNone;
    QByteArray data;
    if (key != 0 && store.QueryValue(key, valueName, &type, &data) == reg::Success && type == reg::RegSz) {
        const QString text = RegistryStore::StringFromData(data);
        // The text ends at its first NUL, so a terminator stored with the data does not reach the
        // caller.
        const qsizetype nul = text.indexOf(QChar(0));
        result = nul < 0 ? text : text.left(nul);
    }
    if (key != 0)
        store.CloseKey(key);
    return result;
}

QStringList TypedUrlHistory()
{
    QStringList history;
    // The counter is a 16-bit number in the history's format: it ends there.
    // A value that cannot be read reads as missing, which ends the history.
    for (int n = 0; n <= 32767; ++n) {
        const QString text = GetRegistryString(reg::HKEY_CURRENT_USER, QString::fromLatin1(kTypedUrlsKey),
                                               QStringLiteral("url") + QString::number(n))
                                 .toString();
        // Only "url0" may be missing without ending the list: with url1 and url2 present and url0
        // and url3 missing, the result has two entries.
        if (!text.isEmpty())
            history << text;
        else if (n >= 1)
            break;
    }
    return history;
}

QString HomePage() { return SettingOr(kHomeValue, kDefaultHome); }

QString SearchPage() { return SettingOr(kSearchValue, kDefaultSearch); }

bool SetBrowserPages(const QString& homePage, const QString& searchPage)
{
    RegistryStore& store = CurrentRegistryStore();
    RegHandle key = 0;
    quint32 disposition = 0;
    if (store.CreateKey(reg::HKEY_CURRENT_USER, kSettingsKey, reg::KeySetValue, &key, &disposition) != reg::Success)
        return false;
    // The second value is written only if the first succeeded, so false can be returned with the
    // home page already stored. The key is closed either way.
    const bool ok =
        store.SetValue(key, kHomeValue, reg::RegSz, RegistryStore::StringData(homePage)) == reg::Success &&
        store.SetValue(key, kSearchValue, reg::RegSz, RegistryStore::StringData(searchPage)) == reg::Success;
    store.CloseKey(key);
    return ok;
}

}  // namespace modIEAPIs
