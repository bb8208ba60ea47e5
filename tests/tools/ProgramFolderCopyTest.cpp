// A program folder copied elsewhere stands on its own: started there, the
// program prints with the copy's report library, loads no library of another
// folder, and leaves registrations that name no other folder.
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/RegistryStore.h"
#include "platform/sys/SingleInstance.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace platform::sys;

// The driver that runs the program of a copied folder (PrintFromItsFolder.cpp).
const QString kDriver = QStringLiteral("RkPrintFromItsFolder");

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(-1);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

// A program folder copied whole to `to`, with the driver beside its programs
// and the fresh catalogue in it: a portable folder, which keeps its own.
void CopyProgramFolder(const QString& from, const QString& to)
{
    int rc = 0;
    const QString said = RunTool(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}, &rc);
    ASSERT_EQ(rc, 0) << said.toStdString();
    QFile marker(QDir(to).filePath(QString::fromLatin1(kPortableMarker)));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QFile::remove(QDir(to).filePath(QStringLiteral("objects.tda")));
    ASSERT_TRUE(QFile::copy(testsupport::FreshCatalogue(), QDir(to).filePath(QStringLiteral("objects.tda"))));
    QFile::remove(SingleInstance::LockPath(QStringLiteral("RailkeepApp"), to));
    const QString driver = QDir(to).filePath(kDriver);
    if (!QFile::exists(driver)) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(RAILKEEP_BINARY_DIR "/tests/") + kDriver, driver));
    }
}

// Points this process's registry at a program folder's own while it lives.
class FolderRegistry {
public:
    explicit FolderRegistry(const QString& folder)
    {
        qputenv(kRegistryFolderVariable, QDir(folder).filePath(QStringLiteral("Registry")).toLocal8Bit());
    }
    ~FolderRegistry() { qunsetenv(kRegistryFolderVariable); }
    FolderRegistry(const FolderRegistry&) = delete;
    FolderRegistry& operator=(const FolderRegistry&) = delete;
};

// The library each class of a program folder's registry names, by class.
QMap<QString, QString> Registrations(const QString& folder)
{
    FolderRegistry in(folder);
    RegistryStore& store = CurrentRegistryStore();
    QMap<QString, QString> libraries;
    RegHandle classes = 0;
    if (store.OpenKey(reg::HKEY_CLASSES_ROOT, QStringLiteral("CLSID"), reg::KeyEnumerateSubKeys, &classes) != 0)
        return libraries;
    QString id;
    for (int i = 0; store.EnumKey(classes, i, &id) == 0; ++i) {
        RegHandle server = 0;
        QByteArray data;
        quint32 type = 0;
        if (store.OpenKey(classes, id + QStringLiteral("\\InprocServer32"), reg::KeyQueryValue, &server) == 0) {
            store.QueryValue(server, QString(), &type, &data);
            store.CloseKey(server);
        }
        libraries.insert(id, RegistryStore::StringFromData(data));
    }
    store.CloseKey(classes);
    return libraries;
}

// As a former build wrote them: every registration names its library by the
// full path of the folder's file.
void RegisterByFullPaths(const QString& folder)
{
    const QMap<QString, QString> libraries = Registrations(folder);
    FolderRegistry in(folder);
    RegistryStore& store = CurrentRegistryStore();
    for (auto it = libraries.cbegin(); it != libraries.cend(); ++it) {
        RegHandle server = 0;
        ASSERT_EQ(store.OpenKey(reg::HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + it.key() + "\\InprocServer32",
                                reg::KeySetValue, &server),
                  0);
        const QString full = QDir(folder).filePath(QFileInfo(it.value()).fileName());
        EXPECT_EQ(store.SetValue(server, QString(), reg::RegSz, RegistryStore::StringData(full)), 0);
        store.CloseKey(server);
    }
}

// How the copy's program is started: directly, or in a mount namespace of its
// own in which `hidden` is covered by an empty folder.
struct Start {
    QString program;
    QStringList arguments;
};

// A mount namespace whose folders can be covered, when the system grants one:
// the superuser's, or one inside a user namespace.
std::optional<QStringList> HidingCommand()
{
    for (const QStringList& unshare : {QStringList{QStringLiteral("-m")}, QStringList{QStringLiteral("-rm")}}) {
        int rc = 0;
        RunTool(QStringLiteral("unshare"),
                unshare + QStringList{QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                                      QStringLiteral("-c"), QStringLiteral("mount -t tmpfs none /mnt")},
                &rc);
        if (rc == 0)
            return unshare;
    }
    return std::nullopt;
}

Start StartHiding(const QString& program, const QString& hidden)
{
    const std::optional<QStringList> unshare = HidingCommand();
    if (!unshare) {
        std::fprintf(stderr, "No mount namespace is granted here: %s stays in reach; the loaded libraries tell.\n",
                     qPrintable(hidden));
        return {program, {}};
    }
    return {QStringLiteral("unshare"),
            *unshare + QStringList{QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                                   QStringLiteral("-c"), QStringLiteral("mount -t tmpfs none \"$1\" && exec \"$2\""),
                                   QStringLiteral("sh"), hidden, program}};
}

