#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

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

// The tables the program reads and writes: a file that lacks one is no catalogue.
const QStringList& CatalogueTables();

// Creates the shared connection and opens it on the program folder's
// objects.tda with the configured password, after proving that the
// configuration gives a password, that the file and its folder can be written
// and that the file holds the catalogue's tables; nothing is created or written
// on the way. On failure shows the
// "Database Error" box with the error's description and returns false; the
// shared connection then holds the closed connection object.
bool OpenPennetsConnection();

// The shared connection; nullptr until OpenPennetsConnection has created it.
platform::db::Connection* SharedConnection();
// Closes (when open) and releases the shared connection.
void ReleaseSharedConnection();

}  // namespace modDatabase
