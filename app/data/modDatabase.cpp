/*
 * Opens, lends and releases the one database connection the program shares. SetADOProvider has to
 * run before OpenPennetsConnection, which passes the stored provider name on to the connection.
 * Opening goes through checks on the configuration and the file, then the engine, then the table
 * list; a failure at any of these stages is raised as a ComError, so that a single handler closes
 * the connection and shows the message. Callers borrow the pointer from SharedConnection and must
 * not delete it.
 */
#include "data/modDatabase.h"

#include "platform/db/CatalogueSchema.h"

#include "platform/core/ComError.h"
#include "platform/core/Values.h"
#include "platform/sys/ExceptionTracer.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Prompt.h"

#include "platform/db/DatabaseFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <memory>

namespace modDatabase {

namespace {
// Empty until SetADOProvider has run.
QString g_provider;
// Owned here. Pointers handed out by SharedConnection dangle once this is reset or a further
// OpenPennetsConnection replaces the object.
std::unique_ptr<platform::db::Connection> g_connection;
}  // namespace

// The whole command line has to be one number: "35" selects 3.5 and "351" selects 3.51, while
// "40", or a number followed by other words, falls back to 4.0. Comparing doubles exactly works
// here because both whole numbers have an exact representation.
QString ProviderForCommandLine(const QString& commandLine)
{
    if (!platform::IsNumeric(commandLine))
        return kProvider40;
    const double value = commandLine.trimmed().toDouble();
    if (value == 35.0)
        return kProvider35;
    if (value == 351.0)
        return kProvider351;
    return kProvider40;
}

void SetADOProvider()
{
    platform::sys::trace::Enter(QStringLiteral("modDatabase"), QStringLiteral("SetADOProvider"));
    // Set first, so the default stands if reading the command line throws.
    g_provider = kProvider40;
    g_provider = ProviderForCommandLine(platform::sys::CommandLine());
}

QString ProviderName() { return g_provider; }

const QStringList& CatalogueTables() { return CatalogueSchema::RequiredTables(); }

namespace {

// Raises the program's own refusals with the engine's error number and source, so they take the
// same path to the error box as an error from the engine.
[[noreturn]] void Refuse(const QString& description)
{
    throw platform::ComError(platform::db::errors::kEngine, platform::db::kEngineSource, description);
}

// What the collector can do about a catalogue that is damaged or is no file:
// put back the last backup with the backup utility, which runs without the
// main program.
QString RestoreAdvice()
{
    return QStringLiteral("with the backup utility, '%1': choose Restore Data, pick the archive and press Start "
                          "Restore.")
        .arg(QDir::toNativeSeparators(QDir(platform::sys::ProgramFolder()).filePath(QStringLiteral("RailkeepBackup"))));
}

// The engine's words for a file whose pages are missing or broken.
const QString kMalformed = QStringLiteral("database disk image is malformed");

// The engine's description, and where it names neither the file nor a way
// out, the file and what can be done.
QString WithCause(const QString& description, const QString& database)
{
    // The whole text must match; any other description, including those from Refuse, is shown
    // unchanged.
    if (description != kMalformed)
        return description;
    return description +
           QStringLiteral("\r\n\r\nThe catalogue '%1' is damaged: part of it is missing or cannot be "
                          "read. Restore it from your latest backup ")
               .arg(QDir::toNativeSeparators(database)) +
           RestoreAdvice();
}

// Everything that can be told before the engine touches the file: the
// configuration and its password, the file itself and whether it can be
// written. Reads only.
QString CheckedPassword(const QString& database)
{
    // The configuration is checked before the database file, so with both at fault the message
    // names the configuration.
    const QString conf = QDir::toNativeSeparators(platform::sys::ProgramSettingsFile());
    if (!QFileInfo::exists(platform::sys::ProgramSettingsFile()))
        Refuse(QStringLiteral("The configuration file '%1' is missing, so the database password is not known. "
                              "Restore the file that came with Railkeep.")
                   .arg(conf));
    const QString password = platform::sys::ProgramSetting(QStringLiteral("Database/Password")).toString();
    if (password.isEmpty())
        Refuse(QStringLiteral("The configuration file '%1' gives no database password (the setting Password of "
                              "the section [Database]).")
                   .arg(conf));
    const QFileInfo file(database);
    // The single arg call fills both places marked %1. The advice is appended afterwards, so a
    // percent sign in its path is not taken for a marker.
    if (file.isDir())
        Refuse(QStringLiteral("Could not find file '%1'.\r\n\r\n'%1' is a folder, not the catalogue's file. Move or "
                              "rename that folder, then restore the catalogue from your latest backup ")
                   .arg(QDir::toNativeSeparators(database)) +
               RestoreAdvice());
    if (file.exists() && file.isFile() && file.size() == 0)
        Refuse(QStringLiteral("The database file '%1' is empty: it holds no catalogue. "
                              "Restore it from a backup.")
                   .arg(QDir::toNativeSeparators(file.absoluteFilePath())));
    // A file that does not exist passes all these checks and is left for Open to report.
    // WriteProblem returns the message to show, or an empty string when there is nothing to
    // report.
    if (file.exists()) {
        const QString problem = platform::db::WriteProblem(database);
        if (!problem.isEmpty())
            Refuse(problem);
    }
    return password;
}

}  // namespace

bool OpenPennetsConnection()
{
    platform::sys::trace::Enter(QStringLiteral("modDatabase"), QStringLiteral("OpenPennetsConnection"));
    const QString database = platform::sys::CatalogueFile();
    try {
        // Created before any check, so after a refusal SharedConnection returns a closed object
        // and not nullptr. An earlier connection object is destroyed here.
        g_connection = std::make_unique<platform::db::Connection>();
        g_connection->SetProvider(g_provider);
        const QString password = CheckedPassword(database);
        g_connection->SetProperty(platform::db::kPasswordProperty, password);
        // Replaces the one engine message that needs explaining. Both the rethrown error and the
        // one from Refuse leave this inner handler and reach the outer catch below.
        try {
            g_connection->Open(database, QString(), QString(), -1);
        } catch (const platform::ComError& e) {
            // The engine cannot tell a wrong key from a file that is no database.
            if (e.Description() != QLatin1String("file is encrypted or is not a database"))
                throw;
            Refuse(QStringLiteral("The database password in '%1' does not open '%2': the password is wrong, or the "
                                  "file is damaged or not a Railkeep database.")
                       .arg(QDir::toNativeSeparators(platform::sys::ProgramSettingsFile()),
                            QDir::toNativeSeparators(database)));
        }
        const QStringList missing = CatalogueSchema::MissingTables(*g_connection);
        if (!missing.isEmpty()) {
            g_connection->Close();
            // One missing table gives "the table Artists", two give "the tables Artists, Items".
            Refuse(QStringLiteral("The database file '%1' is not a Railkeep catalogue: it lacks the table%2 %3. "
                                  "Restore it from a backup.")
                       .arg(QDir::toNativeSeparators(database), missing.size() == 1 ? QString() : QStringLiteral("s"),
                            missing.join(QStringLiteral(", "))));
        }
        // Runs only once the required tables are known to be there. A ComError from it also closes
        // the connection and makes the opening fail.
        CatalogueSchema::BringViewsUpToDate(*g_connection);
        return true;
    } catch (const platform::ComError& e) {
        // Closes the connection but keeps the object. Only ComError is handled; other exceptions
        // pass on to the caller.
        if (g_connection && g_connection->IsOpen())
            g_connection->Close();
        platform::ui::ShowSystemBox(platform::ui::PromptIcon::Critical, QStringLiteral("Database Error"),
                                    WithCause(e.Description(), database));
        return false;
    }
}

platform::db::Connection* SharedConnection() { return g_connection.get(); }

// Can be called when nothing was opened, after a failed opening, or twice.
void ReleaseSharedConnection()
{
    if (g_connection && g_connection->IsOpen())
        g_connection->Close();
    g_connection.reset();
}

}  // namespace modDatabase
