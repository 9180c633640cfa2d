/*
 * Runs a text script against the engine: each line is matched by its first word to a row in one
 * command table, and the row's handler returns a single reply starting with ok or error. Handlers
 * find scene objects by name or by component class and act on them through the type registry, the
 * UI or the engine. Of the handlers here, only load and frames step the engine, so the effects of
 * other commands that need a frame show after the next frames. A log sink gathers lines between
 * commands under a mutex until the log command prints and empties them.
 */
#include "app/Console.h"
#include "app/AdsConsole.h"
#include "app/OnlineConsole.h"
#include "city/CrowdSize.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/Declare.h"
#include "platform/FieldText.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/UiButton.h"
#include "platform/UiRect.h"
#include "platform/UiTextField.h"
#include "app/SceneConsole.h"
#include "vehicle/VehicleConsole.h"

namespace rh {
namespace {

constexpr float kDefaultFrame = 1.0f / 60.0f;
// At the default frame of 1/60 second this gives a scene load ten seconds of engine time.
constexpr int kMaxFramesPerLoad = 600;
// A script that never asks for the log must not grow the capture without end.
constexpr std::size_t kMaxCapturedLines = 10000;
// The canvas sizes `screen` takes: from a tiny test window to beyond any real display.
constexpr int kMinScreenSide = 100;
constexpr int kMaxScreenSide = 16384;

/// "Class#k.member[i]" taken apart.
struct Target {
    std::string type;
    // Counted from 0, so "Car.speed" and "Car#0.speed" mean the same component.
    std::size_t instance = 0;
    // May still hold dots, as in "gunData.magSize"; get() walks such a path, while call() looks up
    // the whole text as one operation name.
    std::string member;
    std::optional<std::size_t> entry;
};

// "Car#2.wheels[3]" becomes type Car, instance 2, member wheels and entry 3. The split is at the
// first dot, so later dots stay in the member.
std::optional<Target> parseTarget(std::string_view text) {
    Target t;
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) return std::nullopt;
    std::string_view type = text.substr(0, dot);
    std::string_view member = text.substr(dot + 1);
    if (const std::size_t hash = type.find('#'); hash != std::string_view::npos) {
        if (!parseNumber(type.substr(hash + 1), t.instance)) return std::nullopt;
        type = type.substr(0, hash);
    }
    // An index is accepted only at the very end. Once the last character is known to be ']', it
    // lies after the '[', so the length below cannot wrap: for "wheels[3]" it is 9 - 6 - 2 = 1.
    if (const std::size_t open = member.find('['); open != std::string_view::npos) {
        if (member.back() != ']') return std::nullopt;
        std::size_t entry = 0;
        if (!parseNumber(member.substr(open + 1, member.size() - open - 2), entry)) return std::nullopt;
        t.entry = entry;
        member = member.substr(0, open);
    }
    t.type = type;
    t.member = member;
    return t;
}

std::string error(std::string_view reason) { return "error " + std::string(reason); }

/// The k-th component of the target's class in creation order, or null with the answer in why.
Component* findTarget(World& world, const Target& target, const ComponentType*& type, std::string& why) {
    type = TypeRegistry::instance().find(target.type);
    if (!type) {
        why = error("no component class " + target.type);
        return nullptr;
    }
    // Because of the && below, seen grows only on components whose type is exactly this one. For
    // "#1" the first match compares 0 with 1 and is passed over, and the second is returned.
    std::size_t seen = 0;
    for (Component* c : world.componentsInCreationOrder())
        if (c->type() == type && seen++ == target.instance) return c;
    why = error("the scene has no " + target.type + " #" + std::to_string(target.instance));
    return nullptr;
}

}  // namespace

