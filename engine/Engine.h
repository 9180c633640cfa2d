#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Clock.h"
#include "engine/DrawingCamera.h"
#include "engine/Log.h"
#include "engine/ads/TestAdSettings.h"
#include "engine/RoutineScheduler.h"
#include "platform/TextMap.h"
#include "engine/World.h"
#include "platform/EngineModule.h"
#include "platform/Graphics.h"
#include "platform/StoredSettings.h"
#include "platform/Template.h"
#include "platform/Ui.h"

namespace rh {

/// What a back end (headless or desktop) does for the engine beyond the game's own state.
class Backend {
public:
    virtual ~Backend() = default;
    /// Opens an already checked http(s) link in the player's browser.
    virtual void openLink(const std::string& url) = 0;
};

using SceneBuilder = std::function<void()>;

struct EngineOptions {
    std::uint64_t seed = 0;
    /// Where progress is kept; the engine runs with no saved progress when absent.
    std::unique_ptr<StoredSettings> store;
    Backend* backend = nullptr;
    /// How the local test ad service behaves.
    TestAdSettings ads;
};

/// The game engine: scenes by build index, the frame loop, time, routines and the facilities
/// behind the platform interfaces. One engine is live per process at a time.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    /// The live engine, or null.
    static Engine* current() { return current_; }

    /// Registers the scene built by build under a build index.
    void registerScene(int buildIndex, std::string name, SceneBuilder build);
    [[nodiscard]] bool hasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
    /// Every registered build index with its scene's name, in index order.
    [[nodiscard]] std::vector<std::pair<int, std::string>> sceneList() const;
    [[nodiscard]] int currentScene() const { return currentScene_; }

    /// Asks for a scene load after the current frame step; false (and a log line) when the
    /// index is not registered.
    bool requestLoad(int buildIndex);
    /// Loads a scene at once, between frames (start-up, tests).
    bool loadNow(int buildIndex);
    [[nodiscard]] bool loadPending() const { return pendingLoad_.has_value(); }

    /// Runs one frame step of dt real seconds.
    void step(float dt);

    void addModule(EngineModule& module) { modules_.push_back(&module); }
    void removeModule(EngineModule& module);
    /// Adds a module the engine owns; it goes away after every object has been torn down.
    EngineModule& adoptModule(std::unique_ptr<EngineModule> module);
    /// The module of exactly that type the engine owns, or null.
    [[nodiscard]] EngineModule* ownedModule(std::type_index type) const;

    [[nodiscard]] World& world() { return world_; }
    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] Clock& time() { return clock_; }
    [[nodiscard]] DrawingCamera& drawingCamera() { return drawingCamera_; }
    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] std::mt19937_64& random() { return random_; }
    [[nodiscard]] StoredSettings& store() { return *store_; }
    /// Replaces the stored settings (the game opens its progress file once the log is up).
    void setStore(std::unique_ptr<StoredSettings> store);
    [[nodiscard]] Backend* backend() { return backend_; }

    // Engine-wide facility state, read by the back ends and the automation console.
    TextMap<float> axes;
    bool audioPaused = false;
    Vec2 screenSize{1920, 1080};
    float safeMargin = Ui::kDefaultSafeMargin;  ///< share of the short side kept clear at the edges
    int qualityLevel = 2;
    std::vector<Graphics::QualityLevel> qualityLevels;
    bool quitRequested = false;
    std::vector<std::string> openedLinks;
    /// Templates by resource path, for network creation.
    TextMap<TemplateRef> resources;

private:
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    void performLoad(int buildIndex);

    static Engine* current_;
    Log log_;
    Clock clock_;
    DrawingCamera drawingCamera_;
    std::mt19937_64 random_;
    std::unique_ptr<StoredSettings> store_;
    Backend* backend_;
    RoutineScheduler routines_;
    World world_;
    std::map<int, SceneEntry> scenes_;
    int currentScene_ = -1;
    std::optional<int> pendingLoad_;
    std::vector<EngineModule*> modules_;
    std::vector<std::unique_ptr<EngineModule>> ownedModules_;  // last: destroyed first, after ~Engine's teardown
};

}  // namespace rh
