// Makes the program folder's database file from the creation script, keyed
// with the password of the program folder's configuration file.
//   RkMakeDatabase <script.sql> <Railkeep.conf> <objects.tda>
#include "platform/core/ComError.h"
#include "platform/db/CatalogueSchema.h"
#include "platform/db/DatabaseFile.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WriteLimit.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// Builds the database under a temporary name beside the target and moves it into place once
// creation has succeeded, so a failed creation leaves an existing target as it was. Exit code 2
// means a wrong argument count, 1 a failed step and 0 success.
int main(int argc, char** argv)
{
    platform::sys::LetWritesPastTheFileSizeLimitFail();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: RkMakeDatabase <script.sql> <Railkeep.conf> <objects.tda>\n");
        return 2;
    }
    QFile script(args[1]);
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString password = platform::sys::ReadSettingWhole(args[2], QStringLiteral("Database/Password"));
    if (password.isEmpty()) {
        std::fprintf(stderr, "%s sets no Database/Password\n", qPrintable(args[2]));
        return 1;
    }
    const QString target = args[3];
    const QString temporary = target + QStringLiteral(".new");
    // Clears what an interrupted run may have left, so that creation starts without a file; a
    // missing one is the normal case, so the result is ignored.
    QFile::remove(temporary);
    try {
        platform::db::CreateDatabaseFile(temporary, password,
                                         QString::fromUtf8(script.readAll()) + CatalogueSchema::ViewScript());
    } catch (const platform::ComError& e) {
        std::fprintf(stderr, "cannot make the database: %s\n", qPrintable(e.Description()));
        return 1;
    }
    // QFile::rename refuses to replace an existing file, so the old target has to go first.
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}
