#pragma once

#include <QString>
#include <memory>

namespace platform::db {
class Connection;
}

namespace RailkeepBackup {

// The program's start-up, its test connection and its file helpers.
namespace modBackup {

// True when objects.tda is present and opens; Backup is offered only then.
extern bool gblnDatabaseOK;
// The provider of the test connection, chosen by the command line.
extern QString gstrProvider;
// The one test connection; each test-open makes a new one, its user closes it.
extern std::unique_ptr<platform::db::Connection> gcnnTest;

// How long start-up waits for the main program to let go of the catalogue
// (it ends right after starting this program).
constexpr int kMainProgramWaitMs = 5000;

// Start-up: false when another copy runs (the program ends at once);
// otherwise the window is shown and the caller runs the event loop. While
// the main program still holds the catalogue, start-up waits for it (up to
// `mainProgramWaitMs`) from the event loop, and shows the window then.
bool Start(int mainProgramWaitMs = kMainProgramWaitMs);
// The program entry: start-up, then the event loop until the window is unloaded.
int Main();

void SetADOProvider();
// Test-opens objects.tda: false, without a message, when it cannot be opened,
// the main program holds it or another program holds the file; it waits for
// neither.
bool OpenCatalogueConnection();
// Test-opens the working copy at `path` on a connection of the calling
// thread, proving it is a catalogue (ProveCatalogue); then closes it. On
// failure it gives the description in `description` and returns false; the
// caller shows it in the "Database Error" box.
bool OpenBackupConnection(const QString& path, const QString& password, QString* description);
// Proves that the file at `path` is a whole Railkeep catalogue, without
// changing it: not empty, opened read-only with the key, its pages checked
// and the catalogue's tables present. The backup proves objects.tda so before
// it writes anything, as the restore proves an archive's working copy.
// Raises platform::ComError with the reason when it is not.
void ProveCatalogue(const QString& path, const QString& password);
// ProveCatalogue, giving the connection it proved the file on, open: the
// catalogue's key is derived once for the proof and the work that follows.
std::unique_ptr<platform::db::Connection> OpenProvedCatalogue(const QString& path, const QString& password);
// Closes and releases the test connection, ignoring errors.
void CloseTestConnection();

bool FileExists(const QString& path);
bool FolderExists(const QString& path);

// The database password, the setting the main program opens the database
// with. When it cannot be had (the configuration file is missing, or gives no
// password), `problem` gets the reason, naming the file; otherwise it is emptied.
QString DatabasePassword(QString* problem = nullptr);
// A file of the program folder.
QString ProgramFile(const QString& name);

}  // namespace modBackup

}  // namespace RailkeepBackup
