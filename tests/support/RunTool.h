#pragma once

// Runs a tool nobody here wrote (zip, unzip, sqlcipher) to its end and gives
// its exit code and what it wrote.
//
//   const auto [code, out] = testsupport::RunTool("unzip", {"-Z1", archive});
//
// The tool starts through posix_spawn, which the C library carries out
// without a copy of the test's process: the thread sanitizer, which cannot
// follow the toolkit's process class (it starts its child by a system call
// of its own), keeps seeing the test's locks for what they are after a tool
// has run.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

struct ToolRun {
    // -1 when the tool could not be started or did not end by itself (a
    // signal); `error` then says why.
    int code = -1;
    QByteArray output;
    QByteArray error;  // empty when merged into `output`
};

namespace detail {

// A file of the memory: the tool's input waits there, and its output
// gathers there, so that nothing blocks whatever the tool reads or writes.
inline int MemoryFile(const QByteArray& content)
{
    const int fd = ::memfd_create("tool", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::write(fd, content.constData(), size_t(content.size())) != content.size() || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline QByteArray ReadAll(int fd)
{
    QByteArray all;
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        all.append(buffer, n);
    }
    return all;
}

}  // namespace detail

// `folder` is the working folder (the test's own when empty); `input` is
// what the tool reads on its standard input; its standard error goes with
// its output unless `separateErrors`.
inline ToolRun SpawnTool(const QString& program, const QStringList& args, const QString& folder = QString(),
                         const QByteArray& input = QByteArray(), bool separateErrors = false)
{
    ToolRun run;
    std::vector<QByteArray> keep{QFile::encodeName(program)};
    for (const QString& a : args)
        keep.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : keep)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const int in = detail::MemoryFile(input);
    const int out = detail::MemoryFile(QByteArray());
    const int err = separateErrors ? detail::MemoryFile(QByteArray()) : out;
    const auto closeAll = [&] {
        for (int fd : {in, out, separateErrors ? err : -1})
            if (fd >= 0)
                ::close(fd);
    };
    if (in < 0 || out < 0 || err < 0) {
        run.error = "no memory file for " + keep.front() + ": " + strerror(errno);
        closeAll();
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    const QByteArray where = QFile::encodeName(folder);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.error = keep.front() + " could not be started: " + strerror(spawned);
        closeAll();
        return run;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.error = keep.front() + " could not be waited for: " + strerror(errno);
            closeAll();
            return run;
        }
    }
    run.output = detail::ReadAll(out);
    if (separateErrors)
        run.error = detail::ReadAll(err);
    closeAll();
    if (WIFEXITED(status))
        run.code = WEXITSTATUS(status);
    else
        run.error += keep.front() + " ended by signal " + QByteArray::number(WTERMSIG(status));
    return run;
}

// The exit code and the output, standard error merged in (and what went
// wrong when the code is -1).
inline std::pair<int, QString> RunTool(const QString& program, const QStringList& args,
                                       const QString& folder = QString(), const QByteArray& input = QByteArray())
{
    const ToolRun run = SpawnTool(program, args, folder, input);
    return {run.code, QString::fromUtf8(run.output + run.error)};
}

}  // namespace testsupport
