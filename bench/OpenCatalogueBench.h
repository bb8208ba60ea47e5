#pragma once

// A benchmark of the program's windows: the application as the program
// starts it (its control conventions, the shell's link to the main window),
// a private program folder, and its catalogue open on the shared connection
// until the end.
//
//   int main(int argc, char** argv)
//   {
//       OpenCatalogueBench bench(argc, argv, 100000);
//       platform::db::Connection& cn = bench.Catalogue();
//       ... bench.Count() items, bench.Args().runs runs ...
//   }
#include "support/BenchSupport.h"

#include <QApplication>

namespace platform::db {
class Connection;
}

class OpenCatalogueBench {
public:
    // `defaultSize`: the item count when the arguments name none. A
    // catalogue that cannot be opened ends the benchmark.
    OpenCatalogueBench(int& argc, char** argv, int defaultSize);
    ~OpenCatalogueBench();
    OpenCatalogueBench(const OpenCatalogueBench&) = delete;
    OpenCatalogueBench& operator=(const OpenCatalogueBench&) = delete;

    const benchsupport::Arguments& Args() const { return m_args; }
    // The item count asked for, a hundred at the least.
    int Count() const;
    const benchsupport::BenchProgramFolder& Folder() const { return m_folder; }
    platform::db::Connection& Catalogue() const;

private:
    // Before the application object.
    struct Environment {
        Environment() { benchsupport::PrepareEnvironment(); }
    } m_environment;
    QApplication m_app;
    benchsupport::Arguments m_args;
    benchsupport::BenchProgramFolder m_folder;
};
