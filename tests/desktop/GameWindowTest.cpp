// The game program with its window: started on SDL's offscreen driver, driven by a route.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <sstream>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image.h>

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace rh::test {
namespace {

using namespace std::chrono_literals;

/// Sets an environment variable for this test and puts it back after.
class ScopedEnv {
public:
    // Keeps the name as a pointer, so it must outlive the object; the tests pass literals. The old
    // value is copied, since setenv may invalidate what getenv returned. A null value removes the
    // variable for the time being.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was not set before is removed again, which differs from setting it to an
    // empty string.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

using WindowRun = GameRun;

// The program runs as a child process with the environment of this moment, so the ScopedEnv
// objects must be made before the call.
WindowRun runGame(std::vector<std::string> args, ChildProcess::Stderr err = ChildProcess::Stderr::Discard) {
    return runGameProgram(std::move(args), err);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // The standard deviation of the pixels' brightness, with alpha ignored. A picture of one
    // colour gives 0; one half black and half white gives 127.5.
    [[nodiscard]] double spread() const {
        double sum = 0, sum2 = 0;
        const std::size_t n = rgba.size() / 4;
        for (std::size_t i = 0; i < n; ++i) {
            const double l = 0.3 * rgba[i * 4] + 0.59 * rgba[i * 4 + 1] + 0.11 * rgba[i * 4 + 2];
            sum += l;
            sum2 += l * l;
        }
        // Rounding can bring the difference slightly below zero for an even picture, and the
        // square root would then be NaN. An empty picture counts as 0.
        return n ? std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))) : 0;
    }
};

// A file that cannot be read leaves rgba empty, so its spread is 0 and the test fails on its
// checks instead of crashing.
Picture load(const std::filesystem::path& png) {
    Picture p;
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, which the size below and
    // the steps of four in spread() rely on.
    unsigned char* data = stbi_load(png.c_str(), &p.width, &p.height, &channels, 4);
    if (data) p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

TEST(GameWindow, StartsAtTheStartSceneAndDrawsItAndTheShowcaseThroughARoute) {
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv sound("SDL_AUDIODRIVER", "dummy");
    TempDir dir;
    const auto shots = dir / "shots";
    // The stream is a temporary that closes at the end of this statement, so the whole route is on
    // disk before the program starts.
    std::ofstream(dir / "route.txt") << "scene\nframes 20\nscreenshot start\nshowcase soft\nframes 5\n"
                                        "screenshot showcase\nclick ShowcaseButton\nscreenshot ../escape\nquit\n";
    const WindowRun run = runGame({"--data-dir", (dir / "data").string(), "--window", "480x270", "--screenshots", shots.string(),
                             "--script", (dir / "route.txt").string()});
    ASSERT_EQ(run.exitCode, 0);
    // One answer for each of the nine route commands, in order. The second frame count is 26, not
    // 25, as one more frame passes between the two frames commands. The refused screenshot name
    // answers with an error, yet the route goes on to quit and the exit code stays 0.
    const std::vector<std::string> expected{"ok 0",
                                            "ok frame 20",
                                            "ok " + (shots / "start.png").string(),
                                            "ok scene 900",
                                            "ok frame 26",
                                            "ok " + (shots / "showcase.png").string(),
                                            "ok",
                                            "error screenshot needs a plain file name (letters, digits, - _ .)",
                                            "ok"};
    EXPECT_EQ(run.out, expected);
    for (const char* name : {"start.png", "showcase.png"}) {
        const Picture p = load(shots / name);
        EXPECT_EQ(p.width, 480) << name;
        EXPECT_EQ(p.height, 270) << name;
        EXPECT_GT(p.spread(), 5) << name << " is blank";
    }
    std::stringstream log;
    log << std::ifstream(dir / "data" / "roadhaven.log").rdbuf();
    EXPECT_NE(log.str().find("SCENE: loaded 0"), std::string::npos);
    EXPECT_NE(log.str().find("RENDER: OpenGL"), std::string::npos);
    EXPECT_NE(log.str().find("AUDIO: playing through dummy"), std::string::npos) << log.str();
}

TEST(GameWindow, WithNoDisplayItSaysSoInOneLineAndSuggestsHeadless) {
    // Naming the x11 driver keeps SDL from choosing another one, and with both display variables
    // removed it has nothing to connect to.
    ScopedEnv video("SDL_VIDEODRIVER", "x11");
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    TempDir dir;
    const std::filesystem::path err = dir / "err.txt";
    const std::string command = std::string(RH_GAME_EXE) + " --data-dir " + (dir / "data").string() + " 2> " + err.string();
    const int rc = std::system(command.c_str());
    EXPECT_NE(rc, 0);
    std::ifstream in(err);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Fatal on a mismatch, because the checks below index the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--headless"), std::string::npos);
    EXPECT_NE(lines[0].find("xvfb-run"), std::string::npos);
}

TEST(GameWindow, RefusesWindowOptionsWithHeadless) {
    TempDir dir;
    // The last two cases have no --headless: they are refused for the size itself, one too small
    // and one not a size at all.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--window", "640x480"},
                                                 {"--headless", "--fullscreen"},
                                                 {"--window", "12x9"},
                                                 {"--window", "wide"}}) {
        const WindowRun run = runGame(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
    }
}

}  // namespace
}  // namespace rh::test
