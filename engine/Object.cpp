/*
 * Implements object handles that hold an id instead of a pointer. Each call looks the id up in the
 * current world, then reads the object directly or passes the change to the World. When the id no
 * longer resolves, getters answer a neutral value and setters do nothing, so a handle may outlive
 * its object. An object marked as destroying can still resolve, and the methods for which that
 * matters test the flag themselves. Components that arrive too late go to a shared holding store.
 */
#include "platform/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/World.h"
#include "platform/Component.h"
#include "platform/Log.h"

namespace rh {
namespace {

// Returned by reference for missing objects, so it has to outlive the call.
const std::string kNoText;

// A non-null answer also proves that there is a current world, which is why callers use
// World::current() unchecked afterwards. The pointer is meant for use within one call, not for
// keeping.
GameObject* live(ObjectId id) {
    World* w = World::current();
    return w ? w->resolve(id) : nullptr;
}

/// Components added to an object that is gone or going. The caller still holds the reference
/// add() returned and may fill in settings, so each is kept, on no object and with no
/// callbacks, until the frame it was added in is over: as long as a component of an object
/// destroyed in that frame would have lasted.
struct DetachedComponents {
    // Only compared with the current world, never followed, so it may point to a world that is
    // gone.
    const World* world = nullptr;
    std::uint64_t frame = 0;
    std::vector<std::unique_ptr<Component>> kept;

