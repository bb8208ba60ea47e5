// Backup-with-files benchmark: a catalogue whose items link 1,000
// photographs of 3 MB each, backed up with "Include photographs, clips and
// documents" by RailkeepBackup started as a whole process (its window driven
// by BackupDriver, loaded into it), from its start until it has ended, against
// what a collector would do by hand: `zip -0` of the same photographs and the
// catalogue, a whole process too. Photographs do not compress, so both store
// them. Peak memory: the started backup program's own, at its end.
//   make bench     (or build/bench/BackupFilesBenchmark [photographs] [--runs N])
#include "platform/db/Connection.h"
#include "platform/sys/ProgramFolder.h"
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr qint64 kPhotographBytes = 3 << 20;

// A photograph's worth of bytes that no compressor shrinks, as a JPEG's.
void WritePhotograph(const QString& path, quint32 seed)
{
    QByteArray data(kPhotographBytes, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        benchsupport::Fail(QStringLiteral("%1 could not be written").arg(path));
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QCoreApplication app(argc, argv);
    const benchsupport::Arguments args = benchsupport::ReadArguments(app.arguments(), 1000);
    const int count = args.sizes.first();

    QTemporaryDir dir;
    // The backup's remembered choice: the files go into the archive.
    const QString password = benchsupport::MakePortableFolder(dir.path());
    {
        QSettings choices(dir.filePath(QStringLiteral("RailkeepBackup.conf")), QSettings::IniFormat);
        choices.setValue(QStringLiteral("Backup/IncludeFiles"), true);
    }
    const QString catalogue = dir.filePath(QStringLiteral("objects.tda"));
    const QString photographs = dir.filePath(QStringLiteral("Pictures"));
    QDir().mkpath(photographs);
    QByteArray zipList = "objects.tda\n";
    {
        auto cn = platform::db::OpenDatabaseFile(catalogue, password);
        platform::db::Transaction t(*cn);
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
            WritePhotograph(QDir(photographs).filePath(name), quint32(i));
            zipList += "Pictures/" + name.toUtf8() + '\n';
            cn->Execute(QStringLiteral("INSERT INTO Items (CollectionID, Title) VALUES (2, ?)"),
                        {QStringLiteral("Item %1").arg(i)});
            cn->Execute(QStringLiteral("INSERT INTO Photographs (PennetID, Title, Path, DefaultPhoto) VALUES "
                                       "((SELECT Max(ID) FROM Items), ?, ?, -1)"),
                        {name, QDir(photographs).filePath(name)});
        }
        t.Commit();
    }
    std::printf("catalogue with %d photographs of %.1f MB each\n", count, kPhotographBytes / 1e6);

    const QString program = QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepBackup");
    const QString archive = dir.filePath(QStringLiteral("whole.rkb"));
    const QString zipped = dir.filePath(QStringLiteral("bare.zip"));
    const QByteArrayList env{"RAILKEEP_PROGRAM_FOLDER=" + QFile::encodeName(dir.path()),
                             "RAILKEEP_BENCH_ARCHIVE=" + QFile::encodeName(archive),
                             QByteArray("LD_PRELOAD=") + RAILKEEP_BACKUP_DRIVER};
    QList<double> peaks;
    auto runProgram = [&] {
        peaks.append(benchsupport::RunWhole(program, {}, env));
        if (!QFileInfo(archive).isFile())
            benchsupport::Fail(QStringLiteral("RailkeepBackup ended without writing %1").arg(archive));
    };
    // The names come on zip's input, as a list too long for a command line would.
    auto runBare = [&] {
        benchsupport::RunWhole(QStringLiteral("zip"),
                               {QStringLiteral("-q"), QStringLiteral("-0"), zipped, QStringLiteral("-@")}, {},
                               dir.path(), zipList);
    };
    auto clear = [&] {
        QFile::remove(archive);
        QFile::remove(zipped);
    };
    // Once each untimed: the photographs are then read from memory on both sides.
    runProgram();
    const double archiveMB = QFileInfo(archive).size() / 1e6;
    clear();
    runBare();
    clear();
    peaks.clear();
    benchsupport::Row row{QString(), {}, {}};
    benchsupport::Compare(row, args.runs, runProgram, runBare, clear);
    clear();
    const QString photos = QLocale(QLocale::English).toString(count);
    row.step = QStringLiteral("RailkeepBackup started as a whole process, backing up a catalogue with %1 "
                              "photographs of 3 MB (%2 MB archive) until it ends, against zip -0 of the same files "
                              "and the catalogue")
                   .arg(photos)
                   .arg(archiveMB, 0, 'f', 0);
    benchsupport::PrintTable(QStringLiteral("Backup with photographs, %1 photographs (%2 cores; %3 alternating runs "
                                            "of each side)")
                                 .arg(photos)
                                 .arg(benchsupport::CoreCount())
                                 .arg(args.runs),
                             {row});
    benchsupport::PrintFigure(QStringLiteral("peak memory"),
                              QStringLiteral("the started backup program with photographs (median)"),
                              QStringLiteral("%1 MiB").arg(benchsupport::Summarise(peaks).median, 0, 'f', 0));
    return 0;
}
