// A race against the computer car run headless: the frame step while both cars race round the
// course, the player's car driven by a steady computer driver as a clean player would.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/GameContent.h"
#include "content/races/DuelScenes.h"
#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"
#include "platform/ComputerDriver.h"
#include "platform/Object.h"
#include "platform/Vehicle.h"
#include "progress/PlateSpawnShared.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kDuel = 7;

struct DuelEngine {
    DuelEngine() {
        rh::declareGameTypes(rh::TypeRegistry::instance());
        rh::EngineOptions options;
        options.backend = &backend;
        engine = std::make_unique<rh::Engine>(std::move(options));
        engine->registerScene(kDuel, "duel-1", rh::buildDuel1Scene);
        start();
    }
    /// Loads the race, seats the player and hands the player's car to a steady driver.
    void start() {
        engine->loadNow(kDuel);
        play(5);
        rh::ObjectRef car = rh::PlateSpawnShared::CurrentCar;
        if (auto* vehicle = car.get<rh::VehicleController>()) rh::setPlayerControl(*vehicle, false);
        auto& driver = car.add<rh::ComputerDriver>();
        driver.waypoints = rh::findObject("Route").children();
        driver.loop = false;
        driver.maxSpeed = 95;
        driver.cornerGrip = 6.0f;
        rival = rh::findObject("Rival").get<rh::ComputerDriver>();
        play(200);  // past the countdown: both cars under way
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) engine->step(kFrame);
    }
    [[nodiscard]] bool over() const { return rival == nullptr || rival->finished(); }

    rh::HeadlessBackend backend;
    std::unique_ptr<rh::Engine> engine;
    rh::ComputerDriver* rival = nullptr;
};

// One frame step with both cars racing: physics of two vehicles on raycast wheels, the two
// computer drivers, the race clock and countdown, the HUD. A finished race starts again
// outside the timing.
void BM_RaceAgainstComputerCarFrame(benchmark::State& state) {
    DuelEngine duel;
    int restarts = 0;
    for (auto _ : state) {
        duel.engine->step(kFrame);
        if (duel.over()) {
            state.PauseTiming();
            duel.start();
            ++restarts;
            state.ResumeTiming();
        }
    }
    state.counters["races_restarted"] = restarts;
    state.counters["rival_kmh"] = duel.rival ? duel.rival->object().get<rh::VehicleController>()->speedKmh() : 0;
}
BENCHMARK(BM_RaceAgainstComputerCarFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
