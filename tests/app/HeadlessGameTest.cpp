// The game program itself, run headless the way QA scripts and `make play` run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace rh::test {
namespace {

using namespace std::chrono_literals;

/// Runs the game with args and a script written to dir, collecting what it prints.
GameRun runGame(const TempDir& dir, std::vector<std::string> args, const std::string& script = "") {
    // An empty script leaves the option out altogether, which the bad command lines below need.
    // The script file has one fixed name in dir, so a second run with the same folder replaces it.
    if (!script.empty()) {
        const auto file = dir / "script.txt";
        std::ofstream(file) << script;
        args.push_back("--script");
        args.push_back(file.string());
    }
    return runGameProgram(std::move(args));
}

TEST(HeadlessGame, RunsAScriptFromTheStartSceneAndKeepsProgressBetweenRuns) {
    TempDir dir;
    const std::string data = (dir / "data").string();
    const GameRun first = runGame(dir, {"--headless", "--data-dir", data, "--seed", "7"},
                              "scene\nstore set QaCounter 250\nframes 2\nload 99\nlog\nquit\nscene\n");
    EXPECT_EQ(first.exitCode, 0);
    // Guards the indexed reads that follow: a game that ended early fails here instead of reading
    // past the list.
    ASSERT_GE(first.out.size(), 5u);
    EXPECT_EQ(first.out[0], "ok 0");
    EXPECT_EQ(first.out[1], "ok");
    EXPECT_EQ(first.out[2], "ok frame 2");
    EXPECT_EQ(first.out[3], "error no scene has build index 99");
    // The log holds the start scene's load and the refused load; quit answers and stops.
    EXPECT_EQ(first.out.front(), "ok 0");
    // Searched for rather than indexed, because other log lines may stand before or between these.
    EXPECT_NE(std::find(first.out.begin(), first.out.end(), "| SCENE: loaded 0 (start)"), first.out.end());
    EXPECT_NE(std::find(first.out.begin(), first.out.end(),
                        "| SCENE: no scene has build index 99; staying in scene 0"),
              first.out.end());
    EXPECT_EQ(first.out.back(), "ok");

    // A new process on the same data folder, so 250 can only have come from disk. This script has
    // no quit: running out of lines also ends the game with code 0.
    const GameRun second = runGame(dir, {"--headless", "--data-dir", data}, "store get QaCounter\n");
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, std::vector<std::string>{"ok 250"});

    std::ifstream logFile(dir / "data" / "roadhaven.log");
    std::stringstream logText;
    logText << logFile.rdbuf();
    EXPECT_NE(logText.str().find("SCENE: loaded 0 (start)"), std::string::npos);
}

TEST(HeadlessGame, RefusesBadCommandLinesWithUsage) {
    TempDir dir;
    const std::string data = (dir / "data").string();
    // Each row has one fault: a value that is no number, an option without its value, an unknown
    // option, a setting out of range or unknown, and a script that does not exist.
    const std::vector<std::vector<std::string>> bad{
        {"--headless", "--seed", "north"},
        {"--headless", "--data-dir"},
        {"--headless", "--fly"},
        {"--headless", "--ads"},
        {"--headless", "--ads", "fill=7"},
        {"--headless", "--ads", "fail=sometimes"},
        {"--headless", "--data-dir", data, "--script", (dir / "missing.txt").string()},
    };
    for (const auto& args : bad) {
        const GameRun run = runGame(dir, args);
        // Code 2 stands for a command line that was refused. Nothing may appear in the collected
        // output, so a script reading answers never meets the usage text. The last argument names
        // the failing row.
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_TRUE(run.out.empty()) << args.back();
    }
}

TEST(HeadlessGame, TheAdServiceTakesTheSettingsFileAndTheCommandLineOverIt) {
    TempDir dir;
    // An output stream does not create folders, so this one has to exist before the settings are
    // written into it.
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.txt") << "# QA machine\n"
                                                   "ads.game-id = 4242\n"
                                                   "ads.fill = 0.9\n"
                                                   "ads.latency = forever\n";
    // The command line sets fill again and wins, so 0.25 replaces the file's 0.9. The game-id
    // appears in the file alone and is kept. The latency there is no number, so it stays at 0.5
    // and the rest of the file still counts.
    const GameRun run = runGame(dir, {"--headless", "--data-dir", (dir / "data").string(), "--ads", "fill=0.25,fail=show"},
                                "ads settings\nads\nads close\nlog\n");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GE(run.out.size(), 3u);
    EXPECT_EQ(run.out[0], "ok fill=0.25 latency=0.5 fail=show game-id=4242 supported=true");
    EXPECT_EQ(run.out[1], "ok banner=hidden ad=none");
    EXPECT_EQ(run.out[2], "error no advertisement is showing");
    EXPECT_NE(std::find(run.out.begin(), run.out.end(),
                        "| SETTINGS: settings.txt line 4: latency takes seconds from 0 to 3600"),
              run.out.end());
}

}  // namespace
}  // namespace rh::test