// Fills the command table and then starts capturing the log. The rows and the sink hold this, so
// the console has to stay at the same address while they exist.
Console::Console(Engine& engine) : engine_(engine) {
    // One row per command, in the order the README's table lists them.
    using Own = std::string (Console::*)(std::string_view);
    // Adapts a member function to a table row and drops the output stream, which these handlers do
    // not need. The log command is added by hand because it writes lines ahead of its reply.
    auto own = [this](const char* name, const char* usage, Own handler) {
        add({name, usage, [this, handler](std::string_view arguments, std::ostream&) { return (this->*handler)(arguments); }});
    };
    own("load", "load <index>", &Console::load);
    own("frames", "frames <n> [dt]", &Console::frames);
    own("scene", "scene", &Console::scene);
    own("scenes", "scenes", &Console::scenes);
    own("call", "call <Component>[#k].<operation> [argument]", &Console::call);
    own("get", "get <Component>[#k].<field>[i]", &Console::get);
    own("state", "state <Class>.<field>", &Console::state);
    own("store", "store get <key> | store set <key> <value>", &Console::store);
    own("axis", "axis <name> <value>", &Console::axis);
    own("press", "press <object name>", &Console::press);
    own("drag", "drag <object name> <x> <y>", &Console::drag);
    own("release", "release <object name>", &Console::release);
    own("type", "type <object name> <text>", &Console::typeInto);
    own("pos", "pos <object name>", &Console::pos);
    own("ray", "ray <x> <y> <z> <dx> <dy> <dz> [distance]", &Console::ray);
    own("screen", "screen <width> <height>", &Console::screen);
    own("rect", "rect <object name>", &Console::rect);
    for (ConsoleCommand& command : SceneConsole::commands(engine_)) add(std::move(command));
    add({"ads", "ads [close | click | interrupt | settings | set key=value,...]",
         [](std::string_view arguments, std::ostream&) { return AdsConsole::answer(arguments); }});
    for (ConsoleCommand& command : VehicleConsole::commands()) add(std::move(command));
    add({"online", "online [bot <car|-1> [room name]]",
         [](std::string_view arguments, std::ostream&) { return OnlineConsole::answer(arguments); }});
    add({"crowd", "crowd <people> [cars]",
         [](std::string_view arguments, std::ostream&) { return CrowdSize::answer(arguments); }});
    own("stats", "stats", &Console::stats);
    add({"log", "log", [this](std::string_view arguments, std::ostream& before) { return log(arguments, before); }});
    own("quit", "quit", &Console::quit);
    own("help", "help [command]", &Console::help);

    // Log lines may arrive while log() is emptying the capture, so both take the same mutex. At
    // the limit the oldest line makes room and is counted, which keeps the newest 10000.
    sink_ = engine_.log().addSink([this](std::string_view line) {
        std::lock_guard lock(capturedMutex_);
        if (captured_.size() >= kMaxCapturedLines) {
            captured_.pop_front();
            ++dropped_;
        }
        captured_.emplace_back(line);
    });
}

// The sink writes into this object's members, so it has to be gone before they are destroyed.
Console::~Console() { engine_.log().removeSink(sink_); }

// Stops at the end of the input or at the first command after which execute() returns false.
void Console::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line))
        if (!execute(line, out)) break;
}

void Console::add(ConsoleCommand command) {
    // answer() takes the first row with a matching name, so a second row of that name would never
    // run. The assert checks this only in builds without NDEBUG.
    assert(std::none_of(commands_.begin(), commands_.end(), [&](const ConsoleCommand& c) { return c.name == command.name; }));
    commands_.push_back(std::move(command));
}

// Runs one line and returns false when the script should stop. Blank lines and lines starting with
// '#' get no reply, so a caller pairing replies with commands must not wait for one after them.
bool Console::execute(std::string_view line, std::ostream& out) {
    line = trimSpace(line);
    if (line.empty() || line.front() == '#') return true;
    // Cleared for each command, so an earlier quit does not end a later call to execute().
    stopping_ = false;
    const std::string reply = answer(line, out);
    engine_.store().endFrame();  // what a command wrote leaves as a frame's writes would
    out << reply << '\n';
    // Flushed after each reply, so a program driving the console through a pipe can read it before
    // sending its next command.
    out.flush();
    return !stopping_ && !engine_.quitRequested;
}

