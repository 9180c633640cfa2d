// What the desktop front end costs the main thread to hand one frame to OpenGL: a street of
// 2,000 objects with 50 distinct meshes, a sun with soft shadows, drawn instanced or one call
// per renderer. On Mesa's llvmpipe the driver shades every vertex on this thread inside the
// draw calls, so the submit figures are mostly the software driver; BM_PrepareFrame is ours.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "content/city/CityScene.h"
#include "desktop/DesktopFrontEnd.h"
#include "desktop/Gl.h"
#include "engine/Engine.h"
#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Meshes.h"
#include "platform/Renderer.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kMeshes = 50;
constexpr int kMaterials = 10;

rh::MeshRef meshNumber(int i) {
    const float s = 0.5f + 0.05f * static_cast<float>(i);
    switch (i % 5) {
        case 0: return rh::Meshes::box({s, 1 + s, s});
        case 1: return rh::Meshes::cylinder(s * 0.5f, 1 + s, 12);
        case 2: return rh::Meshes::sphere(s * 0.6f, 12, 8);
        case 3: return rh::Meshes::capsule(s * 0.4f, 1.5f + s, 12, 6);
        default: return rh::Meshes::wedge({s, s, 1 + s});
    }
}

void buildStreet() {
    rh::ObjectRef camera = rh::createObject("Main Camera");
    camera.add<rh::Camera>().fieldOfView = 60;
    camera.setPosition({0, 25, -40});
    camera.lookAt({0, 0, 40});
    rh::ObjectRef sun = rh::createObject("Sun");
    sun.add<rh::Light>().shadows = rh::Shadows::Soft;
    sun.setEulerAngles({50, -30, 0});

    std::vector<rh::MeshRef> meshes;
    for (int i = 0; i < kMeshes; ++i) meshes.push_back(meshNumber(i));
    std::vector<rh::MaterialRef> materials;
    for (int i = 0; i < kMaterials; ++i)
        materials.push_back(std::make_shared<rh::Material>(
            rh::Material{"m" + std::to_string(i), rh::Color::hex(0x304050u + 0x151007u * static_cast<unsigned>(i)), i % 3 ? "" : "concrete"}));
    rh::ObjectRef ground = rh::createObject("Ground");
    auto& g = ground.add<rh::Renderer>();
    g.mesh = rh::Meshes::plane({200, 200});
    g.sharedMaterial = materials[0];
    for (int i = 0; i < kObjects - 1; ++i) {
        rh::ObjectRef o = rh::createObject("Thing");
        o.setPosition({static_cast<float>(i % 50) * 2.5f - 62, 0.5f, static_cast<float>(i / 50) * 2.5f - 10});
        o.setEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        auto& r = o.add<rh::Renderer>();
        r.mesh = meshes[static_cast<std::size_t>(i % kMeshes)];
        r.sharedMaterial = materials[static_cast<std::size_t>(i / kMeshes % kMaterials)];
    }
}

/// One scene in a hidden 1280×720 window, played headless for `headlessFrames` first: attached,
/// every step would also draw a frame.
struct WindowedScene {
    WindowedScene(int buildIndex, const char* name, rh::SceneBuilder build, int headlessFrames) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        rh::DesktopOptions options;
        options.window.width = 1280;
        options.window.height = 720;
        options.window.hidden = true;
        options.window.vsync = false;
        options.sound = false;
        frontEnd = rh::DesktopFrontEnd::open(options, error);
        if (!frontEnd) return;
        engine = std::make_unique<rh::Engine>();
        engine->registerScene(buildIndex, name, std::move(build));
        engine->loadNow(buildIndex);
        for (int i = 0; i < headlessFrames; ++i) engine->step(1.0f / 60.0f);
        frontEnd->attach(*engine);
        engine->step(1.0f / 60.0f);
    }
    ~WindowedScene() {
        if (frontEnd) frontEnd->detach();
        engine.reset();
    }
    std::string error;
    std::unique_ptr<rh::DesktopFrontEnd> frontEnd;
    std::unique_ptr<rh::Engine> engine;
};

/// The street of the render figures.
struct BenchFrontEnd : WindowedScene {
    BenchFrontEnd() : WindowedScene(0, "street", buildStreet, 0) {}
};

/// The free-roam city in the window once its crowd is out, 150 s after the start.
struct CityFrontEnd : WindowedScene {
    CityFrontEnd() : WindowedScene(2, "city", rh::buildCityScene, 150 * 60) {}
};

