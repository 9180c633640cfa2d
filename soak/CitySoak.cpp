// rh_soak: a long headless session of the city, driven through the automation console, with
// saved progress on disk as in the game. It drives (`drive`), gets out and walks (`exit`, the
// axes), gets back in, and visits every scene in turn; every 5 simulated minutes it prints
// the process's memory and what the world holds, and it fails when either keeps growing.
//
// The run (MINUTES, 60 unless given, a multiple of 10):
// - the long stay, the first half: one city load, driven and walked in for the whole half;
// - the tour, the second half: each 5 minutes, every other scene for 4 s, then the city
//   loaded again and driven and walked in for the rest of the 5 minutes.
// Every sample is taken in the city. The rule, after the city has filled with people (its
// first 5 minutes):
// - objects and components: no sample more than 5% above the first one;
// - memory (resident set): the last sample of each half no more than 10% above that half's
//   first sample.
//   usage: rh_soak [--minutes N] [--seed N] [--verbose]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Console.h"
#include "content/SceneTable.h"
#include "content/GameContent.h"
#include "engine/Engine.h"
#include "engine/store/SqliteStore.h"
#include "headless/HeadlessBackend.h"
#include "progress/ProgressStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 60;
constexpr int kSampleMinutes = 5;
constexpr int kTourSecondsPerScene = 4;
constexpr double kCountGrowth = 0.05;
constexpr double kMemoryGrowth = 0.10;

struct Sample {
    int minute = 0;
    const char* phase = "";
    long rssKib = 0;
    long objects = 0;
    long components = 0;
    long routines = 0;
    int errors = 0;    // error answers since the last sample
    int restarts = 0;  // city restarts since the last sample, when the car was lost
};

long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
    return 0;
}

class Session {
public:
    Session(const fs::path& data, std::uint64_t seed, bool verbose) : verbose_(verbose) {
        rh::EngineOptions options;
        options.seed = seed;
        options.backend = &backend_;
        engine_ = std::make_unique<rh::Engine>(std::move(options));
        rh::SqliteStoreOptions store;
        store.file = data / "progress.db";
        store.log = [this](std::string_view line) { engine_->log().line(line); };
        store.playedMarker = std::string(rh::ProgressStore::kFirstTimePlay);
        engine_->setStore(rh::SqliteStore::open(std::move(store)));
        rh::declareGameTypes(rh::TypeRegistry::instance());
        for (auto& scene : rh::gameScenes()) engine_->registerScene(scene.buildIndex, scene.name, scene.build);
        console_ = std::make_unique<rh::Console>(*engine_);
        engine_->loadNow(rh::Scenes::kStartScene);
    }
    ~Session() {
        console_.reset();
        engine_->store().flush();
    }

    /// One console line; its answer.
    std::string say(std::string_view line) {
        std::ostringstream out;
        console_->execute(line, out);
        std::string answer = out.str();
        if (!answer.empty() && answer.back() == '\n') answer.pop_back();
        const std::size_t last = answer.rfind('\n');
        const std::string_view reply = last == std::string::npos ? answer : std::string_view(answer).substr(last + 1);
        if (reply.starts_with("error")) ++errors_;
        if (verbose_) std::cerr << "> " << line << "\n" << answer << "\n";
        return std::string(reply);
    }

    /// Steps whole seconds of 60 frames, counting the simulated time.
    void seconds(int s) {
        say("frames " + std::to_string(s * kFramesPerSecond));
        frames_ += static_cast<long>(s) * kFramesPerSecond;
    }
    /// Loads a scene and lets it settle for a second (the player sits down in the car).
    void load(int buildIndex) {
        say("load " + std::to_string(buildIndex));
        seconds(1);
    }
    [[nodiscard]] long frames() const { return frames_; }
    /// Holds the car's input for s seconds.
    void drive(float throttle, float steer, int handbrake, int s) {
        say("drive " + std::to_string(throttle) + " " + std::to_string(steer) + " " + std::to_string(handbrake));
        seconds(s);
    }

    /// One minute in the city: reversing out, a drive with turns and a handbrake slide (to the
    /// left one minute, to the right the next), a stop, out of the car for a short walk and a
    /// look round, the horn, and back in. A player who cannot find the car again restarts
    /// the city, as the pause menu offers.
    void cityMinute(int n) {
        const float side = n % 2 == 0 ? 1.0f : -1.0f;
        drive(-1, 0.8f * side, 0, 3);
        drive(1, 0.4f * side, 0, 10);
        drive(1, 0, 0, 8);
        drive(0.8f, -0.6f * side, 1, 4);
        drive(1, 0.7f * side, 0, 6);
        drive(1, -0.2f * side, 0, 10);
        drive(-1, 0, 1, 2);
        drive(0, 0, 1, 3);  // held on: the car stays where it was left
        say("exit");
        seconds(1);
        for (const char* walk : {"Vertical 1", "Vertical -1"}) {
            say(std::string("axis ") + walk);
            seconds(1);
        }
        say("axis Vertical 0");
        for (const char* look : {"LookX 1", "LookX 0"}) {
            say(std::string("axis ") + look);
            seconds(1);
        }
        say("axis CarHorn 1");
        seconds(1);
        say("axis CarHorn 0");
        if (say("enter") != "ok") {
            say("axis Vertical 1");
            seconds(1);
            say("axis Vertical 0");
            if (say("enter") != "ok") {
                load(rh::BuildIndex::kCity);
                ++restarts_;
            }
        }
        seconds(9);
    }

