// How the game program starts when it cannot have what it asks for: no display, a script
// that is a folder, a data folder it may not write, a second copy on the same folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/store/StoreTestSupport.h"
#include "tests/support/GameProgram.h"

namespace rh::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

// A file that cannot be opened gives an empty text, so a missing log shows up as a failed search
// in the test that reads it.
std::string readText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Looks for a part of a line. Contains("ok 500") in the tests below needs the whole line to be
// equal, so the two are not interchangeable.
bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Our environment without anything that names a display or a video driver.
std::vector<std::string> environmentWithoutADisplay() {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The whole name up to the equals sign is compared, so a variable whose name merely begins
        // with "DISPLAY" is kept.
        const std::string name = text.substr(0, text.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER") env.push_back(text);
    }
    return env;
}

TEST(GameStart, WithoutADisplayOrADriverAskedForItSaysSoAndEnds) {
    TempDir dir;
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(dir / "route.txt") << "scene\nquit\n";
    const GameRun run = runProgram({RH_GAME_EXE, "--data-dir", (dir / "data").string(), "--script", (dir / "route.txt").string()},
                                   {ChildProcess::Stderr::ToStdout, false, environmentWithoutADisplay()});
    EXPECT_EQ(run.exitCode, 1);
    // An assertion, because the next lines read out[0] and must not run on an empty list.
    ASSERT_EQ(run.out.size(), 1u) << "one line, and no route run invisibly";
    EXPECT_THAT(run.out[0], HasSubstr("no display"));
    EXPECT_THAT(run.out[0], HasSubstr("--headless"));
}

TEST(GameStart, ScriptThatIsAFolderIsRefusedInOneLine) {
    TempDir dir;
    // Both modes must give the same single line. In the windowed run this also means the script is
    // looked at before a missing display can be reported.
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "windowed");
        std::vector<std::string> args{RH_GAME_EXE, "--data-dir", (dir / "data").string(), "--script", dir.path().string()};
        // Goes in after the program's path, which has to stay the first element.
        if (headless) args.insert(args.begin() + 1, "--headless");
        const GameRun run = runProgram(args, {ChildProcess::Stderr::ToStdout, false, std::nullopt});
        EXPECT_EQ(run.exitCode, 2);
        ASSERT_EQ(run.out.size(), 1u);
        EXPECT_THAT(run.out[0], HasSubstr("cannot read script " + dir.path().string() + ": it is a folder"));
    }
}

void saveProgress(const fs::path& file, bool firstTimePlayed) {
    // Declared before the store so that it outlives it: the store is destroyed first and may still
    // log while it closes. The same order is kept in storedCoins().
    LogCapture log;
    auto store = openGameStore(file, log);
    store->setInt("coins", 777);
    // Marks the first start as already done. Without the key, the game takes its first-start path
    // and writes to the store.
    if (firstTimePlayed) store->setInt("FirstTimePlay", 1);
}

// Opens the file afresh on each call, so the number comes from disk and not from the memory of a
// running game.
int storedCoins(const fs::path& file) {
    LogCapture log;
    return openGameStore(file, log, true)->getInt("coins");
}

TEST(GameStart, SecondCopyOnOneDataFolderPlaysOnTheFirstsProgressAndSavesNothing) {
    TempDir dir;
    const fs::path data = dir / "data";
    RunningGame first({"--headless", "--data-dir", data.string()});
    ASSERT_EQ(first.ask("store set coins 500"), "ok");
    // The "ok" to "store set" does not mean the file has the value yet, so the test looks every 10
    // ms for up to 10 seconds. If the time runs out the loop just ends, and the checks below show
    // the failure.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (storedCoins(data / "progress.db") != 500 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }

    // Reads first, to show that the second copy starts from the saved 500, and then tries to
    // replace it with 1.
    std::ofstream(dir / "second.txt") << "store get coins\nstore set coins 1\nquit\n";
    const GameRun second = runProgram({RH_GAME_EXE, "--headless", "--data-dir", data.string(), "--script",
                                       (dir / "second.txt").string()},
                                      {ChildProcess::Stderr::ToStdout, false, std::nullopt});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_THAT(second.out, Contains("ok 500"));
    EXPECT_TRUE(anyLineHas(second.out, "another copy of the game is using " + data.string()));
    EXPECT_EQ(first.ask("store get coins"), "ok 500");
    // The first copy is ended before the file is read again, so whatever it writes on its way out
    // is part of the check.
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(storedCoins(data / "progress.db"), 500) << "the second copy's coins overwrote the first's";
    EXPECT_THAT(readText(data / "roadhaven.log"), HasSubstr("APP: another copy of the game is using"));
}

