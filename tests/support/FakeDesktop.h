#pragma once

// A desktop of the test's own: while it lives, the program's search path is
// one temporary folder, so that the desktop helpers the program runs
// (xdg-open, xdg-email, xdg-mime) are the scripts a test puts there, and a
// helper the test does not put there is missing. The scripts run as real
// processes; each records its arguments before it does what the test says.
//
//   testsupport::FakeDesktop desktop;
//   desktop.Helper("xdg-open", "/bin/sleep 3; exit 3");   // fails after 3 s
//   desktop.Helper("xdg-mime", "echo mail.desktop");
//   ... desktop.Calls("xdg-open") ...
//
// A helper that answers as late as the test lets it waits at a gate:
//
//   desktop.Helper("xdg-email", desktop.Gate("mail") + "exit 3");
//   ... click E-mail; nothing has answered yet ...
//   desktop.OpenGate("mail");                              // fails now
//
// The desktop's answers reach the program when a helper ends; a test that
// must know the program has dealt with one counts them:
//
//   testsupport::AnswersCounted answers;       // the real launcher, counted
//   ... press Help ...
//   ASSERT_TRUE(testsupport::WaitUntil([&] { return answers.Count() == 1; }, testsupport::kPatience))
//       << "the launcher never answered Help";

#include "platform/sys/Launcher.h"
#include "support/Waits.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class FakeDesktop {
public:
    FakeDesktop()
        : m_path(qgetenv("PATH")), m_hadMailer(qEnvironmentVariableIsSet("MAILER")), m_mailer(qgetenv("MAILER"))
    {
        qputenv("PATH", m_bin.path().toUtf8());
        // xdg-email's own choice of mail program would bypass the desktop's.
        qunsetenv("MAILER");
    }
    ~FakeDesktop()
    {
        qputenv("PATH", m_path);
        if (m_hadMailer)
            qputenv("MAILER", m_mailer);
    }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // Puts the helper `name` on the path: a shell script that records its
    // arguments, then runs `body` with the system's own search path. Each
    // call is recorded in a file of its own, named by the time it began, so
    // that helpers running at once keep their records apart.
    void Helper(const QString& name, const QByteArray& body)
    {
        QDir().mkpath(Records(name));
        QFile script(m_bin.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\nPATH=/usr/bin:/bin\nexport PATH\nrecord=\"" + Records(name).toUtf8() +
                     "/$(date +%s%N).$$\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$record.part\"\n"
                     "mv \"$record.part\" \"$record.call\"\n" +
                     body + "\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Lines of a helper's body that wait until the test opens the gate
    // `name`. The wait ends by itself when this desktop is gone, and after
    // kPatience, so that no helper outlives a failed test for long.
    QByteArray Gate(const QString& name) const
    {
        return "n=0\nwhile [ ! -e '" + GatePath(name).toUtf8() + "' ] && [ -d '" + m_records.path().toUtf8() +
               "' ] && [ $n -lt " + QByteArray::number(kPatience / 100) + " ]; do sleep 0.1; n=$((n + 1)); done\n";
    }
    // Lets the helpers waiting at the gate `name` go on.
    void OpenGate(const QString& name)
    {
        QDir().mkpath(QFileInfo(GatePath(name)).absolutePath());
        QFile gate(GatePath(name));
        ASSERT_TRUE(gate.open(QIODevice::WriteOnly));
    }

    // Takes the helper off the path: the desktop has none.
    void Remove(const QString& name) { QFile::remove(m_bin.filePath(name)); }

    // The arguments of every call of the helper so far, one list a call, in
    // the order the calls began (an argument is one line; empty ones are
    // left out).
    QList<QStringList> Calls(const QString& name) const
    {
        QList<QStringList> calls;
        const QDir records(Records(name));
        for (const QString& entry : records.entryList({QStringLiteral("*.call")}, QDir::Files, QDir::Name)) {
            QFile record(records.filePath(entry));
            if (!record.open(QIODevice::ReadOnly))
                continue;
            calls << QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return calls;
    }

    QString Folder() const { return m_bin.path(); }

private:
    // Outside the folder on the path, so that no record reads as a helper.
    QString Records(const QString& name) const { return m_records.filePath(name); }
    QString GatePath(const QString& name) const { return m_records.filePath(QStringLiteral("gates/") + name); }

    QTemporaryDir m_bin;
    QTemporaryDir m_records;
    QByteArray m_path;
    bool m_hadMailer;
    QByteArray m_mailer;
};

// While it lives, the program opens documents through the launcher it had
// (the real one, which runs the desktop's opener), and each answer is
// counted once the program's own handling of it has run.
class AnswersCounted : public platform::sys::Launcher {
public:
    AnswersCounted() : m_inner(platform::sys::CurrentLauncher()) { platform::sys::SetLauncher(this); }
    ~AnswersCounted() override { platform::sys::SetLauncher(&m_inner); }
    AnswersCounted(const AnswersCounted&) = delete;
    AnswersCounted& operator=(const AnswersCounted&) = delete;

    void OpenDocument(const QString& pathOrUrl, platform::sys::OpenAnswer answer = {}) override
    {
        // An answer may come after this object is gone: the count outlives it.
        m_inner.OpenDocument(pathOrUrl, [count = m_count, answer](bool opened) {
            if (answer)
                answer(opened);
            ++*count;
        });
    }
    void OpenHtmlPage(const QString& url, platform::sys::OpenAnswer answer = {}) override
    {
        m_inner.OpenHtmlPage(url, [count = m_count, answer](bool opened) {
            if (answer)
                answer(opened);
            ++*count;
        });
    }
    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        return m_inner.StartProgram(program, arguments);
    }
    void AssociatedProgram(const QString& filePath, platform::sys::ProgramAnswer answer) override
    {
        m_inner.AssociatedProgram(filePath, std::move(answer));
    }

    // The answers the program has dealt with so far.
    int Count() const { return *m_count; }

private:
    platform::sys::Launcher& m_inner;
    std::shared_ptr<int> m_count = std::make_shared<int>(0);
};

}  // namespace testsupport
