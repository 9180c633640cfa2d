/*
 * Holds the scene's objects and components, and decides when each component's callbacks run. Ids
 * pair a slot index with a serial, and code here looks an id up again after callbacks, since these
 * may change the scene. A component goes from attach() through onCreated, activate() and
 * startPending() into the lists that runFrame() and runPhysicsStep() walk. Destruction has two
 * stages: objects are marked at once, then flushDestroyed() or clearScene() runs their last
 * callbacks and frees their slots.
 */
#include "engine/World.h"

#include <algorithm>
#include <cassert>

#include "engine/RoutineScheduler.h"
#include "platform/Camera.h"
#include "platform/Declare.h"

namespace rh {
namespace {
// Process-wide, so that a handle kept from an earlier world can never name a later object.
std::uint32_t gNextObjectSerial = 1;
std::uint32_t gNextComponentSerial = 1;

// Hands out the current value, then steps on. After 4294967295 the counter wraps to zero and is
// moved to 1, so zero is not handed out.
std::uint32_t nextSerial(std::uint32_t& counter) {
    const std::uint32_t s = counter++;
    if (counter == 0) counter = 1;  // zero means "none"
    return s;
}

// How many components ahead the frame pass fetches.
constexpr std::size_t kFetchAhead = 6;

}  // namespace

World* World::current_ = nullptr;

World::World(RoutineScheduler& routines) : routines_(routines) {
    assert(current_ == nullptr && "one world per process at a time");
    current_ = this;
    objects_.emplace_back();  // slot 0 stays empty so that index 0 never resolves
    components_.emplace_back();
    // Runs parallel to components_: both grow together and share an index.
    createdOrders_.emplace_back();
}

World::~World() {
    clearAll();
    current_ = nullptr;
}

// ---- objects and components -------------------------------------------------------------

ObjectId World::create(std::string_view name, ObjectId parent) {
    std::uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    auto o = std::make_unique<GameObject>();
    o->id = {index, nextSerial(gNextObjectSerial)};
    o->name = name;
    const ObjectId id = o->id;
    objects_[index] = std::move(o);
    ++liveObjects_;
    // A parent that no longer resolves leaves the new object a root. Passing false keeps the local
    // placement as the one that counts, relative to the parent.
    if (resolve(parent)) setParent(id, parent, false);
    return id;
}

void World::attach(ObjectId owner, std::unique_ptr<Component> component, std::uint32_t callbacks) {
    GameObject* o = resolve(owner);
    if (!o || o->destroying) return;  // adding to a gone object: the component is dropped
    std::uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(components_.size());
        components_.emplace_back();
        createdOrders_.emplace_back();
    }
    Component& c = *component;
    c.id_ = {index, nextSerial(gNextComponentSerial)};
    c.objectIndex_ = owner.index;
    c.objectSerial_ = owner.serial;
    c.callbacks_ = callbacks;
    c.type_ = TypeRegistry::instance().find(std::type_index(typeid(c)));
    // This table only points at the component; the object's own list owns it.
    components_[index] = &c;
    createdOrders_[index] = componentOrder_++;
    if (dynamic_cast<const Camera*>(&c)) cameras_.push_back(c.id_);
    o->hearsContacts = o->hearsContacts || (callbacks & Component::kContacts) != 0;
    o->components.push_back(std::move(component));
    // Inside a build the component just waits in built_, so its callbacks run only when the
    // outermost endBuild() is reached.
    if (buildDepth_ > 0)
        built_.push_back(c.id_);
    else
        deliverCreated(c);
}

void World::endBuild() {
    assert(buildDepth_ > 0);
    if (--buildDepth_ > 0) return;
    std::vector<ComponentId> built;
    // Emptying the member first lets a build begun from one of these callbacks collect its own
    // list.
    built.swap(built_);
    for (ComponentId id : built)
        if (Component* c = resolve(id)) {
            c->created_ = true;
            c->onCreated();
        }
    // A second pass, so every onCreated of the build has run before the first onShown. Ids are
    // resolved again because those callbacks may have removed or hidden something.
    for (ComponentId id : built) {
        Component* c = resolve(id);
        if (!c) continue;
        GameObject* o = resolve(c->object().id());
        if (o && o->shownInScene && !o->destroying) activate(*c);
    }
}

