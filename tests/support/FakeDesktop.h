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

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    // arguments, then runs `body` with the system's own search path.
    void Helper(const QString& name, const QByteArray& body)
    {
        QFile script(m_bin.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\nPATH=/usr/bin:/bin\nexport PATH\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; "
                     "echo '--'; } >> '" +
                     Record(name).toUtf8() + "'\n" + body + "\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Takes the helper off the path: the desktop has none.
    void Remove(const QString& name) { QFile::remove(m_bin.filePath(name)); }

    // The arguments of every call of the helper so far, one list a call.
    QList<QStringList> Calls(const QString& name) const
    {
        QFile record(Record(name));
        QList<QStringList> calls;
        if (!record.open(QIODevice::ReadOnly))
            return calls;
        QStringList call;
        for (const QString& line : QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'))) {
            if (line == QLatin1String("--")) {
                calls << call;
                call.clear();
            } else if (!line.isEmpty()) {
                call << line;
            }
        }
        return calls;
    }

    QString Folder() const { return m_bin.path(); }

private:
    QString Record(const QString& name) const { return m_bin.filePath(name + QStringLiteral(".calls")); }

    QTemporaryDir m_bin;
    QByteArray m_path;
    bool m_hadMailer;
    QByteArray m_mailer;
};

}  // namespace testsupport
