// The game thread's cost of the saved-progress store, with the writer and checkpoint
// threads running against a real file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/FrameTurns.h"
#include "engine/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchDir {
public:
    BenchDir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("rh-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] fs::path file() const { return path_ / "progress.db"; }

private:
    fs::path path_;
};

std::vector<std::string> makeKeys(int count) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) keys.push_back("career.track" + std::to_string(i) + ".best");
    return keys;
}

std::unique_ptr<rh::SqliteStore> openStore(const BenchDir& dir) {
    rh::SqliteStoreOptions options;
    options.file = dir.file();
    return rh::SqliteStore::open(std::move(options));
}

double percentile(std::vector<std::int64_t>& samples, double fraction) {
    if (samples.empty()) return 0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at), samples.end());
    return static_cast<double>(samples[at]);
}

/// The median cost of the two clock reads around every timed call, taken off each sample
/// so the percentiles show the call alone.
std::int64_t clockOverheadNs() {
    std::vector<std::int64_t> empty(100'000);
    for (auto& sample : empty) {
        const auto start = Clock::now();
        sample = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    }
    return static_cast<std::int64_t>(percentile(empty, 0.5));
}

void publish(benchmark::State& state, std::vector<std::int64_t>& samples) {
    const std::int64_t overhead = clockOverheadNs();
    for (auto& sample : samples) sample = std::max<std::int64_t>(0, sample - overhead);
    state.counters["clock_ns"] = static_cast<double>(overhead);
    state.counters["p50_ns"] = percentile(samples, 0.50);
    state.counters["p99_ns"] = percentile(samples, 0.99);
    state.counters["p99.9_ns"] = percentile(samples, 0.999);
    state.counters["max_ns"] = samples.empty() ? 0.0 : static_cast<double>(*std::max_element(samples.begin(), samples.end()));
}

std::int64_t elapsedNs(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
}

// setInt on a working set of keys the game already knows, timed call by call.
void BM_StoreSetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = openStore(dir);
    const auto keys = makeKeys(1000);
    for (const std::string& key : keys) store->setInt(key, 0);
    store->flush();
    std::vector<std::int64_t> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t next = 0;
    std::int32_t value = 0;
    for (auto _ : state) {
        const std::string& key = keys[next];
        next = next + 1 == keys.size() ? 0 : next + 1;
        const auto start = Clock::now();
        store->setInt(key, ++value);
        samples.push_back(elapsedNs(start, Clock::now()));
        if (next == 0) store->endFrame();
    }
    store->flush();
    publish(state, samples);
    state.counters["commits"] = static_cast<double>(store->stats().commits);
}
BENCHMARK(BM_StoreSetInt)->Iterations(2'000'000)->UseRealTime();

void BM_StoreGetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = openStore(dir);
    const auto keys = makeKeys(1000);
    for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<std::int32_t>(i));
    store->flush();
    std::vector<std::int64_t> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& key = keys[next];
        next = next + 1 == keys.size() ? 0 : next + 1;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(store->getInt(key));
        samples.push_back(elapsedNs(start, Clock::now()));
    }
    publish(state, samples);
}
BENCHMARK(BM_StoreGetInt)->Iterations(2'000'000)->UseRealTime();

/// The longest the game thread was kept off its core while it had work: the widest gap between
/// two clock reads of a thread that reads the clock all the time.
class OffCore {
public:
    explicit OffCore(Clock::time_point now) : last_(now) {}
    void at(Clock::time_point now) {
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    /// Starts over after a wait the thread asked for itself.
    void resume(Clock::time_point now) { last_ = now; }
    [[nodiscard]] double longestNs() const {
        return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(longest_).count());
    }

private:
    Clock::time_point last_;
    Clock::duration longest_{};
};

