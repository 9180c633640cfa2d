// roadhaven: the game. It opens its window; with --headless it runs with no window and no
// audio device and reads automation console commands from a script or standard input.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/Console.h"
#include "app/DataFolder.h"
#include "app/DataFolderLock.h"
#include "app/LogFile.h"
#include "app/OnlineSettings.h"
#include "app/SettingsFile.h"
#include "content/GameContent.h"
#include "desktop/DesktopFrontEnd.h"
#include "engine/Engine.h"
#include "engine/net/MultiplayerClient.h"
#include "engine/store/SqliteStore.h"
#include "headless/HeadlessBackend.h"
#include "progress/ProgressStore.h"

namespace {

// What parse hands to main. An empty optional means the option was not given, which leaves main
// free to fall back on a random seed, the screenshots folder inside the data folder, or whatever
// the settings file says.
struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> script;
    std::optional<std::string> ads;  // the test ad service's keys, over the settings file's
    std::optional<std::string> server;  // online play's room server, HOST:PORT
    // The window only.
    std::optional<std::pair<int, int>> windowSize;
    bool fullscreen = false;
    std::optional<std::filesystem::path> screenshots;
};

constexpr std::string_view kUsage =
    "usage: roadhaven --headless [--data-dir DIR] [--seed N] [--script FILE] [--ads KEY=VALUE,...]\n"
    "                 [--server HOST:PORT]\n"
    "       roadhaven [--data-dir DIR] [--seed N] [--script FILE] [--ads KEY=VALUE,...] [--server HOST:PORT]\n"
    "                 [--window WxH] [--fullscreen] [--screenshots DIR]\n"
    "  --ads fill=F,latency=S,fail=none|no-fill|network|invalid-placement|show[,game-id=ID]\n";

// Splits at the first lowercase x and reads a whole number on either side. "1280x720" gives {1280,
// 720}; "1280" has no x and "x720" has no width, so both give nullopt.
std::optional<std::pair<int, int>> parseSize(std::string_view text) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    int w = 0, h = 0;
    const auto a = std::from_chars(text.data(), text.data() + x, w);
    const auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // from_chars succeeds on leading digits alone, so the end pointers are compared too:
    // "1280x720p" stops at the p and is refused.
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() || b.ptr != text.data() + text.size())
        return std::nullopt;
    // The limits are inclusive, so 160x120 and 8192x8192 pass. Negative numbers, which from_chars
    // accepts for an int, fall out here.
    if (w < 160 || h < 120 || w > 8192 || h > 8192) return std::nullopt;
    return std::pair{w, h};
}

// Walks the arguments after the program name and gives nullopt for an unknown option or a missing
// or refused value, which main answers with the usage text. A repeated option keeps its last
// value. Clashes with --headless are checked after the loop, so the order of the options does not
// matter.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Captures i by reference and moves it on to the value, so that the loop's own ++i then
        // steps past it. With "--seed 7" at i = 1 it returns argv[2], leaves i at 2, and the loop
        // goes on at 3.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            auto v = value();
            if (!v || v->empty()) return std::nullopt;
            o.dataDir = std::filesystem::path(*v);
        } else if (a == "--seed") {
            auto v = value();
            std::uint64_t seed = 0;
            if (!v || std::from_chars(v->data(), v->data() + v->size(), seed).ec != std::errc()) return std::nullopt;
            o.seed = seed;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return std::nullopt;
            o.script = std::filesystem::path(*v);
        } else if (a == "--ads") {
            auto v = value();
            if (!v || v->empty()) return std::nullopt;
            o.ads = std::string(*v);
        } else if (a == "--server") {
            auto v = value();
            // A throwaway target: the address is only tried out here, so a bad one ends in the
            // usage text. The text itself is kept, because main has to apply it after the settings
            // file is read.
            rh::MultiplayerSettings check;
            if (!v || !rh::setServerAddress(check, *v)) return std::nullopt;
            o.server = std::string(*v);
        } else if (a == "--window") {
            auto v = value();
            if (!v || !(o.windowSize = parseSize(*v))) return std::nullopt;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--screenshots") {
            auto v = value();
            if (!v || v->empty()) return std::nullopt;
            o.screenshots = std::filesystem::path(*v);
        } else {
            return std::nullopt;
        }
    }
    // The window's options mean nothing without a window.
    if (o.headless && (o.windowSize || o.fullscreen || o.screenshots)) return std::nullopt;
    return o;
}

}  // namespace

