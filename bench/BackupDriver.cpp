// The backup benchmark's hands: loaded into the real RailkeepBackup (through
// LD_PRELOAD, never linked into it) so that the program can be started as a
// whole process and timed until it has done a backup and ended. When the
// program's window shows, its three-second start-up pause is cut short (the
// window's own timer fires at once), Browse is pressed and answered with the
// archive in RAILKEEP_BENCH_ARCHIVE, and Start is pressed; every box is
// answered Yes or OK. A box that reports a failure ends the process with
// code 3, so that the benchmark never times a backup that did not happen.
#include "platform/ui/Choosers.h"
#include "platform/ui/Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class AnswerYes : public platform::ui::Prompter {
public:
    QString Ask(const platform::ui::PromptRequest& r) override
    {
        if (r.text.contains(QStringLiteral("fail"), Qt::CaseInsensitive) || r.title.contains(QStringLiteral("Error"))) {
            std::fprintf(stderr, "the backup program said \"%s\": %s\n", qPrintable(r.title), qPrintable(r.text));
            std::fflush(stderr);
            std::_Exit(3);
        }
        return r.buttons.contains(QStringLiteral("Yes")) ? QStringLiteral("Yes") : QStringLiteral("OK");
    }
};

class PickArchive : public platform::ui::Chooser {
public:
    QString ChooseFile(const platform::ui::FileChoice&) override
    {
        return qEnvironmentVariable("RAILKEEP_BENCH_ARCHIVE");
    }
    std::optional<QColor> ChooseColour(const QColor&, const QString&) override { return std::nullopt; }
};

// Presses the window's buttons once it is shown.
class Hands : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (m_done || event->type() != QEvent::Show || !window || !window->isWindow() ||
            window->objectName() != QLatin1String("frmMain"))
            return false;
        m_done = true;
        auto* pause = window->findChild<QTimer*>(QStringLiteral("Timer1"));
        auto* browse = window->findChild<QAbstractButton*>(QStringLiteral("cmdBrowse"));
        auto* start = window->findChild<QAbstractButton*>(QStringLiteral("cmdCompact"));
        if (!pause || !browse || !start) {
            std::fprintf(stderr, "the backup program's window lacks Timer1, cmdBrowse or cmdCompact\n");
            std::_Exit(4);
        }
        // After the window's own handling of the tick, which offers Browse.
        connect(
            pause, &QTimer::timeout, window,
            [browse, start] {
                browse->click();
                start->click();
            },
            Qt::QueuedConnection);
        pause->start(0);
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