// Checks for a quit before each step, so fewer than n frames may run.
void Console::stepFrames(int n, float dt) {
    for (int i = 0; i < n && !engine_.quitRequested; ++i) engine_.step(dt);
}

std::string Console::answer(std::string_view line, std::ostream& out) {
    std::string_view rest = line;
    // nextWord takes the name off the front of rest, which leaves the handler just its arguments.
    const std::string_view name = nextWord(rest);
    for (const ConsoleCommand& command : commands_)
        if (command.name == name) return command.answer(rest, out);
    return error("unknown command " + std::string(name));
}

// A load is only requested here and completes while the engine steps, so frames are run until it
// is no longer pending or the limit is reached.
std::string Console::load(std::string_view rest) {
    int index = 0;
    if (!parseNumber(nextWord(rest), index)) return error("load needs a build index");
    if (!engine_.requestLoad(index)) return error("no scene has build index " + std::to_string(index));
    for (int i = 0; i < kMaxFramesPerLoad && engine_.loadPending(); ++i) engine_.step(kDefaultFrame);
    // Compares the scene itself rather than trusting the loop to have finished: both a load that
    // ended in another scene and one still pending while another scene is current give this error.
    if (engine_.currentScene() != index) return error("scene " + std::to_string(engine_.currentScene()) + " loaded instead");
    return "ok scene " + std::to_string(index);
}

std::string Console::frames(std::string_view rest) {
    int n = 0;
    float dt = kDefaultFrame;
    if (!parseNumber(nextWord(rest), n) || n < 0) return error("frames needs a count");
    // Written as !(dt >= 0) so that NaN is refused too, since each comparison with NaN is false. A
    // frame time of 0 is allowed.
    if (!rest.empty() && (!parseNumber(nextWord(rest), dt) || !(dt >= 0) || dt > 10))
        return error("frame time must be 0 to 10 seconds");
    stepFrames(n, dt);
    // This is the engine's running frame count, not the number of frames this command asked for.
    return "ok frame " + std::to_string(engine_.time().frameCount());
}

std::string Console::scene(std::string_view) { return "ok " + std::to_string(engine_.currentScene()); }

std::string Console::scenes(std::string_view) {
    std::string reply = "ok";
    for (const auto& [index, name] : engine_.sceneList()) reply += " " + std::to_string(index) + ":" + name;
    return reply;
}

// Finds the component, then the operation on its class, and passes on everything after the target
// as one argument, spaces included.
std::string Console::call(std::string_view rest) {
    const std::string_view targetText = nextWord(rest);
    const auto target = parseTarget(targetText);
    if (!target) return error("expected Component[#k].member, got \"" + std::string(targetText) + "\"");
    const ComponentType* type = nullptr;
    std::string why;
    Component* found = findTarget(engine_.world(), *target, type, why);
    if (!found) return why;
    const OperationInfo* op = type->operation(target->member);
    if (!op) return error(target->type + " has no operation " + target->member);
    // An empty rest gives a default Argument rather than one holding an empty string, so the
    // operation can tell that none was given.
    const Argument arg = rest.empty() ? Argument{} : Argument{std::string(rest)};
    // The operation puts its reason in why, and the reply adds the text that was given so a
    // script's author sees what was refused.
    if (!op->call(*found, arg, why)) {
        const std::string given = rest.empty() ? "" : ", got \"" + std::string(rest) + "\"";
        return error(target->member + " " + why + given);
    }
    return "ok";
}