// Returns 2 for a bad command line or script, 1 when the window cannot open, and 0 after a normal
// run. The order of the locals matters: they are destroyed in reverse, so the backends and the log
// file, which the engine points to or logs into, are declared before it.
int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    // Read before anything opens, so a bad script name costs no window and no start-up.
    std::ifstream script;
    if (options->script) {
        std::error_code ec;
        // Opening a folder as an ifstream can succeed on Linux and fail only on reading, hence the
        // separate test. With the error_code overload a missing path does not throw; it gives
        // false and is reported by the open below.
        if (std::filesystem::is_directory(*options->script, ec)) {
            std::cerr << "roadhaven: cannot read script " << options->script->string() << ": it is a folder\n";
            return 2;
        }
        script.open(*options->script);
        if (!script) {
            std::cerr << "roadhaven: cannot read script " << options->script->string() << "\n";
            return 2;
        }
    }
    const std::filesystem::path data = rh::dataFolder(options->dataDir);
    std::error_code ec;
    // Comes before the log file and progress.db, which are placed in this folder. A folder that
    // already exists is not an error.
    std::filesystem::create_directories(data, ec);
    // Held in a named local declared before the engine, so it lasts until the engine and its store
    // are gone. Its state decides further down whether the store may write.
    const rh::DataFolderLock folderLock(data);

    rh::HeadlessBackend headless;
    // Stays null with --headless; the later tests of this pointer choose the backend and the way
    // the game is run.
    std::unique_ptr<rh::DesktopFrontEnd> desktop;
    if (!options->headless) {
        rh::DesktopOptions desktopOptions;
        if (options->windowSize) {
            desktopOptions.window.width = options->windowSize->first;
            desktopOptions.window.height = options->windowSize->second;
        }
        desktopOptions.window.fullscreen = options->fullscreen;
        desktopOptions.window.vsync = !options->script;  // a scripted route runs as fast as it draws
        desktopOptions.screenshotDir = options->screenshots.value_or(data / "screenshots");
        std::string why;
        desktop = rh::DesktopFrontEnd::open(desktopOptions, why);
        if (!desktop) {
            std::cerr << "roadhaven: " << why << "; run it with --headless, or under xvfb-run\n";
            return 1;
        }
    }

    // The ad service's behaviour: the data folder's settings, then the command line over them.
    rh::TestAdSettings ads;
    rh::MultiplayerSettings online;
    rh::ScreenSettings screen;
    std::vector<std::string> settingsProblems;
    // Problems are collected instead of logged, since the engine that owns the log does not exist
    // yet.
    rh::SettingsFile::read(data / rh::SettingsFile::kName, ads, online, screen, settingsProblems);
    // Applied after the file is read so that the command line wins. The result is dropped because
    // parse has already accepted this same text.
    if (options->server) (void)rh::setServerAddress(online, *options->server);
    if (options->ads) {
        std::string why;
        // Unlike --server, the --ads text is not checked in parse beyond being non-empty, so a bad
        // key is found only here, after the window has opened.
        if (!ads.apply(*options->ads, why)) {
            std::cerr << "roadhaven: --ads: " << why << "\n" << kUsage;
            return 2;
        }
    }

    // The log file outlives the engine: the store's threads still log while it closes.
    rh::LogFile logFile(data / "roadhaven.log");
    rh::EngineOptions engineOptions;
    // value_or evaluates its argument even when a seed was given, so the random device is read
    // either way and its number then ignored.
    engineOptions.seed = options->seed.value_or(std::random_device{}());
    engineOptions.ads = std::move(ads);
    // The engine gets a plain pointer and both candidates stay owned by main. The cast gives the
    // two branches a common type, as neither pointer converts to the other.
    engineOptions.backend = desktop ? static_cast<rh::Backend*>(desktop.get()) : &headless;
    rh::Engine engine(std::move(engineOptions));
    engine.safeMargin = screen.safeMargin;

    // A string_view need not end in a null character, so the line is written by length. Using
    // stderr keeps log lines apart from the console's replies on standard output.
    engine.log().addSink([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    });
    engine.log().addSink([&logFile](std::string_view line) { logFile.write(line); });
    // Opened after the stderr sink is in place, so that a failure can still be seen there.
    if (!logFile.open()) engine.log().line("APP: cannot write the log file in " + data.string());

    // Online play's stored settings, from the settings file with the command line's server over them.
    rh::MultiplayerClient::of(engine).setSettings(online);

    rh::SqliteStoreOptions storeOptions;
    storeOptions.file = data / "progress.db";
    storeOptions.log = [&engine](std::string_view line) { engine.log().line(line); };
    storeOptions.playedMarker = std::string(rh::ProgressStore::kFirstTimePlay);
    // Two copies saving into one folder would overwrite each other's coins; the second
    // still plays (two players on one machine online), on the first's progress.
    if (folderLock.state() == rh::DataFolderLock::State::Busy) {
        // Has to be set before the options are moved into open below.
        storeOptions.readOnly = true;
        engine.log().line("APP: another copy of the game is using " + data.string() +
                          "; playing on its saved progress, nothing will be saved this run");
    }
    engine.setStore(rh::SqliteStore::open(std::move(storeOptions)));

    rh::declareGameTypes(rh::TypeRegistry::instance());
    // Scenes are registered before loadNow(0) asks for the one with build index 0.
    for (auto& scene : rh::gameScenes()) engine.registerScene(scene.buildIndex, scene.name, scene.build);

    rh::Console console(engine);
    for (const std::string& line : settingsProblems) engine.log().line(line);  // the console's log shows them too
    if (desktop) desktop->attach(engine);
    engine.loadNow(0);
    // A script takes precedence: with a window its lines go through runRoute to the console,
    // without one the console reads them directly. With no script, the window runs by itself or
    // the console reads standard input.
    if (options->script) {
        if (desktop)
            desktop->runRoute([&console](std::string_view line, std::ostream& out) { return console.execute(line, out); },
                              script, std::cout);
        else
            console.run(script, std::cout);
    } else if (desktop) {
        desktop->run();
    } else {
        console.run(std::cin, std::cout);
    }
    // Done while the engine and its log sinks still exist, before the locals are torn down.
    engine.store().flush();
    return 0;
}
