#pragma once

// Runs a Python script of the system's own Python, whose openpyxl and odfpy
// (python3-openpyxl, python3-odf) make and read spreadsheets as programs
// nobody here wrote do. The script gets `args` as sys.argv[1:].
//
//   const auto [code, out] = testsupport::RunPython(script, {path});

#include "support/RunTool.h"

#include <QString>
#include <QStringList>

namespace testsupport {

inline std::pair<int, QString> RunPython(const QString& script, const QStringList& args)
{
    QStringList all{QStringLiteral("-c"), script};
    all += args;
    const ToolRun run = SpawnTool(QStringLiteral("/usr/bin/python3"), all);
    return {run.code, QString::fromUtf8(run.output)};
}

}  // namespace testsupport
