/*
 * Starts a program with posix_spawn and talks to it through pipes: its stdout always, its stdin on
 * request. The constructor stores the pid and descriptors only after a successful spawn, so after
 * a failure they stay -1 and the other methods find nothing to act on. readLines() gathers output
 * until end of file, and wait() reaps the child and clears pid_, after which kill() and the
 * destructor leave that pid alone.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace rh::test {

ChildProcess::ChildProcess(const std::vector<std::string>& args, Stderr stderrTo)
    : ChildProcess(args, Setup{stderrTo, false, std::nullopt}) {}

ChildProcess::ChildProcess(const std::vector<std::string>& args, const Setup& setup) {
    int fds[2];
    // Close-on-exec keeps these descriptors out of the started program; the copies that dup2 makes
    // on its standard streams stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    int in[2] = {-1, -1};
    if (setup.pipeStdin && ::pipe2(in, O_CLOEXEC) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (setup.stderrTo == Stderr::Discard)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (setup.stderrTo == Stderr::ToStdout) posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    if (setup.pipeStdin) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    std::vector<char*> argv;
    // These pointers reach into args, which outlives the spawn call.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (setup.environment) {
        for (const std::string& entry : *setup.environment) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
    }
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
                                 setup.environment ? envp.data() : environ);
    // The parent must drop its copies of the child's ends: while fds[1] stayed open here,
    // readLines() would never see end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (setup.pipeStdin) ::close(in[0]);
    if (rc != 0) {
        ::close(fds[0]);
        if (setup.pipeStdin) ::close(in[1]);
        return;
    }
    pid_ = pid;
    fd_ = fds[0];
    stdin_ = in[1];
}

bool ChildProcess::send(std::string_view text) {
    // A child that died must fail the test, not kill it.
    static const bool ignoringSigpipe = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignoringSigpipe;
    while (!text.empty() && stdin_ >= 0) {
        const ssize_t put = ::write(stdin_, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        // A pipe may take only part of the text, so the loop goes on with the rest.
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    // Without a stdin pipe the loop never runs, so any text that isn't empty gives false.
    return text.empty();
}

void ChildProcess::closeStdin() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
}

ChildProcess::~ChildProcess() {
    // Killing comes first because wait() blocks until the child has ended.
    if (pid_ > 0) {
        kill();
        (void)wait();
    }
    if (fd_ >= 0) ::close(fd_);
    closeStdin();
}

bool ChildProcess::readLines(std::chrono::milliseconds timeout, std::vector<std::string>& out) {
    if (fd_ < 0 || eof_) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fd_, POLLIN, 0};
        // Clamped at 0 because poll() takes a negative timeout as waiting forever.
        const int ready = ::poll(&pfd, 1, static_cast<int>(std::max<long>(0, left.count())));
        if (ready < 0 && errno == EINTR) continue;
        // A timeout returns true, as the pipe is still open and more may come.
        if (ready <= 0) return true;
        char buffer[4096];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            eof_ = true;
            return false;
        }
        partial_.append(buffer, static_cast<std::size_t>(got));
        bool gotLine = false;
        // One read may hold several lines or end inside one: "ab\ncd" hands over "ab" and keeps
        // "cd" in partial_ for the next read to complete.
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
            out.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
            gotLine = true;
        }
        // A whole line is what a caller waits for: hand it over instead of sitting out the wait.
        if (gotLine || left.count() <= 0) return true;
    }
}

void ChildProcess::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid_, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Once reaped, the pid may be given to another process, so it must not be signalled again.
    pid_ = -1;
    if (done < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by kill() gives 128 + 9 = 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace rh::test
