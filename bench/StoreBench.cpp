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

void publish(benchmark::State& state, std::vector<std::int64_t>& samples) {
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

// Simulated frames of 1 ms, each writing 200 keys spread over a large save, for three
// seconds: the WAL grows fast enough for many checkpoints, and max_ns is the worst frame
// hitch any single setInt caused.
void BM_StoreSetIntDuringCheckpoints(benchmark::State& state) {
    BenchDir dir;
    auto store = openStore(dir);
    const auto keys = makeKeys(50'000);
    for (const std::string& key : keys) store->setInt(key, 0);
    store->flush();
    constexpr int kWritesPerFrame = 200;
    constexpr auto kFrame = std::chrono::milliseconds(1);
    constexpr auto kDuration = std::chrono::seconds(3);
    std::vector<std::int64_t> samples;
    samples.reserve(static_cast<std::size_t>(kWritesPerFrame * 4000));
    const rh::SqliteStoreStats before = store->stats();
    for (auto _ : state) {
        std::size_t next = 0;
        std::int32_t value = 0;
        const auto end = Clock::now() + kDuration;
        for (auto frame = Clock::now(); frame < end; frame += kFrame) {
            for (int i = 0; i < kWritesPerFrame; ++i) {
                // A stride that is coprime with the key count visits every key, scattered.
                next = (next + 7919) % keys.size();
                const auto start = Clock::now();
                store->setInt(keys[next], ++value);
                samples.push_back(elapsedNs(start, Clock::now()));
            }
            std::this_thread::sleep_until(frame + kFrame);
        }
        store->flush();
    }
    const rh::SqliteStoreStats after = store->stats();
    publish(state, samples);
    state.counters["setInts"] = static_cast<double>(samples.size());
    state.counters["commits"] = static_cast<double>(after.commits - before.commits);
    state.counters["checkpoints"] = static_cast<double>(after.checkpoints - before.checkpoints);
}
BENCHMARK(BM_StoreSetIntDuringCheckpoints)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