// Root ignores file modes: the game runs as nobody to meet a folder or file it may not write.
TEST(GameStart, ReadOnlyProgressIsPlayedOnAndLeftAsItWas) {
    // Changing to another user needs root, and as any other user the cases below could not be set
    // up.
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) {
        GTEST_SKIP() << "needs root and setpriv to run the game as another user";
    }
    enum class Blocked { Folder, File, Companions };
    const struct {
        const char* name;
        Blocked blocked;
    } cases[] = {
        {"read-only folder", Blocked::Folder},
        {"read-only file in a writable folder", Blocked::File},
        {"-wal and -shm left by root with mode 0600", Blocked::Companions},
    };
    for (const auto& blockedCase : cases) {
        SCOPED_TRACE(blockedCase.name);
        // In this case the folder and file stay root's, so the game can read the progress but
        // write nothing. The other two hand both over to the user the game runs as, so that only
        // the file's mode or the companion files stand in the way.
        const bool wholeFolder = blockedCase.blocked == Blocked::Folder;
        TempDir dir;
        const fs::path data = dir / "data";
        const fs::path file = data / "progress.db";
        // With no "FirstTimePlay" the garage's first start writes at once.
        saveProgress(file, wholeFolder);
        // The other user must be able to pass through the temporary folder to reach the data
        // inside it.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        if (!wholeFolder) {
            ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        }
        if (blockedCase.blocked == Blocked::File) {
            ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        }
        if (blockedCase.blocked == Blocked::Companions) {
            for (const char* companion : {"-wal", "-shm"}) {
                // += adds to the file name and gives "progress.db-wal", where / would look for a
                // file inside progress.db. These files are made after the change of owner, so they
                // stay root's and mode 0600 shuts the game out of them.
                const fs::path path = fs::path(file) += companion;
                writeFile(path, {});
                ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
            }
        }
        // Taken after the set-up is complete, so any difference found later was made by the game.
        const std::vector<char> before = readFile(file);
        // The coins are read on both sides of loading scene 1, since the write of a first start
        // comes with a scene and not with the program's start.
        std::ofstream(dir / "script.txt") << "store get coins\nload 1\nstore get coins\nquit\n";

        const GameRun run = runProgram({"/usr/bin/setpriv", "--reuid", "nobody", "--regid", "nogroup", "--clear-groups",
                                        RH_GAME_EXE, "--headless", "--data-dir", data.string(), "--script",
                                        (dir / "script.txt").string()},
                                       {ChildProcess::Stderr::ToStdout, false, std::nullopt});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_THAT(run.out, Contains("ok 777"));
        EXPECT_TRUE(anyLineHas(run.out, "nothing will be saved this run"));
        EXPECT_FALSE(anyLineHas(run.out, "could not save")) << "nothing is even tried";
        // Only this case saved "FirstTimePlay", so only here would a first-start grant be wrong.
        // The other two lack the key, and their coins may change in memory.
        if (wholeFolder) {
            EXPECT_THAT(run.out, testing::Not(Contains("ok 10000"))) << "the first-start grant ran over saved coins";
        }
        // Compared byte by byte: even a rewrite that keeps the same coins would count as touching
        // the file.
        EXPECT_EQ(readFile(file), before);
        // A file that cannot be written is not a damaged one, so it must stay under its own name.
        EXPECT_THAT(movedAside(data), IsEmpty());
    }
}

// The store's last word at quit comes from its writer thread while the engine closes; it
// must still reach the log file.
TEST(GameStart, TheStoresLastLineAtQuitReachesTheLogFile) {
    TempDir dir;
    const fs::path data = dir / "data";
    RunningGame game({"--headless", "--data-dir", data.string()});
    // Waiting for this answer makes sure the game has its store open before the lock is taken.
    // Locking earlier would test the start instead of the quit.
    ASSERT_EQ(game.ask("store get coins"), "ok 0");
    // Another program holds the file's write lock from now until the game has ended.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((data / "progress.db").c_str(), &holder), SQLITE_OK);
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write, and
    // the game could still save in between.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Answered "ok" although the file is locked, because the command does not wait for the save.
    // The loss shows in the log alone, and the exit code stays 0.
    EXPECT_EQ(game.ask("store set coins 6"), "ok");
    EXPECT_EQ(game.finish(), 0);
    // Released only after the game has ended. Any earlier, and its last attempt to save could
    // succeed and there would be no line to find.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    const std::string log = readText(data / "roadhaven.log");
    EXPECT_THAT(log, HasSubstr("could not save 1 changes to " + (data / "progress.db").string()));
    EXPECT_THAT(log, HasSubstr("they are lost"));
}

}  // namespace
}  // namespace rh::test
