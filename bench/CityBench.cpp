// The free-roam city run headless: loading it, the frame step once its life is in full swing,
// and its memory over half an hour of play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/ResidentMemory.h"
#include "city/CrowdSize.h"
#include "content/city/CityScene.h"
#include "engine/Engine.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "headless/HeadlessBackend.h"
#include "platform/Navigation.h"
#include "platform/Object.h"
#include "platform/PlayerVehicle.h"

namespace {

/// The city's walking people (gunmen share their tag but not their name).
std::size_t peopleCount() {
    std::size_t n = 0;
    for (rh::ObjectRef o : rh::findObjectsWithTag("AIPerson")) n += o.name() == "Pedestrian";
    return n;
}

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCity = 2;
constexpr int kFramesPerMinute = 60 * 60;

struct CityEngine {
    CityEngine() {
        rh::EngineOptions options;
        options.backend = &backend;
        engine = std::make_unique<rh::Engine>(std::move(options));
        engine->registerScene(kCity, "city", rh::buildCityScene);
        engine->loadNow(kCity);
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) engine->step(kFrame);
    }
    rh::HeadlessBackend backend;
    std::unique_ptr<rh::Engine> engine;
};

std::size_t movingCars() {
    std::size_t moving = 0;
    for (rh::ObjectRef car : rh::findObjectsWithTag("Car"))
        if (const auto* agent = car.get<rh::NavAgent>()) {
            const rh::Vec3 v = agent->velocity();
            if (v.x * v.x + v.z * v.z > 1.0f) ++moving;
        }
    return moving;
}

/// Frame times gathered a second (60 frames) at a time. On a machine shared with other work the
/// mean is pushed up by whatever else runs; the quietest second and the median second say what
/// the frame itself costs.
class FrameBlocks {
public:
    void add(std::chrono::steady_clock::duration frame) {
        sum_ += frame;
        if (++frames_ < kFramesPerBlock) return;
        blocks_.push_back(std::chrono::duration<double, std::micro>(sum_).count() / kFramesPerBlock);
        sum_ = {};
        frames_ = 0;
    }
    void report(benchmark::State& state) {
        if (blocks_.empty()) return;
        std::sort(blocks_.begin(), blocks_.end());
        state.counters["quietest_second_us"] = blocks_.front();
        state.counters["median_second_us"] = blocks_[blocks_.size() / 2];
    }

private:
    static constexpr int kFramesPerBlock = 60;
    std::vector<double> blocks_;
    std::chrono::steady_clock::duration sum_{};
    int frames_ = 0;
};

// Building the streets, bodies and colliders and baking the navigation mesh.
void BM_CityLoad(benchmark::State& state) {
    CityEngine city;
    for (auto _ : state) city.engine->loadNow(kCity);
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame step (game logic, physics, navigation) once the city holds its full crowd: people
// arrive in waves and leave after their lifetime, so after 150 s the number levels off. The
// arguments are the crowd size the city is set to: people and traffic cars.
void BM_CityFrameFull(benchmark::State& state) {
    rh::CrowdSize::set(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CityEngine city;
    city.play(150 * 60);
    FrameBlocks blocks;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        city.engine->step(kFrame);
        blocks.add(std::chrono::steady_clock::now() - start);
    }
    blocks.report(state);
    state.counters["people"] = static_cast<double>(peopleCount());
    state.counters["moving_cars"] = static_cast<double>(movingCars());
    if (const auto* nav = rh::NavigationWorld::current())
        state.counters["resting_agents"] = static_cast<double>(nav->stats().restingAgents);
    if (const auto* physics = rh::PhysicsWorld::current()) {
        const rh::PhysicsStats s = physics->stats();
        state.counters["bullet_objects"] = s.bulletObjects;
        state.counters["overlapping_bounds"] = s.overlappingBounds;
        state.counters["manifolds"] = s.manifolds;
    }
    rh::CrowdSize::set(rh::CrowdSize::kDefaultPeople, rh::CrowdSize::kDefaultCars);
}
BENCHMARK(BM_CityFrameFull)
    ->Args({rh::CrowdSize::kDefaultPeople, rh::CrowdSize::kDefaultCars})
    ->Args({1000, 100})
    ->Args({3000, 100})
    ->Unit(benchmark::kMicrosecond);

// Thirty minutes of play at 60 frames a second: resident memory every five minutes.
void BM_CityThirtyMinutes(benchmark::State& state) {
    for (auto _ : state) {
        CityEngine city;
        for (int minute = 5; minute <= 30; minute += 5) {
            city.play(5 * kFramesPerMinute);
            state.counters["rss_mib_at_" + std::to_string(minute) + "min"] = rh::bench::residentMiB().first;
        }
        state.counters["people_at_end"] = static_cast<double>(peopleCount());
    }
    state.counters["peak_rss_mib"] = rh::bench::residentMiB().second;
}
BENCHMARK(BM_CityThirtyMinutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
