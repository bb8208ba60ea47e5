// Backup benchmark: a catalogue of 100,000 items backed up through the backup
// program's window (compaction and archive), against the bare steps of the
// same work in the same run: the engine's export into a new file and
// `zip -0` of that file (the archive stores the encrypted copy as it is, and
// so does zip -0).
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
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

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
    QFile::copy(QStringLiteral(RAILKEEP_FRESH_CATALOGUE), dir.filePath(QStringLiteral("objects.tda")));
    QFile::copy(QStringLiteral(RAILKEEP_PROGRAM_DIR "/Railkeep.conf"), dir.filePath(QStringLiteral("Railkeep.conf")));
    QFile(dir.filePath(QStringLiteral("objects.tda"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    platform::sys::SetProgramFolder(dir.path());
    const QString password = QSettings(dir.filePath(QStringLiteral("Railkeep.conf")), QSettings::IniFormat)
                                 .value(QStringLiteral("Database/Password"))
                                 .toString();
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

    AnswerYes yes;
    platform::ui::SetPrompter(&yes);
    Pick pick;
    platform::ui::SetChooser(&pick);

    using benchsupport::Seconds;
    benchsupport::Row row{QString(), {}, {}};
    QList<double>& ours = row.program;
    QList<double>& bare = row.bare;
    double archiveMB = 0;
    for (int round = 0; round < args.runs; ++round) {
        const QString archive = dir.filePath(QStringLiteral("bench%1.rkb").arg(round));
        pick.path = archive;
        ours.push_back(Seconds([&] {
            if (!RailkeepBackup::modBackup::Start(0))
                std::exit(2);
            auto* w = RailkeepBackup::frmMain::Instance();
            w->Timer1_Timer();
            w->cmdBrowse->click();
            w->cmdCompact->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (RailkeepBackup::frmMain::Instance())
                std::exit(3);
        }));

        const QString exported = dir.filePath(QStringLiteral("export%1.tda").arg(round));
        const QString zipped = dir.filePath(QStringLiteral("export%1.zip").arg(round));
        bare.push_back(Seconds([&] {
            auto cn = platform::db::OpenDatabaseFile(catalogue, password);
            QFile(exported).open(QIODevice::WriteOnly);
            cn->Execute(QStringLiteral("ATTACH DATABASE ? AS e KEY ?"), {exported, password});
            cn->Scalar(QStringLiteral("SELECT sqlcipher_export('e')"));
            cn->Execute(QStringLiteral("DETACH DATABASE e"));
            cn.reset();
            QProcess zip;
            zip.setWorkingDirectory(dir.path());
            zip.start(QStringLiteral("zip"),
                      {QStringLiteral("-q"), QStringLiteral("-0"), zipped, QFileInfo(exported).fileName()});
            zip.waitForFinished(-1);
            if (zip.exitCode() != 0)
                std::exit(4);
        }));
        archiveMB = QFileInfo(archive).size() / 1e6;
        std::printf("round %d: Railkeep %.2f s (%.1f MB), export + zip -0 %.2f s (%.1f MB)\n", round + 1, ours.back(),
                    archiveMB, bare.back(), QFileInfo(zipped).size() / 1e6);
        // Each round writes new files: the old ones go, so the disk holds no more than one of each.
        QFile::remove(archive);
        QFile::remove(exported);
        QFile::remove(zipped);
    }
    platform::ui::SetChooser(nullptr);
    platform::ui::SetPrompter(nullptr);
    row.step = QStringLiteral("back up %1 items (%2 MB archive) against sqlcipher_export and zip -0")
                   .arg(QLocale(QLocale::English).toString(count))
                   .arg(archiveMB, 0, 'f', 1);
    benchsupport::PrintTable(QStringLiteral("Backup, %1 items (%2 cores; %3 alternating runs of each side)")
                                 .arg(QLocale(QLocale::English).toString(count))
                                 .arg(benchsupport::CoreCount())
                                 .arg(args.runs),
                             {row});
    benchsupport::PrintPeakMemory(QStringLiteral("the backup's process"));
    return 0;
}
