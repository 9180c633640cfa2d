/*
 * Builds the console table rows that create, move, push and count scene objects. Each row is a
 * lambda that parses the words after the command's name, acts on the scene and returns the answer
 * line. Names may hold spaces, so the parsing works from the end of the line: the trailing numbers
 * are taken off first and the words before them are joined into the name. resolve() then turns
 * that name into an object for the rows that act on an existing one, and an empty reference
 * becomes an error answer.
 */
#include "app/SceneConsole.h"

#include <memory>
#include <string>

#include "content/SceneTemplates.h"
#include "platform/Declare.h"
#include "platform/EnterExit.h"
#include "platform/FieldText.h"
#include "platform/Physics.h"
#include "platform/PlayerVehicle.h"

namespace rh::SceneConsole {
namespace {

std::string error(std::string_view reason) { return "error " + std::string(reason); }

/// A QA ball: gone right after its first touch of anything solid.
class ProbeBall : public Component {
public:
    void onCollisionEnter(const Contact&) override { object().destroy(); }
};

/// The words of a line.
std::vector<std::string_view> words(std::string_view rest) {
    // The views point into the caller's line, so the list must not outlive it.
    std::vector<std::string_view> list;
    for (std::string_view w = nextWord(rest); !w.empty(); w = nextWord(rest)) list.push_back(w);
    return list;
}

/// The first words joined again: an object or template name that may hold spaces.
std::string joined(const std::vector<std::string_view>& list, std::size_t count) {
    // Words are joined with one space each, whatever stood between them in the line.
    std::string name;
    for (std::size_t i = 0; i < count; ++i) name += (i ? " " : "") + std::string(list[i]);
    return name;
}

/// The last n words as numbers, when they all are.
bool trailingNumbers(const std::vector<std::string_view>& list, std::size_t n, float* out) {
    // A list of exactly n words fails too, since at least one word must be left for the name. On
    // failure out may already be partly filled.
    if (list.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!parseNumber(list[list.size() - n + i], out[i])) return false;
    return true;
}

/// A name followed by three numbers and an optional heading; the name may hold spaces.
struct Placement {
    std::string name;
    Vec3 at;
    std::optional<float> heading;
};

// Settles whether a fourth number from the end is part of the name. For "Bay 4 1 2 3" the first
// reading is "Bay" at 4 1 2 with heading 3, taken only if exists("Bay") holds; otherwise it is
// "Bay 4" at 1 2 3. The three-number reading is not checked against exists, so callers must still
// handle a name that matches nothing.
template <class Exists>
std::optional<Placement> placement(std::string_view rest, Exists exists) {
    const auto list = words(rest);
    float v[4] = {};
    // With four numbers the last is a heading, unless the name only fits with three.
    if (trailingNumbers(list, 4, v) && exists(joined(list, list.size() - 4)))
        return Placement{joined(list, list.size() - 4), {v[0], v[1], v[2]}, v[3]};
    if (trailingNumbers(list, 3, v)) return Placement{joined(list, list.size() - 3), {v[0], v[1], v[2]}, std::nullopt};
    return std::nullopt;
}

// Adds to n every match in the subtree under o. The children are visited even when o itself is not
// counted.
void collect(ObjectRef o, std::string_view name, int& n) {
    if (o.name() == name && o.shownInScene() && !o.destroying()) ++n;
    for (ObjectRef c : o.children()) collect(c, name, n);
}

}  // namespace

// Exact names are tried before the special forms, so an object really called "@car" or "Door#1"
// wins over them. The result is an empty reference when nothing fits, and callers must test for
// it.
ObjectRef resolve(World& world, std::string_view name) {
    if (ObjectRef exact = findObject(name)) return exact;
    if (name == "@car") {
        const VehicleController* car = PlayerVehicle::current();
        return car ? car->object() : ObjectRef();
    }
    if (name == "@person") {
        const EnterExitPlayer* person = EnterExitPlayer::current();
        return person ? person->characterObject() : ObjectRef();
    }
    const std::size_t hash = name.find('#');
    std::size_t k = 0;
    if (hash == std::string_view::npos || !parseNumber(name.substr(hash + 1), k)) return {};
    const ComponentType* type = TypeRegistry::instance().find(name.substr(0, hash));
    if (!type) return {};
    std::size_t seen = 0;
    // k counts from 0, and seen moves on only for components of exactly this type. With
    // "Rigidbody#2" the first two matches see 0 and 1 and are passed over, and the third sees 2
    // and is returned.
    for (Component* c : world.componentsInCreationOrder())
        if (c->type() == type && seen++ == k) return c->object();
    return {};
}

// The rows keep a plain pointer to the engine's world, so they must not be run after the engine is
// gone.
std::vector<ConsoleCommand> commands(Engine& engine) {
    World* world = &engine.world();
    // The count is shared through a pointer, so copies of the probe row go on numbering from the
    // same value.
    auto probes = std::make_shared<int>(0);
    std::vector<ConsoleCommand> rows;
    rows.push_back({"spawn", "spawn <template> <x> <y> <z> [heading]", [](std::string_view rest, std::ostream&) {
                        const auto p = placement(rest, [](const std::string& n) { return SceneTemplates::find(n) != nullptr; });
                        if (!p) return error("spawn needs a template name and x y z");
                        // The template can still be missing here, because a line with three
                        // numbers is accepted without a look at its name.
                        const TemplateRef t = SceneTemplates::find(p->name);
                        if (!t) return error("the scene has no template " + p->name);
                        const ObjectRef o = instantiate(t, p->at, Quat::euler(0, p->heading.value_or(0), 0));
                        return "ok " + o.name();
                    }});
    rows.push_back({"templates", "templates", [](std::string_view, std::ostream&) {
                        std::string reply = "ok";
                        for (const TemplateRef& t : SceneTemplates::all()) reply += " " + t->name;
                        return reply;
                    }});
    rows.push_back({"place", "place <object> <x> <y> <z> [heading]", [world](std::string_view rest, std::ostream&) {
                        // The name is tested with resolve(), so "@car" and "<Component>#k" also
                        // work in front of a heading.
                        const auto p = placement(rest, [world](const std::string& n) { return resolve(*world, n).alive(); });
                        if (!p) return error("place needs an object name and x y z");
                        const ObjectRef o = resolve(*world, p->name);
                        if (!o) return error("no object named " + p->name);
                        o.setPosition(p->at);
                        // Without a heading the object keeps the rotation it had.
                        if (p->heading) o.setRotation(Quat::euler(0, *p->heading, 0));
                        // A body would otherwise carry its old motion on from the new place.
                        if (Rigidbody* body = o.get<Rigidbody>()) {
                            body->setVelocity({});
                            body->setAngularVelocity({});
                        }
                        return std::string("ok");
                    }});
    rows.push_back({"velocity", "velocity <object> <vx> <vy> <vz>", [world](std::string_view rest, std::ostream&) {
                        const auto list = words(rest);
                        float v[3] = {};
                        if (!trailingNumbers(list, 3, v)) return error("velocity needs an object name and vx vy vz");
                        const std::string name = joined(list, list.size() - 3);
                        const ObjectRef o = resolve(*world, name);
                        if (!o) return error("no object named " + name);
                        Rigidbody* body = o.get<Rigidbody>();
                        if (!body) return error(name + " has no body");
                        // Replaces the linear velocity outright instead of adding to it; the spin
                        // is left alone.
                        body->setVelocity({v[0], v[1], v[2]});
                        return std::string("ok");
                    }});
    rows.push_back({"probe", "probe <tag> <x> <y> <z> <vx> <vy> <vz> [radius]",
                    [probes](std::string_view rest, std::ostream&) {
                        const std::string tag(nextWord(rest));
                        // Position, velocity and radius in the order of the line; only the radius
                        // has a default that counts, as the six numbers before it are required.
                        float v[7] = {0, 0, 0, 0, 0, 0, 0.1f};
                        int given = 0;
                        // Takes at most seven numbers; an eighth word stays in rest and is refused
                        // below.
                        for (; given < 7 && !rest.empty(); ++given)
                            if (!parseNumber(nextWord(rest), v[given])) break;
                        // Written as !(v[6] > 0) so that a NaN radius is refused along with zero
                        // and negative ones.
                        if (tag.empty() || given < 6 || !rest.empty() || !(v[6] > 0))
                            return error("probe needs a tag, x y z, vx vy vz and an optional radius");
                        const ObjectRef ball = createObject("Probe " + std::to_string(++*probes));
                        ball.setTag(tag);
                        ball.setPosition({v[0], v[1], v[2]});
                        auto& body = ball.add<Rigidbody>();
                        body.mass = 0.1f;
                        // With no gravity the ball flies straight along the given velocity, so a
                        // script can aim it.
                        body.useGravity = false;
                        // A small, fast ball could otherwise pass through a thin collider between
                        // two physics steps.
                        body.continuousCollision = true;
                        body.setVelocity({v[3], v[4], v[5]});
                        auto& shape = ball.add<SphereCollider>();
                        shape.radius = v[6];
                        shape.navigation = NavContribution::None;
                        ball.add<ProbeBall>();
                        // Bounds the life of a ball that never touches anything.
                        ball.destroy(5.0f);
                        return "ok " + ball.name();
                    }});
    rows.push_back({"count", "count <object name | Component>", [world](std::string_view rest, std::ostream&) {
                        const std::string name(trimSpace(rest));
                        if (name.empty()) return error("count needs an object name or a component class");
                        int n = 0;
                        // An object of that exact name wins over a class of that name.
                        const ComponentType* type = findObject(name) ? nullptr : TypeRegistry::instance().find(name);
                        if (type) {
                            // Counts components, not objects: an object carrying two of the class
                            // adds two. Each true test adds 1 to n.
                            for (Component* c : world->componentsInCreationOrder())
                                n += c->type() == type && c->object().shownInScene() && !c->object().destroying();
                        } else {
                            // Walks down from the roots so that every object of that name is
                            // counted, not just the first one found. A name that fits nothing
                            // gives "ok 0", not an error.
                            for (ObjectId root : world->roots()) collect(ObjectRef(root), name, n);
                        }
                        return "ok " + std::to_string(n);
                    }});
    return rows;
}

}  // namespace rh::SceneConsole
