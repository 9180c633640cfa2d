// Modules made while others step.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/EngineModule.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

struct Counted : EngineModule {
    int frames = 0, steps = 0, loads = 0;
    void frame(float) override { ++frames; }
    void physicsStep(float) override { ++steps; }
    void sceneLoaded(int) override { ++loads; }
};
template <int N>
struct MadeOnFirstUse : Counted {};
constexpr int kMade = 32;  // enough that the engine's list of modules must move

template <int... N>
void askForAll(std::integer_sequence<int, N...>) {
    ((void)EngineModules::get<MadeOnFirstUse<N>>(), ...);
}

// From inside one of its callbacks, asks for modules no one has made yet, as the crowd asks for
// the camera's view on its first frame.
struct Asker : Counted {
    int Counted::*askIn = nullptr;  // the count of the callback that asks
    void frame(float dt) override {
        Counted::frame(dt);
        askDuring(&Counted::frames);
    }
    void physicsStep(float dt) override {
        Counted::physicsStep(dt);
        askDuring(&Counted::steps);
    }
    void sceneLoaded(int index) override {
        Counted::sceneLoaded(index);
        askDuring(&Counted::loads);
    }
    void askDuring(int Counted::*callback) const {
        if (callback == askIn) askForAll(std::make_integer_sequence<int, kMade>{});
    }
};
struct AfterAsker : Counted {};

TEST_F(EngineFixture, ModulesMadeDuringAPassJoinTheNextOneAndTheRestStillStep) {
    struct Case {
        const char* name;
        void (*run)(Engine&);
        int Counted::*count;
    };
    const Case cases[] = {
        {"frames", [](Engine& e) { e.step(1.0f / 60.0f); }, &Counted::frames},
        {"physics steps", [](Engine& e) { e.step(0.1f); }, &Counted::steps},
        {"scene loads", [](Engine& e) { e.loadNow(0); }, &Counted::loads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine: none of the modules asked for exists yet.
        engine.reset();
        EngineOptions options;
        options.backend = &backend;
        engine = std::make_unique<Engine>(std::move(options));
        engine->registerScene(0, "empty", [] {});
        auto& asker = EngineModules::get<Asker>();
        asker.askIn = c.count;
        auto& after = EngineModules::get<AfterAsker>();

        for (int run = 1; run <= 2; ++run) {
            c.run(*engine);
            const int passes = asker.*c.count;
            ASSERT_GE(passes, run);
            EXPECT_EQ(after.*c.count, passes) << "the modules after the one that asked still step";
            EXPECT_EQ(EngineModules::get<MadeOnFirstUse<0>>().*c.count, passes - 1) << "from the next pass on";
            EXPECT_EQ(EngineModules::get<MadeOnFirstUse<kMade - 1>>().*c.count, passes - 1);
        }
    }
}

}  // namespace
}  // namespace rh::test