struct Outcome {
    int exitCode = -1;
    QString said;
};

Outcome RunCopy(const Start& start, const QString& pdf, const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The copy finds its folder and its registry by itself.
    env.remove(QStringLiteral("RAILKEEP_PROGRAM_FOLDER"));
    env.remove(QString::fromLatin1(kRegistryFolderVariable));
    for (const char* place : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const QString folder = home.filePath(QLatin1String(place));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QLatin1String(place), folder);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RAILKEEP_PRINT_TO"), pdf);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(start.program, start.arguments);
    process.waitForFinished(-1);
    Outcome outcome;
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.said = QString::fromLocal8Bit(process.readAllStandardOutput());
    return outcome;
}

struct Case {
    const char* id;
    // Lays out the copy at `copy` inside `work`; answers the folder the copy
    // was made from and how the copy's program starts.
    std::function<void(const QString& work, const QString& copy, QString* origin, Start* start)> layOut;
};

const Case kCases[] = {
    // The built folder copied, the original out of reach.
    {"OfTheBuiltFolderWithTheOriginalOutOfReach",
     [](const QString&, const QString& copy, QString* origin, Start* start) {
         *origin = testsupport::BuiltProgramFolder();
         CopyProgramFolder(*origin, copy);
         *start = StartHiding(QDir(copy).filePath(kDriver), *origin);
     }},
    // A copy of a copy whose registrations an earlier build wrote by full
    // paths, the first copy removed.
    {"OfACopyRegisteredByFullPathsWithTheFirstCopyRemoved",
     [](const QString& work, const QString& copy, QString* origin, Start* start) {
         *origin = QDir(work).filePath(QStringLiteral("first/Railkeep"));
         QDir().mkpath(QFileInfo(*origin).absolutePath());
         CopyProgramFolder(testsupport::BuiltProgramFolder(), *origin);
         RegisterByFullPaths(*origin);
         CopyProgramFolder(*origin, copy);
         ASSERT_TRUE(QDir(QFileInfo(*origin).absolutePath()).removeRecursively());
         *start = {QDir(copy).filePath(kDriver), {}};
     }},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.id; }

class ProgramFolderCopy : public ::testing::TestWithParam<Case> { };

TEST_P(ProgramFolderCopy, PrintsWithItsOwnLibrariesAndRegistersNoOtherFolder)
{
    const Case& c = GetParam();
    QTemporaryDir work, home;
    const QString copy = QDir(work.path()).filePath(QStringLiteral("second/Railkeep"));
    QDir().mkpath(QFileInfo(copy).absolutePath());
    QString origin;
    Start start;
    c.layOut(work.path(), copy, &origin, &start);
    if (HasFatalFailure())
        return;
    const QString pdf = QDir(work.path()).filePath(QStringLiteral("library.pdf"));

    const Outcome run = RunCopy(start, pdf, home);
    EXPECT_EQ(run.exitCode, 0) << run.said.toStdString();
    const QStringList said = run.said.split(QLatin1Char('\n'));
    ASSERT_TRUE(said.contains(QStringLiteral("printed"))) << run.said.toStdString();
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Library"))) << text.toStdString();

    // Every library the copy loaded of the program's own is the copy's.
    const QString copyFolder = QFileInfo(copy).canonicalFilePath();
    int own = 0;
    for (const QString& line : said) {
        if (!line.startsWith(QStringLiteral("loaded ")))
            continue;
        const QFileInfo file(line.mid(7));
        EXPECT_FALSE(file.absoluteFilePath().startsWith(origin + QLatin1Char('/'))) << line.toStdString();
        if (QFile::exists(QDir(copy).filePath(file.fileName()))) {
            EXPECT_EQ(QFileInfo(file.absolutePath()).canonicalFilePath(), copyFolder) << line.toStdString();
            ++own;
        }
    }
    EXPECT_GT(own, 0) << run.said.toStdString();
    EXPECT_TRUE(run.said.contains(QStringLiteral("/libRailkeepReportorium.so"))) << run.said.toStdString();

    // After the start every registration names a library of the copy by its name.
    const QMap<QString, QString> registrations = Registrations(copy);
    EXPECT_FALSE(registrations.isEmpty());
    for (auto it = registrations.cbegin(); it != registrations.cend(); ++it) {
        EXPECT_FALSE(it.value().contains(QLatin1Char('/')))
            << it.key().toStdString() << " " << it.value().toStdString();
        EXPECT_TRUE(QFileInfo(QDir(copy).filePath(it.value())).isFile()) << it.value().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, ProgramFolderCopy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.id); });

}  // namespace
