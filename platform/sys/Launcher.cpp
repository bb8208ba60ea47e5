#include "platform/sys/Launcher.h"

#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform::sys {

namespace {

// How long the opener is given to say that nothing takes the document.
constexpr int kOpenerAnswerMs = 2000;

class DesktopLauncher : public Launcher {
public:
    bool OpenDocument(const QString& pathOrUrl) override
    {
        // The argument goes to the opener as one argument, never through a shell.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return false;
        // The opener says at once when no program takes the document; when
        // it runs on (it waits for some browsers), the document is taken.
        auto* process = new QProcess(QCoreApplication::instance());
        process->setProgram(opener);
        process->setArguments({pathOrUrl});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->start();
        if (!process->waitForStarted(5000)) {
            process->deleteLater();
            return false;
        }
        if (process->waitForFinished(kOpenerAnswerMs))
            return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        return true;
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

QString DesktopDefaultFor(const QString& mimeType)
{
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
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

Launcher& CurrentLauncher()
{
    static DesktopLauncher desktop;
    return Override() ? *Override() : desktop;
}

void SetLauncher(Launcher* launcher) { Override() = launcher; }

bool OpenHelp(const QString& fileName)
{
    const QString path = QDir(ProgramFile(QStringLiteral("Help"))).filePath(fileName);
    if (!QFileInfo::exists(path))
        return false;
    return CurrentLauncher().OpenDocument(QUrl::fromLocalFile(path).toString());
}

}  // namespace platform::sys
