/*
 * Sets up the application, a private folder and the catalogue in the order they depend on one
 * another. The members are built first, so the folder stands before the constructor's body opens
 * the shared connection that Catalogue() hands out.
 */
#include "OpenCatalogueBench.h"

#include "data/modDatabase.h"
#include "platform/core/ComError.h"
#include "platform/ui/Conventions.h"
#include "shell/ShellWindowLink.h"

#include <algorithm>

OpenCatalogueBench::OpenCatalogueBench(int& argc, char** argv, int defaultSize)
    : m_app(argc, argv), m_args(benchsupport::ReadArguments(QCoreApplication::arguments(), defaultSize))
{
    // The program's windows behave as in the program, whose main installs the same.
    platform::ui::InstallControlConventions();
    InstallShellWindowLink();
    try {
        modDatabase::SetADOProvider();
        if (!modDatabase::OpenPennetsConnection())
            benchsupport::Fail(QStringLiteral("the catalogue could not be opened"));
    } catch (const platform::ComError& e) {
        benchsupport::Fail(e.Description());
    }
}

// The body runs before the members are destroyed, so the connection is released while the folder
// and the application object still exist.
OpenCatalogueBench::~OpenCatalogueBench() { modDatabase::ReleaseSharedConnection(); }

int OpenCatalogueBench::Count() const { return std::max(100, m_args.sizes.first()); }

platform::db::Connection& OpenCatalogueBench::Catalogue() const { return *modDatabase::SharedConnection(); }
