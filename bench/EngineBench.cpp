// The engine's own cost per frame: components, waiting routines, and template churn.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Template.h"
#include "platform/Time.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// A headless engine with one scene built by build, loaded.
struct BenchEngine {
    explicit BenchEngine(std::function<void()> build) {
        rh::EngineOptions options;
        options.backend = &backend;
        engine = std::make_unique<rh::Engine>(std::move(options));
        engine->registerScene(0, "bench", std::move(build));
        engine->loadNow(0);
        engine->step(kFrame);  // starts every component
    }
    rh::HeadlessBackend backend;
    std::unique_ptr<rh::Engine> engine;
};

/// Does a little game-like work every frame.
struct Spinner : rh::Component {
    float angle = 0;
    void onFrame() override { angle += 90.0f * rh::Time::delta(); }
};

void BM_FrameOverComponents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    BenchEngine bench([count] {
        for (int i = 0; i < count; ++i) rh::createObject("spinner").add<Spinner>();
    });
    for (auto _ : state) bench.engine->step(kFrame);
    // Seconds per component per frame, shown in ns by the benchmark's own scaling.
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameOverComponents)->Arg(10'000);

/// Starts one routine that waits far longer than the benchmark runs.
struct Sleeper : rh::Component {
    void onStart() override { start(wait()); }
    static rh::Routine wait() { co_await rh::seconds(1e9); }
};

// The same frame with no waiting routines, 1,000 and 10,000: the time per frame must not grow.
void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    BenchEngine bench([count] {
        for (int i = 0; i < count; ++i) rh::createObject("sleeper").add<Sleeper>();
    });
    for (auto _ : state) bench.engine->step(kFrame);
    state.counters["waiting"] = static_cast<double>(bench.engine->routines().liveCount());
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(0)->Arg(1'000)->Arg(10'000);

// One frame that creates 1,000 objects from a template (a root, two children, three
// components) and the next frame that destroys them all.
void BM_CreateAndDestroyFromTemplate(benchmark::State& state) {
    const rh::TemplateRef pedestrian = rh::makeTemplate("pedestrian", [](rh::ObjectRef root) {
        root.add<Spinner>();
        root.createChild("body").add<Spinner>();
        root.createChild("head").add<Spinner>();
    });
    BenchEngine bench([] {});
    std::vector<rh::ObjectRef> made;
    made.reserve(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            made.push_back(rh::instantiate(pedestrian, {static_cast<float>(i), 0, 0}, {}));
        bench.engine->step(kFrame);
        for (rh::ObjectRef o : made) o.destroy();
        bench.engine->step(kFrame);
        made.clear();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CreateAndDestroyFromTemplate)->Unit(benchmark::kMillisecond);

}  // namespace
