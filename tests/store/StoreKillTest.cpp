#include <gmock/gmock.h>
#include <gtest/gtest.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/store/StoreTestSupport.h"
#include "tests/support/ChildProcess.h"

#ifndef RH_STORE_KILL_WRITER
#error "RH_STORE_KILL_WRITER must name the store_kill_writer program"
#endif

namespace rh::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kDurabilityBound = 50ms;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

std::uint64_t killSeed() {
    if (const char* fixed = std::getenv("RH_STORE_KILL_SEED")) return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}();
}

// What the child said before it died.
struct Reports {
    std::int32_t lastAnnounced = 0;                           // last value it was about to set
    std::vector<std::pair<std::int32_t, std::int64_t>> done;  // value, steady ns after setInt
    bool resumed = false;                                     // counting on after a checkpoint

    bool parse(const std::string& line) {
        if (line == "R") return resumed = true;
        std::istringstream in(line);
        char kind = 0;
        std::int64_t value = 0;
        in >> kind >> value;
        if (kind == 'S' && in) {
            lastAnnounced = static_cast<std::int32_t>(value);
            return true;
        }
        std::int64_t at = 0;
        if (kind == 'D' && in >> at) {
            done.emplace_back(static_cast<std::int32_t>(value), at);
            return true;
        }
        return false;
    }
};

#if defined(__linux__)
// Other programs keeping every core the writer may run on busy at the game's own priority: the
// calling thread and what it starts from here on are held to the first `cores` cores it may
// use, and one spinning thread per core keeps them full.
class BusyCores {
public:
    explicit BusyCores(int cores) {
        sched_getaffinity(0, sizeof allowed_, &allowed_);
        cpu_set_t held;
        CPU_ZERO(&held);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
            if (CPU_ISSET(cpu, &allowed_)) {
                CPU_SET(cpu, &held);
                ++taken;
            }
        }
        sched_setaffinity(0, sizeof held, &held);
        for (int i = 0; i < CPU_COUNT(&held); ++i) {
            spinners_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyCores() {
        stop_ = true;
        for (std::thread& spinner : spinners_) spinner.join();
        sched_setaffinity(0, sizeof allowed_, &allowed_);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    cpu_set_t allowed_{};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> spinners_;
};
#endif

struct KillSetup {
    int runs = 0;
    int extraSyncMs = 0;           // added to each of the child's syncs to the disk
    bool afterCheckpoint = false;  // kill only once it counts on after a checkpoint
};

// Kills the counting child at random moments and checks after each kill that the reopened
// store holds no value older than 50 ms before the kill, nor one that was never set.
void killAtRandomMoments(const KillSetup& setup) {
    const std::uint64_t seed = killSeed();
    std::cout << "kill test seed " << seed << " (set RH_STORE_KILL_SEED to repeat)\n";
    testing::Test::RecordProperty("seed", std::to_string(seed));
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> killDelayMs(30, 200);

    TempDir dir;
    const fs::path file = dir / "progress.db";
    std::int32_t stored = 0;
    for (int run = 0; run < setup.runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::vector<std::string> args{RH_STORE_KILL_WRITER,
                                      setup.afterCheckpoint ? "counter-after-checkpoint" : "counter", file.string()};
        if (setup.extraSyncMs > 0) args.push_back(std::to_string(setup.extraSyncMs));
        ChildProcess child(args);
        ASSERT_TRUE(child.running());

        Reports reports;
        std::vector<std::string> lines;
        const auto parseNew = [&] {
            for (const std::string& line : lines) EXPECT_TRUE(reports.parse(line)) << line;
            lines.clear();
        };
        const auto startDeadline = Clock::now() + 10s;
        const auto started = [&] { return !reports.done.empty() && (reports.resumed || !setup.afterCheckpoint); };
        while (!started() && Clock::now() < startDeadline) {
            ASSERT_TRUE(child.readLines(20ms, lines)) << "child exited before reporting";
            parseNew();
        }
        ASSERT_TRUE(started()) << "child never reported";
        // The child counts on from what the previous, killed run left on disk.
        ASSERT_EQ(reports.done.front().first, stored + 1);

        const auto killAt = Clock::now() + std::chrono::milliseconds(killDelayMs(rng));
        while (Clock::now() < killAt) {
            child.readLines(std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now()), lines);
        }
        const std::int64_t killNs = nowNs();  // taken before the signal: errs on the safe side
        child.kill();
        const auto drainDeadline = Clock::now() + 5s;
        while (child.readLines(50ms, lines) && Clock::now() < drainDeadline) {
        }
        EXPECT_EQ(child.wait(), 128 + 9);
        parseNew();

        std::int32_t mustHave = stored;
        for (const auto& [value, at] : reports.done) {
            if (at <= killNs - std::chrono::nanoseconds(kDurabilityBound).count()) {
                mustHave = std::max(mustHave, value);
            }
        }
        const std::int32_t mayHave = std::max(stored, reports.lastAnnounced);

        LogCapture log;
        stored = openStore(file, log)->getInt("counter");
        EXPECT_GE(stored, mustHave) << "a write older than 50 ms was lost";
        EXPECT_LE(stored, mayHave) << "the store holds a value that was never set";
        EXPECT_THAT(log.lines(), testing::IsEmpty());
        if (testing::Test::HasFatalFailure() || stored < mustHave || stored > mayHave) return;
    }
}

TEST(StoreDurability, KilledWriterKeepsEverythingOlderThan50ms) {
    killAtRandomMoments({.runs = 50});
}

// A disk busy writing out other programs' data took up to 1.9 s for one sync. A save must not
// wait for one: the child's syncs here take 200 ms longer each. Its first saves, and those after
// a checkpoint took in the whole log, are where a fresh log's header is synced.
TEST(StoreDurability, KilledWriterOnADiskWithSlowSyncsKeepsEverythingOlderThan50ms) {
    killAtRandomMoments({.runs = 20, .extraSyncMs = 200});
    killAtRandomMoments({.runs = 10, .extraSyncMs = 200, .afterCheckpoint = true});
}

#if defined(__linux__)
// A phone's other apps, or a desktop's other programs, may keep the cores busy while the game
// saves: the writer gives way to the game thread, but must not starve behind them.
TEST(StoreDurability, KilledWriterOnTwoBusyCoresKeepsEverythingOlderThan50ms) {
    const BusyCores busy(2);
    killAtRandomMoments({.runs = 20});
}
#endif

}  // namespace
}  // namespace rh::test
