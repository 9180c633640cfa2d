// The endless highway driven by the computer at 150 km/h: the frame step with the road and its
// traffic in full flow, and half an hour of driving with the live plates, the traffic and
// resident memory along the way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/ResidentMemory.h"
#include "challenges/OriginShift.h"
#include "challenges/PlateSpawn.h"
#include "content/GameContent.h"
#include "content/highway/HighwayPlate.h"
#include "content/highway/HighwayScene.h"
#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"
#include "tests/support/HighwayDrive.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHighway = 3;
constexpr int kFramesPerMinute = 60 * 60;
constexpr float kSpeed = 150;  // km/h

/// The highway scene with its traffic on the inner two lanes of each way and the computer
/// driving the chosen car down the outer one, so the run goes on without a crash.
struct HighwayEngine {
    HighwayEngine() {
        rh::declareGameTypes(rh::TypeRegistry::instance());
        rh::EngineOptions options;
        options.backend = &backend;
        engine = std::make_unique<rh::Engine>(std::move(options));
        engine->registerScene(kHighway, "highway", [] {
            rh::buildHighwayScene();
            rh::findObject("Highway").get<rh::PlateSpawn>()->Use2Lane = true;
            for (rh::ObjectRef car : rh::findObjectsWithTag("Player"))
                car.setPosition({rh::HighwayPlate::laneX(3), 0, 10});
        });
        engine->loadNow(kHighway);
        play(3);
        rh::test::driveInLane(rh::HighwayPlate::laneX(3), kSpeed);
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) engine->step(kFrame);
    }
    rh::HeadlessBackend backend;
    std::unique_ptr<rh::Engine> engine;
};

struct Counts {
    double plates = 0, traffic = 0;
};

Counts liveCounts() {
    Counts c;
    for (rh::ObjectRef plate : rh::findObjectsWithTag("Plate")) {
        if (plate.destroying()) continue;
        ++c.plates;
        for (rh::ObjectRef v : plate.children())
            if ((v.name() == "AIcar" || v.name() == "AIbike") && v.shown()) ++c.traffic;
    }
    return c;
}

// One frame step (game logic, the plates, the traffic, physics) a minute into the run.
void BM_HighwayFrame(benchmark::State& state) {
    HighwayEngine highway;
    highway.play(kFramesPerMinute);
    for (auto _ : state) highway.engine->step(kFrame);
    const Counts now = liveCounts();
    state.counters["plates"] = now.plates;
    state.counters["traffic"] = now.traffic;
    state.counters["objects"] = static_cast<double>(highway.engine->world().objectCount());
    state.counters["km/h"] = rh::VehicleController::StaticSpeed;
}
BENCHMARK(BM_HighwayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Laying one plate: the frame in which the car drives onto a plate builds the next one whole.
void BM_HighwayPlateLaid(benchmark::State& state) {
    HighwayEngine highway;
    const rh::TemplateRef plate = rh::findObject("Highway").get<rh::PlateSpawn>()->PlateOBJ;
    float z = 100000;
    for (auto _ : state) {
        rh::ObjectRef laid = rh::instantiate(plate, {0, 0, z}, {});
        state.PauseTiming();
        laid.destroy();
        highway.engine->step(kFrame);
        z += rh::HighwayPlate::kLength;
        state.ResumeTiming();
    }
    rh::ObjectRef one = rh::instantiate(plate, {0, 0, z}, {});
    std::size_t objects = 0;
    std::vector<rh::ObjectRef> open{one};
    while (!open.empty()) {
        rh::ObjectRef o = open.back();
        open.pop_back();
        ++objects;
        for (rh::ObjectRef c : o.children()) open.push_back(c);
    }
    state.counters["objects_per_plate"] = static_cast<double>(objects);
}
BENCHMARK(BM_HighwayPlateLaid)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Thirty minutes of driving at 60 frames a second: the most plates and traffic alive at once,
// the frame step's mean and worst, and resident memory every five minutes.
void BM_HighwayThirtyMinutes(benchmark::State& state) {
    for (auto _ : state) {
        HighwayEngine highway;
        Counts most;
        double worstMicros = 0, totalMicros = 0;
        long frames = 0, over1ms = 0;
        for (int minute = 5; minute <= 30; minute += 5) {
            for (int f = 0; f < 5 * kFramesPerMinute; ++f) {
                const auto t0 = std::chrono::steady_clock::now();
                highway.engine->step(kFrame);
                const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
                worstMicros = std::max(worstMicros, us);
                over1ms += us > 1000;
                totalMicros += us;
                ++frames;
                if (f % 60 == 0) {
                    const Counts now = liveCounts();
                    most.plates = std::max(most.plates, now.plates);
                    most.traffic = std::max(most.traffic, now.traffic);
                }
            }
            state.counters["rss_mib_at_" + std::to_string(minute) + "min"] = rh::bench::residentMiB().first;
        }
        auto* spawn = rh::findObject("Highway").get<rh::PlateSpawn>();
        state.counters["km_driven"] = spawn->distance() / 1000.0;
        state.counters["world_shifted_km"] = rh::findObject("Highway").get<rh::OriginShift>()->shifted() / 1000.0;
        state.counters["most_plates"] = most.plates;
        state.counters["most_traffic"] = most.traffic;
        state.counters["objects_at_end"] = static_cast<double>(highway.engine->world().objectCount());
        state.counters["frame_us_mean"] = totalMicros / static_cast<double>(frames);
        state.counters["frame_us_worst"] = worstMicros;
        state.counters["frames_over_1ms"] = static_cast<double>(over1ms);
        state.counters["crashed"] = rh::findObject("Crash Panel").shown() ? 1 : 0;
    }
    state.counters["peak_rss_mib"] = rh::bench::residentMiB().second;
}
BENCHMARK(BM_HighwayThirtyMinutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
