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

// A setting of the program folder's configuration file (Railkeep.conf), shared
// by every program of the system, e.g. "Database/Password".
QVariant ProgramSetting(const QString& key, const QVariant& fallback = QVariant());

}  // namespace platform::sys

namespace platform::sys {

// The program's whole argument text (the arguments after the program's own
// name, joined by single spaces); tests may set it.
QString CommandLine();
void SetCommandLineForTesting(const QString& commandLine);
void ClearCommandLineForTesting();

}  // namespace platform::sys
