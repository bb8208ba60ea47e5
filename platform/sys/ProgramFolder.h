#pragma once

#include <QString>
#include <QVariant>

namespace platform::sys {

// The folder that holds the programs, the libraries, the data files and the
// database: the folder of the running program unless a test points elsewhere
// (SetProgramFolder, or the environment variable RAILKEEP_PROGRAM_FOLDER).
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// A file name inside the program folder.
QString ProgramFile(const QString& name);

// The file whose presence marks a program folder as portable: such a folder
// keeps the catalogue, its working copies, the machine-wide settings and the
// exceptions log in itself, as when it runs from a removable disk.
inline constexpr const char* kPortableMarker = "portable";
bool IsPortableFolder(const QString& programFolder);

// The folder of the collector's catalogue, its safety copies, the backup's
// working files and the programs' locks: the program folder when it is
// portable, otherwise $XDG_DATA_HOME/Railkeep (~/.local/share/Railkeep).
// Every program and library of the system finds the catalogue through it.
QString DataFolderOf(const QString& programFolder);
QString DataFolder();
// A file name inside the data folder.
QString DataFile(const QString& name);
// The catalogue, objects.tda in the data folder.
QString CatalogueFile();
// Makes the data folder when it is missing and keeps it readable by the
// collector alone (0700); false when it cannot be made.
bool EnsureDataFolder();
// Makes `folder` (and what it lacks above it) and gives it and every folder
// from `top` down to it to the collector alone (0700), whatever the umask:
// the data, settings and state folders hold the catalogue, its settings and
// its log. True when it is there and private.
bool MakePrivateFolder(const QString& folder, const QString& top);
// Gives a file the program made to the collector alone (0600), whatever the
// umask: the locks, the backup's working copies, the exceptions log.
bool MakePrivateFile(const QString& file);

// The folder of the machine-wide settings the programs write at their start
// (the program's registry key): the program folder's Registry/ when it is
// portable, otherwise $XDG_CONFIG_HOME/Railkeep/Registry.
QString MachineSettingsFolder();

// The folder of the exceptions log: the program folder when it is portable,
// otherwise $XDG_STATE_HOME/Railkeep (~/.local/state/Railkeep), made when
// missing.
QString LogFolder();

// The program folder's configuration file, shared by every program of the system.
QString ProgramSettingsFile();

// A setting of the program folder's configuration file (Railkeep.conf), e.g.
// "Database/Password": the text after "=" taken whole (commas and semicolons
// included), or `fallback` when the file or the key is missing.
QVariant ProgramSetting(const QString& key, const QVariant& fallback = QVariant());

// A "Section/Key" value of an INI-style file, read whole: everything after the
// first "=" but the surrounding blanks; a value in double quotes loses them
// (with \" and \\ inside). Lines starting with ";" or "#" are comments.
// Empty when the file or the key is missing (`found` tells them apart).
QString ReadSettingWhole(const QString& file, const QString& key, bool* found = nullptr);

}  // namespace platform::sys

namespace platform::sys {

// The program's whole argument text (the arguments after the program's own
// name, joined by single spaces); tests may set it.
QString CommandLine();
void SetCommandLineForTesting(const QString& commandLine);
void ClearCommandLineForTesting();

}  // namespace platform::sys
