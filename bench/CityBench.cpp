// The free-roam city run headless: loading it, and the frame step with its life moving.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/city/CityScene.h"
#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCity = 2;

struct CityEngine {
    CityEngine() {
        rh::EngineOptions options;
        options.backend = &backend;
        engine = std::make_unique<rh::Engine>(std::move(options));
        engine->registerScene(kCity, "city", rh::buildCityScene);
    }
    rh::HeadlessBackend backend;
    std::unique_ptr<rh::Engine> engine;
};

// Building the streets, bodies and colliders and baking the navigation mesh.
void BM_CityLoad(benchmark::State& state) {
    CityEngine city;
    for (auto _ : state) city.engine->loadNow(kCity);
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CityFrame(benchmark::State& state) {
    CityEngine city;
    city.engine->loadNow(kCity);
    for (int i = 0; i < 60; ++i) city.engine->step(kFrame);
    for (auto _ : state) city.engine->step(kFrame);
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