std::string Console::get(std::string_view rest) {
    const std::string_view targetText = nextWord(rest);
    const auto target = parseTarget(targetText);
    if (!target) return error("expected Component[#k].member, got \"" + std::string(targetText) + "\"");
    const ComponentType* type = nullptr;
    std::string why;
    Component* found = findTarget(engine_.world(), *target, type, why);
    if (!found) return why;
    // "gunData.magSize": each name but the last is a reference followed to what it names.
    std::string_view path = target->member;
    // An untyped address that is only meaningful together with type: a field of type may read it
    // only while it points to a value of that class. The loop below therefore changes both in each
    // round.
    const void* owner = found;
    std::string ownerName = target->type;
    // For "gunData.magSize" this runs once: gunData is followed to its value, path shrinks to
    // magSize, and the field lookup after the loop reads that from the new owner.
    for (std::size_t dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.')) {
        const std::string step(path.substr(0, dot));
        const FieldInfo* link = type->field(step);
        if (!link) return error(ownerName + " has no field " + step);
        // A field that is no reference has no follow function, and a reference may lead nowhere;
        // both end in the same error.
        const auto next = link->follow ? link->follow(owner) : std::nullopt;
        if (!next) return error(step + " names nothing to follow");
        type = TypeRegistry::instance().find(next->type);
        if (!type) return error(step + " names a value of an undeclared class");
        owner = next->address;
        ownerName = type->name;
        path.remove_prefix(dot + 1);
    }
    const FieldInfo* field = type->field(path);
    if (!field) return error(ownerName + " has no field " + std::string(path));
    // The index belongs to the last field of the path; the references on the way are followed
    // without one.
    const auto value = field->read(owner, target->entry);
    if (!value) return error(target->entry ? "no entry " + std::to_string(*target->entry) : "field cannot be shown");
    return "ok " + *value;
}

// The whole word is the key, dot included, as in "AdsManager.GameCounter". A shared value belongs
// to no object, so it is read with a null owner.
std::string Console::state(std::string_view rest) {
    const std::string_view name = nextWord(rest);
    const FieldInfo* field = TypeRegistry::instance().findShared(name);
    if (!field) return error("no shared value " + std::string(name));
    const auto value = field->read(nullptr, std::nullopt);
    return value ? "ok " + *value : error("value cannot be shown");
}

std::string Console::store(std::string_view rest) {
    const std::string_view verb = nextWord(rest);
    const std::string_view key = nextWord(rest);
    // Checked before the verb, so a lone "store get" and a lone unknown verb both get this error.
    if (key.empty()) return error("store needs a key");
    if (verb == "get") return "ok " + std::to_string(engine_.store().getInt(key));
    if (verb == "set") {
        std::int32_t value = 0;
        if (!parseNumber(nextWord(rest), value)) return error("store set needs a 32-bit whole number");
        engine_.store().setInt(key, value);
        return "ok";
    }
    return error("store takes get or set");
}

std::string Console::axis(std::string_view rest) {
    const std::string_view name = nextWord(rest);
    float value = 0;
    if (name.empty() || !parseNumber(nextWord(rest), value)) return error("axis needs a name and a value");
    Input::setAxis(name, value);
    return "ok";
}

std::string Console::press(std::string_view name) {
    const ObjectRef o = SceneConsole::resolve(engine_.world(), name);
    if (!o) return error("no object named " + std::string(name));
    UiButton* button = o.get<UiButton>();
    if (!button) return error(std::string(name) + " is not a button");
    // Disabled and hidden buttons are refused, so a script cannot press what a player could not.
    if (!button->enabled) return error("button disabled");
    if (!o.shownInScene()) return error("button hidden");
    button->click();
    return "ok";
}