    /// Every scene but the city for a few seconds each, in build-index order.
    void tour() {
        for (const auto& [index, name] : engine_->sceneList()) {
            if (index == rh::BuildIndex::kCity) continue;
            load(index);
            seconds(kTourSecondsPerScene);
        }
    }

    Sample sample(int minute, const char* phase) {
        Sample s;
        s.minute = minute;
        s.phase = phase;
        s.rssKib = residentKib();
        const std::string stats = say("stats");
        std::sscanf(stats.c_str(), "ok objects %ld components %ld routines %ld", &s.objects, &s.components,
                    &s.routines);
        s.errors = errors_;
        s.restarts = restarts_;
        errors_ = 0;
        restarts_ = 0;
        return s;
    }

private:
    bool verbose_;
    rh::HeadlessBackend backend_;
    std::unique_ptr<rh::Engine> engine_;
    std::unique_ptr<rh::Console> console_;
    long frames_ = 0;
    int errors_ = 0;
    int restarts_ = 0;
};

void print(const Sample& s) {
    std::printf("soak: %3d min  %-9s  rss %7.1f MiB  objects %6ld  components %6ld  routines %4ld  errors %d  restarts %d\n",
                s.minute, s.phase, static_cast<double>(s.rssKib) / 1024.0, s.objects, s.components, s.routines,
                s.errors, s.restarts);
    std::fflush(stdout);
}

bool above(long value, long base, double growth) { return static_cast<double>(value) > static_cast<double>(base) * (1.0 + growth); }

}  // namespace

int main(int argc, char** argv) {
    int minutes = 60;
    std::uint64_t seed = 7;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--minutes" && i + 1 < argc)
            minutes = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--verbose")
            verbose = true;
        else {
            std::cerr << "usage: rh_soak [--minutes N] [--seed N] [--verbose]\n";
            return 2;
        }
    }
    if (minutes < 2 * kSampleMinutes || minutes % (2 * kSampleMinutes) != 0) {
        std::cerr << "rh_soak: --minutes must be a multiple of " << 2 * kSampleMinutes << "\n";
        return 2;
    }

    std::string dataTemplate = (fs::temp_directory_path() / "rh-soak-XXXXXX").string();
    if (::mkdtemp(dataTemplate.data()) == nullptr) {
        std::perror("rh_soak: cannot make a data folder");
        return 2;
    }
    const fs::path data = dataTemplate;

    std::vector<Sample> samples;
    {
        Session game(data, seed, verbose);
        const int blocks = minutes / kSampleMinutes;
        const int cityMinutes = kSampleMinutes;
        game.load(rh::BuildIndex::kCity);
        for (int block = 1; block <= blocks; ++block) {
            const bool touring = block > blocks / 2;
            const long blockEnd = static_cast<long>(block) * kSampleMinutes * 60 * kFramesPerSecond;
            if (touring) {
                game.tour();
                game.load(rh::BuildIndex::kCity);
            }
            for (int m = 0; m < cityMinutes && game.frames() + 60 * kFramesPerSecond <= blockEnd; ++m) game.cityMinute(m);
            if (game.frames() < blockEnd) game.seconds(static_cast<int>((blockEnd - game.frames()) / kFramesPerSecond));
            samples.push_back(game.sample(block * kSampleMinutes, touring ? "tour" : "long stay"));
            print(samples.back());
        }
        game.say("store get coins");
    }
    std::error_code ec;
    fs::remove_all(data, ec);

    // The rule, as the header says.
    bool grew = false;
    const Sample& first = samples.front();
    for (const Sample& s : samples) {
        if (above(s.objects, first.objects, kCountGrowth) || above(s.components, first.components, kCountGrowth)) {
            std::printf("soak: FAILED: at %d min the world holds %ld objects and %ld components, more than 5%% above %ld and %ld at %d min\n",
                        s.minute, s.objects, s.components, first.objects, first.components, first.minute);
            grew = true;
        }
    }
    const std::size_t half = samples.size() / 2;
    for (const auto& [from, to] : {std::pair{std::size_t{0}, half - 1}, std::pair{half, samples.size() - 1}}) {
        if (above(samples[to].rssKib, samples[from].rssKib, kMemoryGrowth)) {
            std::printf("soak: FAILED: memory grew from %.1f MiB at %d min to %.1f MiB at %d min, more than 10%%\n",
                        static_cast<double>(samples[from].rssKib) / 1024.0, samples[from].minute,
                        static_cast<double>(samples[to].rssKib) / 1024.0, samples[to].minute);
            grew = true;
        }
    }
    if (grew) return 1;
    std::printf("soak: %d simulated minutes, no growth\n", minutes);
    return 0;
}
