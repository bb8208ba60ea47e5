// Runs one backup or restore through the real window, answering every box
// with Yes or OK, for the tests that kill the program part-way:
//   BackupRunner backup|restore <program folder> <archive> [<files folder>]
// With a files folder, the backup carries the linked files and the restore
// puts them there.
#include "backup/frmMain.h"
#include "backup/modBackup.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WriteLimit.h"
#include "platform/ui/Choosers.h"
#include "platform/ui/Conventions.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

namespace {

class YesToAll : public platform::ui::Prompter {
public:
    QString Ask(const platform::ui::PromptRequest& r) override
    {
        // What the program said goes to the test's output, so that a run
        // that ends badly tells why.
        std::fprintf(stderr, "box: %s: %s\n", qPrintable(r.title), qPrintable(r.text));
        return r.buttons.contains(QStringLiteral("Yes")) ? QStringLiteral("Yes") : QStringLiteral("OK");
    }
};

class Picks : public platform::ui::Chooser {
public:
    Picks(QString path, QString folder) : m_path(std::move(path)), m_folder(std::move(folder)) { }
    QString ChooseFile(const platform::ui::FileChoice& choice) override
    {
        return choice.mode == platform::ui::FileChoice::Mode::Folder ? m_folder : m_path;
    }
    std::optional<QColor> ChooseColour(const QColor&, const QString&) override { return std::nullopt; }

private:
    QString m_path;
    QString m_folder;
};

}  // namespace

int main(int argc, char** argv)
{
    // As the backup program's own main.
    platform::sys::LetWritesPastTheFileSizeLimitFail();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the backup program's own main.
    platform::ui::InstallControlConventions();
    if (argc != 4 && argc != 5)
        return 2;
    const bool backup = qstrcmp(argv[1], "backup") == 0;
    platform::sys::SetProgramFolder(QString::fromLocal8Bit(argv[2]));
    YesToAll prompter;
    platform::ui::SetPrompter(&prompter);
    const QString filesFolder = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString();
    Picks picks(QString::fromLocal8Bit(argv[3]), filesFolder);
    platform::ui::SetChooser(&picks);
    if (!RailkeepBackup::modBackup::Start(0))
        return 3;
    auto* w = RailkeepBackup::frmMain::Instance();
    w->Timer1_Timer();
    (backup ? w->optBackup : w->optRestore)->click();
    if (w->chkFiles->isChecked() != !filesFolder.isEmpty())
        w->chkFiles->click();
    w->cmdBrowse->click();
    if (!w->cmdCompact->isEnabled())
        return 4;
    // The work starts now: the caller times its kills from here.
    std::printf("go\n");
    std::fflush(stdout);
    // The run goes on its own thread; the event loop runs until it has ended.
    QEventLoop untilEnded;
    QObject::connect(w, &RailkeepBackup::frmMain::RunEnded, &untilEnded, &QEventLoop::quit, Qt::QueuedConnection);
    w->cmdCompact->click();
    untilEnded.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool ended = RailkeepBackup::frmMain::Instance() == nullptr;
    platform::ui::SetChooser(nullptr);
    platform::ui::SetPrompter(nullptr);
    return ended ? 0 : 1;
}