std::string Console::drag(std::string_view rest) {
    // The object name may hold spaces: the last two words are the position.
    Vec2 at;
    // In "Move Stick 300 200" the last space precedes 200 and the one before it precedes 300,
    // leaving "Move Stick" as the name. When there is no space, xSep takes over npos instead of
    // searching from a wrapped position.
    const std::size_t ySep = rest.find_last_of(' ');
    const std::size_t xSep = ySep == std::string_view::npos ? ySep : rest.find_last_of(' ', ySep - 1);
    if (xSep == std::string_view::npos || !parseNumber(rest.substr(ySep + 1), at.y) ||
        !parseNumber(trimSpace(rest.substr(xSep + 1, ySep - xSep - 1)), at.x))
        return error("drag needs an object name and x y in screen pixels");
    return touch(trimSpace(rest.substr(0, xSep)), true, at);
}

std::string Console::release(std::string_view name) { return touch(name, false, {}); }

// Shared by drag and release. held_ remembers each touched object with its latest position, so
// several objects can be held at once and a touch lasts across commands.
std::string Console::touch(std::string_view name, bool down, Vec2 at) {
    const ObjectRef o = SceneConsole::resolve(engine_.world(), name);
    if (!o) return error("no object named " + std::string(name));
    if (!o.get<UiRect>()) return error(std::string(name) + " is not a UI rectangle");
    // Like a finger: the first drag touches down, release lifts where the last drag was.
    const auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.object == o; });
    if (down) {
        // Only the first drag of an object sends a pointer down. Each drag, the first included,
        // then sends a drag event at the given point.
        if (held == held_.end()) {
            held_.push_back({o, at});
            Ui::pointerDown(o, {at, 0});
        } else {
            held->at = at;
        }
        Ui::drag(o, {at, 0});
    } else {
        // Copied out before the erase below, which invalidates held. A release with no drag before
        // it lifts at the rectangle's own screen position.
        const Vec2 liftAt = held == held_.end() ? o.get<UiRect>()->screenPosition() : held->at;
        if (held != held_.end()) held_.erase(held);
        Ui::pointerUp(o, {liftAt, 0});
    }
    return "ok";
}

std::string Console::typeInto(std::string_view rest) {
    // The object name may hold spaces, and so may the text: the shortest leading words that
    // name an object with a text field are the name, the rest is what is typed.
    rest = trimSpace(rest);
    if (rest.empty()) return error("type needs an object name and a text");
    UiTextField* field = nullptr;
    ObjectRef named;
    std::string_view typed;
    // For "Name Field hello world" it tries "Name", then "Name Field"; if that one has a text
    // field, "hello world" is typed. The last try takes the whole text, and the break at npos
    // keeps end + 1 from wrapping.
    for (std::size_t end = rest.find(' ');; end = rest.find(' ', end + 1)) {
        const std::string_view name = rest.substr(0, end);
        if (const ObjectRef o = SceneConsole::resolve(engine_.world(), name)) {
            // The first object found without a text field is kept only for the error message; the
            // search goes on, since a longer name may still match a field.
            if (!named) named = o;
            if ((field = o.get<UiTextField>())) {
                named = o;
                // When the name uses up the whole text, an empty string is typed, which empties
                // the field.
                typed = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
                break;
            }
        }
        if (end == std::string_view::npos) break;
    }
    if (!field) {
        if (named) return error(named.name() + " is not a text field");
        return error("no object named " + std::string(rest.substr(0, rest.find(' '))));
    }
    if (!field->enabled) return error("field disabled");
    if (!named.shownInScene()) return error("field hidden");
    field->focus();
    field->setText(typed);
    // A field with no submit operation is done once its text is set; otherwise the reply also
    // depends on the submit having run.
    if (field->onSubmit.operation.empty()) return "ok";
    return field->submit() ? "ok" : error("the field's submit did not run");
}

std::string Console::pos(std::string_view name) {
    const ObjectRef o = SceneConsole::resolve(engine_.world(), name);
    if (!o) return error("no object named " + std::string(name));
    const Vec3 p = o.position();
    return "ok " + floatText(p.x) + " " + floatText(p.y) + " " + floatText(p.z);
}