void World::deliverCreated(Component& c) {
    c.created_ = true;
    c.onCreated();
    GameObject* o = resolve(ObjectId{c.objectIndex_, c.objectSerial_});
    if (o && o->shownInScene && !o->destroying && resolve(c.id_)) activate(c);
}

// ---- shown and hidden ---------------------------------------------------------------------

void World::activate(Component& c) {
    // A component that has not had onStart gets no frame or physics calls yet; startPending() adds
    // it to the lists afterwards. Being shown twice before that queues it twice, which
    // startPending() tolerates.
    if (c.started_) {
        if (c.callbacks_ & Component::kFrame) frameList_.add(c, c.frameSlot_);
        if (c.callbacks_ & Component::kPhysicsStep) physicsList_.add(c, c.physicsSlot_);
    } else {
        pendingStart_.push_back(c.id_);
    }
    c.onShown();
}

void World::deactivate(Component& c) {
    frameList_.remove(c.frameSlot_);
    physicsList_.remove(c.physicsSlot_);
    // Routines are ended, not paused: showing the component again does not bring them back.
    routines_.cancelOwnedBy(c);
    c.onHidden();
}

void World::setShown(ObjectId id, bool shown) {
    GameObject* o = resolve(id);
    if (!o || o->destroying || o->shownSelf == shown) return;
    o->shownSelf = shown;
    // Under a hidden parent only the object's own flag changes, and no callback runs until the
    // parent is shown.
    const GameObject* p = resolve(o->parent);
    propagateShown(*o, p ? p->shownInScene : true);
}

void World::propagateShown(GameObject& o, bool parentShown) {
    const bool now = parentShown && o.shownSelf;
    // Nothing changed for this object, so nothing changes below it either and the walk stops here.
    if (now == o.shownInScene) return;
    o.shownInScene = now;
    const ObjectId self = o.id;
    // Callbacks may add components or change the tree: walk by id and by count taken up front.
    const std::size_t count = o.components.size();
    for (std::size_t i = 0; i < count; ++i) {
        GameObject* live = resolve(self);
        // A callback may have switched the object back, in which case the nested call has already
        // told the components, and going on would deliver stale news.
        if (!live || live->destroying || live->shownInScene != now) return;
        Component& c = *live->components[i];
        if (!c.created_) continue;  // still inside a build; endBuild delivers
        if (now)
            activate(c);
        else
            deactivate(c);
    }
    GameObject* live = resolve(self);
    if (!live) return;
    // Copied because callbacks may add, remove or move children during the loop.
    const std::vector<ObjectId> children = live->children;
    for (ObjectId child : children)
        if (GameObject* k = resolve(child); k && !k->destroying) {
            GameObject* me = resolve(self);
            if (!me) return;
            propagateShown(*k, me->shownInScene);
        }
}

// ---- hierarchy and transforms ------------------------------------------------------------

void World::unlinkFromParent(GameObject& o) {
    if (GameObject* p = resolve(o.parent)) std::erase(p->children, o.id);
    o.parent = {};
}

void World::setParent(ObjectId childId, ObjectId parentId, bool keepWorld) {
    GameObject* c = resolve(childId);
    if (!c) return;
    GameObject* p = resolve(parentId);
    // Walks up from the new parent; meeting the child there, or the child being its own parent,
    // refuses the move.
    for (GameObject* a = p; a; a = resolve(a->parent))
        if (a == c) return;  // would make a cycle
    // Read before the link changes, since afterwards the same calls would answer relative to the
    // new parent.
    const Vec3 wp = worldPosition(*c);
    const Quat wr = worldRotation(*c);
    const Vec3 ws = worldScale(*c);
    unlinkFromParent(*c);
    if (p) {
        c->parent = p->id;
        p->children.push_back(c->id);
        c->persistent = false;  // only roots outlive a scene
    }
    touched(*c);
    if (keepWorld) {
        setWorldPosition(*c, wp);
        setWorldRotation(*c, wr);
        const Vec3 ps = p ? worldScale(*p) : Vec3::one();
        // A world scale of 2 under a parent scaled by 4 becomes a local 0.5. On an axis where the
        // parent's scale is zero the world value is stored undivided.
        c->localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                         ps.z != 0 ? ws.z / ps.z : ws.z};
        touched(*c);
    }
    // Moving under a hidden parent hides the object, and moving out from under one can show it,
    // with the usual callbacks.
    propagateShown(*c, p ? p->shownInScene : true);
}

