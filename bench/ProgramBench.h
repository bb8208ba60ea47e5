#pragma once

// What the benchmarks that time the started program share: its windows set
// up as its main sets them up, a collection added to the catalogue before it
// starts, the start itself and the collections browser.
//
//     benchsupport::PrepareEnvironment();
//     QApplication app(argc, argv);
//     benchsupport::InstallProgramConventions();
//     benchsupport::BenchProgramFolder folder;
//     ... benchsupport::AddInventory(*cn, name, 25, false) ...
//     frmMain& main = benchsupport::StartProgram();

#include "platform/db/Connection.h"

#include <QString>

class frmMain;

namespace benchsupport {

// The program's windows behave as in the program, whose main installs the same.
void InstallProgramConventions();

// Adds an inventory with the shipped settings and captions, pages of
// `pageSize` items, a picture with each item when `thumbnails`; its ID.
qint64 AddInventory(platform::db::Connection& cn, const QString& name, int pageSize, bool thumbnails);

// Runs statements that make a benchmark's rows; a failure ends the benchmark.
void RunStatements(platform::db::Connection& cn, const QString& sql);

// Starts the program on the benchmark's program folder as its main does,
// the memory the catalogue's making freed given back first and the peak
// started anew; its main window, shown.
frmMain& StartProgram();

// Shows the collections browser, as the Inventory button does.
void ShowInventories(frmMain& main);

}  // namespace benchsupport
