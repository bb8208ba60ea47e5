#include "platform/sys/Launcher.h"

#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace platform::sys {

namespace {

class DesktopLauncher : public Launcher {
public:
    void OpenDocument(const QString& pathOrUrl, OpenAnswer answer) override
    {
        // The opener's status is its answer, however long it takes: it fails
        // only after trying every browser it knows of, and it waits for some
        // programs it starts until they end.
        const bool started =
            RunDesktopHelper(QStringLiteral("xdg-open"), {OpenerArgument(pathOrUrl)}, [answer](int status) {
                if (answer)
                    answer(status == 0);
            });
        if (!started && answer)
            answer(false);
    }
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    }
    void OpenHtmlPage(const QString& url, OpenAnswer answer) override
    {
        // The opener hands HTML to whatever the desktop has for it, a text
        // editor in a terminal behind the window when it has no browser.
        // A desktop that cannot be asked leaves it to the opener's answer.
        AskDesktopDefault(QStringLiteral("text/html"), [this, url, answer](const DesktopDefault& found) {
            if (!found.asked || IsWebBrowserEntry(found.program))
                OpenDocument(url, answer);
            else if (answer)
                answer(false);
        });
    }
};

Launcher*& Override()
{
    static Launcher* launcher = nullptr;
    return launcher;
}

}  // namespace

namespace {

// How long the desktop has to say which program it associates with a type.
constexpr int kQueryTimeoutMs = 10000;

// Asks the desktop for the program of each type in turn, from `next` on,
// until one names a program or none is left.
void AskInTurn(std::shared_ptr<const QStringList> types, qsizetype next, ProgramAnswer answer)
{
    if (next >= types->size()) {
        answer(QString());
        return;
    }
    AskDesktopDefault(types->at(next), [types, next, answer](const DesktopDefault& found) {
        if (!found.program.isEmpty())
            answer(found.program);
        else
            AskInTurn(types, next + 1, answer);
    });
}

}  // namespace

void Launcher::AssociatedProgram(const QString& filePath, ProgramAnswer answer)
{
    if (!answer)
        return;
    auto types = std::make_shared<QStringList>();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath);
    if (type.isValid()) {
        *types << type.name();
        // A type without a program of its own may be opened as one it
        // inherits from (a shell script as plain text), but not as the
        // catch-all type.
        for (const QString& parent : type.allAncestors())
            if (parent != QLatin1String("application/octet-stream"))
                *types << parent;
    }
    AskInTurn(std::move(types), 0, std::move(answer));
}

void AskDesktopDefault(const QString& mimeType, DefaultAnswer answer)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty() || mimeType.isEmpty()) {
        if (answer)
            answer(DesktopDefault());
        return;
    }
    // The query is a process of its own whose end is waited for by the event
    // loop: the desktop may take a while to answer, and nothing waits for it.
    auto* query = new QProcess(QCoreApplication::instance());
    query->setProgram(tool);
    query->setArguments({QStringLiteral("query"), QStringLiteral("default"), mimeType});
    query->setStandardInputFile(QProcess::nullDevice());
    query->setStandardErrorFile(QProcess::nullDevice());
    auto done = std::make_shared<bool>(false);
    const auto finish = [query, done, answer = std::move(answer)](const DesktopDefault& result) {
        if (*done)
            return;
        *done = true;
        query->deleteLater();
        if (answer)
            answer(result);
    };
    QObject::connect(query, &QProcess::finished, query, [query, finish](int exitCode, QProcess::ExitStatus status) {
        DesktopDefault result;
        if (status == QProcess::NormalExit && exitCode == 0) {
            result.asked = true;
            result.program = QString::fromLocal8Bit(query->readAllStandardOutput()).trimmed();
        }
        finish(result);
    });
    QObject::connect(query, &QProcess::errorOccurred, query, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(DesktopDefault());
    });
    // A desktop that does not answer in time cannot be asked.
    QTimer::singleShot(kQueryTimeoutMs, query, [query, finish] {
        query->kill();
        finish(DesktopDefault());
    });
    query->start();
}

bool RunDesktopHelper(const QString& name, const QStringList& arguments, std::function<void(int status)> ended)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return false;
    // No parent: a helper still running when the program ends is not killed,
    // nor is the program it waits for.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto done = std::make_shared<bool>(false);
    const auto finish = [process, done, ended = std::move(ended)](int status) {
        if (*done)
            return;
        *done = true;
        process->deleteLater();
        if (ended)
            ended(status);
    };
    QObject::connect(process, &QProcess::finished, process, [finish](int exitCode, QProcess::ExitStatus exitStatus) {
        finish(exitStatus == QProcess::NormalExit ? exitCode : -1);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        // A helper that cannot be started ends here; one that crashes ends in finished.
        if (error == QProcess::FailedToStart)
            finish(-1);
    });
    process->start();
    return true;
}

QString OpenerArgument(const QString& pathOrUrl)
{
    // A scheme of two letters or more: a drive letter is no address. A file
    // whose name only looks like one is still a file.
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (address.match(pathOrUrl).hasMatch() && !QFileInfo::exists(pathOrUrl))
        return pathOrUrl;
    return QFileInfo(pathOrUrl).absoluteFilePath();
}

Launcher& CurrentLauncher()
{
    static DesktopLauncher desktop;
    return Override() ? *Override() : desktop;
}

void SetLauncher(Launcher* launcher) { Override() = launcher; }

bool IsWebBrowserEntry(const QString& desktopEntry)
{
    if (desktopEntry.isEmpty() || desktopEntry.contains(QLatin1Char('/')))
        return false;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopEntry);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inEntry = false;
    bool terminal = false;
    bool browser = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QStringList values = line.mid(equals + 1).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (key == QLatin1String("Terminal"))
            terminal = values.value(0).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        else if (key == QLatin1String("Categories") && values.contains(QLatin1String("WebBrowser")))
            browser = true;
        else if (key == QLatin1String("MimeType") && (values.contains(QLatin1String("x-scheme-handler/http")) ||
                                                      values.contains(QLatin1String("x-scheme-handler/https"))))
            browser = true;
    }
    return browser && !terminal;
}

bool OpenHelp(const QString& fileName, OpenAnswer answer)
{
    const QString path = QDir(ProgramFile(QStringLiteral("Help"))).filePath(fileName);
    if (!QFileInfo(path).isFile())
        return false;
    CurrentLauncher().OpenHtmlPage(QUrl::fromLocalFile(path).toString(), std::move(answer));
    return true;
}

}  // namespace platform::sys
