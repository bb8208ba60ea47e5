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
