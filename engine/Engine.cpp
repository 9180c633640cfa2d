#include "engine/Engine.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/ButtonBindings.h"
#include "engine/EngineTypes.h"
#include "engine/FrameTurns.h"
#include "engine/HeapTrim.h"
#include "engine/MemorySettings.h"
#include "engine/ads/TestAdService.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace rh {

namespace {

// Modules are made the first time something asks for one, which may be another module while
// it steps: the list can grow under the pass, and those added wait for the next pass.
template <class Call>
void eachModule(const std::vector<EngineModule*>& modules, Call call) {
    const std::size_t count = modules.size();
    for (std::size_t i = 0; i < count && i < modules.size(); ++i) call(*modules[i]);
}

}  // namespace

Engine* Engine::current_ = nullptr;

Engine::Engine(EngineOptions options)
    : random_(options.seed), store_(std::move(options.store)), backend_(options.backend), world_(routines_) {
    assert(current_ == nullptr && "one engine per process at a time");
    current_ = this;
    if (!store_) store_ = std::make_unique<MemorySettings>();
    askForFrameLongTurns();
    declareEngineTypes(TypeRegistry::instance());
    qualityLevels = {{"Low", 0.5f, 512}, {"Medium", 0.75f, 1024}, {"High", 1.0f, 2048}, {"Ultra", 1.0f, 4096}};
    // Physics steps before navigation moves its agents each frame; navigation bakes from the
    // physics world's static colliders when a scene has loaded.
    auto& physics = static_cast<PhysicsWorld&>(adoptModule(std::make_unique<PhysicsWorld>(*this)));
    adoptModule(std::make_unique<NavigationWorld>(*this, physics));
    // Ad results reach the game after its frame, and before the front ends draw what it shows.
    adoptModule(std::make_unique<TestAdService>(*this, std::move(options.ads), options.seed));
}

Engine::~Engine() {
    // Components see a working engine while their objects are torn down.
    world_.clearAll();
    routines_.clear();
    // The process-wide values go back to their initial values with the engine, so the next
    // engine (a test's) starts as a fresh launch does.
    TypeRegistry::instance().resetShared();
    store_->flush();
    current_ = nullptr;
}

void Engine::setStore(std::unique_ptr<StoredSettings> store) {
    if (!store) return;
    store_->flush();
    store_ = std::move(store);
}

void Engine::registerScene(int buildIndex, std::string name, SceneBuilder build) {
    scenes_[buildIndex] = {std::move(name), std::move(build)};
}

std::vector<std::pair<int, std::string>> Engine::sceneList() const {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& [index, entry] : scenes_) out.emplace_back(index, entry.name);
    return out;
}

bool Engine::requestLoad(int buildIndex) {
    if (!hasScene(buildIndex)) {
        log_.line("SCENE: no scene has build index " + std::to_string(buildIndex) + "; staying in scene " +
                  std::to_string(currentScene_));
        return false;
    }
    pendingLoad_ = buildIndex;
    return true;
}

bool Engine::loadNow(int buildIndex) {
    if (!requestLoad(buildIndex)) return false;
    pendingLoad_.reset();
    performLoad(buildIndex);
    return true;
}

void Engine::removeModule(EngineModule& module) { std::erase(modules_, &module); }

EngineModule& Engine::adoptModule(std::unique_ptr<EngineModule> module) {
    EngineModule& m = *module;
    ownedModules_.push_back(std::move(module));
    addModule(m);
    return m;
}

EngineModule* Engine::ownedModule(std::type_index type) const {
    for (const auto& owned : ownedModules_) {
        EngineModule& m = *owned;
        if (std::type_index(typeid(m)) == type) return &m;
    }
    return nullptr;
}

void Engine::step(float dt) {
    routines_.setNow(clock_.gameTime());
    world_.startPending();

    const int physicsSteps = clock_.beginFrame(dt);
    routines_.setNow(clock_.gameTime());
    for (int i = 0; i < physicsSteps; ++i) {
        world_.runPhysicsStep();
        eachModule(modules_, [&](EngineModule& m) { m.physicsStep(clock_.fixedDelta()); });
    }
    world_.runFrame();
    routines_.resumeDue(clock_.gameTime());
    eachModule(modules_, [&](EngineModule& m) { m.frame(clock_.delta()); });
    world_.flushDestroyed(clock_.gameTime());
    store_->endFrame();

    if (pendingLoad_) {
        const int next = *pendingLoad_;
        pendingLoad_.reset();
        performLoad(next);
    }
}

void Engine::performLoad(int buildIndex) {
    const SceneEntry& entry = scenes_.at(buildIndex);
    world_.clearScene();
    store_->flush();  // a scene change is a moment where progress must be safe
    currentScene_ = buildIndex;
    clock_.sceneLoaded();
    world_.beginBuild();
    entry.build();
    world_.endBuild();
    log_.line("SCENE: loaded " + std::to_string(buildIndex) + " (" + entry.name + ")");
    // A mistyped binding shows at load, not when a player first presses the button.
    checkButtonBindings(world_, log_);
    eachModule(modules_, [&](EngineModule& m) { m.sceneLoaded(buildIndex); });
    // What the old scene left free and the new one did not reuse goes back to the system.
    returnFreedMemory();
}

}  // namespace rh
