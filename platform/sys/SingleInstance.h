#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace platform::sys {

// Tells whether another instance of the program is already running on the
// same catalogue, by a lock that the first instance holds for its whole
// life. The lock is an advisory lock (flock) on a file in the data folder
// (DataFolder(), beside the catalogue), so every process that opens that folder sees it, whatever login,
// session or runtime folder it runs under. The kernel lets go of the lock when
// its holder ends, however it ends, so a lock file left behind by a process
// that died keeps nobody out.
class SingleInstance {
public:
    enum class State {
        First,  // this process holds the lock
        Running,  // a process of this machine holds it: another instance runs
        Unknown,  // the lock cannot be taken and its holder cannot be checked
    };

    // `name` tells programs apart (e.g. "RailkeepApp"); `folder` defaults to
    // the data folder.
    explicit SingleInstance(const QString& name, const QString& folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process took the lock (no other instance runs).
    bool IsFirst() const { return m_state == State::First; }
    State Result() const { return m_state; }
    // For State::Unknown: what holds the lock, as far as can be told, and how
    // to free it, in plain words. Empty otherwise.
    QString Holder() const { return m_holder; }

    // For State::Running: the program that holds the lock, by the name it
    // wrote into it (its application name, e.g. "RailkeepBackup").
    QString HolderProgram() const { return m_holderProgram; }

    // The file of the lock for `name` in `folder` (the data folder by default).
    static QString LockPath(const QString& name, const QString& folder = QString());

    // The holder's side of a later start: while this object holds the lock,
    // a later start's CallHolder runs `comeForward` on the thread that made
    // this object, from its event loop. The call comes over a local socket in
    // the runtime folder (XDG_RUNTIME_DIR, the login's own), named after the
    // lock, so that it reaches the holder of this very lock.
    void AnswerCalls(std::function<void()> comeForward);
    // A later start's side: asks the holder of the lock `name` in `folder` to
    // come forward, and waits a few seconds at most for its answer (the
    // holder answers from its event loop). True when it answered.
    static bool CallHolder(const QString& name, const QString& folder = QString());

private:
    State Take(const QString& path);

    int m_fd = -1;
    QString m_path;
    State m_state = State::Unknown;
    QString m_holder;
    QString m_holderProgram;
    std::unique_ptr<QLocalServer> m_calls;
};

}  // namespace platform::sys