// Returns the cached placement while the stamp matches, otherwise rebuilds it from the parent's,
// recursing up to the root. Although const, it writes the cache in the object, and the returned
// reference shows later rebuilds.
const GameObject::Placement& World::placement(const GameObject& o) const {
    const std::uint64_t stamp = worldTransformStamp(o);
    if (o.placedAt == stamp) return o.placed;
    if (const GameObject* p = resolve(o.parent)) {
        const GameObject::Placement& up = placement(*p);
        // With a parent at x = 10, unrotated and scaled by 2, a local x of 3 lands at 16.
        o.placed = {up.position + up.rotation * scaled(up.scale, o.localPosition), up.rotation * o.localRotation,
                    scaled(up.scale, o.localScale)};
    } else {
        o.placed = {o.localPosition, o.localRotation, o.localScale};
    }
    o.placedAt = stamp;
    return o.placed;
}

// A root's local values are its world values, so the cache is skipped.
Vec3 World::worldPosition(const GameObject& o) const { return o.parent.serial == 0 ? o.localPosition : placement(o).position; }

Quat World::worldRotation(const GameObject& o) const { return o.parent.serial == 0 ? o.localRotation : placement(o).rotation; }

Vec3 World::worldScale(const GameObject& o) const { return o.parent.serial == 0 ? o.localScale : placement(o).scale; }

void World::setWorldPosition(GameObject& o, Vec3 pos) {
    touched(o);
    const GameObject* p = resolve(o.parent);
    if (!p) {
        o.localPosition = pos;
        return;
    }
    // Undoes the parent's placement in reverse order: move, rotation, then scale. World x = 16
    // under an unrotated parent at 10 with scale 2 gives local 3.
    const Vec3 local = worldRotation(*p).inverse() * (pos - worldPosition(*p));
    const Vec3 s = worldScale(*p);
    o.localPosition = {s.x != 0 ? local.x / s.x : local.x, s.y != 0 ? local.y / s.y : local.y,
                       s.z != 0 ? local.z / s.z : local.z};
}

void World::setWorldRotation(GameObject& o, Quat q) {
    touched(o);
    const GameObject* p = resolve(o.parent);
    o.localRotation = p ? (worldRotation(*p).inverse() * q).normalized() : q.normalized();
}

// ---- destruction ---------------------------------------------------------------------------

void World::requestDestroy(ObjectId id, double delay, double now) {
    GameObject* o = resolve(id);
    if (!o || o->destroying) return;
    if (delay > 0) {
        // Until the delay is over the object lives on normally. If something else destroys it
        // sooner, its id no longer resolves and the entry is dropped.
        destroyLater_.push({now + delay, destroyOrder_++, id});
        return;
    }
    // Marking at once stops frame calls and routines for the whole subtree, while onHidden and
    // onDestroyed wait for teardown().
    markDestroying(*o);
    destroyNow_.push_back(id);
}

void World::markDestroying(GameObject& o) {
    std::vector<GameObject*> subtree;
    collectSubtree(o, subtree);
    for (GameObject* g : subtree) {
        // Part of the subtree may have been marked by an earlier request, and each object must be
        // counted once.
        if (!g->destroying) ++destroying_;
        g->destroying = true;
        for (auto& c : g->components) {
            frameList_.remove(c->frameSlot_);
            physicsList_.remove(c->physicsSlot_);
            routines_.cancelOwnedBy(*c);
        }
    }
}

// Lists a parent before its children. The raw pointers hold only while no object is freed, so
// teardown() turns them into ids before running callbacks.
void World::collectSubtree(const GameObject& o, std::vector<GameObject*>& out) const {
    out.push_back(const_cast<GameObject*>(&o));
    for (ObjectId c : o.children)
        if (GameObject* k = resolve(c)) collectSubtree(*k, out);
}