// Simulated frames for three seconds with a writer and checkpoints running behind them.
// Arguments: keys in the save, writes per frame, frame length and the frame's work in
// microseconds. A frame does its writes, works on (reading the clock) until its work is done,
// hands its writes over, then sleeps until the next frame as the front end does; like the
// engine's game thread it takes frame-long turns.
// - {50000, 200, 1000, 1000}: frames that never sleep grow the WAL fast; the writer then only
//   gets the core when the scheduler takes it from the game thread.
// - {50000, 200, 16667, 2000} and {.., 4000}: 60 frames a second of 2 and 4 ms of work, shorter
//   and longer than the scheduler's usual time slice (3 ms), with checkpoints several times a
//   second.
// max_ns is the worst hitch any single setInt caused, endFrame_max_ns the worst hand-over,
// offcore_max_ns the longest the game thread lost its core inside a frame (to anyone) and
// wake_late_max_ns how late it got the core back after a sleep. Run it on one core and on two
// (taskset -c 3 / -c 2,3) to see what the writer and checkpoint threads cost the game thread
// when they have to share. Each frame starts with the map cold in the caches, so p50 and p99
// here are dominated by memory misses that a getInt in its place pays as well.
void BM_StoreSetIntDuringCheckpoints(benchmark::State& state) {
    rh::askForFrameLongTurns();  // as the engine does for the game thread
    BenchDir dir;
    auto store = openStore(dir);
    const auto keys = makeKeys(static_cast<int>(state.range(0)));
    for (const std::string& key : keys) store->setInt(key, 0);
    store->flush();
    const auto kWritesPerFrame = static_cast<int>(state.range(1));
    const auto kFrame = std::chrono::microseconds(state.range(2));
    const auto kWork = std::chrono::microseconds(state.range(3));
    constexpr auto kDuration = std::chrono::seconds(3);
    std::vector<std::int64_t> samples;
    samples.reserve(static_cast<std::size_t>(kWritesPerFrame) * static_cast<std::size_t>(kDuration / kFrame + 1));
    std::vector<std::int64_t> frameEnds;
    frameEnds.reserve(static_cast<std::size_t>(kDuration / kFrame + 1));
    std::int64_t wakeLate = 0;
    OffCore offCore(Clock::now());
    const rh::SqliteStoreStats before = store->stats();
    for (auto _ : state) {
        std::size_t next = 0;
        std::int32_t value = 0;
        const auto end = Clock::now() + kDuration;
        for (auto frame = Clock::now(); frame < end; frame += kFrame) {
            offCore.resume(Clock::now());
            for (int i = 0; i < kWritesPerFrame; ++i) {
                // A stride that is coprime with the key count visits every key, scattered.
                next = (next + 7919) % keys.size();  // for 14 keys: every key in turn
                const auto start = Clock::now();
                store->setInt(keys[next], ++value);
                const auto done = Clock::now();
                samples.push_back(elapsedNs(start, done));
                offCore.at(start);
                offCore.at(done);
            }
            for (auto now = Clock::now(); now < frame + kWork; now = Clock::now()) offCore.at(now);
            // The engine hands the frame's writes over once, after the frame.
            const auto handOver = Clock::now();
            store->endFrame();
            const auto handedOver = Clock::now();
            frameEnds.push_back(elapsedNs(handOver, handedOver));
            offCore.at(handOver);
            offCore.at(handedOver);
            if (kWork < kFrame) {
                std::this_thread::sleep_until(frame + kFrame);
                wakeLate = std::max(wakeLate, elapsedNs(frame + kFrame, Clock::now()));
            }
        }
        store->flush();
    }
    const rh::SqliteStoreStats after = store->stats();
    publish(state, samples);
    state.counters["endFrame_p99_ns"] = percentile(frameEnds, 0.99);
    state.counters["endFrame_max_ns"] = frameEnds.empty() ? 0.0 : static_cast<double>(*std::max_element(frameEnds.begin(), frameEnds.end()));
    state.counters["offcore_max_ns"] = offCore.longestNs();
    if (kWork < kFrame) state.counters["wake_late_max_ns"] = static_cast<double>(wakeLate);
    state.counters["setInts"] = static_cast<double>(samples.size());
    state.counters["commits"] = static_cast<double>(after.commits - before.commits);
    state.counters["checkpoints"] = static_cast<double>(after.checkpoints - before.checkpoints);
}
BENCHMARK(BM_StoreSetIntDuringCheckpoints)
    ->Args({50'000, 200, 1000, 1000})
    ->Args({50'000, 200, 16'667, 2000})
    ->Args({50'000, 200, 16'667, 4000})
    ->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
