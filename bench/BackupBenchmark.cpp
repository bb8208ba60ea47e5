// Backup benchmark: a catalogue of 100,000 items backed up, against the bare
// steps of the same work in the same run: the catalogue's pages checked
// (quick_check, as the backup proves the catalogue before it writes), the
// engine's export into a new file and `zip -0` of that file (the archive
// stores the encrypted copy as it is, and so does zip -0). Timed two ways:
// - as the collector waits for it: RailkeepBackup started as a whole process
//   (its window driven by BackupDriver, loaded into it), from its start until
//   it has ended after the backup, against the stock sqlcipher tool's check
//   and export and zip -0, each a whole process too; the started program's peak memory
//   is its own, at its end;
// - inside this process, through the backup program's window, against the
//   check and export on a connection of this process and zip -0.
//   make bench            (or build/bench/BackupBenchmark [item count] [--runs N])
#include "backup/frmMain.h"
#include "backup/modBackup.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Prompt.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

class AnswerYes : public platform::ui::Prompter {
public:
    QString Ask(const platform::ui::PromptRequest& r) override
    {
        return r.buttons.contains(QStringLiteral("Yes")) ? QStringLiteral("Yes") : QStringLiteral("OK");
    }
};

class Pick : public platform::ui::Chooser {
public:
    QString path;
    QString ChooseFile(const platform::ui::FileChoice&) override { return path; }
    std::optional<QColor> ChooseColour(const QColor&, const QString&) override { return std::nullopt; }
};

