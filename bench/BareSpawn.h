// The least a caller can do to run a tool: posix_spawn, drain one output stream, reap. The
// benchmarks compare the program's own runner against this.
#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tuk::bench {

// Runs argv[0] with `outputFd` (1 or 2) on a pipe read to its end; returns the wall seconds,
// or -1 when the pipe cannot be made.
inline double bareSpawnSeconds(const QList<QByteArray> &argv, int outputFd)
{
    const auto start = std::chrono::steady_clock::now();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], outputFd);
    std::vector<char *> args;
    for (const QByteArray &arg : argv)
        args.push_back(const_cast<char *>(arg.constData()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    static char buffer[65536];
    while (read(fds[0], buffer, sizeof buffer) > 0) { }
    close(fds[0]);
    if (rc == 0)
        waitpid(pid, nullptr, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace tuk::bench
