#pragma once

#include "platform/sys/Launcher.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// Stands in for the desktop's opener while it lives: records the documents
// and programs the code under test would have started, and answers with the
// results the test sets.
class RecordingLauncher : public platform::sys::Launcher {
public:
    RecordingLauncher() { platform::sys::SetLauncher(this); }
    ~RecordingLauncher() override { platform::sys::SetLauncher(nullptr); }
    // Answers at once with `openResult`, as a desktop that has answered.
    void OpenDocument(const QString& pathOrUrl, platform::sys::OpenAnswer answer = {}) override
    {
        opened << pathOrUrl;
        if (answer)
            answer(openResult);
    }
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        started << program;
        startedArguments << arguments;
        return startResult;
    }
    QStringList opened;
    QStringList started;
    QList<QStringList> startedArguments;
    bool startResult = true;
    bool openResult = true;
};

}  // namespace testsupport
