// Physics and navigation cost per 60 Hz frame in a busy city block: 30 cars on raycast wheels,
// 300 loose dynamic bodies, 50 trigger volumes and a crowd of 300 walkers. The goal is at most
// 2 ms for one physics step and one crowd update together, on one core.
#include <benchmark/benchmark.h>

#include "bench/BenchLoads.h"

#include <functional>
#include <memory>

#include "engine/Engine.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "headless/HeadlessBackend.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A car as the vehicle package drives one: four suspension rays a step, spring and drive forces
/// at the wheels.
struct RayWheelCar : rh::Component {
    rh::Rigidbody* body = nullptr;
    void onStart() override { body = object().get<rh::Rigidbody>(); }
    void onPhysicsStep() override {
        const rh::ObjectRef self = object();
        rh::RayFilter own;
        own.ignoreBody = self;
        const rh::Vec3 down = -self.up();
        for (const rh::Vec3 corner : {rh::Vec3{-0.8f, -0.3f, 1.4f}, rh::Vec3{0.8f, -0.3f, 1.4f},
                                      rh::Vec3{-0.8f, -0.3f, -1.4f}, rh::Vec3{0.8f, -0.3f, -1.4f}}) {
            const rh::Vec3 at = self.position() + self.rotation() * corner;
            const auto hit = rh::Physics::raycast(at, down, 0.8f, own);
            if (!hit) continue;
            const float compression = 0.8f - hit->distance;
            const float damping = rh::dot(body->pointVelocity(at), self.up()) * 2500.0f;
            body->addForceAtPosition(self.up() * (compression * 30000.0f - damping), at);
            body->addForceAtPosition(self.forward() * 1500.0f, at);
        }
        body->addTorque({0, 600.0f, 0});  // circles round the block
    }
};

/// Walks to a random mesh point near its centre whenever it has arrived, as the city's
/// wanderers do.
struct Wander : rh::Component {
    rh::NavAgent* agent = nullptr;
    void onStart() override { agent = object().get<rh::NavAgent>(); }
    void onFrame() override {
        if (agent->remainingDistance() > agent->stoppingDistance) return;
        const rh::Vec3 candidate{rh::Random::range(-45.0f, 45.0f), 0, rh::Random::range(-45.0f, 45.0f)};
        if (const auto point = rh::Navigation::nearestPoint(candidate, 1.0f)) agent->setDestination(*point);
    }
};

struct Population {
    int cars = 0, loose = 0, triggers = 0, walkers = 0;
};

/// A 100 × 100 m block: ground, 16 buildings, and the population.
void buildBlock(const Population& p) {
    rh::ObjectRef ground = rh::createObject("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.add<rh::BoxCollider>().size = {100, 1, 100};
    for (int i = 0; i < 16; ++i) {
        rh::ObjectRef house = rh::createObject("House");
        house.setPosition({-37.5f + float(i % 4) * 25.0f, 5, -37.5f + float(i / 4) * 25.0f});
        auto& walls = house.add<rh::BoxCollider>();
        walls.size = {8, 10, 8};
        walls.navigation = rh::NavContribution::Obstacle;
    }
    for (int i = 0; i < p.cars; ++i) {
        rh::ObjectRef car = rh::createObject("Car");
        car.setTag("Car");
        car.setPosition({-40.0f + float(i % 10) * 9.0f, 1.0f, -25.0f + float(i / 10) * 25.0f});
        car.add<rh::Rigidbody>().mass = 1200;
        rh::ObjectRef shell = car.createChild("Collider");
        shell.add<rh::BoxCollider>().size = {1.8f, 0.8f, 4.2f};
        car.add<RayWheelCar>();
    }
    for (int i = 0; i < p.loose; ++i)
        rh::bench::addCrate({-48.0f + float(i % 30) * 3.2f, 0.5f + float(i % 3) * 0.05f, -12.0f + float(i / 30) * 2.5f}, i);
    for (int i = 0; i < p.triggers; ++i)
        rh::bench::addZone({-45.0f + float(i % 10) * 10.0f, 1, -10.0f + float(i / 10) * 5.0f});
    for (int i = 0; i < p.walkers; ++i) {
        rh::ObjectRef person = rh::createObject("Person");
        person.setPosition({-46.0f + float(i % 30) * 3.1f, 0, 12.0f + float(i / 30) * 0.8f});
        auto& agent = person.add<rh::NavAgent>();
        agent.radius = 0.35f;
        agent.speed = 1.5f;
        person.add<Wander>();
    }
}

/// A headless engine running the block, warmed up past the start of every component.
struct Block {
    explicit Block(const Population& p) {
        rh::EngineOptions options;
        options.seed = 42;
        options.backend = &backend;
        engine = std::make_unique<rh::Engine>(std::move(options));
        engine->registerScene(0, "block", [p] { buildBlock(p); });
        engine->loadNow(0);
        for (int i = 0; i < 60; ++i) engine->step(kFrame);  // cars settle, walkers set off
    }
    rh::HeadlessBackend backend;
    std::unique_ptr<rh::Engine> engine;
};

void report(benchmark::State& state) {
    const auto physics = rh::PhysicsWorld::current()->stats();
    const auto nav = rh::NavigationWorld::current()->stats();
    state.counters["bodies"] = physics.bodies;
    state.counters["colliders"] = physics.colliders;
    state.counters["touching"] = physics.touchingPairs;
    state.counters["agents"] = nav.agents;
}

// The whole target: one frame step (one physics step, the crowd update and the components' own
// callbacks) with everything in the block.
void BM_PhysicsAndCrowdFrame(benchmark::State& state) {
    Block block({30, 300, 50, 300});
    for (auto _ : state) block.engine->step(kFrame);
    report(state);
}
BENCHMARK(BM_PhysicsAndCrowdFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Physics alone: the cars, loose bodies and triggers, no walkers.
void BM_PhysicsStep(benchmark::State& state) {
    Block block({30, 300, 50, 0});
    for (auto _ : state) block.engine->step(kFrame);
    report(state);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The crowd alone: 300 walkers on the block's mesh.
void BM_CrowdUpdate(benchmark::State& state) {
    Block block({0, 0, 0, 300});
    for (auto _ : state) block.engine->step(kFrame);
    report(state);
}
BENCHMARK(BM_CrowdUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Baking the navigation mesh of a city of n × n blocks (100 m each) at a scene load.
void BM_NavigationBake(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Block block({0, 0, 0, 0});
    rh::ObjectRef city = rh::createObject("City");
    for (int bx = 0; bx < n; ++bx)
        for (int bz = 0; bz < n; ++bz) {
            rh::ObjectRef ground = city.createChild("Ground");
            ground.setPosition({float(bx) * 100.0f, -0.5f, float(bz) * 100.0f});
            ground.add<rh::BoxCollider>().size = {100, 1, 100};
            for (int i = 0; i < 16; ++i) {
                rh::ObjectRef house = city.createChild("House");
                house.setPosition({float(bx) * 100.0f - 37.5f + float(i % 4) * 25.0f, 5,
                                   float(bz) * 100.0f - 37.5f + float(i / 4) * 25.0f});
                auto& walls = house.add<rh::BoxCollider>();
                walls.size = {8, 10, 8};
                walls.navigation = rh::NavContribution::Obstacle;
            }
        }
    for (auto _ : state) rh::Navigation::rebuild();
    const auto nav = rh::NavigationWorld::current()->stats();
    state.counters["tiles"] = nav.tiles;
    state.counters["polygons"] = nav.polygons;
}
BENCHMARK(BM_NavigationBake)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
