#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

// Registry reading for the web page control, and the control's own settings.
namespace modIEAPIs {

// The text of a string value (type RegSz) under `root`\`subKey`, or an empty
// variant when the key or value is missing or of another type. The key is
// opened and closed again for every call.
QVariant GetRegistryString(quint32 root, const QString& subKey, const QString& valueName);

// The browser's typed-address history (values "url0", "url1", ...); read only.
inline constexpr const char* kTypedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
// The history in its order: "url0" when present, then "url1", "url2"... up
// to the first one missing (a value of another type counts as missing).
QStringList TypedUrlHistory();

// The pages the browser goes to for Home and Search; kept for the current
// user, with defaults when never set.
QString HomePage();
QString SearchPage();
// Stores both pages; false when the registry could not be written.
bool SetBrowserPages(const QString& homePage, const QString& searchPage);

}  // namespace modIEAPIs
