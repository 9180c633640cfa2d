#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

#ifndef RH_GAME_EXE
#error "RH_GAME_EXE must name the roadhaven program"
#endif

namespace rh::test {

/// What one run of a program printed and how it ended.
struct GameRun {
    int exitCode = -1;
    std::vector<std::string> out;
};

/// Runs args[0] with args until it ends (or the time limit passes), collecting the lines it
/// prints on standard output.
inline GameRun runProgram(const std::vector<std::string>& args, const ChildProcess::Setup& setup,
                          std::chrono::seconds limit = std::chrono::seconds(120)) {
    using namespace std::chrono_literals;
    ChildProcess program(args, setup);
    GameRun run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (program.readLines(100ms, run.out) && std::chrono::steady_clock::now() < deadline) {
    }
    run.exitCode = program.wait();
    return run;
}

/// Runs the roadhaven program with args until it ends (or the time limit passes), collecting
/// the lines it prints on standard output.
inline GameRun runGameProgram(std::vector<std::string> args,
                              ChildProcess::Stderr stderrTo = ChildProcess::Stderr::Discard,
                              std::chrono::seconds limit = std::chrono::seconds(120)) {
    args.insert(args.begin(), RH_GAME_EXE);
    return runProgram(args, ChildProcess::Setup{stderrTo, false, std::nullopt}, limit);
}

/// The roadhaven program kept running and fed one console line at a time through its
/// standard input.
class RunningGame {
public:
    explicit RunningGame(std::vector<std::string> args)
        : game_(withProgram(std::move(args)), ChildProcess::Setup{ChildProcess::Stderr::Discard, true, std::nullopt}) {}

    /// Sends one command and returns its one-line answer, or "" when none came in time.
    std::string ask(const std::string& line) {
        using namespace std::chrono_literals;
        if (!game_.send(line + "\n")) return "";
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (pending_.empty() && std::chrono::steady_clock::now() < deadline && game_.readLines(100ms, pending_)) {
        }
        if (pending_.empty()) return "";
        std::string answer = pending_.front();
        pending_.erase(pending_.begin());
        return answer;
    }
    /// Ends its input, as a script's end would, and waits for it to quit: its exit code.
    int finish() {
        using namespace std::chrono_literals;
        game_.closeStdin();
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (game_.readLines(100ms, pending_) && std::chrono::steady_clock::now() < deadline) {
        }
        return game_.wait();
    }

private:
    static std::vector<std::string> withProgram(std::vector<std::string> args) {
        args.insert(args.begin(), RH_GAME_EXE);
        return args;
    }

    ChildProcess game_;
    std::vector<std::string> pending_;
};

}  // namespace rh::test
