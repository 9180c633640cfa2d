#pragma once
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh::test {

/// A child program whose stdout comes back through a pipe, read line by line.
class ChildProcess {
public:
    enum class Stderr { Inherit, Discard, ToStdout };
    struct Setup {
        Stderr stderrTo = Stderr::Inherit;
        bool pipeStdin = false;                               // feed it with send()
        std::optional<std::vector<std::string>> environment;  // "NAME=value" each; else ours
    };
    /// Starts args[0] with args; check running() for success.
    explicit ChildProcess(const std::vector<std::string>& args, Stderr stderrTo = Stderr::Inherit);
    ChildProcess(const std::vector<std::string>& args, const Setup& setup);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    /// Kills and reaps the child if it is still there.
    ~ChildProcess();

    /// True once started and until waited for.
    [[nodiscard]] bool running() const { return pid_ > 0; }
    /// Appends every complete line that arrives within timeout; false once the pipe hit EOF.
    bool readLines(std::chrono::milliseconds timeout, std::vector<std::string>& out);
    /// Writes text to its standard input (with Setup::pipeStdin); false when it is gone.
    bool send(std::string_view text);
    /// Closes its standard input: it reads the end.
    void closeStdin();
    /// Sends SIGKILL.
    void kill();
    /// Reaps the child: its exit code, 128 + signal when killed, -1 on error.
    int wait();

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    int stdin_ = -1;
    bool eof_ = false;
    std::string partial_;
};

}  // namespace rh::test