BenchFrontEnd& bench() {
    static BenchFrontEnd b;
    return b;
}

void submitFrames(benchmark::State& state, bool instancing) {
    BenchFrontEnd& b = bench();
    if (!b.frontEnd) {
        state.SkipWithError(("no OpenGL window: " + b.error).c_str());
        return;
    }
    rh::gfx::GlRenderer& renderer = b.frontEnd->renderer();
    renderer.setInstancing(instancing);
    rh::gfx::SceneScanner scanner;
    rh::gfx::SceneScan scan;
    int width = 0, height = 0;
    b.frontEnd->window().drawableSize(width, height);
    const rh::Graphics::QualityLevel& quality = b.engine->qualityLevels.at(2);
    for (auto _ : state) {
        scanner.scan(b.engine->world(), scan);
        renderer.render(scan, width, height, quality, {});
        state.PauseTiming();
        glFinish();  // the driver's drawing is not what this measures
        state.ResumeTiming();
    }
    const rh::gfx::RenderStats& s = renderer.stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["shadowCalls"] = s.shadowDrawCalls;
    state.counters["instances"] = s.instances;
    state.counters["culled"] = s.culled;
    state.counters["vertices"] = static_cast<double>(s.vertices);
    renderer.setInstancing(true);
}

// A frame of the city on High as the window draws it: what the two passes send, the shadow
// pass on its own, and how many shadow casters the sun's view leaves out.
void BM_CityFrame(benchmark::State& state) {
    CityFrontEnd city;
    if (!city.frontEnd) {
        state.SkipWithError(("no OpenGL window: " + city.error).c_str());
        return;
    }
    rh::gfx::GlRenderer& renderer = city.frontEnd->renderer();
    rh::gfx::SceneScanner scanner;
    rh::gfx::SceneScan scan;
    int width = 0, height = 0;
    city.frontEnd->window().drawableSize(width, height);
    const rh::Graphics::QualityLevel& quality = city.engine->qualityLevels.at(2);
    for (auto _ : state) {
        scanner.scan(city.engine->world(), scan);
        renderer.render(scan, width, height, quality, {});
        glFinish();
    }
    const rh::gfx::RenderStats& s = renderer.stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["shadowCalls"] = s.shadowDrawCalls;
    state.counters["vertices"] = static_cast<double>(s.vertices);
    state.counters["shadowVertices"] = static_cast<double>(s.shadowVertices);
    state.counters["shadowCasters"] = s.shadowCasters;
    state.counters["shadowCulled"] = s.shadowCulled;
    state.counters["renderers"] = static_cast<double>(scan.meshes.size());
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// Our own share of a frame without the driver: the world walk, culling, sorting the renderers
// into draws and filling the instance data.
void BM_PrepareFrame(benchmark::State& state) {
    BenchFrontEnd& b = bench();
    if (!b.frontEnd) {
        state.SkipWithError(("no OpenGL window: " + b.error).c_str());
        return;
    }
    rh::gfx::GlRenderer& renderer = b.frontEnd->renderer();
    rh::gfx::SceneScanner scanner;
    rh::gfx::SceneScan scan;
    int width = 0, height = 0;
    b.frontEnd->window().drawableSize(width, height);
    const rh::Graphics::QualityLevel& quality = b.engine->qualityLevels.at(2);
    for (auto _ : state) {
        scanner.scan(b.engine->world(), scan);
        renderer.prepare(scan, width, height, quality);
    }
}

void BM_SubmitFrameInstanced(benchmark::State& state) { submitFrames(state, true); }
void BM_SubmitFrameOneCallPerRenderer(benchmark::State& state) { submitFrames(state, false); }

// The walk over the world alone: what the front end reads of 2,000 objects each frame.
void BM_ScanFrame(benchmark::State& state) {
    BenchFrontEnd& b = bench();
    if (!b.frontEnd) {
        state.SkipWithError(("no OpenGL window: " + b.error).c_str());
        return;
    }
    rh::gfx::SceneScanner scanner;
    rh::gfx::SceneScan scan;
    for (auto _ : state) {
        scanner.scan(b.engine->world(), scan);
        benchmark::DoNotOptimize(scan.meshes.data());
    }
    state.counters["renderers"] = static_cast<double>(scan.meshes.size());
}

BENCHMARK(BM_ScanFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubmitFrameInstanced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubmitFrameOneCallPerRenderer)->Unit(benchmark::kMillisecond);

}  // namespace
