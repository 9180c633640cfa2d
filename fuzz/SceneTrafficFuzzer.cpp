// Scene loads by build index with console traffic in between, in a headless game: the input
// is a little program of byte-coded actions (load a scene, step frames, press a button, drive,
// get out, set an axis, write a saved key, call an operation, read a field, drag a control).
// Names come from what the scene holds, so every action lands on something real.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzGame.h"
#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Input.h"

namespace {

constexpr int kFrameBudget = 600;  // ten seconds of game time per input
constexpr int kMaxLoads = 3;       // the city takes a navigation bake to load

class Program {
public:
    Program(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int32_t whole() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return static_cast<std::int32_t>(v);
    }
    /// Byte 128 is 0 and each step is a hundredth: 28 and 228 are -1 and 1, the ends a bit beyond.
    float centred() { return (static_cast<float>(byte()) - 128.0f) / 100.0f; }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[byte() % from.size()];
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string number(float v) { return std::to_string(v); }

/// The console's name for a component: "Class#k" with k counted in creation order.
struct Named {
    rh::Component* component;
    std::string target;
};

std::vector<Named> declaredComponents(rh::Engine& engine) {
    std::vector<Named> out;
    std::vector<std::pair<const rh::ComponentType*, std::size_t>> seen;
    for (rh::Component* c : engine.world().componentsInCreationOrder()) {
        const rh::ComponentType* type = c->type();
        if (type == nullptr) continue;
        auto it = std::find_if(seen.begin(), seen.end(), [type](const auto& s) { return s.first == type; });
        if (it == seen.end()) it = seen.insert(seen.end(), {type, 0});
        out.push_back({c, type->name + "#" + std::to_string(it->second++)});
    }
    return out;
}

std::vector<std::string> objectsWith(rh::Engine& engine, std::string_view typeName, bool shownOnly = false) {
    std::vector<std::string> names;
    for (rh::Component* c : engine.world().componentsInCreationOrder())
        if (c->type() != nullptr && c->type()->name == typeName && (!shownOnly || c->object().shownInScene()))
            names.push_back(c->object().name());
    return names;
}

const std::vector<std::string> kAxes = {
    std::string(rh::Input::kHorizontal), std::string(rh::Input::kVertical), std::string(rh::Input::kHandbrake),
    std::string(rh::Input::kCarHorn),    std::string(rh::Input::kEnterExit), std::string(rh::Input::kFire),
    std::string(rh::Input::kPunch),      std::string(rh::Input::kPause),     std::string(rh::Input::kLookX),
    std::string(rh::Input::kLookY),      "WalkNow"};

const std::vector<std::string> kKeys = {"coins",      "FirstTimePlay", "Car1Status",   "Car2Status", "Car3Status",
                                        "Car4Status", "RaceComplete",  "Race1",        "Race2",      "Race3",
                                        "TotalPoints", "HighestSpeed", "TotalDistance"};

const std::vector<std::int32_t> kEdgeValues = {0, 1, -1, 2147483647, -2147483647 - 1, 10000, 999999};

const std::vector<float> kFrameTimes = {1.0f / 60.0f, 1.0f / 30.0f, 0.25f, 0.0f, 2.0f};

/// The console line for the next action, or empty when it has nothing to act on.
std::string nextLine(Program& p, rh::Engine& engine, int& loads) {
    switch (p.byte() % 12) {
        case 0: {
            if (loads >= kMaxLoads) return "frames 1";
            ++loads;
            const auto scenes = engine.sceneList();
            const std::size_t choice = p.byte() % (scenes.size() + 1);
            // The choice past the end of the list is any index at all, mostly one no scene has.
            const int index = choice < scenes.size() ? scenes[choice].first : static_cast<int>(p.whole());
            return "load " + std::to_string(index);
        }
        case 1: return "frames " + std::to_string(1 + p.byte() % 30) + " " + number(p.pick(kFrameTimes));
        case 2: {
            // Mostly what a player could press; now and then a hidden one.
            const auto buttons = objectsWith(engine, "UiButton", p.byte() % 4 != 0);
            return buttons.empty() ? "" : "press " + p.pick(buttons);
        }
        case 3: return "drive " + number(p.centred()) + " " + number(p.centred()) + " " + std::to_string(p.byte() % 2);
        case 4: return "exit";
        case 5: return "enter";
        case 6: return "axis " + p.pick(kAxes) + " " + number(2 * p.centred());
        case 7: {
            const std::string& key = p.pick(kKeys);
            const std::int32_t value = p.byte() % 2 ? p.pick(kEdgeValues) : p.whole();
            return "store set " + key + " " + std::to_string(value);
        }
        case 8: {
            const auto components = declaredComponents(engine);
            if (components.empty()) return "";
            const Named& c = p.pick(components);
            const auto& ops = c.component->type()->operations;
            if (ops.empty()) return "";
            std::string line = "call " + c.target + "." + p.pick(ops).name;
            switch (p.byte() % 4) {
                case 0: break;
                case 1: line += " " + std::to_string(static_cast<int>(p.byte()) - 8); break;
                case 2: line += " " + std::to_string(p.whole()); break;
                default: {  // a text: some operations take an object's name
                    const auto rects = objectsWith(engine, "UiRect");
                    line += " " + (rects.empty() ? p.pick(kKeys) : p.pick(rects));
                }
            }
            return line;
        }
        case 9: {
            const auto components = declaredComponents(engine);
            if (components.empty()) return "";
            const Named& c = p.pick(components);
            const auto& fields = c.component->type()->fields;
            if (fields.empty()) return "";
            std::string line = "get " + c.target + "." + p.pick(fields).name;
            if (p.byte() % 3 == 0) line += "[" + std::to_string(p.byte() % 12) + "]";
            return line;
        }
        case 10: {
            const auto rects = objectsWith(engine, "UiRect");
            if (rects.empty()) return "";
            const std::string& name = p.pick(rects);
            if (p.byte() % 3 == 0) return "release " + name;
            return "drag " + name + " " + std::to_string(p.byte() * 8) + " " + std::to_string(p.byte() * 5);
        }
        default: return "log";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rh::fuzz::FuzzGame game([](int) { return true; }, kFrameBudget);
    if (!game.engine().loadNow(0)) rh::fuzz::broken("setup", "the start scene did not load");
    Program program(data, size);
    int loads = 0;
    while (!program.done()) {
        const std::string line = nextLine(program, game.engine(), loads);
        if (!line.empty() && !game.run(line)) break;
    }
    return 0;
}
