// The hands of the installed-program tests: loaded into an installed program
// (through LD_PRELOAD, never linked into it), so that the program is started
// from the prefix as the menu entry starts it. Every box is printed on the
// standard output ("box: <title>: <text>") and answered Yes or OK.
// RAILKEEP_DRIVE chooses what the hands do once the program's window shows:
//   close    closes the main window, as its close box does, once start-up is over;
//   backup   in the backup program: Backup, Browse answered with
//            RAILKEEP_DRIVE_ARCHIVE, Start; the program then ends by itself;
//   restore  the same with Restore;
// anything else leaves the windows alone and only answers the boxes.
// The main program's error window is printed too ("error window: <module> /
// <procedure> / <description>") and closed, as the collector closes it.
// A box that reports a failure during a backup or a restore ends the process
// with code 3, and a run that ends without success with code 6, so that a
// test never takes a failed run for a good one.
#include "InstalledDriver.h"

#include "platform/ui/Choosers.h"
#include "platform/ui/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

QString Drive() { return qEnvironmentVariable("RAILKEEP_DRIVE"); }

class AnswerYes : public platform::ui::Prompter {
public:
    QString Ask(const platform::ui::PromptRequest& r) override
    {
        QString text = r.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        std::printf("box: %s: %s\n", qPrintable(r.title), qPrintable(text));
        std::fflush(stdout);
        const bool failed =
            r.text.contains(QStringLiteral("fail"), Qt::CaseInsensitive) || r.title.contains(QStringLiteral("Error"));
        if (failed && (Drive() == QLatin1String("backup") || Drive() == QLatin1String("restore")))
            std::_Exit(3);
        return r.buttons.contains(QStringLiteral("Yes")) ? QStringLiteral("Yes") : QStringLiteral("OK");
    }
};

class PickArchive : public platform::ui::Chooser {
public:
    QString ChooseFile(const platform::ui::FileChoice&) override
    {
        return qEnvironmentVariable("RAILKEEP_DRIVE_ARCHIVE");
    }
    std::optional<QColor> ChooseColour(const QColor&, const QString&) override { return std::nullopt; }
};

bool LoadingWindowUp()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmLoading") && w->isVisible())
            return true;
    return false;
}

// Closes the main window once start-up is over and nothing modal is up.
void CloseWhenStarted(QWidget* window)
{
    auto* wait = new QTimer(window);
    QObject::connect(wait, &QTimer::timeout, window, [wait, window] {
        if (LoadingWindowUp() || QApplication::activeModalWidget())
            return;
        wait->stop();
        std::printf("started\n");
        std::fflush(stdout);
        window->close();
    });
    wait->start(50);
}

// Backup or Restore, Browse and Start in the backup program's window.
void RunTheBackupProgram(QWidget* window, bool backup)
{
    auto* pause = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    auto* option =
        window->findChild<QAbstractButton*>(backup ? QStringLiteral("optBackup") : QStringLiteral("optRestore"));
    auto* browse = window->findChild<QAbstractButton*>(QStringLiteral("cmdBrowse"));
    auto* start = window->findChild<QAbstractButton*>(QStringLiteral("cmdCompact"));
    if (!pause || !option || !browse || !start) {
        std::fprintf(stderr, "the backup program's window lacks Timer1, its options, cmdBrowse or cmdCompact\n");
        std::_Exit(4);
    }
    QObject::connect(window, SIGNAL(RunEnded()), new installeddriver::RunWatch(window), SLOT(Ended()));
    // After the window's own handling of the tick, which offers the options.
    QObject::connect(
        pause, &QTimer::timeout, window,
        [option, browse, start] {
            if (!option->isEnabled()) {
                std::fprintf(stderr, "the backup program does not offer %s\n", qPrintable(option->text()));
                std::_Exit(5);
            }
            option->click();
            browse->click();
            start->click();
        },
        Qt::QueuedConnection);
    pause->start(0);
}

// The error window's module, procedure and description, printed; then it is closed.
void ReadAndCloseErrorWindow(QWidget* window)
{
    auto text = [window](const char* name) {
        if (auto* line = window->findChild<QLineEdit*>(QLatin1String(name)))
            return line->text();
        if (auto* box = window->findChild<QPlainTextEdit*>(QLatin1String(name)))
            return box->toPlainText().replace(QStringLiteral("\n"), QStringLiteral(" "));
        return QString();
    };
    std::printf("error window: %s / %s / %s\n", qPrintable(text("txtModule")), qPrintable(text("txtProcedure")),
                qPrintable(text("txtDescription")));
    std::fflush(stdout);
    QTimer::singleShot(0, window, [window] { window->close(); });
}

class Hands : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window && event->type() == QEvent::Show && window->isWindow() &&
            window->objectName() == QLatin1String("frmError")) {
            ReadAndCloseErrorWindow(window);
            return false;
        }
        if (m_done || event->type() != QEvent::Show || !window || !window->isWindow() ||
            window->objectName() != QLatin1String("frmMain"))
            return false;
        m_done = true;
        const QString drive = Drive();
        if (drive == QLatin1String("close"))
            CloseWhenStarted(window);
        else if (drive == QLatin1String("backup") || drive == QLatin1String("restore"))
            RunTheBackupProgram(window, drive == QLatin1String("backup"));
        return false;
    }

private:
    bool m_done = false;
};

void Install()
{
    static AnswerYes prompter;
    static PickArchive chooser;
    platform::ui::SetPrompter(&prompter);
    platform::ui::SetChooser(&chooser);
    QCoreApplication::instance()->installEventFilter(new Hands(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
