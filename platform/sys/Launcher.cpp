#include "platform/sys/Launcher.h"

#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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
};

Launcher*& Override()
{
    static Launcher* launcher = nullptr;
    return launcher;
}

}  // namespace

QString Launcher::AssociatedProgram(const QString& filePath)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath);
    if (!type.isValid())
        return QString();
    QString program = DesktopDefaultFor(type.name());
    // A type without a program of its own may be opened as one it inherits
    // from (a shell script as plain text), but not as the catch-all type.
    for (const QString& parent : type.allAncestors()) {
        if (!program.isEmpty())
            break;
        if (parent != QLatin1String("application/octet-stream"))
            program = DesktopDefaultFor(parent);
    }
    return program;
}

QString DesktopDefaultFor(const QString& mimeType, bool* asked)
{
    if (asked)
        *asked = false;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty() || mimeType.isEmpty())
        return QString();
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    if (asked)
        *asked = true;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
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

bool OpenHelp(const QString& fileName, OpenAnswer answer)
{
    const QString path = QDir(ProgramFile(QStringLiteral("Help"))).filePath(fileName);
    if (!QFileInfo(path).isFile())
        return false;
    CurrentLauncher().OpenDocument(QUrl::fromLocalFile(path).toString(), std::move(answer));
    return true;
}

}  // namespace platform::sys
