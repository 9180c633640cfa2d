#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

#ifndef RH_GAME_EXE
#error "RH_GAME_EXE must name the roadhaven program"
#endif

namespace rh::test {

/// What one run of the roadhaven program printed and how it ended.
struct GameRun {
    int exitCode = -1;
    std::vector<std::string> out;
};

/// Runs the roadhaven program with args until it ends (or the time limit passes), collecting
/// the lines it prints on standard output.
inline GameRun runGameProgram(std::vector<std::string> args,
                              ChildProcess::Stderr stderrTo = ChildProcess::Stderr::Discard,
                              std::chrono::seconds limit = std::chrono::seconds(120)) {
    using namespace std::chrono_literals;
    args.insert(args.begin(), RH_GAME_EXE);
    ChildProcess game(args, stderrTo);
    GameRun run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (game.readLines(100ms, run.out) && std::chrono::steady_clock::now() < deadline) {
    }
    run.exitCode = game.wait();
    return run;
}

}  // namespace rh::test
