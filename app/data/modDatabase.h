#pragma once

#include "platform/db/Connection.h"

#include <QString>

// The main program's one shared connection to objects.tda.
namespace modDatabase {

inline const QString kProvider40 = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
inline const QString kProvider35 = QStringLiteral("Microsoft.Jet.OLEDB.3.5");
inline const QString kProvider351 = QStringLiteral("Microsoft.Jet.OLEDB.3.51");

// Sets the provider name from the program's command line.
void SetADOProvider();
QString ProviderName();
// The provider a command line selects: 35 and 351 the older ones, anything else 4.0.
QString ProviderForCommandLine(const QString& commandLine);

// Creates the shared connection and opens it on the program folder's
// objects.tda with the configured password. On failure shows the
// "Database Error" box with the error's description and returns false; the
// shared connection then holds the closed connection object.
bool OpenPennetsConnection();

// The shared connection; nullptr until OpenPennetsConnection has created it.
platform::db::Connection* SharedConnection();
// Closes (when open) and releases the shared connection.
void ReleaseSharedConnection();

}  // namespace modDatabase