    void keep(std::unique_ptr<Component> c) {
        const World* w = World::current();
        Engine* e = Engine::current();
        const std::uint64_t now = e ? e->time().frameCount() : 0;
        // Clearing happens here, on the first keep in another frame or world, and not at the
        // frame's end. The last batch therefore stays until another component arrives late.
        if (w != world || now != frame) {
            kept.clear();
            world = w;
            frame = now;
        }
        kept.push_back(std::move(c));
    }
};

DetachedComponents& detached() {
    static DetachedComponents d;
    return d;
}

}  // namespace

bool ObjectRef::alive() const { return live(id_) != nullptr; }

const std::string& ObjectRef::name() const {
    const GameObject* o = live(id_);
    return o ? o->name : kNoText;
}

void ObjectRef::setName(std::string_view name) const {
    if (GameObject* o = live(id_)) o->name = name;
}

const std::string& ObjectRef::tag() const {
    const GameObject* o = live(id_);
    return o ? o->tag : kNoText;
}

void ObjectRef::setTag(std::string_view tag) const {
    if (GameObject* o = live(id_)) o->tag = tag;
}

bool ObjectRef::shown() const {
    const GameObject* o = live(id_);
    return o && o->shownSelf;
}

// An object being destroyed counts as not shown, even while its own flag is still set.
bool ObjectRef::shownInScene() const {
    const GameObject* o = live(id_);
    return o && o->shownInScene && !o->destroying;
}

void ObjectRef::setShown(bool shown) const {
    if (live(id_)) World::current()->setShown(id_, shown);
}

ObjectRef ObjectRef::parent() const {
    const GameObject* o = live(id_);
    return o ? ObjectRef(o->parent) : ObjectRef();
}

void ObjectRef::setParent(ObjectRef parent, bool keepWorld) const {
    if (live(id_)) World::current()->setParent(id_, parent.id_, keepWorld);
}

// A copy of the list, so the caller may reparent or destroy children while looping over it.
std::vector<ObjectRef> ObjectRef::children() const {
    std::vector<ObjectRef> out;
    if (const GameObject* o = live(id_))
        for (ObjectId c : o->children) out.emplace_back(c);
    return out;
}

// Looks at direct children only and returns the first match in their order.
ObjectRef ObjectRef::child(std::string_view name) const {
    if (const GameObject* o = live(id_))
        for (ObjectId c : o->children)
            if (const GameObject* k = live(c); k && k->name == name) return ObjectRef(c);
    return {};
}

// Tests the object itself, then each child's whole subtree before the next child. With children B
// and C, a match below B wins over C.
ObjectRef ObjectRef::findInChildren(std::string_view name) const {
    const GameObject* o = live(id_);
    if (!o) return {};
    if (o->name == name) return *this;
    for (ObjectId c : o->children)
        if (ObjectRef found = ObjectRef(c).findInChildren(name)) return found;
    return {};
}

Vec3 ObjectRef::localPosition() const {
    const GameObject* o = live(id_);
    return o ? o->localPosition : Vec3{};
}
void ObjectRef::setLocalPosition(Vec3 p) const {
    if (GameObject* o = live(id_)) {
        o->localPosition = p;
        // The world has to be told after each direct write to a local value; the setters for world
        // values go through the World instead.
        World::current()->touched(*o);
    }
}
Quat ObjectRef::localRotation() const {
    const GameObject* o = live(id_);
    return o ? o->localRotation : Quat{};
}
void ObjectRef::setLocalRotation(Quat q) const {
    if (GameObject* o = live(id_)) {
        // Normalized on the way in, so that a caller's quaternion of another length is not stored.
        o->localRotation = q.normalized();
        World::current()->touched(*o);
    }
}
Vec3 ObjectRef::localScale() const {
    const GameObject* o = live(id_);
    // A missing object answers scale one, not zero, so that multiplying by it changes nothing.
    return o ? o->localScale : Vec3::one();
}
void ObjectRef::setLocalScale(Vec3 s) const {
    if (GameObject* o = live(id_)) {
        o->localScale = s;
        World::current()->touched(*o);
    }
}
Vec3 ObjectRef::position() const {
    const GameObject* o = live(id_);
    return o ? World::current()->worldPosition(*o) : Vec3{};
}
void ObjectRef::setPosition(Vec3 p) const {
    if (GameObject* o = live(id_)) World::current()->setWorldPosition(*o, p);
}
Quat ObjectRef::rotation() const {
    const GameObject* o = live(id_);
    return o ? World::current()->worldRotation(*o) : Quat{};
}
void ObjectRef::setRotation(Quat q) const {
    if (GameObject* o = live(id_)) World::current()->setWorldRotation(*o, q);
}

void ObjectRef::lookAt(Vec3 target, Vec3 up) const {
    if (!alive()) return;
    const Vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (dir.length() < 1e-6f) return;
    setRotation(Quat::lookRotation(dir, up));
}

void ObjectRef::rotate(Vec3 eulerDeg) const {
    if (GameObject* o = live(id_)) {
        // Multiplying on the right turns about the object's own axes. Normalizing each time stops
        // rounding errors from building up over many small turns.
        o->localRotation = (o->localRotation * Quat::euler(eulerDeg)).normalized();
        World::current()->touched(*o);
    }
}

void ObjectRef::translate(Vec3 localOffset) const {
    if (!alive()) return;
    // The offset is turned by the world rotation but not scaled. After a 90 degree turn about y,
    // an offset of 0, 0, 1 moves the object along +x.
    setPosition(position() + rotation() * localOffset);
}

void ObjectRef::setPersistent() const {
    GameObject* o = live(id_);
    if (!o) return;
    // Taken out from under its parent first, with its world pose kept, so the flag is set on an
    // object at the top of the tree.
    if (live(o->parent)) World::current()->setParent(id_, {}, true);
    live(id_)->persistent = true;
}

bool ObjectRef::persistent() const {
    const GameObject* o = live(id_);
    return o && o->persistent;
}

void ObjectRef::destroy(float delaySeconds) const {
    // The delay is paired with the current game time, so an engine must be running as well as a
    // world.
    if (live(id_)) World::current()->requestDestroy(id_, delaySeconds, Engine::current()->time().gameTime());
}

bool ObjectRef::destroying() const {
    const GameObject* o = live(id_);
    return o && o->destroying;
}

// A view into the object's own list: it must not be kept across a change to the components or the
// end of the object.
std::span<const std::unique_ptr<Component>> ObjectRef::components() const {
    const GameObject* o = live(id_);
    if (!o) return {};
    return {o->components.data(), o->components.size()};
}

// Takes ownership in every case. A refused component is still kept for a while, because the caller
// goes on using the reference it was given.
void ObjectRef::attach(std::unique_ptr<Component> component, std::uint32_t callbackMask) const {
    const GameObject* o = live(id_);
    if (o && !o->destroying) {
        World::current()->attach(id_, std::move(component), callbackMask);
        return;
    }
    logLine(o ? "Component not added: " + o->name + " is being destroyed"
              : std::string("Component not added: the object is gone"));
    detached().keep(std::move(component));
}

ObjectRef ObjectRef::createChild(std::string_view name) const {
    if (!live(id_)) return {};
    return ObjectRef(World::current()->create(name, id_));
}

ObjectRef createObject(std::string_view name) {
    World* w = World::current();
    return w ? ObjectRef(w->create(name)) : ObjectRef();
}

ObjectRef findObject(std::string_view name) {
    World* w = World::current();
    return w ? ObjectRef(w->findByName(name)) : ObjectRef();
}

std::vector<ObjectRef> findObjectsWithTag(std::string_view tag) {
    std::vector<ObjectRef> out;
    if (World* w = World::current())
        for (ObjectId id : w->findByTag(tag)) out.emplace_back(id);
    return out;
}

// ---- component ---------------------------------------------------------------------------

ObjectRef Component::object() const { return ObjectRef(ObjectId{objectIndex_, objectSerial_}); }

void Component::start(Routine routine) {
    Engine* e = Engine::current();
    // The routine was passed by value, so returning here destroys it without it ever being
    // started.
    if (!e || !object().shownInScene()) return;  // a routine of a hidden object is abandoned at once
    e->routines().start(*this, std::move(routine));
}

}  // namespace rh
