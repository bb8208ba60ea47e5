// Backup benchmark: a catalogue of 100,000 items backed up through the backup
// program's window (compaction and archive), against the bare steps of the
// same work in the same run: the engine's export into a new file and
// `zip -1` of that file.
//   make bench            (or build/bench/BackupBenchmark [item count])
#include "backup/frmMain.h"
#include "backup/modBackup.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlCipherApi.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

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

    std::vector<double> ours, bare;
    for (int round = 0; round < 3; ++round) {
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
                      {QStringLiteral("-q"), QStringLiteral("-1"), zipped, QFileInfo(exported).fileName()});
            zip.waitForFinished(-1);
            if (zip.exitCode() != 0)
                std::exit(4);
        }));
        std::printf("round %d: Railkeep %.2f s (%.1f MB), export + zip -1 %.2f s (%.1f MB)\n", round + 1, ours.back(),
                    QFileInfo(archive).size() / 1e6, bare.back(), QFileInfo(zipped).size() / 1e6);
    }
    platform::ui::SetChooser(nullptr);
    platform::ui::SetPrompter(nullptr);
    std::printf("backup of %d items: Railkeep %.2f s, export + zip -1 %.2f s, ratio %.2f\n", count, Median(ours),
                Median(bare), Median(ours) / Median(bare));
    return 0;
}