// SQL text: a single quote is written twice.
QString Quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PrepareEnvironment();
    QApplication app(argc, argv);
    // The program's windows behave as in the program, whose main installs the same.
    platform::ui::InstallControlConventions();
    const benchsupport::Arguments args = benchsupport::ReadArguments(app.arguments(), 100000);
    const int count = args.sizes.first();

    QTemporaryDir dir;
    const QString password = benchsupport::MakePortableFolder(dir.path());
    platform::sys::SetProgramFolder(dir.path());
    const QString catalogue = dir.filePath(QStringLiteral("objects.tda"));

    {
        auto cn = platform::db::OpenDatabaseFile(catalogue, password);
        platform::db::Transaction t(*cn);
        for (int i = 0; i < count; ++i)
            cn->Execute(
                QStringLiteral(
                    "INSERT INTO Items (CollectionID, Title, InventoryNumber, GeneralNotes) VALUES (2, ?, ?, ?)"),
                {QStringLiteral("Item %1").arg(i), QString::number(i),
                 QStringLiteral("Bought at the autumn fair, boxed.")});
        t.Commit();
    }
    std::printf("catalogue: %d items, %.1f MB\n", count, QFileInfo(catalogue).size() / 1e6);

    using benchsupport::Seconds;
    const QString locale = QLocale(QLocale::English).toString(count);
    double archiveMB = 0;

    // As the collector waits for it: whole processes on both sides. These
    // come first: the window of this process, below, holds the backup
    // program's one-copy lock until this process ends.
    benchsupport::Row whole{QString(), {}, {}};
    QList<double> programPeak;
    {
        const QString program = QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepBackup");
        const QString archive = dir.filePath(QStringLiteral("whole.rkb"));
        const QString exported = dir.filePath(QStringLiteral("export.tda"));
        const QString zipped = dir.filePath(QStringLiteral("export.zip"));
        const QByteArrayList env{"RAILKEEP_PROGRAM_FOLDER=" + QFile::encodeName(dir.path()),
                                 "RAILKEEP_BENCH_ARCHIVE=" + QFile::encodeName(archive),
                                 QByteArray("LD_PRELOAD=") + RAILKEEP_BACKUP_DRIVER};
        // As the README does it by hand: the key, then the program folder's
        // collation extension, which the catalogue's columns need.
        const QByteArray exportScript =
            (QStringLiteral("PRAGMA key = %1;\n.load %3\nPRAGMA quick_check;\nATTACH DATABASE %2 AS e KEY %1;\n"
                            "SELECT sqlcipher_export('e');\nDETACH DATABASE e;\n")
                 .arg(Quoted(password), Quoted(exported), QStringLiteral(RAILKEEP_PROGRAM_DIR "/RailkeepText.so")))
                .toUtf8();
        auto runProgram = [&] {
            const double peak = benchsupport::RunWhole(program, {}, env);
            if (!QFileInfo(archive).isFile())
                benchsupport::Fail(QStringLiteral("RailkeepBackup ended without writing %1").arg(archive));
            return peak;
        };
        auto runBare = [&] {
            benchsupport::RunWhole(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), catalogue}, {}, dir.path(),
                                   exportScript);
            benchsupport::RunWhole(QStringLiteral("zip"),
                                   {QStringLiteral("-q"), QStringLiteral("-0"), zipped, QFileInfo(exported).fileName()},
                                   {}, dir.path());
        };
        auto clear = [&] {
            for (const QString& f : {archive, exported, zipped})
                QFile::remove(f);
        };
        // Once each untimed: the files are then read from memory on both sides.
        runProgram();
        clear();
        runBare();
        clear();
        for (int round = 0; round < args.runs; ++round) {
            double peak = 0;
            whole.program.push_back(Seconds([&] { peak = runProgram(); }));
            programPeak.push_back(peak);
            archiveMB = QFileInfo(archive).size() / 1e6;
            whole.bare.push_back(Seconds(runBare));
            std::printf("round %d, whole processes: RailkeepBackup %.2f s (%.1f MB, %.0f MiB), sqlcipher + zip -0 "
                        "%.2f s (%.1f MB)\n",
                        round + 1, whole.program.back(), archiveMB, peak, whole.bare.back(),
                        QFileInfo(zipped).size() / 1e6);
            clear();
        }
    }
    whole.step = QStringLiteral("RailkeepBackup started as a whole process, backing up %1 items (%2 MB archive) "
                                "until it ends, against the sqlcipher tool's quick_check and export and zip -0")
                     .arg(locale)
                     .arg(archiveMB, 0, 'f', 1);

    AnswerYes yes;
    platform::ui::SetPrompter(&yes);
    Pick pick;
    platform::ui::SetChooser(&pick);

    benchsupport::Row row{QString(), {}, {}};
    QList<double>& ours = row.program;
    QList<double>& bare = row.bare;
    for (int round = 0; round < args.runs; ++round) {
        const QString archive = dir.filePath(QStringLiteral("bench%1.rkb").arg(round));
        pick.path = archive;
        ours.push_back(Seconds([&] {
            if (!RailkeepBackup::modBackup::Start(0))
                std::exit(2);
            auto* w = RailkeepBackup::frmMain::Instance();
            w->Timer1_Timer();
            w->cmdBrowse->click();
            // The work goes on its own thread while the window's event loop runs.
            QEventLoop untilEnded;
            QObject::connect(w, &RailkeepBackup::frmMain::RunEnded, &untilEnded, &QEventLoop::quit);
            w->cmdCompact->click();
            untilEnded.exec();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (RailkeepBackup::frmMain::Instance())
                std::exit(3);
        }));

        const QString exported = dir.filePath(QStringLiteral("export%1.tda").arg(round));
        const QString zipped = dir.filePath(QStringLiteral("export%1.zip").arg(round));
        bare.push_back(Seconds([&] {
            auto cn = platform::db::OpenDatabaseFile(catalogue, password);
            if (platform::db::Api().exec(cn->Handle(), "PRAGMA quick_check", nullptr, nullptr, nullptr) != SQLITE_OK)
                benchsupport::Fail(QStringLiteral("the catalogue's check failed"));
            QFile(exported).open(QIODevice::WriteOnly);
            cn->Execute(QStringLiteral("ATTACH DATABASE ? AS e KEY ?"), {exported, password});
            cn->Scalar(QStringLiteral("SELECT sqlcipher_export('e')"));
            cn->Execute(QStringLiteral("DETACH DATABASE e"));
            cn.reset();
            benchsupport::RunWhole(QStringLiteral("zip"),
                                   {QStringLiteral("-q"), QStringLiteral("-0"), zipped, QFileInfo(exported).fileName()},
                                   {}, dir.path());
        }));
        archiveMB = QFileInfo(archive).size() / 1e6;
        std::printf("round %d, in this process: Railkeep %.2f s (%.1f MB), export + zip -0 %.2f s (%.1f MB)\n",
                    round + 1, ours.back(), archiveMB, bare.back(), QFileInfo(zipped).size() / 1e6);
        // Each round writes new files: the old ones go, so the disk holds no more than one of each.
        QFile::remove(archive);
        QFile::remove(exported);
        QFile::remove(zipped);
    }
    platform::ui::SetChooser(nullptr);
    platform::ui::SetPrompter(nullptr);
    row.step = QStringLiteral("back up %1 items (%2 MB archive) inside a process already started, against "
                              "quick_check, sqlcipher_export and zip -0")
                   .arg(locale)
                   .arg(archiveMB, 0, 'f', 1);
    benchsupport::PrintTable(QStringLiteral("Backup, %1 items (%2 cores; %3 alternating runs of each side)")
                                 .arg(locale)
                                 .arg(benchsupport::CoreCount())
                                 .arg(args.runs),
                             {whole, row});
    benchsupport::PrintFigure(QStringLiteral("peak memory"), QStringLiteral("the started backup program (median)"),
                              QStringLiteral("%1 MiB").arg(benchsupport::Summarise(programPeak).median, 0, 'f', 0));
    benchsupport::PrintPeakMemory(QStringLiteral("the backup's process"));
    return 0;
}
