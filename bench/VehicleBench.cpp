// The vehicle package's cost per 60 Hz frame: vehicle controllers on raycast wheels with the
// tyre model, each driven round its own loop by a computer driver, alone and together with the
// rest of a busy block's physics (300 loose bodies and 50 trigger volumes, as the physics
// benchmark has them). The goal: 30 vehicles and that load inside the 2 ms physics budget.
#include <benchmark/benchmark.h>

#include "bench/BenchLoads.h"

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "headless/HeadlessBackend.h"
#include "platform/ComputerDriver.h"
#include "platform/Meshes.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Vehicle.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Load {
    int vehicles = 0, loose = 0, triggers = 0;
};

/// A car as the driving scenes make one: a body model, four wheels, made drivable, with a
/// computer driver. Six cars share each of five rings round the block's middle (15 to 43 m
/// across), spread round it and all driving the same way, like traffic round a square.
void addVehicle(rh::ObjectRef block, int i) {
    constexpr int kPerRing = 6, kPoints = 16;
    const int ring = i / kPerRing;
    const float radius = 15.0f + 7.0f * float(ring);
    const int start = (i % kPerRing) * kPoints / kPerRing;
    auto onRing = [&](int k) {
        const float a = float(k % kPoints) * 2.0f * 3.14159265f / float(kPoints);
        return rh::Vec3{radius * std::cos(a), 0, radius * std::sin(a)};
    };
    rh::ObjectRef car = rh::createObject("Car");
    car.setPosition(onRing(start));
    const rh::Vec3 along = onRing(start + 1) - onRing(start);
    car.setRotation(rh::Quat::lookRotation(along));
    rh::ObjectRef body = car.createChild("Body");
    body.setLocalPosition({0, 0.8f, 0});
    body.add<rh::Renderer>().mesh = rh::Meshes::box({1.8f, 0.8f, 4.2f});
    const char* names[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
    const rh::Vec3 corners[4] = {{-0.85f, 0.35f, 1.35f}, {0.85f, 0.35f, 1.35f}, {-0.85f, 0.35f, -1.35f}, {0.85f, 0.35f, -1.35f}};
    for (int w = 0; w < 4; ++w) car.createChild(names[w]).setLocalPosition(corners[w]);
    rh::makeDrivable(car);
    auto& driver = car.add<rh::ComputerDriver>();
    for (int k = 1; k <= kPoints; ++k) {
        rh::ObjectRef point = block.createChild("Waypoint");
        point.setPosition(onRing(start + k));
        driver.waypoints.push_back(point);
    }
}

void buildBlock(const Load& load) {
    rh::ObjectRef block = rh::createObject("Block");
    rh::ObjectRef ground = block.createChild("Ground");
    ground.setPosition({0, -0.5f, 0});
    auto& floor = ground.add<rh::BoxCollider>();
    floor.size = {100, 1, 100};
    floor.navigation = rh::NavContribution::None;
    for (int i = 0; i < load.vehicles; ++i) addVehicle(block, i);
    for (int i = 0; i < load.loose; ++i) {
        // Outside the rings, in the block's corners.
        const float x = (i % 2 ? 1.0f : -1.0f) * (38.0f + float(i % 10) * 1.1f);
        const float z = (i % 4 < 2 ? 1.0f : -1.0f) * (38.0f + float(i / 10 % 10) * 1.1f);
        rh::bench::addCrate({x, 0.5f + float(i % 3) * 0.05f, z}, i);
    }
    for (int i = 0; i < load.triggers; ++i)
        rh::bench::addZone({-45.0f + float(i % 10) * 10.0f, 1, -40.0f + float(i / 10) * 20.0f});
}

/// A headless engine running the block, warmed up until the cars are on their loops.
struct Block {
    explicit Block(const Load& load) {
        rh::EngineOptions options;
        options.seed = 42;
        options.backend = &backend;
        engine = std::make_unique<rh::Engine>(std::move(options));
        engine->registerScene(0, "block", [load] { buildBlock(load); });
        engine->loadNow(0);
        for (int i = 0; i < 180; ++i) engine->step(kFrame);
    }
    rh::HeadlessBackend backend;
    std::unique_ptr<rh::Engine> engine;
};

void report(benchmark::State& state, const Load& load) {
    const auto physics = rh::PhysicsWorld::current()->stats();
    state.counters["vehicles"] = load.vehicles;
    state.counters["bodies"] = physics.bodies;
    state.counters["touching"] = physics.touchingPairs;
    state.counters["km/h"] = rh::VehicleController::StaticSpeed;
    int fallen = 0;
    float fastest = 0;
    for (rh::Component* c : rh::Engine::current()->world().componentsInCreationOrder())
        if (auto* v = dynamic_cast<rh::VehicleController*>(c)) {
            fallen += v->object().position().y < -1.0f;
            fastest = std::max(fastest, v->speedKmh());
        }
    state.counters["fallen"] = fallen;
    state.counters["fastest"] = fastest;
}

// Vehicles alone: one frame step (one physics step) with n driven vehicles.
void BM_VehiclesStep(benchmark::State& state) {
    const Load load{static_cast<int>(state.range(0)), 0, 0};
    Block block(load);
    for (auto _ : state) block.engine->step(kFrame);
    report(state, load);
}
BENCHMARK(BM_VehiclesStep)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The target: 30 vehicles with the rest of the physics benchmark's load.
void BM_VehiclesWithPhysicsLoad(benchmark::State& state) {
    const Load load{30, 300, 50};
    Block block(load);
    for (auto _ : state) block.engine->step(kFrame);
    report(state, load);
}
BENCHMARK(BM_VehiclesWithPhysicsLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same load without the vehicles, to read the vehicles' share off the difference.
void BM_PhysicsLoadWithoutVehicles(benchmark::State& state) {
    const Load load{0, 300, 50};
    Block block(load);
    for (auto _ : state) block.engine->step(kFrame);
    report(state, load);
}
BENCHMARK(BM_PhysicsLoadWithoutVehicles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
