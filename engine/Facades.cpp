// The platform's free functions, each answered by the live engine.
#include <algorithm>
#include <cassert>
#include <cctype>

#include "engine/Engine.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/ComponentRef.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scenes.h"
#include "platform/Template.h"
#include "platform/Time.h"

namespace rh {
namespace {

// Precondition for most calls below: an engine is running. The assert vanishes in builds with
// NDEBUG, so code that may run without an engine has to test Engine::current() itself, as logLine
// does.
Engine& engine() {
    Engine* e = Engine::current();
    assert(e && "the platform is used with no engine running");
    return *e;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char p, char t) { return std::tolower(static_cast<unsigned char>(t)) == p; });
}

}  // namespace

// With no engine running the line is dropped, so this can be called during start-up and shutdown.
void logLine(std::string_view line) {
    if (Engine* e = Engine::current()) e->log().line(line);
}

StoredSettings& storedSettings() { return engine().store(); }

// The maker runs only when the engine owns no module of this type yet; later calls get the one
// already adopted.
EngineModule& detail::engineModule(std::type_index type, ModuleMaker make) {
    Engine& e = engine();
    if (EngineModule* m = e.ownedModule(type)) return *m;
    return e.adoptModule(make());
}

// Goes by the current world and not through engine(), so it answers null instead of asserting when
// there is none.
Component* resolveComponent(ComponentId id) {
    World* w = World::current();
    return w ? w->resolve(id) : nullptr;
}

// Only stores the build function; it runs once for each instantiate call.
TemplateRef makeTemplate(std::string name, std::function<void(ObjectRef root)> build) {
    auto t = std::make_shared<Template>();
    t->name = std::move(name);
    t->build = std::move(build);
    return t;
}

ObjectRef instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, ObjectRef parent) {
    if (!tmpl) {
        logLine("SCENE: asked to create an object from a missing template");
        return {};
    }
    World& w = engine().world();
    w.beginBuild();
    ObjectRef root(w.create(tmpl->name, parent.id()));
    // The root is placed before the build function runs, so a build that reads the root's pose
    // sees the final one. Both values are in world space, even under a parent.
    root.setPosition(position);
    root.setRotation(rotation);
    if (tmpl->build) tmpl->build(root);
    w.endBuild();
    return root;
}

// A missing template is still passed on, so that the longer overload logs it and returns the empty
// reference; its position and rotation must not be read here.
ObjectRef instantiate(const TemplateRef& tmpl) {
    return tmpl ? instantiate(tmpl, tmpl->position, tmpl->rotation) : instantiate(tmpl, {}, {});
}

// Registering a path again replaces the earlier template.
void registerResource(std::string path, TemplateRef tmpl) { engine().resources[std::move(path)] = std::move(tmpl); }

// An unknown path gives a null template, which instantiate accepts and reports.
TemplateRef loadResource(std::string_view path) {
    const auto& resources = engine().resources;
    auto it = resources.find(path);
    return it == resources.end() ? nullptr : it->second;
}

namespace Time {
float scale() { return engine().time().scale(); }
void setScale(float s) { engine().time().setScale(s); }
float delta() { return engine().time().delta(); }
float unscaledDelta() { return engine().time().unscaledDelta(); }
float fixedDelta() { return engine().time().fixedDelta(); }
double sinceSceneLoad() { return engine().time().sinceSceneLoad(); }
std::uint64_t frameCount() { return engine().time().frameCount(); }
}  // namespace Time

namespace Scenes {
void load(int buildIndex) { engine().requestLoad(buildIndex); }
int current() { return engine().currentScene(); }
bool exists(int buildIndex) { return engine().hasScene(buildIndex); }
}  // namespace Scenes

namespace App {
// Only raises a flag and logs; the call returns and the caller carries on.
void quit() {
    engine().quitRequested = true;
    logLine("APP: quit requested");
}

void openLink(std::string_view url) {
    const bool web = startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
    // 0x20 and below covers the space, tabs and line breaks, and 0x7f is delete. Without the
    // unsigned cast, UTF-8 bytes from 0x80 up could count as negative and be refused.
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
    });
    if (!web || !clean || url.size() > 2048) {
        logLine("APP: refused to open link \"" + std::string(url.substr(0, 200)) +
                "\": only http and https links without spaces or control characters are opened");
        return;
    }
    Engine& e = engine();
    // Recorded before the backend is asked, so the list also fills when there is no backend.
    e.openedLinks.emplace_back(url);
    logLine("APP: opening link " + std::string(url));
    if (e.backend()) e.backend()->openLink(std::string(url));
}

std::string_view platformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__linux__)
    return "Linux";
#else
    return "Desktop";
#endif
}
}  // namespace App

namespace Random {
int range(int minInclusive, int maxExclusive) {
    // An empty or reversed range gives the lower bound, because the distribution requires its low
    // end not to exceed its high end. For range(0, 3) it draws from 0 to 2.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(engine().random());
}
float range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    std::uniform_real_distribution<float> d(min, max);
    return std::min(d(engine().random()), max);
}
// The float literals choose the float overload; range(0, 1) would pick the int one and give 0 each
// time.
float value() { return range(0.0f, 1.0f); }
}  // namespace Random

namespace Input {
float axis(std::string_view name) {
    auto& axes = engine().axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
}
// Looks the name up first, so a key string is built only for an axis not seen before.
void setAxis(std::string_view name, float value) {
    auto& axes = engine().axes;
    if (auto it = axes.find(name); it != axes.end())
        it->second = value;
    else
        axes.emplace(std::string(name), value);
}
}  // namespace Input

namespace Audio {
void setPaused(bool paused) { engine().audioPaused = paused; }
bool paused() { return engine().audioPaused; }
}  // namespace Audio

namespace Graphics {
int qualityLevel() { return engine().qualityLevel; }
void setQualityLevel(int level) {
    Engine& e = engine();
    // A level outside the list is ignored and the current one stays, whereas quality() clamps.
    if (level >= 0 && level < static_cast<int>(e.qualityLevels.size())) e.qualityLevel = level;
}
int qualityLevelCount() { return static_cast<int>(engine().qualityLevels.size()); }
const QualityLevel& quality(int level) {
    Engine& e = engine();
    // Needs at least one level. With four levels, -3 gives level 0 and 9 gives level 3.
    return e.qualityLevels.at(static_cast<std::size_t>(std::clamp(level, 0, qualityLevelCount() - 1)));
}
}  // namespace Graphics

}  // namespace rh