void World::flushDestroyed(double now) {
    while (!destroyLater_.empty() && destroyLater_.top().due <= now + 1e-6) {
        const ObjectId id = destroyLater_.top().id;
        destroyLater_.pop();
        if (GameObject* o = resolve(id); o && !o->destroying) {
            markDestroying(*o);
            destroyNow_.push_back(id);
        }
    }
    // Teardown callbacks may destroy more; keep going until nothing is left.
    while (!destroyNow_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(destroyNow_);
        for (ObjectId id : batch) teardown(id);
    }
    frameList_.compact(&Component::frameSlot_);
    physicsList_.compact(&Component::physicsSlot_);
}

void World::teardown(ObjectId rootId) {
    GameObject* root = resolve(rootId);
    // Already gone, for example when its parent came earlier in the same batch.
    if (!root) return;
    if (!root->destroying) markDestroying(*root);
    std::vector<GameObject*> subtree;
    collectSubtree(*root, subtree);
    std::vector<ObjectId> ids;
    for (GameObject* g : subtree) ids.push_back(g->id);
    // Callbacks first, over the whole subtree, while every object in it still resolves.
    for (ObjectId id : ids) {
        GameObject* g = resolve(id);
        if (!g) continue;
        // Remembered before the flag is cleared, so onHidden goes only to components that were
        // showing and sees the object as hidden.
        const bool wasShown = g->shownInScene;
        g->shownInScene = false;
        for (std::size_t i = 0; i < g->components.size(); ++i) {
            Component& c = *resolve(id)->components[i];
            if (!c.created_) continue;
            if (wasShown) c.onHidden();
            c.onDestroyed();
            routines_.cancelOwnedBy(c);  // a routine started from the callbacks above
        }
    }
    // Only the root must leave a list that survives; the links below it vanish with the subtree.
    if (GameObject* r = resolve(rootId)) unlinkFromParent(*r);
    // Freeing starts only after all callbacks of the subtree have run.
    for (ObjectId id : ids) {
        GameObject* g = resolve(id);
        if (!g) continue;
        for (auto& c : g->components) {
            frameList_.remove(c->frameSlot_);
            physicsList_.remove(c->physicsSlot_);
            components_[c->id_.index] = nullptr;
            freeComponents_.push_back(c->id_.index);
        }
        // Taken out of the table first, so the id no longer resolves while the object and its
        // components are being destructed at the end of this pass.
        std::unique_ptr<GameObject> owned = std::move(objects_[id.index]);
        freeObjects_.push_back(id.index);
        --liveObjects_;
        if (owned->destroying) --destroying_;
    }
}

void World::clearScene() {
    for (ObjectId id : roots()) {
        GameObject* o = resolve(id);
        // Children share the fate of their root, so those under a persistent root stay.
        if (o && !o->persistent) requestDestroy(id, 0, 0);
    }
    while (!destroyNow_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(destroyNow_);
        for (ObjectId id : batch) teardown(id);
    }
    // Delayed removals of the old scene's objects are moot; those of persistent ones stay.
    std::priority_queue<PendingDestroy, std::vector<PendingDestroy>, std::greater<>> keep;
    while (!destroyLater_.empty()) {
        if (resolve(destroyLater_.top().id)) keep.push(destroyLater_.top());
        destroyLater_.pop();
    }
    destroyLater_ = std::move(keep);
    pendingStart_.clear();
    frameList_.compact(&Component::frameSlot_);
    physicsList_.compact(&Component::physicsSlot_);
}

void World::clearAll() {
    for (ObjectId id : roots()) {
        // Without the flag, clearScene() spares nothing.
        if (GameObject* o = resolve(id)) o->persistent = false;
    }
    clearScene();
    destroyLater_ = {};
}

// ---- frame passes --------------------------------------------------------------------------

