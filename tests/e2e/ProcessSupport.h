/*
 * Starts a child process, gathers what it prints through one pipe and reports its exit code.
 * RunGame puts the executable in front of its arguments and hands over to RunCommand, which blocks
 * until the output is closed and the child has ended. When the pipe or the start fails, the caller
 * gets status -1 and no output.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace e2e {

struct ProcessResult {
    int status = -1;     // exit status, or -1 when it did not exit normally
    std::string output;  // stdout and stderr together
};

// Runs a program found on PATH (args[0]) with no display, so games stay headless, waiting for it.
inline ProcessResult RunCommand(const std::vector<std::string>& args) {
    ProcessResult result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("DISPLAY=", 0) == 0 || var.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
        env.push_back(var);
    }
    std::vector<char*> envp;
    // These pointers lead into the strings of env, so they are taken after env is complete: a
    // later push_back could move the strings.
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (auto& s : all) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, all[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return result;
    }
    // Reading comes before waitpid, because a child that fills the pipe would block and never
    // exit. End of file needs the parent's own write end closed first.
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        result.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

// Runs the game executable with `args`.
inline ProcessResult RunGame(const std::vector<std::string>& args) {
    std::vector<std::string> all = {RUBBLE_EXE};
    all.insert(all.end(), args.begin(), args.end());
    return RunCommand(all);
}

}  // namespace e2e
