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
// otherwise the window is shown and the caller runs the event loop.
bool Start(int mainProgramWaitMs = kMainProgramWaitMs);
// The program entry: start-up, then the event loop until the window is unloaded.
int Main();

void SetADOProvider();
// Test-opens objects.tda: false, without a message, when it cannot be opened
// or the main program holds it.
bool OpenCatalogueConnection();
// Test-opens rkqbackup.tda, proving it is a catalogue: read-only, with the
// key, a quick check of its pages and the catalogue's tables present. On
// failure it shows the "Database Error" box, leaves the description in
// LastError() and returns false.
bool OpenBackupConnection();
// The description of the last failed test-open.
QString LastError();
// Closes and releases the test connection, ignoring errors.
void CloseTestConnection();

bool FileExists(const QString& path);
bool FolderExists(const QString& path);

// The database password, the setting the main program opens the database with.
QString DatabasePassword();
// A file of the program folder.
QString ProgramFile(const QString& name);

}  // namespace modBackup

}  // namespace RailkeepBackup