void World::startPending() {
    // Components shown by another's onStart start in this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = resolve(pendingStart_[i]);
        // Skips components that are gone, and second entries for one that has already started.
        if (!c || c->started_) continue;
        GameObject* o = resolve(ObjectId{c->objectIndex_, c->objectSerial_});
        if (!o || !o->shownInScene || o->destroying) continue;  // starts when shown again
        // Set before the call, so that being hidden and shown again inside onStart goes straight
        // to the lists instead of queuing another start.
        c->started_ = true;
        c->onStart();
        // onStart may have hidden or destroyed the object, so its state is read afresh before
        // frame calls are allowed.
        o = resolve(ObjectId{c->objectIndex_, c->objectSerial_});
        if (resolve(pendingStart_[i]) && o && o->shownInScene && !o->destroying) {
            if (c->callbacks_ & Component::kFrame) frameList_.add(*c, c->frameSlot_);
            if (c->callbacks_ & Component::kPhysicsStep) physicsList_.add(*c, c->physicsSlot_);
        }
    }
    pendingStart_.clear();
}

void World::runFrame() {
    // Components added during the pass wait for the next one.
    const std::size_t count = frameList_.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A crowd's components lie all over the heap: fetching a few ahead hides the wait for
        // each one's first line behind the calls before it.
        if (i + kFetchAhead < count) __builtin_prefetch(frameList_.items[i + kFetchAhead]);
        // An empty entry belonged to a component that was hidden or destroyed, perhaps earlier in
        // this very pass.
        if (Component* c = frameList_.items[i]) c->onFrame();
    }
    frameList_.compact(&Component::frameSlot_);
}

void World::runPhysicsStep() {
    const std::size_t count = physicsList_.items.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = physicsList_.items[i]) c->onPhysicsStep();
    physicsList_.compact(&Component::physicsSlot_);
}

void World::CallbackList::add(Component& c, std::int32_t& slot) {
    // A slot of zero or more means the component is already listed, so adding twice does no harm.
    if (slot >= 0) return;
    slot = static_cast<std::int32_t>(items.size());
    items.push_back(&c);
}

void World::CallbackList::remove(std::int32_t& slot) {
    if (slot < 0) return;
    // The entry is blanked rather than erased, so a pass that is walking the list keeps valid
    // positions.
    items[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    holes = true;
}

// Closes the gaps in order and tells each component its new slot: A, empty, C becomes A, C, with C
// moving from slot 2 to 1. The member pointer must belong to this list, and no pass may be walking
// it.
void World::CallbackList::compact(std::int32_t Component::*slotMember) {
    if (!holes) return;
    std::size_t out = 0;
    for (Component* c : items) {
        if (!c) continue;
        c->*slotMember = static_cast<std::int32_t>(out);
        items[out++] = c;
    }
    items.resize(out);
    holes = false;
}

// ---- queries -----------------------------------------------------------------------------

ObjectId World::findByName(std::string_view name) const {
    // Searches in slot order, which is not creation order once slots are reused. Hidden objects
    // count; those marked for destruction do not.
    for (const auto& o : objects_)
        if (o && !o->destroying && o->name == name) return o->id;
    return {};
}

std::vector<ObjectId> World::findByTag(std::string_view tag) const {
    std::vector<ObjectId> out;
    for (const auto& o : objects_)
        if (o && !o->destroying && o->tag == tag) out.push_back(o->id);
    return out;
}

const std::vector<ComponentId>& World::cameras() {
    // Destroyed cameras are weeded out here, on demand, rather than at teardown. Hidden ones
    // remain in the list.
    std::erase_if(cameras_, [this](ComponentId id) { return resolve(id) == nullptr; });
    return cameras_;
}

std::vector<ObjectId> World::roots() const {
    std::vector<ObjectId> out;
    // An object whose parent no longer resolves counts as a root too, and so does one already
    // marked for destruction.
    for (const auto& o : objects_)
        if (o && !resolve(o->parent)) out.push_back(o->id);
    return out;
}

std::vector<Component*> World::componentsInCreationOrder() const {
    std::vector<std::uint32_t> live;
    for (std::uint32_t i = 0; i < components_.size(); ++i)
        if (components_[i]) live.push_back(i);
    // A reused slot can hold a newer component than the slots after it, so the recorded order
    // decides, not the index.
    std::sort(live.begin(), live.end(),
              [this](std::uint32_t a, std::uint32_t b) { return createdOrders_[a] < createdOrders_[b]; });
    std::vector<Component*> out;
    out.reserve(live.size());
    for (std::uint32_t i : live) out.push_back(components_[i]);
    return out;
}

}  // namespace rh