std::string Console::ray(std::string_view rest) {
    // ray x y z dx dy dz [distance]: what a shot from there would hit.
    float v[7] = {0, 0, 0, 0, 0, 0, 1000};
    // Counts the numbers read. Six are required, and a seventh replaces the default distance of
    // 1000 already in the last place.
    int given = 0;
    for (; given < 7 && !rest.empty(); ++given)
        if (!parseNumber(nextWord(rest), v[given])) return error("ray needs x y z dx dy dz and an optional distance");
    // Text left over after seven numbers is an error too, so a mistyped line is not half obeyed.
    if (given < 6 || !rest.empty()) return error("ray needs x y z dx dy dz and an optional distance");
    const auto hit = Physics::raycast({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, v[6]);
    if (!hit) return "ok none";
    const float millimetres = std::round(hit->distance * 1000.0f) / 1000.0f;  // readable, and the same on every machine
    return "ok " + floatText(millimetres) + " " + hit->object.name();
}

std::string Console::screen(std::string_view rest) {
    // 0 marks a side as bad, which works because it is below the smallest size allowed. "screen
    // 1920 50" leaves 1920 and 0, and the check after the loop refuses the pair before anything is
    // changed.
    int size[2] = {0, 0};
    for (int& side : size)
        if (!parseNumber(nextWord(rest), side) || side < kMinScreenSide || side > kMaxScreenSide) side = 0;
    if (size[0] == 0 || size[1] == 0 || !trimSpace(rest).empty())
        return error("screen needs a width and a height in whole screen pixels, " + std::to_string(kMinScreenSide) +
                     " to " + std::to_string(kMaxScreenSide));
    Ui::setScreenSize({static_cast<float>(size[0]), static_cast<float>(size[1])});
    return "ok";
}

std::string Console::rect(std::string_view name) {
    const ObjectRef o = SceneConsole::resolve(engine_.world(), name);
    if (!o) return error("no object named " + std::string(name));
    const UiRect* rect = o.get<UiRect>();
    if (!rect) return error(std::string(name) + " is not a UI rectangle");
    const Ui::Rect r = rect->screenRect();
    // To a hundredth of a pixel: readable, and the same on every machine.
    auto px = [](float v) { return floatText(std::round(v * 100.0f) / 100.0f); };
    // The reply gives the minimum corner and then width and height, not the opposite corner.
    const Vec2 size = r.size();
    return "ok " + px(r.min.x) + " " + px(r.min.y) + " " + px(size.x) + " " + px(size.y);
}

// Writes the captured lines straight to the output, so they come before the reply. The "| " in
// front tells them apart from it, and emptying the capture means each line is printed once.
std::string Console::log(std::string_view, std::ostream& before) {
    std::lock_guard lock(capturedMutex_);
    if (dropped_ > 0) before << "| (" << dropped_ << " earlier lines dropped)\n";
    for (const std::string& l : captured_) before << "| " << l << '\n';
    captured_.clear();
    dropped_ = 0;
    return "ok";
}

// For soaks: what the scene holds, to spot growth over a long session.
std::string Console::stats(std::string_view) {
    return "ok objects " + std::to_string(engine_.world().objectCount()) + " components " +
           std::to_string(engine_.world().componentsInCreationOrder().size()) + " routines " +
           std::to_string(engine_.routines().liveCount());
}

std::string Console::quit(std::string_view) {
    // Read by execute() after the reply has been written, so quit is still answered with ok before
    // the script ends.
    stopping_ = true;
    return "ok";
}

// Without a name it lists the commands in table order; with one it returns that command's usage
// from inside the loop, so reaching the end with a name means it is unknown.
std::string Console::help(std::string_view rest) {
    const std::string_view name = nextWord(rest);
    std::string reply = "ok";
    for (const ConsoleCommand& command : commands_) {
        if (name.empty()) reply += " " + command.name;
        else if (command.name == name) return "ok " + command.usage;
    }
    return name.empty() ? reply : error("unknown command " + std::string(name));
}

}  // namespace rh
